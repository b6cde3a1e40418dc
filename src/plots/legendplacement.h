#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <Qt>

#include <functional>

// Where a legend hides the least of a plot: of the four corners, the one whose legend rectangle
// covers the fewest labels (texts the legend would make unreadable) and then the fewest curve
// points. Ties keep the earlier corner of top right, top left, bottom right, bottom left, so a
// plot whose data leave every corner free keeps its legend at the top right.
namespace legendplacement {

// rectAt(corner) gives the legend's rectangle in that corner; curves are in pixels.
Qt::Corner leastCoveredCorner(const std::function<QRectF(Qt::Corner)> &rectAt,
                              const QList<QPolygonF> &curves, const QList<QRectF> &labels);

} // namespace legendplacement
