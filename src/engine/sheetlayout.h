#pragma once

#include "engine/cutlist.h"

#include <QList>

// The panels of a cut list laid out on stock sheets, one set of sheets per board thickness.
//
// The packing is a guillotine shelf packing, first fit by decreasing height: every panel is
// turned with its long side along the sheet's length (unless only the other way fits), the
// panels are taken tallest first, and each goes into the first strip with room; a new strip is
// ripped off the first sheet with height left, else a new sheet is started. Every piece then
// comes off with straight through cuts: rip the sheet into strips, crosscut each strip. A saw
// kerf separates neighbouring panels and strips. Millimetres.
namespace sheetlayout {

struct Placement
{
    int panel = -1; // index into the cut list's panels
    double x = 0.0; // lower-left corner on the sheet, x along the sheet's length
    double y = 0.0;
    double w = 0.0; // extent along x and y as placed
    double h = 0.0;
    bool rotated = false; // the panel's side a runs along y
};

struct Sheet
{
    double thick_mm = 0.0;
    QList<Placement> parts;
};

struct Plan
{
    double sheetW_mm = 0.0;
    double sheetH_mm = 0.0;
    double kerf_mm = 0.0;
    QList<Sheet> sheets;
    QList<int> tooLarge; // panels that fit no sheet either way round
    double panelArea_mm2 = 0.0;
    double sheetArea_mm2 = 0.0;
    // Share of the sheets' area that ends up in panels.
    double yield() const { return sheetArea_mm2 > 0.0 ? panelArea_mm2 / sheetArea_mm2 : 0.0; }
};

Plan pack(const QList<cutlist::Panel> &panels, double sheetW_mm, double sheetH_mm, double kerf_mm);

} // namespace sheetlayout
