#pragma once

#include "engine/cutlist.h"
#include "engine/sheetlayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The cut plan as drawings for the workshop: every stock sheet with its panels and their holes,
// as SVG (to print or view, with names and sizes) and as DXF R12 (LINE and CIRCLE entities in
// millimetres, for a CAD program or a CNC router). Sheets are drawn one above the other.
namespace cutplanexport {

// Space between two sheets of the drawing, mm.
inline constexpr double kSheetGap_mm = 200.0;

// "Baffle", "Baffle (layer 2)", "Left side", "Brace 3", "Slot 1 wall 2", …
QString panelName(const cutlist::Panel &p);

// A point of a panel's own a–b plane on its sheet (sheet coordinates, y up).
struct SheetPoint
{
    double x = 0.0;
    double y = 0.0;
};
SheetPoint onSheet(const sheetlayout::Placement &at, const cutlist::Panel &p, double a, double b);

// One outline of a placed panel, in its sheet's coordinates: the panel itself, then each of its
// holes. Every drawing of the plan (SVG, DXF, the report's page) draws these.
struct Outline
{
    enum Kind { Panel, RectCut, RoundCut };
    Kind kind = Panel;
    SheetPoint lo; // lower-left corner; a round cut's centre
    SheetPoint hi; // upper-right corner; a round cut's centre plus its radius on both axes
    double diameter() const { return 2.0 * (hi.x - lo.x); }
};
QList<Outline> outlines(const sheetlayout::Placement &at, const cutlist::Panel &p);

// The drawings. The title (e.g. the model's name) heads the SVG; it is escaped.
QByteArray svg(const QString &title, const cutlist::CutList &cuts, const sheetlayout::Plan &plan);
QByteArray dxf(const cutlist::CutList &cuts, const sheetlayout::Plan &plan);

} // namespace cutplanexport
