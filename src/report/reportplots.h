#pragma once

#include "engine/boxmodel.h"

#include <QList>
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

// Draws one plot, a fresh widget that is never shown, with these models (none highlighted) into
// a white image of kImageSize pixels. Power in W and the per-driver flag are given to the plots
// that depend on them.
QPixmap renderPlot(PlotBase &plot, const QList<BoxModel> &shown, double power, bool perDriver,
                   bool powerDependent);

// SPL response, group delay, voltage demand, cone excursion and port velocity, in this order,
// for the given models (stored models; each is folded into its effective model here, as the
// page's plots receive them).
QList<QPixmap> renderPlots(const QList<BoxModel> &models, double power, bool perDriver);

} // namespace reportplots
