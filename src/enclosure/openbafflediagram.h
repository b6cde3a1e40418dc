#pragma once

#include "enclosure/diagramview.h"

struct BoxModel;

// The open baffle seen from above, to scale: the board with the driver, the wings of an H- or
// U-frame, the listener's side at the top, and the rear wave's way round one edge.
namespace openbafflediagram {

DiagramView::DrawFn topView(const BoxModel &m);

} // namespace openbafflediagram
