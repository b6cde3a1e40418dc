#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// One legend row.
struct LegendEntry
{
    QColor color;
    QString text;
    int penStyle = 1;         // Qt::PenStyle of the sample line: 1 solid, 2 dash, 3 dot
    bool highlighted = false; // belongs to the current model
    bool secondary = false;   // indented sub-row (a cone or port curve, a limit)
    // The pen of the row's curve itself, drawn as the sample on a longer line so that its dash
    // pattern shows (pictures for paper); NoPen: the sample follows colour, style and highlight.
    QPen pen = QPen(Qt::NoPen);
};

// One row of the cursor read-out.
struct CursorEntry
{
    QColor color; // of the dot and the text
    bool highlighted = false;
    QString name;
    double y = 0; // pixel y of the curve at the cursor frequency
    QString text; // the formatted value
};

// Where drawLegend puts one row: the sample line and the (already elided) text in its box.
struct LegendRowLayout
{
    QLineF sample;
    QRectF textBox;
    QString text;
    QFont font;
};

// The size of the legend's rows: as wide as the widest row, at most 45 % of the plot.
QSizeF legendSize(const QRectF &plotRect, const QList<LegendEntry> &entries);

// A legend of that size in a corner of the plot: 8 px in from the plot's left edge and from its
// top or bottom, 6 px from its right edge.
QRectF legendRect(const QRectF &plotRect, const QSizeF &size, Qt::Corner corner);

// The legend's rows laid out in the box, each text elided in the middle to fit.
QList<LegendRowLayout> layoutLegend(const QRectF &legendBox, const QList<LegendEntry> &entries);
// The same, in a corner of the plot.
QList<LegendRowLayout> layoutLegend(const QRectF &plotRect, const QList<LegendEntry> &entries,
                                    Qt::Corner corner);

void drawLegend(QPainter &painter, const QRectF &legendBox, const QList<LegendEntry> &entries);

// Header and value lines of the cursor read-out box.
QStringList cursorLines(double freq, const QList<CursorEntry> &entries);

// The read-out box beside the cursor line at x: right of the line, or left of it when it would
// pass the plot's right edge.
QRectF cursorBoxRect(const QRectF &plotRect, double x, double freq,
                     const QList<CursorEntry> &entries);

void drawCursorOverlay(QPainter &painter, const QRectF &plotRect, double x, double freq,
                       const QList<CursorEntry> &entries);

// A small label box beside a marker line at (x, y), kept inside the plot's right edge.
QRectF markerLabelRect(const QRectF &plotRect, double x, double y, const QString &text);

void drawMarkerLabel(QPainter &painter, const QRectF &plotRect, double x, double y,
                     const QColor &color, const QString &text);

// Font of the cursor read-out: the monospaced family at 8 pt.
QFont cursorFont();

// Pens and inks of pictures for paper (Theme::onPaper), where every model is drawn as the
// current one. The main curve of the model at modelIndex: full colour, 2.2 px, the model's dash
// pattern (a solid role style) or the role's own style. A sub-curve (cone, port, current,
// impedance, thermal line): full colour, 1.4 px, the role's style.
QPen paperCurvePen(const QColor &c, int modelIndex, int penStyle = 1);
QPen paperSubCurvePen(const QColor &c, int penStyle);

// A marker or limit line in a model's colour: that alpha on screen, opaque on paper.
QColor lineInk(const QColor &c, int screenAlpha);
// A label in a model's colour: that alpha on screen; on paper opaque and dark enough for text.
QColor labelInk(const QColor &c, int screenAlpha);

// The parts of a polyline inside the rectangle (its edges included), cut where the line crosses
// them. Clipping by geometry rather than by the painter: an SVG file keeps no clip region, and
// its viewers would draw the parts outside the plot.
QList<QPolygonF> clippedPolylines(const QPolygonF &line, const QRectF &clip);
void drawClippedPolyline(QPainter &p, const QPolygonF &line, const QRectF &clip);

// A legend sample line drawn with the pen across an image of this size (device pixel ratio
// dpr), transparent around it: the report's legend shows each model's line as its plots do.
QImage legendSampleImage(const QPen &pen, const QSizeF &size, qreal dpr);
