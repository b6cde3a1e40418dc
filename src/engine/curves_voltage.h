#pragma once

#include "engine/curves.h"

struct ModelCircuits;

// Data of the voltage, current and impedance plot: what the amplifier must deliver to put the
// applied power (behind the high-pass filter) into each model's input impedance.
namespace curves {

// Voltage, current and impedance at one frequency.
struct DriveValues
{
    double volts = 0; // V RMS
    double amps = 0;  // A RMS
    double ohms = 0;  // |Z|
};

struct VoltageData
{
    QList<double> freqs;    // the 501-point grid
    QList<Series> series;   // per model with data: Voltage, Current, Impedance
    plotaxis::Range vRange; // left axis, grid and labels from 0
    plotaxis::Range iRange; // inner right axis, labels only
    plotaxis::Range zRange; // outer right axis, labels only
    bool empty = true;      // no model with impedance data
    QList<LegendRow> legend;
    QList<LevelLine> levels; // the Re line of the current model (impedance axis)
};

// Power per amplifier channel: each channel drives one driver with separate wiring.
double channelPower(const BoxModel &m, double power, bool perDriverMode);

// V = sqrt(Pf Re) and I = V / |Z| with Pf the channel power behind the high-pass filter and Re
// the DC resistance one channel drives (arrayRe): the amplifier's voltage is constant over
// frequency, the current follows the impedance.
DriveValues driveValues(const BoxModel &m, double channelWatts, double f);
// The same with the model's circuits formed once by the caller, for the many f of a curve.
DriveValues driveValues(const BoxModel &m, const ModelCircuits &c, double channelWatts, double f);

// DC resistance one amplifier channel drives, ohm: the wired array, or one driver with
// separate channels.
double arrayRe(const BoxModel &m);

// A model's voltage, current and impedance on the 501-point grid before the plot's cuts; all
// empty without impedance data.
struct VoltageModelCurves
{
    QList<double> volts;
    QList<double> amps;
    QList<double> ohms;
};

VoltageModelCurves voltageModelCurves(const BoxModel &m, double channelWatts);

// The plot's data from every model's curves (perModel[i] belongs to in.models[i]); the automatic
// axes come from those curves.
VoltageData voltageDataFromModels(const PlotInput &in, const QList<VoltageModelCurves> &perModel);

VoltageData voltageData(const PlotInput &in);

// The Re line drawn while the model is the current one: when it has impedance data and its
// array resistance lies inside the impedance axis.
QList<LevelLine> voltageReLines(const BoxModel &m, const plotaxis::Range &zRange);

QList<CursorRow> voltageCursor(const PlotInput &in, double f);

} // namespace curves
