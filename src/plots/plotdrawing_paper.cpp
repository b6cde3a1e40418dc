// Pens, inks and clipping for pictures that leave the screen (declared in plotdrawing.h).

#include "plots/plotdrawing.h"

#include "widgets/theme.h"
#include "widgets/themepaper.h"

#include <QPainter>

#include <optional>
#include <utility>

namespace {

constexpr double kPaperMainWidth = 2.2;
constexpr double kPaperSubWidth = 1.4;

// Liang-Barsky: the part of the segment a-b inside the rectangle as parameters t0 <= t1 along
// it, or nothing when the segment misses the rectangle.
std::optional<std::pair<double, double>> clipSegment(const QPointF &a, const QPointF &b,
                                                     const QRectF &r)
{
    // Each i stands for one edge: left, right, top, bottom. q is how far a lies inside that edge,
    // and a negative p means the segment runs inwards across it, which raises t0; a positive p
    // lowers t1. From (0,5) to (20,5) with x limits 5 and 15, the left edge gives -5 / -20 = 0.25
    // and the right 15 / 20 = 0.75.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double t0 = 0;
    double t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly beyond it or not cut by it, and
        // dividing by p would fail. Lying exactly on the edge (q = 0) counts as inside.
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::make_pair(t0, t1);
}

QPointF along(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

} // namespace

QPen paperCurvePen(const QColor &c, int modelIndex, int penStyle)
{
    QColor opaque = c;
    opaque.setAlpha(255);
    QPen pen(opaque, kPaperMainWidth, Qt::PenStyle(penStyle), Qt::SquareCap, Qt::BevelJoin);
    // Only the solid style carries the model's dash pattern; a dashed or dotted role keeps its
    // style, whichever model it belongs to.
    if (penStyle == Qt::SolidLine) {
        const QList<qreal> dashes = paper::dashPattern(modelIndex);
        if (!dashes.isEmpty()) {
            // Flat ends: square caps would add a pen width to every dash and close the gaps.
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern(dashes);
        }
    } else {
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

QPen paperSubCurvePen(const QColor &c, int penStyle)
{
    QColor opaque = c;
    opaque.setAlpha(255);
    return QPen(opaque, kPaperSubWidth, Qt::PenStyle(penStyle),
                penStyle == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap, Qt::BevelJoin);
}

QColor lineInk(const QColor &c, int screenAlpha)
{
    QColor out = c;
    out.setAlpha(Theme::instance()->onPaper() ? 255 : screenAlpha);
    return out;
}

QColor labelInk(const QColor &c, int screenAlpha)
{
    if (!Theme::instance()->onPaper()) {
        QColor out = c;
        out.setAlpha(screenAlpha);
        return out;
    }
    QColor opaque = c;
    opaque.setAlpha(255);
    return paper::textInk(opaque);
}

QList<QPolygonF> clippedPolylines(const QPolygonF &line, const QRectF &clip)
{
    QList<QPolygonF> out;
    // A lone point forms no segment, so the loop below would drop it.
    if (line.size() == 1 && clip.contains(line.first()))
        out.append(line);
    QPolygonF run;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        const auto part = clipSegment(a, b, clip);
        if (!part) {
            if (!run.isEmpty())
                out.append(std::exchange(run, QPolygonF()));
            continue;
        }
        // A run continues while each segment starts where the last one ended, inside.
        if (part->first > 0 && !run.isEmpty())
            out.append(std::exchange(run, QPolygonF()));
        // Only a new run needs its entry point; a continued one already ends there. For (0,5),
        // (10,5), (20,5) with x limits 5 and 15, the first segment adds (5,5) and (10,5), the
        // second just (15,5), and the run closes as one polyline of three points.
        if (run.isEmpty())
            run.append(along(a, b, part->first));
        run.append(along(a, b, part->second));
        // The segment leaves the rectangle before its end, so a later re-entry must start a new
        // polyline rather than be joined straight to this one.
        if (part->second < 1)
            out.append(std::exchange(run, QPolygonF()));
    }
    if (!run.isEmpty())
        out.append(run);
    return out;
}

void drawClippedPolyline(QPainter &p, const QPolygonF &line, const QRectF &clip)
{
    for (const QPolygonF &part : clippedPolylines(line, clip))
        p.drawPolyline(part);
}

QImage legendSampleImage(const QPen &pen, const QSizeF &size, qreal dpr)
{
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that drawing uses logical units: a size of 36 by 12 at
    // dpr 2 is 72 by 24 pixels, yet the line still runs at y = 6 to x = 36.
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised pixels, so it is cleared before the line is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    const double y = size.height() / 2;
    p.drawLine(QPointF(0, y), QPointF(size.width(), y));
    return image;
}
