#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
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
