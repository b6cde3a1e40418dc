#pragma once

#include "engine/boxmodel.h"
#include "engine/portgeometry.h"

#include <QList>

// The box a model needs in wood: inner and outer sizes from the net volume the model is tuned
// for plus everything else that takes room inside (the drivers, the ports' tubes or slot walls,
// the braces), the walls around it and, in a bandpass box, the divider between its chambers.
// Pure numbers; sizes in millimetres, volumes in litres.
namespace boxgeometry {

// A driver's mounting hole is cut at this multiple of the cone's effective diameter
// Dd = 2·sqrt(Sd/π) when the model gives no cut-out: the hole clears the surround and sits
// under the frame.
inline constexpr double kCutoutPerDd = 1.1;

// A port's inner end should stay at least one of its own (equivalent) diameters clear of the
// wall facing it, or that wall closes the end and detunes the port.
inline constexpr double kPortEndClearancePerDe = 1.0;

enum class Problem {
    None,
    NoBox,         // an infinite or open baffle: no box to build
    LineLayout,    // a line or horn: laid out from its path and volume, not as a box
    NoVolume,      // a chamber without a positive net volume
    BadRatio,      // a user ratio with a side that is not positive
    MissingSize,   // a side that should be fixed is not given
    WallsTooThick, // the fixed sides leave no room inside the walls
};

// One tube or slot of a port section, as it stands inside its chamber.
struct PortPart
{
    bool front = false;     // the front-chamber port of a 6th-order bandpass
    int chamber = 0;        // index into BoxGeometry::chambers
    bool round = true;      // a round tube, otherwise a rectangular duct or slot
    int count = 1;          // tubes or slots alike
    int walls = 0;          // walls a slot shares with the box (0 = a free duct)
    double width_mm = 0.0;  // bore diameter, or the slot's inner width
    double height_mm = 0.0; // the slot's inner height
    double wallThick_mm = 0.0;
    double length_mm = 0.0;   // physical length Lp from the port geometry
    double inBox_mm = 0.0;    // the part inside the box: Lp less the baffle it passes through
    double outerArea_mm2 = 0; // outer cross-section of one tube or slot with its own walls
    double volume_L = 0.0;    // what all of them take from the chamber
    bool fits = true;         // the port geometry found a tube length
    bool endTooClose = false; // the inner end comes within one diameter of the back wall
    portgeometry::PortGeometry geometry;
};

// One chamber: the net volume the model is tuned for and what is added to reach its gross
// volume. A single box has one; a bandpass box the rear (lower, index 0) and front (upper, 1).
struct Chamber
{
    double net_L = 0.0;
    double drivers_L = 0.0;
    double ports_L = 0.0;
    double braces_L = 0.0;
    double gross_L = 0.0;       // net + drivers + ports + braces
    double innerHeight_mm = 0.; // its share of the inner height
};

struct BoxGeometry
{
    Problem problem = Problem::None;
    bool ok() const { return problem == Problem::None; }

    // Outer and inner width (left-right), height (bottom-top) and depth (baffle-back).
    double outerW_mm = 0.0, outerH_mm = 0.0, outerD_mm = 0.0;
    double innerW_mm = 0.0, innerH_mm = 0.0, innerD_mm = 0.0;
    // Wall thicknesses as built: the baffle counts all of its layers.
    double baffle_mm = 0.0, back_mm = 0.0, side_mm = 0.0, topBottom_mm = 0.0, divider_mm = 0.0;

    double external_L = 0.0; // outer volume
    double walls_L = 0.0;    // the six walls: external less the inner cavity
    double divider_L = 0.0;  // the divider of a bandpass box
    double gross_L = 0.0;    // the chambers' air before anything is put in: cavity less divider
    double drivers_L = 0.0;  // every driver's displacement
    double ports_L = 0.0;    // every tube or slot with its walls
    double braces_L = 0.0;
    double net_L = 0.0; // gross less drivers, ports and braces: the model's volumes

    QList<Chamber> chambers;
    QList<PortPart> ports;
    int drivers = 0;              // drivers in the box (an isobaric pair counts two)
    double cutout_mm = 0.0;       // diameter of each driver's hole
    bool cutoutDefaulted = false; // from kCutoutPerDd × Dd, the model gives none
    bool displacementKnown = false;
    bool bandpass = false; // two chambers with a divider, the drivers on the divider
};

// The box of a model at the speed of sound c (m/s), which sets the port lengths. Never fails:
// a model that cannot be built says why in `problem`.
BoxGeometry compute(const BoxModel &m, double c);

// Width : height : depth of a ratio preset or the user's ratio.
struct Ratio
{
    double w = 1.0, h = 1.0, d = 1.0;
};
Ratio ratioOf(const BoxDesign &d);

} // namespace boxgeometry
