#pragma once

#include <QPointF>
#include <QRectF>

// The isometric projection the box is drawn in, seen from the front, the right and above. Box
// axes as in the cut list: x across the width (left to right), y up the height, z through the
// depth from the front to the back. The drawing's plane has u to the right and v up, in the
// box's own unit: x runs down to the right at 30°, z up to the right at 30°, y straight up,
// each at its full length along its own direction.
namespace isometric {

// u = (x + z)·cos 30°, v = y + (z − x)·sin 30°.
QPointF project(double x, double y, double z);

// The extent in the drawing of a w × h × d box with its corner at the origin: u from 0 to
// (w + d)·cos 30°, v from −w/2 to h + d/2.
QRectF bounds(double w, double h, double d);

} // namespace isometric
