#pragma once

#include "engine/boxmodel.h"

#include <QColor>
#include <QList>
#include <QPen>
#include <QPixmap>
#include <QSize>

class PlotBase;

// The report's plot images, drawn by the same plot widgets the page shows.
namespace reportplots {

// Pixel size of every plot image. The plot is laid out at half this size, about the size it has
// on screen, and drawn at twice the pixel density: its labels keep their proportions to the
// curves and stay legible across the page's 170 mm, and the lines stay sharp when printed.
inline constexpr QSize kImageSize(2000, 1150);
inline constexpr int kPixelRatio = 2;

// The models with their paper colours (paper::modelColours): the legend's samples and the
// plots' curves then agree, whichever theme chose the screen colours.
QList<BoxModel> inPrintColours(const QList<BoxModel> &models);

// The legend sample of the model at this place: its main curve's pen on paper.
QPen legendPen(const QColor &color, int modelIndex);

// Draws one plot, a fresh widget that is never shown, with these models (none highlighted) into
// a white image of kImageSize pixels, in the print colours whatever the program's theme. Power in W
// and the per-driver flag are given to the plots that depend on them.
QPixmap renderPlot(PlotBase &plot, const QList<BoxModel> &shown, double power, bool perDriver,
                   bool powerDependent);

// SPL response, group delay, voltage demand, cone excursion, port velocity and maximum SPL, in
// this order, for the given models (stored models; each is folded into its effective model
// here, as the page's plots receive them).
QList<QPixmap> renderPlots(const QList<BoxModel> &models, double power, bool perDriver,
                           bool onBaffle = false);

} // namespace reportplots
