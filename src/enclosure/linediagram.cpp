#include "enclosure/linediagram.h"

#include "enclosure/diagrampainter.h"
#include "engine/boxmodel.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Cross-section at a fraction t of a segment's length, cm^2: a cone's radius grows linearly, an
// exponential (and, for the sketch, a hyperbolic-exponential) piece's area geometrically.
double areaAt(const LineSegment &s, double t)
{
    const double a1 = s.area1_cm2;
    const double a2 = s.profile == LineSegment::Cylindrical ? a1 : s.area2_cm2;
    switch (s.profile) {
    case LineSegment::Conical: {
        const double r = std::sqrt(a1) + t * (std::sqrt(a2) - std::sqrt(a1));
        return r * r;
    }
    case LineSegment::Exponential:
    case LineSegment::Hyperbolic:
        return a1 > 0 && a2 > 0 ? a1 * std::pow(a2 / a1, t) : a1;
    default:
        return a1;
    }
}

// Cross-section at a position along the whole line, cm^2 (the mouth's beyond its end).
double areaAlong(const BoxModel &m, double cm)
{
    double at = 0;
    for (const LineSegment &s : m.line.segments) {
        if (cm <= at + s.length_cm && s.length_cm > 0)
            return areaAt(s, std::max(0.0, cm - at) / s.length_cm);
        at += s.length_cm;
    }
    return m.line.segments.isEmpty() ? 0.0 : areaAt(m.line.segments.last(), 1.0);
}

// The line's layout in the drawing: x of a position along the axis (cm), and the half height of
// a cross-section.
struct Frame
{
    double x0 = 0, width = 0, axis = 0, halfMax = 0;
    double length_cm = 0, rootMaxArea = 1;

    double x(double cm) const { return x0 + width * std::clamp(cm / length_cm, 0.0, 1.0); }
    double half(double area) const
    {
        return halfMax * std::sqrt(std::max(0.0, area)) / rootMaxArea;
    }
};

Frame frameFor(const BoxModel &m, const QRectF &r, double leftRoom)
{
    Frame f;
    double maxArea = 0;
    for (const LineSegment &s : m.line.segments) {
        f.length_cm += s.length_cm;
        maxArea = std::max({maxArea, s.area1_cm2, areaAt(s, 1.0)});
    }
    f.x0 = r.left() + leftRoom;
    f.width = r.width() - leftRoom - 24;
    f.axis = r.top() + (r.height() - 26) / 2;
    f.halfMax = (r.height() - 34) / 2;
    f.rootMaxArea = std::sqrt(std::max(1e-9, maxArea));
    return f;
}

// The two walls of the line, and each stuffed piece shaded.
void drawWalls(DiagramPainter &p, const BoxModel &m, const Frame &f)
{
    QPainterPath upper, lower;
    double at = 0;
    bool first = true;
    for (const LineSegment &s : m.line.segments) {
        const QRectF shade(f.x(at), f.axis - f.half(std::max(s.area1_cm2, areaAt(s, 1))),
                           f.x(at + s.length_cm) - f.x(at),
                           2 * f.half(std::max(s.area1_cm2, areaAt(s, 1))));
        QPainterPath piece;
        for (int k = 0; k <= 16; ++k) {
            const double t = k / 16.0;
            const QPointF top(f.x(at + t * s.length_cm), f.axis - f.half(areaAt(s, t)));
            const QPointF bottom(top.x(), 2 * f.axis - top.y());
            if (first) {
                upper.moveTo(top);
                lower.moveTo(bottom);
                first = false;
            } else {
                upper.lineTo(top);
                lower.lineTo(bottom);
            }
        }
        if (s.stuffing_kgm3 > 0 || s.flowResistivity > 0) {
            QColor c = DiagramPainter::kAirflow;
            c.setAlphaF(0.35f);
            p.painter().save();
            p.painter().setPen(Qt::NoPen);
            p.painter().setBrush(QBrush(c, Qt::Dense6Pattern));
            p.painter().drawRect(shade.adjusted(0, 2, 0, -2));
            p.painter().restore();
        }
        at += s.length_cm;
    }
    p.wall(upper);
    p.wall(lower);
}

// A driver seen from the side on a horizontal wall at (x, wallY), its cone opening into the line
// below.
void drawDriver(DiagramPainter &p, double x, double wallY)
{
    QPainterPath cone;
    cone.moveTo(x - 12, wallY);
    cone.lineTo(x - 6, wallY + 8);
    cone.lineTo(x + 6, wallY + 8);
    cone.lineTo(x + 12, wallY);
    p.wall(cone);
}

// The same on a vertical wall at (wallX, y), opening to the right.
void drawDriverOnDivider(DiagramPainter &p, double wallX, double y)
{
    QPainterPath cone;
    cone.moveTo(wallX, y - 14);
    cone.lineTo(wallX + 8, y - 7);
    cone.lineTo(wallX + 8, y + 7);
    cone.lineTo(wallX, y + 14);
    p.wall(cone);
}

// A tap of a tapped horn: a short mark through the upper wall at x, captioned above it.
void drawTap(DiagramPainter &p, double x, double wallY, const QString &text)
{
    QPainterPath mark;
    mark.moveTo(x, wallY - 6);
    mark.lineTo(x, wallY + 6);
    p.wall(mark);
    p.label(QPointF(x, wallY - 9), text, DiagramPainter::Center);
}

QString kindName(int encType)
{
    switch (encType) {
    case BoxModel::MassLoadedLine:
        return QStringLiteral("Mass-loaded line");
    case BoxModel::TappedHorn:
        return QStringLiteral("Tapped horn");
    case BoxModel::FrontLoadedHorn:
        return QStringLiteral("Front-loaded horn");
    default:
        return QStringLiteral("Transmission line");
    }
}

void drawLine(DiagramPainter &p, const BoxModel &m)
{
    const QRectF r = p.rect();
    const bool front = m.encType == BoxModel::FrontLoadedHorn;
    const Frame f = frameFor(m, r, front ? 70 : 8);
    drawWalls(p, m, f);
    const LineSegment &start = m.line.segments.first();
    const double h0 = f.half(start.area1_cm2);

    if (front) {
        // Rear chamber, the driver, the throat chamber, then the horn's throat.
        const QRectF rear(r.left() + 2, f.axis - 26, 30, 52);
        const QRectF throat(rear.right(), f.axis - 20, f.x0 - rear.right(), 40);
        QPainterPath boxes;
        boxes.addRect(rear);
        boxes.addRect(throat);
        p.wall(boxes);
        drawDriverOnDivider(p, rear.right(), f.axis);
        p.label(QPointF(rear.center().x(), rear.bottom() + 10), QStringLiteral("Vr"),
                DiagramPainter::Center);
        p.label(QPointF(throat.center().x(), throat.bottom() + 10), QStringLiteral("Vtc"),
                DiagramPainter::Center);
    } else {
        // The closed start.
        QPainterPath end;
        end.moveTo(f.x0, f.axis - h0);
        end.lineTo(f.x0, f.axis + h0);
        p.wall(end);
        const auto wallAt = [&](double cm) { return f.axis - f.half(areaAlong(m, cm)); };
        const double x1 = std::max(f.x0 + 12, f.x(m.line.driverTap_cm));
        drawDriver(p, x1, wallAt(m.line.driverTap_cm));
        if (m.encType == BoxModel::TappedHorn) {
            drawTap(p, x1, wallAt(m.line.driverTap_cm) - 4, QStringLiteral("tap 1"));
            drawTap(p, f.x(m.line.driverTap2_cm), wallAt(m.line.driverTap2_cm),
                    QStringLiteral("tap 2"));
        }
    }
    const double xEnd = f.x(f.length_cm);
    if (m.encType == BoxModel::MassLoadedLine) {
        QPainterPath port;
        port.addRect(QRectF(xEnd, f.axis - 6, 16, 12));
        p.wall(port);
    }
    p.airflow(QPointF(xEnd - 18, f.axis), QPointF(xEnd + 16, f.axis));
    p.dimension(QPointF(f.x0, r.bottom() - 20), QPointF(xEnd, r.bottom() - 20),
                QStringLiteral("%1 · %2 cm").arg(kindName(m.encType)).arg(f.length_cm, 0, 'f', 0));
}

} // namespace

namespace linediagram {

std::function<void(DiagramPainter &)> lineDrawing(const BoxModel &m)
{
    double length = 0;
    for (const LineSegment &s : m.line.segments)
        length += s.length_cm;
    if (!isLineType(m.encType) || m.line.segments.isEmpty() || !(length > 0))
        return {};
    return [m](DiagramPainter &p) { drawLine(p, m); };
}

} // namespace linediagram
