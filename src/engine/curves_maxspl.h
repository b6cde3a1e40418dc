#pragma once

#include "engine/curves.h"

struct ModelCircuits;

// Data of the maximum SPL plot: the highest level each model reaches before the peak excursion
// of a cone reaches Xmax or the peak air velocity of a port its limit (peaks of a sine of the
// RMS power named), the level at the thermal rating (RMS power into Re) and, when the model has
// an amplifier, the levels at its voltage and current limits. Each level is the response at
// its own power at the drivers, port compression included. Applied power and per-driver mode do
// not enter, nor does the signal chain for the driver's own limits: a sine at one frequency can
// always be turned up until they bind. The amplifier's voltage line is the level at full-scale
// input (the input that drives it to its voltage limit through a flat chain): where the chain
// boosts, the amplifier clips at its voltage; where it cuts, the cut sets the level.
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
    QList<double> ampVoltage; // empty without an amplifier voltage limit
    QList<double> ampCurrent; // empty without an amplifier current limit
};

// What sets the maximum level of a model at one frequency: the limit that binds first, the RMS
// power at the drivers where it binds and the level there.
struct CeilingAt
{
    enum Limit : int {
        None,
        Xmax,
        Port,
        RadiatorXmax,
        Thermal,
        AmpVoltage, // the amplifier's full output voltage
        FullInput,  // full-scale input, cut by the chain under the amplifier's voltage
        AmpCurrent,
        Mouth // the air velocity in a line's or horn's mouth
    };
    Limit limit = None;
    double watts = 0;
    double levelDb = 0; // NaN when the model has no level there
};

CeilingAt ceilingAt(const BoxModel &m, const ModelCircuits &c, double f);

// Short name of a limit for the cursor ("Xmax", "port", "PR Xmax", "Pe", "amp V", "full input",
// "amp I").
QString ceilingLimitName(CeilingAt::Limit l);

MaxSplModelCurves maxSplModelCurves(const BoxModel &m);

// The plot's data from every model's curves (perModel[i] belongs to in.models[i]).
MaxSplData maxSplDataFromModels(const PlotInput &in, const QList<MaxSplModelCurves> &perModel);

MaxSplData maxSplData(const PlotInput &in);

QList<CursorRow> maxSplCursor(const PlotInput &in, double f);

} // namespace curves
