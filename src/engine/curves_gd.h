#pragma once

#include "engine/curves.h"

// Data of the group delay plot: the small-signal group delay of every model's acoustic output
// plus that of its high-pass filter, in ms. Power and per-driver mode do not enter.
namespace curves {

struct GroupDelayData
{
    QList<double> freqs;    // the 501-point grid
    QList<Series> series;   // one Main series per drawable model
    plotaxis::Range yRange; // ms, from 0
    bool empty = true;      // no drawable model
    QList<LegendRow> legend;
};

// Vented with ported data, bandpass with its data, sealed and infinite baffle with fc and qtc.
bool groupDelayDrawable(const BoxModel &m);

// Group delay of a drawable model at f in ms (filter included); NaN where it cannot be formed.
double groupDelayMs(const BoxModel &m, double f);

// A model's delay on the 501-point grid before the plot's cut (ms, NaN where it cannot be
// formed); empty when the model is not drawable. Power does not enter.
QList<double> groupDelayModelCurve(const BoxModel &m);

// The plot's data from every model's curve (perModel[i] belongs to in.models[i]); the automatic
// range comes from those curves.
GroupDelayData groupDelayDataFromModels(const PlotInput &in, const QList<QList<double>> &perModel);

GroupDelayData groupDelayData(const PlotInput &in);

QList<CursorRow> groupDelayCursor(const PlotInput &in, double f);

} // namespace curves
