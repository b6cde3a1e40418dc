#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A Thiele/Small figure that the measuring program wrote into its export (its own fit, in a
// comment or header block): "* Re = 5.72", "% Fs: 41.2 Hz", "Vas 21.5 l". It is what that
// program claims, kept to be shown beside this program's fit for comparison; nothing reads it
// as measured data.
struct HeaderValue
{
    // The quantity, named as the driver record names it: "Re", "fs", "Qms", "Qes", "Qts", "Vas",
    // "mms", "Cms", "Rms", "BL", "Le" or "Sd".
    QString name;
    // In the record's SI unit: ohm, Hz, 1 (the Q's), m³, kg, m/N, kg/s, T·m, H, m².
    double value = 0;
    // The unit as the file writes it ("l", "mH", "cm²", "Ohm"); empty when the file gives none
    // and the customary unit was taken (ohm, Hz, litres, grams, mm/N, kg/s, T·m, mH, cm²).
    QString unit;
    // The figure as written, number and unit ("21,5 l"), at most 40 characters.
    QString text;
    qsizetype line = 0; // 1-based line of the file
};

// A swept impedance as measurement programs export it: ascending frequencies (Hz), the
// magnitude (ohm) and, when the export carries it, the phase (degrees).
struct ImpedanceCurve
{
    QList<double> freq;     // Hz, strictly rising
    QList<double> mag;      // ohm, > 0
    QList<double> phaseDeg; // degrees; empty for a magnitude-only export
    // The T/S figures of the file's own comment or header block, in the order found and at most
    // one per quantity (the first). Never part of the curve.
    QList<HeaderValue> headerValues;
    // The same figures as name and value as written ("Qts", "0.445"; "Vas", "21,5 l"): shown
    // beside the fit for comparison, never used as data.
    QList<std::pair<QString, QString>> header;

    qsizetype size() const { return freq.size(); }
    bool hasPhase() const { return !phaseDeg.isEmpty(); }
};

namespace impedancecurve {

// How the file states |Z|: in ohms, or as a level in dB re 1 Ω, 20·log10(|Z| / 1 Ω).
enum class MagnitudeUnit {
    FromFile, // ohms unless a column title says dB ("Z(dB)", "dBohm", "dBΩ")
    Ohm,
    DbOhm,
};

struct ReadOptions
{
    // What the user says the magnitude column holds; overrides the file's column titles.
    MagnitudeUnit magnitude = MagnitudeUnit::FromFile;
};

// How the file was read, to show the user what the numbers were taken as.
struct Layout
{
    char separator = ' '; // ' ' (blanks or tabs), ';' or ','
    bool decimalComma = false;
    MagnitudeUnit magnitude = MagnitudeUnit::Ohm; // what the magnitude column held
    bool phaseInRadians = false;                  // converted to degrees
    double frequencyScale = 1;                    // 1000 when the file lists kHz
    bool columnTitles = false;                    // a row of column titles was recognised
};

} // namespace impedancecurve

// The curve read from an export, or the reason it could not be read.
struct ImpedanceReadResult
{
    bool ok = false;
    ImpedanceCurve curve;
    QString error; // names the line at fault where there is one
    impedancecurve::Layout layout;
};

namespace impedancecurve {

// Bounds of what a fit can use: a handful of points cannot carry a resonance, and real sweeps
// stay well below the upper bound (a 1/48-octave sweep over 10 Hz–20 kHz has ~530 points).
inline constexpr int kMinPoints = 10;
inline constexpr int kMaxPoints = 100000;
// The largest magnitude a point may have, ohm: far above any driver's impedance peak.
inline constexpr double kMaxImpedanceOhm = 1e6;
// No export writes lines this long; a longer one is refused before any work on it.
inline constexpr int kMaxLineLength = 8192;

// Reads a text export: one point per line as "frequency magnitude [phase]" with the columns
// separated by blanks (spaces, tabs), semicolons or commas; further columns are ignored.
// Lines starting with '*', '%', '#', ';' or "//" are comments, as are text lines before the
// first point. A row of column titles before the data ("Freq(Hz) Z(ohm) Phase(deg)") sets the
// columns' order and units: kHz, dB re 1 Ω, radians. A decimal comma is read where another
// character separates the columns ("20,5;6,81" or "20,5<tab>6,81"); one file uses one decimal
// mark. T/S figures in comments and header lines are collected into headerValues. Every point
// must be finite, with frequency and magnitude above zero and frequencies rising; either every
// point has a phase or none has. Files that name another quantity (a sound-pressure response,
// real and imaginary parts) are refused.
ImpedanceReadResult parse(const QByteArray &text);
ImpedanceReadResult parse(const QByteArray &text, const ReadOptions &options);

} // namespace impedancecurve
