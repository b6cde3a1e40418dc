#pragma once

#include "engine/boxgeometry.h"

#include <QList>

// Where the holes go: the drivers' (and passive radiators') cut-outs, the port tubes' holes and
// the slots' openings on the baffle, or the drivers on the divider of a bandpass box. Baffle
// positions are on its front face seen from the front, in mm from the box's outer bottom-left
// corner; divider positions from its front-left corner, across (x) and towards the back (y).
namespace bafflelayout {

enum class HoleKind { Driver, Radiator, Tube, Slot };

struct Hole
{
    HoleKind kind = HoleKind::Driver;
    bool round = true;
    double x_mm = 0.0; // centre
    double y_mm = 0.0;
    double w_mm = 0.0; // diameter of a round hole, width of a rectangular one
    double h_mm = 0.0; // height of a rectangular hole (equal to w for a round one)
    int port = -1;     // index into BoxGeometry::ports for a tube or slot
};

struct Layout
{
    QList<Hole> baffle;
    QList<Hole> divider;
    // Every hole lies on the wood over its chamber and clear of the others.
    bool fits = true;
};

// The holes of a built box. Drivers stack down the baffle's centre line (or from driverX_mm,
// driverY_mm for the top one), round ports sit side by side in a row below them, slots run
// along the bottom of their chamber; the rows share out the free height evenly.
Layout compute(const BoxModel &m, const boxgeometry::BoxGeometry &g);

// Diameter of a passive radiator's cut-out from its piston area, mm.
double radiatorCutout_mm(const BoxModel &m);

} // namespace bafflelayout
