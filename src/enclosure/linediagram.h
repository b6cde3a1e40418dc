#pragma once

#include <functional>

class DiagramPainter;
struct BoxModel;

// The unfolded side view of a line or horn: its walls along the axis from the start (left) to
// the mouth (right), each segment's height following the square root of its cross-section, the
// stuffed pieces shaded, the driver (or a tapped horn's two taps, or a front-loaded horn's
// chambers) where they meet the line, a mass-loaded line's port at the mouth, and the path
// length.
namespace linediagram {

// A drawing of a copy of the model; empty for a model without a line.
std::function<void(DiagramPainter &)> lineDrawing(const BoxModel &m);

} // namespace linediagram
