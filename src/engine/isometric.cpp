/*
 * Maps box coordinates onto the drawing plane and gives the box's extent there.
 */
#include "engine/isometric.h"

#include <numbers>

namespace isometric {

namespace {

constexpr double kCos30 = std::numbers::sqrt3 / 2.0;
constexpr double kSin30 = 0.5;

} // namespace

QPointF project(double x, double y, double z)
{
    return QPointF((x + z) * kCos30, y + (z - x) * kSin30);
}

QRectF bounds(double w, double h, double d)
{
    // Corner (w, 0, 0) is lowest and (0, h, d) highest.
    return QRectF(QPointF(0.0, -w * kSin30), QPointF((w + d) * kCos30, h + d * kSin30));
}

} // namespace isometric
