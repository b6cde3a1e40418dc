#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QPainterPath;

// Drawing primitives for the schematic section drawings: outlined walls, hatched solid parts,
// upper-case captions, airflow arrows and dimension lines, all in the theme's colours. Lengths
// are in device pixels of the painter.
class DiagramPainter
{
public:
    enum Align { Left = 0, Center = 1, Right = 2 };

    // Airflow through ports is drawn in one fixed blue in both themes.
    static inline const QColor kAirflow = QColor(0x4A, 0x90, 0xD9);

    DiagramPainter(QPainter &painter, const QRectF &rect);

    QPainter &painter() const { return p; }
    const QRectF &rect() const { return r; }

    // Pen in the primary text colour (width 1.25, square cap, bevel join), no brush.
    void setOutlinePen();

    // A solid part in section: backward-diagonal hatch at half opacity, then the outline.
    void hatchedRect(const QRectF &rect);

    // An outlined wall or tube along the path, no fill.
    void wall(const QPainterPath &path);

    // Upper-case caption with its baseline at pos.y; pos.x is its left end, centre or right end.
    void label(QPointF pos, const QString &text, Align align);
    // A centred caption that must stay within maxWidth: when it is wider, its " · " parts are
    // stacked instead, the last part on the baseline and the ones before it above.
    void fittedLabel(QPointF pos, const QString &text, double maxWidth);

    // A filled arrow head of length 7 and half-width 4 at tip, pointing away from `from`.
    // Nothing is drawn when the two points coincide.
    void arrowHead(QPointF tip, QPointF from, const QColor &color);

    // A dashed airflow line with an arrow head at `to`.
    void airflow(QPointF from, QPointF to);

    // A dimension line between p1 and p2 with ticks, arrow heads and its caption 14 px below the
    // lower end. Nothing is drawn when the two points coincide.
    void dimension(QPointF p1, QPointF p2, const QString &text);

    // The caption font: the painter's font at 7.5 pt with 0.5 px letter spacing.
    QFont labelFont() const;

private:
    QPainter &p;
    QRectF r;
};
