#pragma once

#include "engine/plotaxis.h"

#include <QColor>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

class QFontMetricsF;

class QPainter;

// The frame every plot shares: plot rectangle, logarithmic frequency axis from 10 Hz to 1 kHz,
// grid, tick labels, axis titles and lines, and the pens of the curves.
namespace plotframe {

// Plot rectangle inside a widget of the given size; rightMargin is 16 for the common frame.
QRectF plotRect(const QSize &widgetSize, double rightMargin = 16);

// x of frequency f (Hz) on the log axis from 10 Hz to 1 kHz.
double freqToX(const QRectF &plot, double f);

// Frequency (Hz) under x, clamped to 10 Hz ... 1 kHz.
double xToFreq(const QRectF &plot, double x);

// Pixel y of value v on an axis from min (bottom) to max (top).
double valueToY(const QRectF &plot, double v, double min, double max);

// Frequencies of the vertical grid lines and their labels ("20" ... "700", "1k").
QList<double> gridFrequencies();
QString freqLabel(double f);

// Page and plot background.
void drawBackground(QPainter &p, const QRect &widgetRect, const QRectF &plot);

// Vertical grid lines with their frequency labels, horizontal grid lines with the y labels of
// the range's ticks.
void drawGrid(QPainter &p, const QRectF &plot, const plotaxis::Range &y);

// The y title rotated about (cx, plot centre) and the frequency title under the plot.
void drawAxisTitles(QPainter &p, const QRectF &plot, const QString &yTitle, double cx = 14);

// The lines a vertical axis title is drawn in along `length` pixels: the title itself when it
// fits, else split at the space nearest its middle, each half elided if it still does not fit.
QStringList axisTitleLines(const QFontMetricsF &metrics, const QString &title, double length);

// Left and bottom edges (and the right edge when asked), in the axis colour.
void drawAxisLines(QPainter &p, const QRectF &plot, bool rightEdge = false);

// Background, grid, labels, titles and axis lines of a plot with one y axis.
void drawFrame(QPainter &p, const QRect &widgetRect, const QRectF &plot, const plotaxis::Range &y,
               const QString &yTitle);

// The message of a plot with nothing to draw, centred in the plot.
void drawEmptyState(QPainter &p, const QRectF &plot, const QString &text);

// The curve as a polyline: NaN points are left out, so that the next valid point joins the
// previous one. Points far outside the plot are pulled in to keep the painter's numbers sane.
QPolygonF curvePolygon(const QRectF &plot, const QList<double> &freqs, const QList<double> &ys,
                       double yMin, double yMax);

QColor withAlpha(QColor c, int alpha);

// A curve pen: square caps and bevel joins.
QPen curvePen(const QColor &c, int alpha, double width, int penStyle);

// The main curve of a model: full colour at width 3 for the current model, alpha 100 at width
// 1.8 for the others.
QPen mainCurvePen(const QColor &c, bool current, int penStyle = 1);

// The sub-curve of a model that is not the current one (a cone or port contribution, the
// current or impedance of the voltage plot, a thermal line): 1 px wide, which the painter strokes
// on its fast thin-line path even when dashed, where a wider pen is outlined and filled.
QPen otherSubCurvePen(const QColor &c, int alpha, int penStyle);

// A horizontal line across the plot at pixel y.
void drawLevelLine(QPainter &p, const QRectF &plot, double y, const QPen &pen);

} // namespace plotframe
