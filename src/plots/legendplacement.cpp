/*
 * Scores each corner by what the legend would cover there and returns the corner with the lowest
 * score. It holds no state and relies on the caller's rectangle function for the legend's
 * geometry.
 */
#include "plots/legendplacement.h"

#include <algorithm>
#include <utility>

namespace legendplacement {

Qt::Corner leastCoveredCorner(const std::function<QRectF(Qt::Corner)> &rectAt,
                              const QList<QPolygonF> &curves, const QList<QRectF> &labels)
{
    // A curve passing just outside the legend still runs into its text: 3 px of margin.
    constexpr double kMargin = 3;
    const Qt::Corner corners[] = {Qt::TopRightCorner, Qt::TopLeftCorner, Qt::BottomRightCorner,
                                  Qt::BottomLeftCorner};
    Qt::Corner best = corners[0];
    std::pair<qsizetype, qsizetype> bestCover{-1, -1};
    for (Qt::Corner corner : corners) {
        // A legend of 100 by 50 px is tested as 106 by 56 px.
        const QRectF box = rectAt(corner).adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const qsizetype labelsCovered = std::count_if(
            labels.begin(), labels.end(), [&box](const QRectF &l) { return box.intersects(l); });
        qsizetype pointsCovered = 0;
        for (const QPolygonF &curve : curves) {
            pointsCovered += std::count_if(curve.begin(), curve.end(),
                                           [&box](const QPointF &p) { return box.contains(p); });
        }
        // Pairs compare by their first member first, so a corner covering no label and 500 points,
        // {0, 500}, beats one covering a label and no points, {1, 0}.
        const std::pair<qsizetype, qsizetype> cover{labelsCovered, pointsCovered};
        // The negative start value accepts the first corner whatever it covers; the strict
        // comparison then keeps the earlier corner on a tie.
        if (bestCover.first < 0 || cover < bestCover) {
            best = corner;
            bestCover = cover;
        }
    }
    return best;
}

} // namespace legendplacement
