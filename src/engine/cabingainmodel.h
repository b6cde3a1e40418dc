#pragma once

#include "engine/cabingain.h"

#include <QList>

#include <array>
#include <vector>

// The working parts of the cabin fit: the common grid and its smoothing, a measured difference
// as the fit sees it, and the least-squares adjustment of an environment's curve to it.
namespace cabingain::detail {

using GridValues = std::array<double, kGridPoints>;

// Frequency of grid point i, Hz.
double gridFrequency(int i);

// The Gaussian smoothing of logResample (about 1/6 octave full width at half height), applied
// to values on the grid.
void smoothGrid(const GridValues &raw, GridValues &smoothed);

// (b + √(b² + 4))/2 in dB: a smooth max(b, 0), the floor of the cabin term of the SPL plot.
double softFloorDb(double b);

// The box the fit searches: resonance (Hz), damping and plateau gain (dB). At −20 dB the curve
// adds 0.01 dB, no more than nothing.
inline constexpr double kMinF0 = 10.0;
inline constexpr double kMaxF0 = 70.0;
inline constexpr double kMinQ = 0.2;
inline constexpr double kMaxQ = 6.0;
inline constexpr double kMinGain = -20.0;
inline constexpr double kMaxGain = 60.0;

// A difference curve prepared for the fit.
struct FitData
{
    std::vector<double> f; // Hz
    std::vector<double> y; // dB
    std::vector<int> band; // points in the 10–80 Hz fit band
    std::vector<int> mid;  // points in the 150–400 Hz midband
    bool smoothed = false; // f is the grid and y went through smoothGrid: so does every model
    double midMean = 0.0;  // mean of y over mid; 0 without midband points
};

// The points of a curve with their bands. smoothed requires the 240 grid frequencies.
FitData prepare(const QList<double> &freqs, const QList<double> &gains, bool smoothed);

// Largest rise of the difference over the band above its midband mean, dB.
double lift(const FitData &d);

// RMS over the band (dB) of the difference minus the environment's curve, each taken relative
// to its own midband mean. offset, when given, receives the level of the difference where the
// curve adds nothing: the midband mean of the difference minus that of the curve.
double misfit(const FitData &d, const CabinEnv &env, double *offset = nullptr);

// The best environment on a coarse grid of f0 and Q (in equal ratios), the gain of each pair
// solved by Gauss–Newton; the plot's curve without the smoothing, which shifts the optimum
// only a little and would cost a grid pass per gain step.
CabinEnv gridStart(const FitData &d);

// Levenberg–Marquardt adjustment of ln f0, ln Q and gain from start, kept inside the box.
CabinEnv refine(const FitData &d, const CabinEnv &start);

} // namespace cabingain::detail
