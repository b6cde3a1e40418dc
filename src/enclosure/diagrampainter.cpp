/*
 * Draws schematic shapes through a painter held by reference, which must outlive this object. The
 * shapes save and restore the painter's state, so the caller's pen, brush and font survive them;
 * setOutlinePen alone leaves its changes in place. Airflow and dimension lines reuse arrowHead,
 * and captions go through label.
 */
#include "enclosure/diagrampainter.h"

#include "widgets/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <cmath>

namespace {

double length(QPointF d)
{
    return std::hypot(d.x(), d.y());
}

} // namespace

DiagramPainter::DiagramPainter(QPainter &painter, const QRectF &rect)
    : p(painter)
    , r(rect)
{}

void DiagramPainter::setOutlinePen()
{
    p.setPen(
        QPen(Theme::instance()->textPrimary(), 1.25, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
}

void DiagramPainter::hatchedRect(const QRectF &rect)
{
    p.save();
    QColor c = Theme::instance()->textPrimary();
    c.setAlphaF(0.5f);
    p.setPen(QPen(c, 0.6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(QBrush(c, Qt::BDiagPattern));
    p.drawRect(rect);
    // This also clears the brush, so the second rectangle adds a full-strength edge without
    // covering the hatch.
    setOutlinePen();
    p.drawRect(rect);
    p.restore();
}

void DiagramPainter::wall(const QPainterPath &path)
{
    p.save();
    setOutlinePen();
    p.drawPath(path);
    p.restore();
}

QFont DiagramPainter::labelFont() const
{
    QFont f = p.font();
    f.setPointSizeF(7.5);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

void DiagramPainter::label(QPointF pos, const QString &text, Align align)
{
    const QString upper = text.toUpper();
    const QFont f = labelFont();
    // The upper-case text is measured, as that is what gets drawn. With a width of 40 and pos.x at
    // 100, a centred caption starts at 80 and a right-aligned one at 60.
    const double w = QFontMetricsF(f, p.device()).horizontalAdvance(upper);
    double x = pos.x();
    if (align == Center)
        x -= w / 2;
    else if (align == Right)
        x -= w;

    p.save();
    p.setFont(f);
    p.setPen(Theme::instance()->textSecondary());
    p.drawText(QPointF(x, pos.y()), upper);
    p.restore();
}

void DiagramPainter::fittedLabel(QPointF pos, const QString &text, double maxWidth)
{
    const QFontMetricsF metrics(labelFont(), p.device());
    const QStringList parts = text.split(QStringLiteral(" · "));
    // A text without a separator cannot be stacked and stays on one line even when it is too wide.
    if (parts.size() < 2 || metrics.horizontalAdvance(text.toUpper()) <= maxWidth) {
        label(pos, text, Center);
        return;
    }
    double baseline = pos.y();
    // Runs from the last part upwards: with a line spacing of 12 and pos.y at 100, "A · B · C"
    // puts C at 100, B at 88 and A at 76.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        label(QPointF(pos.x(), baseline), parts[i], Center);
        baseline -= metrics.lineSpacing();
    }
}

void DiagramPainter::arrowHead(QPointF tip, QPointF from, const QColor &color)
{
    const QPointF d = tip - from;
    const double len = length(d);
    // Guards the division below, which needs a direction.
    if (len < 1e-6)
        return;
    // For a tip at (100, 50) and from at (60, 50), u is (1, 0), the base (93, 50) and the corners
    // (93, 54) and (93, 46).
    const QPointF u = d / len;
    const QPointF base = tip - 7 * u;
    const QPointF n = 4 * QPointF(-u.y(), u.x());

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, base + n, base - n}));
    p.restore();
}

void DiagramPainter::airflow(QPointF from, QPointF to)
{
    p.save();
    QPen pen(kAirflow, 1.25, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
    // Dash lengths count in pen widths: 5 and 3 at width 1.25 are 6.25 and 3.75 units.
    pen.setDashPattern({5, 3});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    p.restore();
    arrowHead(to, from, kAirflow);
}

void DiagramPainter::dimension(QPointF p1, QPointF p2, const QString &text)
{
    const QPointF d = p2 - p1;
    const double len = length(d);
    if (len < 1e-6)
        return;
    const QPointF u = d / len;
    const QPointF n = 4 * QPointF(-u.y(), u.x());
    const QColor c = Theme::instance()->textSecondary();

    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 0.6));
    p.drawLine(p1 - n, p1 + n);
    p.drawLine(p2 - n, p2 + n);
    p.setPen(QPen(c, 0.8));
    p.drawLine(p1, p2);
    p.restore();

    // Only the direction to the second point matters, so a point inside the line turns each head
    // outwards to its tick.
    arrowHead(p1, p1 + 8 * u, c);
    arrowHead(p2, p2 - 8 * u, c);
    label(QPointF((p1.x() + p2.x()) / 2, std::max(p1.y(), p2.y()) + 14), text, Center);
}
