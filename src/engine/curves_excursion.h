#pragma once

#include "engine/curves.h"

// Data of the excursion plot: peak cone displacement of every model at the applied power,
// behind its high-pass filter, with the drivers' linear (Xmax) and mechanical (Xlim) limits; a
// passive-radiator model adds its radiators' displacement and their Xmax.
namespace curves {

struct ExcursionData
{
    QList<double> freqs;    // the 501-point grid
    QList<Series> series;   // one Main series per drawable model, then its Radiator series
    plotaxis::Range yRange; // mm, from 0
    bool empty = true;      // no drawable model
    QList<LegendRow> legend;
    // Xmax (dashed), Xlim (dotted) and radiator Xmax (dash-dotted) of every drawable model in
    // range
    QList<LevelLine> levels;
};

// Cone displacement in mm peak at f with the model's power behind its filter.
double excursionMm(const BoxModel &m, double watts, double f);

// Displacement of each passive radiator in mm peak at f, the same way; 0 for other types.
double radiatorExcursionMm(const BoxModel &m, double watts, double f);

// A model's excursion on the 501-point grid before the plot's cut (mm); empty when the model is
// not drawable.
QList<double> excursionModelCurve(const BoxModel &m, double watts);

// The plot's data from every model's curve (perModel[i] belongs to in.models[i]); the automatic
// range comes from those curves and the drivers' limits.
ExcursionData excursionDataFromModels(const PlotInput &in, const QList<QList<double>> &perModel);

ExcursionData excursionData(const PlotInput &in);

QList<CursorRow> excursionCursor(const PlotInput &in, double f);

} // namespace curves
