#pragma once

#include "engine/boxmodel.h"

#include <QList>

#include <complex>

// What a finite baffle does to a driver's on-axis response.
//
// The model: the driver is a point source on a flat, thin, sharp-edged baffle. The wave that
// reaches an edge is re-radiated by the edge with half its amplitude and opposite sign (the
// pressure drops from the baffle's doubled value to the free-field value across the edge). The
// edge is cut into short pieces, each a secondary source weighted by the angle it subtends at
// the driver, delayed by the path from the driver along the baffle and on to the listener, and
// attenuated by that path against the direct one. Summed with the direct sound, and divided by
// it, this gives the change from the half-space (infinite baffle) response:
//   H(f) = 1 − ½ · Σ (Δθᵢ / 2π) · (R / dᵢ) · exp(−j·2πf·(rᵢ + dᵢ − R) / c),
// rᵢ the driver-to-edge distance, dᵢ = √(rᵢ² + R²) the edge-to-listener distance, R the
// listening distance on the driver's axis. Far below the baffle's size H → ½ (−6 dB: the box
// radiates into full space); far above, the edge terms' phases scatter and the level returns
// to the half-space one; in between, the edges' delays make the baffle step's ripple, whose
// first peak lies where the nearest edge's path difference is half a wavelength.
namespace diffraction {

// A point on the baffle's plane, metres.
struct Point
{
    double x = 0.0;
    double y = 0.0;
};

// The edge pieces of one baffle outline as seen from one source at one listening distance.
struct Edges
{
    struct Piece
    {
        double weight = 0.0; // ½ · Δθ/2π · R/d
        double delay = 0.0;  // path difference r + d − R, metres
        int side = 0;        // the outline's edge it lies on: from vertex `side` to the next
    };
    QList<Piece> pieces;
};

// Cuts the closed outline (vertices in order, the source inside) into pieces of at most
// `step` metres. A distance R ≤ 0 gives no edges (an infinite baffle).
Edges edges(const QList<Point> &outline, Point source, double distance_m, double step_m = 0.001);

// The outline of a rectangular baffle w × h metres with its corner at the origin.
QList<Point> rectangle(double w_m, double h_m);

// H(f) for one source, and the mean over several sources radiating alike (several drivers on
// one baffle, each heard on its own axis). No edges gives 1.
std::complex<double> response(const Edges &e, double f, double c);
std::complex<double> response(const QList<Edges> &sources, double f, double c);

// A model's front baffle with its sound sources (the drivers, or the ports of a bandpass box,
// whose drivers sit on the divider) at its listening distance; empty when the model's box cannot
// be built.
QList<Edges> forModel(const BoxModel &m, double c);

// 20·log10|H| at each frequency: what to add to a half-space level for the box standing free.
QList<double> levelChange_dB(const QList<Edges> &sources, const QList<double> &freqs, double c);

// The same for a model's own baffle (forModel), to add to the model's level in its radiation
// space: standing free the box has no walls at it, so the space's gain is taken out too (none
// in half space). Empty when its box cannot be built.
QList<double> levelChange_dB(const BoxModel &m, const QList<double> &freqs, double c);

} // namespace diffraction
