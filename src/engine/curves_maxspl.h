#pragma once

#include "engine/curves.h"

struct ModelCircuits;

// Data of the maximum SPL plot: the highest level each model reaches before the peak excursion
// of a cone reaches Xmax or the peak air velocity of a port its limit (peaks of a sine of the
// RMS power named), and the level at the thermal rating (RMS power into Re). Each level is the
// response at its own power, port compression included. Applied power, per-driver mode and the
// high-pass filter do not enter: the ceiling is physical.
namespace curves {

inline constexpr int kMaxSplPoints = 201;

struct MaxSplData
{
    QList<double> freqs;    // the 201-point grid
    QList<Series> series;   // per contributing model: Main (the ceiling), Thermal when rated
    plotaxis::Range yRange; // dB, ticks every 5 dB from the minimum
    bool empty = true;      // no contributing model
    QList<LegendRow> legend;
};

// A model contributes when it has its type's data and an Xmax.
bool maxSplContributes(const BoxModel &m);

// Thermal power of all drivers, W; 0 without a rating.
double thermalPower(const BoxModel &m);

// Level in dB SPL at 1 m at f with `watts` (RMS, all drivers) applied straight to the drivers,
// without filter or cabin: a sealed box or infinite baffle is linear, the ports of a vented or
// bandpass box lose what they lose at that power. NaN where the model has no level.
double levelAtPowerDb(const BoxModel &m, double f, double watts);
double levelAtPowerDb(const BoxModel &m, const ModelCircuits &c, double f, double watts);

// A contributing model's ceiling on the 201-point grid and, when it has a thermal rating with a
// level, its thermal line (NaN for points not drawn); both empty for a model that does not
// contribute.
struct MaxSplModelCurves
{
    QList<double> ceiling;
    QList<double> thermal;
};

MaxSplModelCurves maxSplModelCurves(const BoxModel &m);

// The plot's data from every model's curves (perModel[i] belongs to in.models[i]).
MaxSplData maxSplDataFromModels(const PlotInput &in, const QList<MaxSplModelCurves> &perModel);

MaxSplData maxSplData(const PlotInput &in);

QList<CursorRow> maxSplCursor(const PlotInput &in, double f);

} // namespace curves
