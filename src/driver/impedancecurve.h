#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A swept impedance as measurement programs export it: ascending frequencies (Hz), the
// magnitude (ohm) and, when the export carries it, the phase (degrees).
struct ImpedanceCurve
{
    QList<double> freq;     // Hz, strictly rising
    QList<double> mag;      // ohm, > 0
    QList<double> phaseDeg; // degrees; empty for a magnitude-only export
    // Values a measurement program wrote into the file's header (name, value as written, e.g.
    // "Qts", "0.41"): shown beside the fit for comparison, never used as data.
    QList<std::pair<QString, QString>> header;

    qsizetype size() const { return freq.size(); }
    bool hasPhase() const { return !phaseDeg.isEmpty(); }
};

// The curve read from an export, or the reason it could not be read.
struct ImpedanceReadResult
{
    bool ok = false;
    ImpedanceCurve curve;
    QString error; // names the line at fault where there is one
};

namespace impedancecurve {

// Bounds of what a fit can use: a handful of points cannot carry a resonance, and real sweeps
// stay well below the upper bound (a 1/48-octave sweep over 10 Hz–20 kHz has ~530 points).
inline constexpr int kMinPoints = 10;
inline constexpr int kMaxPoints = 100000;

// Reads a text export: one point per line as "frequency magnitude [phase]" with the columns
// separated by spaces, tabs, commas or semicolons and a point as decimal separator; further
// columns are ignored. Lines starting with '*', '#', ';' or "//" are comments, as are text
// header lines before the first point. Every point must be finite, with frequency and
// magnitude above zero and frequencies rising; either every point has a phase or none has.
ImpedanceReadResult parse(const QByteArray &text);

} // namespace impedancecurve
