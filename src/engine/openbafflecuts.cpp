/*
 * Lists the panels of an open baffle and places them in the box axes. The wing sizes are settled
 * first because they shift everything else: the board moves right by one wing's thickness and, in
 * an H-frame, back by the wing depth. Without wings the list ends after the board's layers.
 */
#include "engine/openbafflecuts.h"

#include "engine/openbaffle.h"

#include <algorithm>

namespace openbafflecuts {

cutlist::CutList compute(const BoxModel &m)
{
    cutlist::CutList c;
    const BoxDesign &d = m.design;
    if (m.encType != BoxModel::OpenBaffle || !(d.width_mm > 0) || !(d.height_mm > 0))
        return c;
    const int layers = std::clamp(d.baffleLayers, 1, 2);
    const double board = d.baffleThick_mm * layers;
    const bool wings = d.baffleFrame != BoxDesign::FlatBaffle && d.wingDepth_mm > 0;
    const double wing = wings ? d.wingDepth_mm : 0.0;
    const double side = wings ? d.sideThick_mm : 0.0;
    const double ahead = d.baffleFrame == BoxDesign::HFrame ? wing : 0.0;

    const double cutout = openbaffle::cutout_mm(m);
    QList<bafflelayout::Hole> holes;
    // Positions come in metres from the board's own corner, not the assembly's, so every layer can
    // share one list of holes.
    for (const diffraction::Point &p : openbaffle::driverPositions(m)) {
        bafflelayout::Hole h;
        h.x_mm = p.x * 1000.0;
        h.y_mm = p.y * 1000.0;
        h.w_mm = h.h_mm = cutout;
        holes.append(h);
    }
    c.layout.baffle = holes;
    for (int i = 0; i < layers; ++i) {
        cutlist::Panel p;
        p.role = cutlist::Role::Baffle;
        p.index = i;
        p.a_mm = d.width_mm;
        p.b_mm = d.height_mm;
        p.thick_mm = d.baffleThick_mm;
        p.x = side;
        // With 200 mm H-frame wings, two 18 mm layers start at 200 and 218 mm.
        p.z = ahead + i * d.baffleThick_mm;
        p.sx = d.width_mm;
        p.sy = d.height_mm;
        p.sz = d.baffleThick_mm;
        p.holes = holes;
        c.panels.append(p);
    }
    if (!wings)
        return c;
    for (int i = 0; i < 2; ++i) {
        cutlist::Panel p;
        p.role = cutlist::Role::Wing;
        p.index = i;
        // For that H-frame the wing is 200 + 36 + 200 = 436 mm long; a U-frame has nothing ahead
        // and needs 236 mm.
        p.a_mm = ahead + board + wing;
        p.b_mm = d.height_mm;
        p.thick_mm = d.sideThick_mm;
        p.x = i == 0 ? 0.0 : side + d.width_mm;
        p.sx = side;
        p.sy = d.height_mm;
        p.sz = p.a_mm;
        c.panels.append(p);
    }
    return c;
}

} // namespace openbafflecuts
