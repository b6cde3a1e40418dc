#pragma once

#include "measure/impedanceanalysis.h"

#include <complex>
#include <vector>

// The pieces of the transfer estimate that the analysis shares between its entry points.
namespace zmeasure::band {

// Y/X and the coherence on the grid from the two spectra (bins 0…n/2 of an n-point transform,
// binHz apart): the cross- and auto-spectra summed over the bins of each grid point's band,
// 1/pointsPerOctave wide and never fewer than three bins, centred on the point's frequency.
Transfer estimate(const std::vector<std::complex<double>> &x,
                  const std::vector<std::complex<double>> &y, double binHz,
                  const QList<double> &grid, int pointsPerOctave);

// Delays the signal of the spectrum by `samples` (any real number): bin k is multiplied by
// e^(−j·2π·k·samples/n).
void delay(std::vector<std::complex<double>> &bins, double samples, std::size_t n);

// The values of a curve given on rising frequencies `freq`, at the frequencies `at`:
// magnitude and unwrapped phase interpolated linearly over log frequency, the end values held
// beyond the ends. Empty when the curve is.
QList<std::complex<double>> interpolate(const QList<double> &freq,
                                        const QList<std::complex<double>> &values,
                                        const QList<double> &at);

// Why a recording cannot be analysed, or an empty string: too short, an input that clips, no
// signal on an input that must carry one. Inputs not listed in `needed` ("A", "B" or "AB") are
// not checked; with both listed, only A must carry a signal (B across a short may be silent).
QString inputProblem(std::span<const float> a, std::span<const float> b, int sampleRate,
                     const Options &options, const QString &needed);

} // namespace zmeasure::band
