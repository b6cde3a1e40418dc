/*
 * Draws the wiring of the measuring jig as a schematic that scales with the widget. The setters
 * store the jig type and the resistor value and ask for a repaint; paintEvent() then hands size
 * and state to paint(), which lays out the nodes and calls the helpers for amplifier, driver,
 * probes and captions. The helpers share one painter and leave pen, brush or font changed, so the
 * order of the calls matters.
 */
#include "screens/jigdiagram.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace {

const QColor kBackground("#fafafa");
const QColor kInk("#333");
const QColor kText("#555");
const QColor kInputA("#2874a6");
const QColor kInputB("#c0392b");
const QColor kMuted("#aaa");

void useFont(QPainter &p, double points, bool bold = false)
{
    QFont f = p.font();
    f.setPointSizeF(points);
    f.setBold(bold);
    p.setFont(f);
}

// Leaves the painter without a pen, so whoever draws lines or text next must set one first.
void dot(QPainter &p, QPointF centre, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, 2.6, 2.6);
    p.setBrush(Qt::NoBrush);
}

void caption(QPainter &p, const QString &text, double x, double y, double W)
{
    const double w = p.fontMetrics().horizontalAdvance(text) + 2;
    // Keeps a caption inside the picture even when its anchor is near an edge: a text 100 wide
    // centred on x = 38 would start at -12 and is moved to 1. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow, when the text is wider
    // than the picture.
    const double left = std::clamp(x - w / 2, 1.0, std::max(1.0, W - 1 - w));
    p.drawText(QRectF(left, y, w, 14), Qt::AlignCenter, text);
}

// The amplifier as a triangle pointing right, its output at (x, y).
void drawAmplifier(QPainter &p, double x, double y, double s)
{
    p.setBrush(Qt::white);
    // The outline uses the caller's pen; s is half the height and the length is 1.6 s.
    p.drawPolygon(QPolygonF({{x - 1.6 * s, y - s}, {x - 1.6 * s, y + s}, {x, y}}));
    p.setBrush(Qt::NoBrush);
    QPainterPath sine(QPointF(x - 1.35 * s, y));
    sine.cubicTo(x - 1.15 * s, y - 0.6 * s, x - 0.95 * s, y + 0.6 * s, x - 0.75 * s, y);
    p.drawPath(sine);
}

// A driver symbol between two terminals on a vertical line at x.
void drawDriver(QPainter &p, double x, double yT, double yB, double W)
{
    const double half = 0.022 * W, reach = 0.035 * W;
    p.setBrush(Qt::white);
    // The body takes the middle 60 % of the height between the terminals; the leads drawn last
    // fill the 20 % above and below it.
    p.drawRect(QRectF(x - half, yT + 0.2 * (yB - yT), 2 * half, 0.6 * (yB - yT)));
    p.setBrush(Qt::NoBrush);
    const double xa = x + half;
    p.drawLine(QPointF(xa, yT + 0.25 * (yB - yT)), QPointF(xa + reach, yT + 0.05 * (yB - yT)));
    p.drawLine(QPointF(xa, yB - 0.25 * (yB - yT)), QPointF(xa + reach, yB - 0.05 * (yB - yT)));
    p.drawLine(QPointF(x, yT), QPointF(x, yT + 0.2 * (yB - yT)));
    p.drawLine(QPointF(x, yB - 0.2 * (yB - yT)), QPointF(x, yB));
}

// An input probe: a labelled clip lead from the node at (x, yT) down to the ground rail.
void drawProbe(QPainter &p, double x, double yT, double yB, const QString &name, const QColor &c,
               bool wired)
{
    p.setPen(QPen(wired ? c : kMuted, 1.6, wired ? Qt::SolidLine : Qt::DashLine));
    p.drawLine(QPointF(x, yT), QPointF(x, yB));
    const double yC = (yT + yB) / 2, r = 11;
    // The white disc covers the middle of the lead already drawn, leaving a clear ground for the
    // name.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, yC), r, r);
    p.setBrush(Qt::NoBrush);
    useFont(p, 9, true);
    p.setPen(wired ? c : kMuted);
    p.drawText(QRectF(x - r, yC - r, 2 * r, 2 * r), Qt::AlignCenter, name);
    dot(p, QPointF(x, yT), wired ? c : kMuted);
    dot(p, QPointF(x, yB), wired ? c : kMuted);
}

} // namespace

JigDiagram::JigDiagram(QWidget *parent)
    : QWidget(parent)
{
    // The lowest caption ends at 0.76 H + 36, which is 165.2 at the minimum height of 170, so it
    // still fits.
    setMinimumSize(360, 170);
    setMaximumHeight(240);
}

void JigDiagram::setOneChannel(bool one)
{
    oneChannel = one;
    update();
}

void JigDiagram::setRefOhm(double ohm)
{
    refOhm = ohm;
    update();
}

// Z = R·B/(A − B): B over the driver, A − B over R. The ground rail is shared by the amplifier,
// the driver and both inputs.
void JigDiagram::paint(QPainter &p, double W, double H, bool one, double ohm)
{
    p.fillRect(QRectF(0, 0, W, H), kBackground);
    // Nodes from left to right as fractions of the width: amplifier output, probe A, the two ends
    // of R, probe B, driver. A thus sits before the resistor and B after it, as the formula needs.
    const double xAmp = 0.15 * W, xA = 0.27 * W, xR1 = 0.38 * W, xR2 = 0.54 * W, xB = 0.66 * W,
                 xD = 0.82 * W;
    const double yT = 0.28 * H, yB = 0.76 * H;
    const double s = std::min(0.13 * H, 20.0);

    p.setPen(QPen(kInk, 1.8));
    drawAmplifier(p, xAmp, yT, s);
    p.drawLine(QPointF(xAmp, yT), QPointF(xR1, yT));
    p.drawLine(QPointF(xR2, yT), QPointF(xD, yT));
    p.drawLine(QPointF(xAmp - 1.6 * s, yB), QPointF(xD, yB));
    // The ground lead starts at the middle of the triangle's sloping lower edge: halfway along its
    // length of 1.6 s the edge lies 0.5 s below the axis.
    p.drawLine(QPointF(xAmp - 0.8 * s, yT + 0.5 * s), QPointF(xAmp - 0.8 * s, yB));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(xR1, yT - 7, xR2 - xR1, 14));
    p.setBrush(Qt::NoBrush);
    drawDriver(p, xD, yT, yB, W);

    // The probes come after the wires so that their dots lie on top of them. With one channel, A
    // stays in the picture but grey and dashed.
    drawProbe(p, xA, yT, yB, QStringLiteral("A"), kInputA, !one);
    drawProbe(p, xB, yT, yB, QStringLiteral("B"), kInputB, true);

    useFont(p, 8);
    p.setPen(kText);
    caption(p, QStringLiteral("amplifier / line out"), xAmp - 0.8 * s, yT - s - 16, W);
    // Up to four significant digits without trailing zeros: 10 gives "10" and 8.25 gives "8.25".
    caption(p, QStringLiteral("R = %1 Ω").arg(ohm, 0, 'g', 4), (xR1 + xR2) / 2, yT - 24, W);
    caption(p, QStringLiteral("driver"), xD, yB + 6, W);
    caption(p, one ? QStringLiteral("A: not wired") : QStringLiteral("A: amplifier output"), xA,
            yB + 6, W);
    caption(p, QStringLiteral("B: driver"), xB, yB + 6, W);
    caption(p, QStringLiteral("ground: amplifier −, driver −, both inputs"), W / 2, yB + 22, W);
    useFont(p, 8.5, true);
    p.setPen(kInk);
    caption(p,
            one ? QStringLiteral("A rebuilt from the reference run: B clipped where A is")
                : QStringLiteral("Z = R · B / (A − B)"),
            W / 2, 0.02 * H, W);
}

void JigDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, width(), height(), oneChannel, refOhm);
}
