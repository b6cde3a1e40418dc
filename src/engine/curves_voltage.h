#pragma once

#include "engine/curves.h"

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

// DC resistance one amplifier channel drives, ohm: the wired array, or one driver with
// separate channels.
double arrayRe(const BoxModel &m);

VoltageData voltageData(const PlotInput &in);

QList<CursorRow> voltageCursor(const PlotInput &in, double f);

} // namespace curves
