#pragma once

#include "engine/bafflelayout.h"
#include "engine/boxgeometry.h"

#include <QList>

// Every piece of wood the box is cut into, at its finished size for the chosen joint, with the
// holes it carries, and where it sits in the assembled box. Box axes: x across the width (left
// to right), y up the height, z through the depth (baffle to back); the outer bottom-left-front
// corner is the origin. Millimetres.
namespace cutlist {

// Wing: an open baffle's H- or U-frame side standing at the board's left or right edge.
enum class Role { Baffle, Back, Side, TopBottom, Divider, Brace, SlotWall, Wing };

// The three pairs of opposite walls, in the order a joint style overlaps them.
enum class Pair { TopBottom, Sides, FrontBack };

struct Panel
{
    Role role = Role::Baffle;
    int index = 0;   // left/right, bottom/top, the baffle's layer, the brace's number, ...
    int port = -1;   // the port (BoxGeometry::ports) a slot wall belongs to
    double a_mm = 0; // first side: along x for the baffle, back, top, bottom, divider and
                     // braces; along z for the sides and slot walls
    double b_mm = 0; // second side: along y for the baffle, back and sides; along z for the
                     // top, bottom and divider; across the slot for a slot wall
    double thick_mm = 0;
    // Where it sits in the box (origin and extent along x, y, z); the braces and slot walls
    // inside the cavity are not placed (extent 0).
    double x = 0, y = 0, z = 0, sx = 0, sy = 0, sz = 0;
    // Holes in the panel's own a–b plane, from its corner at the lowest a and b (for the baffle
    // seen from the front: its bottom-left corner).
    QList<bafflelayout::Hole> holes;
};

// A port tube bought or cut to length: not laid out on the sheets.
struct Tube
{
    int port = -1;
    int count = 1;
    double bore_mm = 0.0;
    double outer_mm = 0.0;
    double length_mm = 0.0;
};

struct CutList
{
    QList<Panel> panels;
    QList<Tube> tubes;
    bafflelayout::Layout layout;
};

// The pairs of a joint style, outermost first.
void jointOrder(int joint, Pair order[3]);

CutList compute(const BoxModel &m, const boxgeometry::BoxGeometry &g);

} // namespace cutlist
