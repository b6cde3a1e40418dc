#pragma once

#include "engine/boxmodel.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The box's own resonances as small marks along the top of the SPL plot: the standing waves
// between its inner walls and each port's first pipe resonance, labelled "W 1.2k", "port 412".
namespace resonancemarks {

struct Mark
{
    double freq = 0.0; // Hz
    QString label;
    bool inBand = false; // inside the band the driver is meant to play
    bool operator==(const Mark &) const = default;
};

// The marks of a stored model's box (not its effective model: an isobaric pair is two drivers
// in the box) at the speed of sound c (m/s), from the results the model carries: each
// chamber's axial modes and first oblique mode, then the ports. A mode two chambers share (a
// bandpass box's width and depth) is marked once. Empty when the box cannot be built.
QList<Mark> forModel(const BoxModel &stored, double c);

// Where each mark's label goes: the first row down from the plot's top where it covers none of
// `taken` nor an earlier label. Marks above the axis sit at its right edge.
QList<QRectF> labelRects(const QRectF &plot, const QList<Mark> &marks, QList<QRectF> taken);

// A tick down from the top edge and the label of every mark, in `ink`; a mark in the driver's
// band in `hint`, its label boxed.
void draw(QPainter &p, const QRectF &plot, const QList<Mark> &marks, const QList<QRectF> &labels,
          const QColor &ink, const QColor &hint);

} // namespace resonancemarks
