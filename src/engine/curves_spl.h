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

// The high-pass filter's effect on the level at f, dB (0 without a filter), floored at -240 dB.
double hpfTermDb(const BoxModel &m, double f);

SplData splData(const PlotInput &in, const std::optional<cabingain::CabinEnv> &cabin);

// Read-out rows at the cursor frequency f (Hz): vented total, cone and port; sealed and infinite
// baffle the closed-form level; bandpass models have none.
QList<CursorRow> splCursor(const PlotInput &in, const std::optional<cabingain::CabinEnv> &cabin,
                           double f);

} // namespace curves
