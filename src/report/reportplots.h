#pragma once

#include "engine/boxmodel.h"

#include <QColor>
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

// The least contrast, as a ratio of relative luminances (WCAG 2), a curve or legend colour keeps
// against white paper: that of body text.
inline constexpr double kPrintContrast = 4.5;

// Contrast of a colour against white: (1 + 0.05) / (L + 0.05) for its relative luminance L.
double contrastOnWhite(const QColor &c);

// The colour itself when it has kPrintContrast against white, else the same hue darkened until
// it has: the pale curve colours of the dark theme would wash out on paper.
QColor printInk(const QColor &c);

// The models with their colours made printable by printInk.
QList<BoxModel> inPrintColours(const QList<BoxModel> &models);

// Draws one plot, a fresh widget that is never shown, with these models (none highlighted) into
// a white image of kImageSize pixels, in the print colours whatever the program's theme. Power in W
// and the per-driver flag are given to the plots that depend on them.
QPixmap renderPlot(PlotBase &plot, const QList<BoxModel> &shown, double power, bool perDriver,
                   bool powerDependent);

// SPL response, group delay, voltage demand, cone excursion and port velocity, in this order,
// for the given models (stored models; each is folded into its effective model here, as the
// page's plots receive them).
QList<QPixmap> renderPlots(const QList<BoxModel> &models, double power, bool perDriver);

} // namespace reportplots
