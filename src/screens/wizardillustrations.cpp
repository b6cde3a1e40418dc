/*
 * Paints three line drawings with QPainter: an impedance curve with its marked points, a measuring
 * circuit and a section through a loudspeaker. Each widget's paintEvent opens an antialiased
 * painter on itself and passes it with the current size to the static paint(), which works the
 * whole layout out again from W and H and keeps nothing between calls. The helpers share the
 * painter's pen, brush and font and may leave them changed, so a step either sets what it needs or
 * relies on the one before it, and later shapes cover earlier ones.
 */
#include "screens/wizardillustrations.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>

namespace {

const QColor kBackground("#fafafa");
const QColor kInk("#333");
const QColor kText("#555");
const QColor kCurve("#8b3a50");
const QColor kRed("#c0392b");
const QColor kOrange("#e67e22");
const QColor kGreen("#27ae60");
const QColor kTeal("#16a085");

// Keeps the font family the painter already has. Leaving out `bold` switches it off, so a call
// after a bold label returns to normal weight.
void useFont(QPainter &p, double points, bool bold = false)
{
    QFont f = p.font();
    f.setPointSizeF(points);
    f.setBold(bold);
    p.setFont(f);
}

// Leaves the painter without pen and brush: set a pen again before drawing lines or text.
void dot(QPainter &p, QPointF centre, double diameter, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    p.setBrush(Qt::NoBrush);
}

// The impedance plot area: fractions of its width and height (0 at the top) to pixels.
struct PlotArea
{
    double pw, ph;
    // The margins are fixed pixels, 44 on the left for the level names and 8 on top. With pw = 200
    // and ph = 100, at(0.5, 0.4) gives (144, 48).
    QPointF at(double fx, double fy) const { return {44 + fx * pw, 8 + fy * ph}; }
    double left() const { return 44; }
    double right() const { return 44 + pw; }
    double bottom() const { return 8 + ph; }
};

void drawImpedanceAxes(QPainter &p, const PlotArea &P)
{
    p.setPen(QPen(kInk, 1.8));
    p.drawLine(QPointF(P.left(), P.bottom()), QPointF(P.left(), 8));
    p.drawLine(QPointF(P.left(), P.bottom()), QPointF(P.right(), P.bottom()));

    useFont(p, 8);
    p.setPen(kText);
    // After the turn the text runs upwards from its origin, which is why the origin lies 45 pixels
    // below the middle of the axis. Without the restore, the frequency title below would be turned
    // as well.
    p.save();
    p.translate(12, 8 + P.ph / 2 + 45);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Impedance (Ω)"));
    p.restore();
    p.drawText(QRectF(44, P.bottom() + 12, P.pw, 14), Qt::AlignCenter,
               QStringLiteral("Frequency (Hz)"));
}

// An idealised free-air impedance: flat at Re, the resonance peak at fs, the dip above it and
// the inductive rise.
void drawImpedanceCurve(QPainter &p, const PlotArea &P)
{
    // Each row is one cubic: two control points and the end point, from which the next row goes
    // on. y counts down from the top, so the peak is the end point (0.36, 0.02). The positions in
    // drawImpedanceMarkers are entered separately, so a change of shape here has to be repeated
    // there.
    static const double segments[7][6] = {
        {0.08, 0.82, 0.14, 0.84, 0.20, 0.83}, {0.26, 0.82, 0.28, 0.60, 0.30, 0.40},
        {0.32, 0.18, 0.34, 0.04, 0.36, 0.02}, {0.38, 0.04, 0.40, 0.20, 0.43, 0.40},
        {0.46, 0.62, 0.50, 0.90, 0.55, 0.93}, {0.60, 0.95, 0.68, 0.95, 0.72, 0.93},
        {0.78, 0.90, 0.85, 0.82, 1.00, 0.62},
    };
    QPainterPath curve(P.at(0, 0.80));
    for (const auto &s : segments)
        curve.cubicTo(P.at(s[0], s[1]), P.at(s[2], s[3]), P.at(s[4], s[5]));
    p.setPen(QPen(kCurve, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

void drawImpedanceMarkers(QPainter &p, const PlotArea &P)
{
    struct Level
    {
        const char *text;
        double fy;
        QColor c;
    };
    // The middle level has the same 0.40 as the two orange points in `freqs`, where the line meets
    // the rising and the falling side of the peak.
    const Level levels[] = {{"Zmax", 0.02, kRed}, {"Z₁=Z₂", 0.40, kOrange}, {"Zmin", 0.93, kGreen}};
    useFont(p, 8);
    for (const Level &l : levels) {
        const double y = P.at(0, l.fy).y();
        p.setPen(QPen(l.c, 1.2, Qt::DashLine));
        p.drawLine(QPointF(P.left(), y), QPointF(P.right(), y));
        // The box ends at x = 42, two pixels short of the axis, so right-aligned names of
        // different length line up beside it.
        p.drawText(QRectF(2, y - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(l.text));
    }

    p.setPen(QPen(kTeal, 1, Qt::DotLine));
    p.drawLine(P.at(0.80, 0.88), P.at(1.00, 0.88));
    useFont(p, 7);
    // Reaches from 10 pixels above the dotted line to 4 below it, which puts the text's middle 3
    // pixels above the line.
    p.drawText(QRectF(44 + 0.81 * P.pw, 8 + 0.88 * P.ph - 10, 50, 14),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("+3 dB"));

    struct Freq
    {
        const char *text;
        double fx, fy;
        QColor c;
    };
    const Freq freqs[] = {{"f₁", 0.295, 0.40, kOrange},
                          {"fₛ", 0.36, 0.02, kRed},
                          {"f₂", 0.425, 0.40, kOrange},
                          {"f₃", 0.80, 0.88, kTeal}};
    useFont(p, 8);
    for (const Freq &f : freqs) {
        const QPointF top = P.at(f.fx, f.fy);
        p.setPen(QPen(f.c, 1, Qt::DashLine));
        p.drawLine(top, QPointF(top.x(), P.bottom()));
        p.drawText(QRectF(top.x() - 10, P.bottom() + 2, 22, 14), Qt::AlignCenter,
                   QString::fromUtf8(f.text));
    }
    // A second pass, so that the dots lie on top of all the dashed lines.
    for (const Freq &f : freqs)
        dot(p, P.at(f.fx, f.fy), 8, f.c);
}

} // namespace

ImpedanceDiagram::ImpedanceDiagram(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(250, 155);
    setMaximumHeight(180);
}

void ImpedanceDiagram::paint(QPainter &p, double W, double H)
{
    p.fillRect(QRectF(0, 0, W, H), kBackground);
    // Takes off 44 + 9 pixels across and 8 + 27 down; the 27 hold the frequency names and the axis
    // title. At the minimum size of 250 by 155 the plot is 197 by 120.
    const PlotArea P{W - 53, H - 35};
    p.fillRect(QRectF(44, 8, P.pw, P.ph), Qt::white);
    drawImpedanceAxes(p, P);
    drawImpedanceCurve(p, P);
    drawImpedanceMarkers(p, P);
}

void ImpedanceDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, width(), height());
}

SetupDiagram::SetupDiagram(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(320, 120);
    setMaximumHeight(150);
}

namespace {

// A voltmeter between the top and bottom wires at x: leads, a circle of radius m and the V
// symbol inside it.
void drawMeter(QPainter &p, double x, double yT, double yB, double m)
{
    const double yC = (yT + yB) / 2;
    p.setPen(QPen(kInk, 1.8));
    p.drawLine(QPointF(x, yT), QPointF(x, yC - m));
    p.drawLine(QPointF(x, yC + m), QPointF(x, yB));
    p.setPen(QPen(kCurve, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, yC), m, m);
    p.setBrush(Qt::NoBrush);
    // The dots mark the joints with the wires. dot() removes the pen, so it has to be set again
    // below or the V would not appear.
    dot(p, QPointF(x, yT), 5.2, kInk);
    dot(p, QPointF(x, yB), 5.2, kInk);
    useFont(p, 9, true);
    p.setPen(kCurve);
    p.drawText(QRectF(x - m, yC - m, 2 * m, 2 * m), Qt::AlignCenter, QStringLiteral("V"));
}

// A caption centred on x with its top at y, moved inwards where the drawing's edge would cut it.
void caption(QPainter &p, const QString &text, double x, double y, double W)
{
    // Measured in the painter's current font, so the font must be set before the call.
    const double w = p.fontMetrics().horizontalAdvance(text) + 2;
    // With W = 320, a caption 90 wide centred on 281.6 would start at 236.6 and is moved back to
    // 229. std::max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow; a text wider than the drawing starts at 1 and is cut on the right.
    const double left = std::clamp(x - w / 2, 1.0, std::max(1.0, W - 1 - w));
    p.drawText(QRectF(left, y, w, 14), Qt::AlignCenter, text);
}

// Sine source with one period drawn inside, centred on (x, y).
void drawSource(QPainter &p, double x, double y, double r)
{
    // Uses the caller's pen and brush; a filled brush would also fill the sine path.
    p.drawEllipse(QPointF(x, y), r, r);
    QPainterPath sine(QPointF(x - 0.55 * r, y));
    // A cubic only leans towards its control points: set 0.95 r off the centre line, they give a
    // wave about 0.27 r high.
    sine.cubicTo(x - 0.25 * r, y - 0.95 * r, x + 0.25 * r, y + 0.95 * r, x + 0.55 * r, y);
    p.drawPath(sine);
}

} // namespace

// The meter appears twice: once across the source's output, where the applied voltage V is
// read (across Rₛ and the driver together), and across the driver for every other reading.
void SetupDiagram::paint(QPainter &p, double W, double H)
{
    p.fillRect(QRectF(0, 0, W, H), kBackground);
    p.setPen(QPen(kInk, 1.8));
    p.setBrush(Qt::NoBrush);
    // xA lies before the resistor and xM beyond the driver, and this alone tells the two readings
    // apart: a meter moved across the resistor would show a different measurement.
    const double xS = 0.10 * W, xA = 0.22 * W, xR1 = 0.31 * W, xR2 = 0.45 * W, xD = 0.66 * W,
                 xM = 0.88 * W, xE = 0.92 * W;
    const double yT = 0.30 * H, yB = 0.74 * H, yC = (yT + yB) / 2;

    // The cap is reached at H = 100, so the widget at its minimum height of 120 already has the
    // full 20; a paint() call with H = 80 gives 16.
    const double r = std::min(0.2 * H, 20.0);
    drawSource(p, xS, yC, r);
    p.drawLine(QPointF(xS, yT), QPointF(xS, yC - r));
    p.drawLine(QPointF(xS, yC + r), QPointF(xS, yB));
    // The top wire leaves out the stretch from xR1 to xR2, where the resistor's box goes; the
    // bottom wire is unbroken.
    p.drawLine(QPointF(xS, yT), QPointF(xR1, yT));
    p.drawLine(QPointF(xR2, yT), QPointF(xE, yT));
    p.drawLine(QPointF(xS, yB), QPointF(xE, yB));
    p.drawLine(QPointF(xE, yT), QPointF(xE, yB));

    p.setBrush(Qt::white);
    p.drawRect(QRectF(xR1, yT - 7, xR2 - xR1, 14));

    // Driver: magnet/coil block with the cone opening to the right.
    const double half = 0.028 * W, reach = 0.045 * W, xa = xD + half;
    // Still filled white by the brush set for the resistor.
    p.drawRect(QRectF(xD - half, yT, 2 * half, yB - yT));
    // The cone starts a fifth of the block's height in from each corner and opens past the wires:
    // with H = 120 this edge runs from y = 46.6 up to 30.
    p.drawLine(QPointF(xa, yT + 0.2 * (yB - yT)), QPointF(xa + reach, yT - 0.05 * H));
    p.drawLine(QPointF(xa, yB - 0.2 * (yB - yT)), QPointF(xa + reach, yB + 0.05 * H));
    dot(p, QPointF(xD, yT), 5.2, kInk);
    dot(p, QPointF(xD, yB), 5.2, kInk);

    const double m = std::min(0.15 * H, 15.0);
    drawMeter(p, xA, yT, yB, m);
    drawMeter(p, xM, yT, yB, m);

    // drawMeter leaves a bold font and the curve's colour behind, so both are set again.
    useFont(p, 8);
    p.setPen(kText);
    caption(p, QStringLiteral("sine source"), xS, yT - 24, W);
    caption(p, QStringLiteral("Rₛ  50–100 Ω"), (xR1 + xR2) / 2, yT - 24, W);
    caption(p, QStringLiteral("applied V"), xA, yB + 6, W);
    caption(p, QStringLiteral("driver"), xD, yB + 6, W);
    caption(p, QStringLiteral("readings"), xM, yB + 6, W);
}

void SetupDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, width(), height());
}

PistonDiagram::PistonDiagram(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(320, 150);
    setMaximumHeight(190);
}

void PistonDiagram::paint(QPainter &p, double W, double H)
{
    p.fillRect(QRectF(0, 0, W, H), kBackground);
    p.setBrush(Qt::NoBrush);
    // `s` is the width of one surround roll and scales the cone's narrow end too. With W = 400 it
    // is 22, the cone's rim runs from 80 to 320 and the diameter arrow from 69 to 331.
    const double s = 0.055 * W, cx = W / 2;
    const double xL = cx - 0.3 * W, xR = cx + 0.3 * W;
    const double yS = 0.42 * H, yD = 0.16 * H, yCone = 0.76 * H;

    p.setPen(QPen(kInk, 1.8));
    p.drawLine(QPointF(xL - s - 0.05 * W, yS), QPointF(xL - s, yS));
    p.drawLine(QPointF(xR + s, yS), QPointF(xR + s + 0.05 * W, yS));

    p.setPen(QPen(kCurve, 2.2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse, with both ends at yS.
    p.drawArc(QRectF(xL - s, yS - 0.55 * s, s, 1.1 * s), 0, 180 * 16);
    p.drawArc(QRectF(xR, yS - 0.55 * s, s, 1.1 * s), 0, 180 * 16);

    p.setPen(QPen(kInk, 1.8));
    p.drawLine(QPointF(xL, yS), QPointF(cx - s, yCone));
    p.drawLine(QPointF(xR, yS), QPointF(cx + s, yCone));
    p.drawArc(QRectF(cx - 1.4 * s, yCone - 1.1 * s, 2.8 * s, 2 * s), 0, 180 * 16);

    p.setPen(QPen(QColor("#999"), 1.2));
    p.drawLine(QPointF(xL - s - 0.05 * W, yS), QPointF(cx - 1.8 * s, 0.86 * H));
    p.drawLine(QPointF(xR + s + 0.05 * W, yS), QPointF(cx + 1.8 * s, 0.86 * H));

    // The piston diameter runs between the middles of the two surround rolls.
    const double xa = xL - 0.5 * s, xb = xR + 0.5 * s;
    p.setPen(QPen(kRed, 1, Qt::DashLine));
    // Stops 0.65 s above the rim, just clear of the roll, whose top is at 0.55 s.
    p.drawLine(QPointF(xa, yD), QPointF(xa, yS - 0.65 * s));
    p.drawLine(QPointF(xb, yD), QPointF(xb, yS - 0.65 * s));
    p.setPen(QPen(kRed, 1.4));
    p.drawLine(QPointF(xa, yD), QPointF(xb, yD));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // The tips lie exactly on xa and xb; with no pen, no outline widens them.
    p.drawPolygon(QPolygonF({{xa, yD}, {xa + 7, yD - 3.5}, {xa + 7, yD + 3.5}}));
    p.drawPolygon(QPolygonF({{xb, yD}, {xb - 7, yD - 3.5}, {xb - 7, yD + 3.5}}));
    p.setBrush(Qt::NoBrush);

    useFont(p, 9, true);
    p.setPen(kRed);
    p.drawText(QRectF(cx - 60, yD - 18, 120, 14), Qt::AlignCenter, QStringLiteral("Dd"));
    useFont(p, 8);
    p.setPen(kText);
    // At the minimum height of 150 this box ends at 149, just inside the drawing.
    p.drawText(QRectF(0, 0.9 * H, W, 14), Qt::AlignCenter,
               QStringLiteral("middle of the surround on one side  →  middle of the surround on "
                              "the other"));
}

void PistonDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, width(), height());
}
