#pragma once

#include "engine/boxmodel.h"
#include "engine/diffraction.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A model's frequency response and input impedance as the plain text that crossover and
// measurement tools read: '*' comment lines naming the model, the power and the date, then one
// line "frequency magnitude phase" per frequency. FRD holds the SPL at 1 m in dB, ZMA |Z| in
// ohm; the phase is the model's own complex response in degrees, in (-180, 180].
namespace curveexport {

enum class Kind { Frd, Zma };

// Points per octave of the exported grid, and its ends in Hz: crossover work needs the whole
// audio band, wider than the plots.
inline constexpr int kPointsPerOctave = 96;
inline constexpr double kLowHz = 10.0;
inline constexpr double kHighHz = 20000.0;

// Log-spaced frequencies from kLowHz to kHighHz (both included), at least kPointsPerOctave per
// octave.
QList<double> frequencies();

struct Point
{
    double f = 0;         // Hz
    double magnitude = 0; // dB SPL (FRD) or ohm (ZMA)
    double phaseDeg = 0;  // degrees
};

// The curve on the export grid. `watts` is the power applied to the model (all its drivers).
// Points where the response cannot be formed are left out; an empty list means the model has
// no such curve (no SPL or no impedance data). With the edges of a baffle (diffraction::forModel)
// the response is that of the box standing free on it; without, the half-space response.
QList<Point> points(Kind kind, const BoxModel &m, double watts,
                    const QList<diffraction::Edges> &baffle = {});

// The file's text (LF line ends), or an empty string when the model has no such curve. Fixed
// decimals: frequency 3, magnitude 4, phase 3. A response says in a comment whether it is
// the half-space one or that of the box on its baffle.
QString fileText(Kind kind, const BoxModel &m, double watts, const QDateTime &when,
                 const QList<diffraction::Edges> &baffle = {});

// "frd" or "zma".
QString suffix(Kind kind);

} // namespace curveexport
