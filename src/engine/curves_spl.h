#pragma once

#include "engine/cabingain.h"
#include "engine/curves.h"

#include <optional>

// Data of the SPL response plot: the level at 1 m of every model at the applied power, behind
// its high-pass filter and optionally inside a vehicle cabin.
namespace curves {

struct SplData
{
    QList<double> freqs;    // the 501-point grid
    QList<Series> series;   // per model: Main, then Cone + Port (vented) or FrontPort + RearPort
    plotaxis::Range yRange; // dB, ticks every 5 dB from the minimum
    bool empty = true;      // no model yields a level: show the empty-state text
    QString yTitle;
    QList<LegendRow> legend;
    QList<FreqMarker> markers; // of the current model, only strictly inside 10 Hz - 1 kHz
    QList<LevelLine> levels;   // +3 dB, -3 dB and ref lines of the current model inside the range
};

// The signal chain's effect on the level at f (its subsonic high-pass and every stage after it),
// dB (0 without a chain), floored at -240 dB.
double hpfTermDb(const BoxModel &m, double f);

// One model's curves on the 501-point grid before the plot puts them together; main is empty
// when the model has no curve. sub holds cone and port (vented) or front and rear port
// (6th-order bandpass). They depend on the model, its power and the cabin only, so a plot keeps
// them while those stay the same.
struct SplModelCurves
{
    QList<double> main;
    QList<double> sub[2];
};

SplModelCurves splModelCurves(const BoxModel &m, double watts,
                              const std::optional<cabingain::CabinEnv> &cabin);

// The plot's data from every model's curves (perModel[i] belongs to in.models[i]), with the
// current model's signal chain on its own when withChain is set (its legend row with it); the
// automatic range comes from the main curves and the chain's where it is drawn.
SplData splDataFromModels(const PlotInput &in, const std::optional<cabingain::CabinEnv> &cabin,
                          const QList<SplModelCurves> &perModel, bool withChain = true);

SplData splData(const PlotInput &in, const std::optional<cabingain::CabinEnv> &cabin,
                bool withChain = true);

// Tuning, -3 dB and pipe-harmonic markers of a model, those strictly inside 10 Hz - 1 kHz.
QList<FreqMarker> splFreqMarkers(const BoxModel &m);

// The +3 dB, -3 dB and ref lines drawn while in.models[index] is the current model, those inside
// the range.
QList<LevelLine> splLevelLines(const PlotInput &in, int index, const plotaxis::Range &range);

// Read-out rows at the cursor frequency f (Hz): vented total, cone and port; sealed and infinite
// baffle the closed-form level; bandpass models have none.
QList<CursorRow> splCursor(const PlotInput &in, const std::optional<cabingain::CabinEnv> &cabin,
                           double f);

} // namespace curves
