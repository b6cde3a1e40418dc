#pragma once

#include "engine/curvetable.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class PlotBase;
class QMenu;

// A plot's curves and picture leaving the program: the context menu's "Copy data", "Save data
// as CSV…", "Save image…" and "Copy image". The data are the command line's table of the same
// plot (same columns); the pictures are drawn in the print colours on white in either theme.
namespace plotexport {

// The table kind of one of the six plots; empty for any other plot.
std::optional<curvetable::PlotKind> plotKind(const PlotBase &plot);

// The plot's curves at its current power, per-driver flag and cabin as text: comma-separated
// for a CSV file, tab-separated for a spreadsheet's paste. Empty for a plot without a table.
QString dataText(const PlotBase &plot, QChar separator);

// The picture at `scale` times the widget's size (device pixel ratio `scale`).
QImage image(PlotBase &plot, int scale = 2);

// The picture as an SVG document of the widget's size: axes, text and every curve as vectors.
QByteArray svg(PlotBase &plot);

void copyData(const PlotBase &plot);
void copyImage(PlotBase &plot);

// Write through the atomic save; false with *error set to a sentence for the user. saveImage
// writes SVG for a path ending in .svg and PNG (2x) otherwise.
bool saveData(const PlotBase &plot, const QString &path, QString *error);
bool saveImage(PlotBase &plot, const QString &path, QString *error);

// The menu's actions, added to `menu`: Copy data and Save data as CSV… (plots with a table),
// Save image… and Copy image, then the plot's "Show legend" toggle and its other display
// switches. The save actions ask for the file and report a failed write.
void addActions(QMenu &menu, PlotBase *plot);

// Gives the plot its context menu with those actions.
void installContextMenu(PlotBase *plot);

} // namespace plotexport
