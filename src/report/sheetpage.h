#pragma once

#include "engine/boxbuild.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

// A stock sheet of a model's cut plan drawn to a stated scale on a page: the sheet, its panels
// with their names and finished sizes and every hole, from the same outlines as the SVG and
// DXF plans (cutplanexport::outlines).
namespace sheetpage {

// The scales a sheet is drawn at, 1 : n; the drawing takes the largest that fits.
inline constexpr int kScales[] = {5, 10, 15, 20, 25, 50, 100, 200};

// The n of the largest scale 1 : n at which a sheet of the plan fits `room` (both in mm); the
// smallest scale when none does.
int scaleFor(const sheetlayout::Plan &plan, const QSizeF &room_mm);

// Draws sheet `index` of the build with its lower-left corner at `bottomLeft` (device units),
// `unitsPerMm` device units to one millimetre of the drawing (the scale already applied).
void paintSheet(QPainter &p, const boxbuild::Build &b, int index, const QPointF &bottomLeft,
                double unitsPerMm);

// The page of sheet `index` of the build of model `model` (from 0): under its caption ("M1
// Name: sheet 1 of 2", the board, the sheet's size and kerf, the scale) and a scale bar, the
// sheet at the largest scale that fits. `page` is the printable area in device units at `dpi`.
void paintSheetPage(QPainter &p, const boxbuild::Build &b, int model, int index, const QRectF &page,
                    double dpi);

// One such page for every sheet of every build that can be built (a box, or an open baffle's
// board and wings); `newPage` starts each.
void paintSheetPages(QPainter &p, const QList<boxbuild::Build> &builds, const QRectF &page,
                     double dpi, const std::function<void()> &newPage);

} // namespace sheetpage
