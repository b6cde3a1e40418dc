/*
 * Draws an open baffle from above, scaled to fit the space it gets. topView() first reduces the
 * model to a few lengths in millimetres and a caption, then returns a drawing function that
 * carries its own copy of them, so painting later does not need the model. Lengths of the baffle
 * are multiplied by the scale, while margins, arrows and the driver's size limit are in the units
 * of the drawing area.
 */
#include "enclosure/openbafflediagram.h"

#include "enclosure/diagrampainter.h"
#include "engine/boxmodel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QString whole(double v)
{
    // Rounding an infinite or NaN value to an integer has no defined result, so such a value reads
    // as 0.
    return std::isfinite(v) ? QString::number(std::llround(v)) : QStringLiteral("0");
}

// What the drawing needs of the model, in millimetres.
struct Shape
{
    double width = 0;
    double thick = 18;
    double front = 0; // how far the wings reach towards the listener
    double rear = 0;  // and away from it
    double side = 18;
    QString caption;
};

Shape shapeOf(const BoxModel &m)
{
    Shape s;
    s.width = m.design.width_mm;
    // A layer count below one counts as one, and the board is at least 1 mm thick so that it stays
    // visible: two layers of 18 mm give 36.
    s.thick = std::max(1.0, m.design.baffleThick_mm * std::max(1, m.design.baffleLayers));
    s.side = std::max(1.0, m.design.sideThick_mm);
    const double wing = std::max(0.0, m.design.wingDepth_mm);
    switch (m.design.baffleFrame) {
    case BoxDesign::HFrame:
        s.front = s.rear = wing;
        s.caption = QStringLiteral("H-FRAME");
        break;
    case BoxDesign::UFrame:
        s.rear = wing;
        s.caption = QStringLiteral("U-FRAME");
        break;
    default:
        s.caption = QStringLiteral("FLAT BAFFLE");
        break;
    }
    return s;
}

void draw(DiagramPainter &dp, const Shape &s)
{
    const QRectF area = dp.rect().adjusted(24, 28, -24, -34);
    const double depth = s.front + s.thick + s.rear;
    // The smaller ratio wins, so both directions fit. The depth counts as at least a quarter of
    // the width: a flat baffle 400 mm wide and 18 mm thick is scaled as if it were 100 mm deep.
    const double scale = std::min(area.width() / (s.width + 2 * s.side),
                                  area.height() / std::max(depth, 0.25 * s.width));
    const double cx = area.center().x();
    // The baffle's front face, with the listener above the drawing.
    const double y0 = area.center().y() - (depth * scale) / 2 + s.front * scale;
    const double half = s.width * scale / 2;
    dp.hatchedRect(QRectF(cx - half, y0, 2 * half, s.thick * scale));
    if (s.front + s.rear > 0) {
        for (double x : {cx - half - s.side * scale, cx + half})
            dp.hatchedRect(QRectF(x, y0 - s.front * scale, s.side * scale, depth * scale));
    }
    // The driver: its cone opening towards the listener.
    dp.setOutlinePen();
    // The cone takes 60 % of the half width but no more than 40: a half width of 50 gives 30, one
    // of 100 gives 40 instead of 60.
    const double cone = std::min(half * 0.6, 40.0);
    QPainterPath driver;
    driver.moveTo(cx - cone, y0);
    driver.lineTo(cx - cone * 0.35, y0 + s.thick * scale + 10);
    driver.lineTo(cx + cone * 0.35, y0 + s.thick * scale + 10);
    driver.lineTo(cx + cone, y0);
    dp.wall(driver);
    // The rear wave's way round the right-hand edge to the front.
    const double back = y0 + (s.thick + s.rear) * scale + 8;
    const double out = cx + half + s.side * scale + 10;
    // Two arrows, first outwards behind the frame, then forwards past the front of the wings; on a
    // flat baffle the second ends just in front of the board.
    dp.airflow(QPointF(cx + cone, back), QPointF(out, back));
    dp.airflow(QPointF(out, back), QPointF(out, y0 - s.front * scale - 8));
    dp.label(QPointF(cx, area.top() - 10), QStringLiteral("LISTENER ↑"), DiagramPainter::Center);
    dp.label(QPointF(dp.rect().left() + 6, dp.rect().top() + 14), s.caption, DiagramPainter::Left);
    const double bottom = area.bottom() + 6;
    dp.dimension(QPointF(cx - half, bottom), QPointF(cx + half, bottom),
                 QStringLiteral("%1 mm").arg(whole(s.width)));
    if (s.rear > 0) {
        const double x = cx - half - s.side * scale - 10;
        dp.dimension(QPointF(x, y0 + s.thick * scale), QPointF(x, y0 + (s.thick + s.rear) * scale),
                     QStringLiteral("%1").arg(whole(s.rear)));
    }
}

} // namespace

namespace openbafflediagram {

DiagramView::DrawFn topView(const BoxModel &m)
{
    const Shape s = shapeOf(m);
    // Written this way round so that a NaN width is refused too. The empty function means there is
    // nothing to draw.
    if (!(s.width > 0))
        return {};
    return [s](DiagramPainter &dp) { draw(dp, s); };
}

} // namespace openbafflediagram
