#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Low-frequency gain of a closed vehicle cabin: a second-order low-pass shape raised by a plateau
// gain, fitted from a nearfield and a listening-position sweep exported as text.
namespace cabingain {

// One cabin environment: resonance f0 (Hz), damping Q and the low-frequency plateau (dB) above
// the 150–400 Hz midband.
struct CabinEnv
{
    double f0 = 30.0;
    double Q = 3.0;
    double gain = 6.0;
};

// A cabin environment under the name the user gave it.
struct NamedCabinEnv
{
    QString name;
    double f0 = 30.0;
    double Q = 3.0;
    double gain = 6.0;

    CabinEnv env() const { return {f0, Q, gain}; }
};

// What a fit concluded.
enum class CabinOutcome {
    Failed,      // the measurements could not be read or compared
    Fitted,      // an environment whose curve follows the difference within kMaxFitRmsDb
    NoCabinGain, // the difference never rises more than kNoCabinGainLiftDb above the midband
    Refused,     // the best environment misses the difference by more than kMaxFitRmsDb
};

// Result of a fit; the defaults are the values of a failed fit. f0, Q, gain, rms and level
// describe the best environment of a fitted or a refused fit; only a fitted one is ok.
struct CabinFit
{
    CabinOutcome outcome = CabinOutcome::Failed;
    bool ok = false;  // outcome is Fitted: an environment the user may store
    double f0 = 30.0; // Hz
    double Q = 3.0;
    double gain = 6.0;  // plateau above the midband, dB
    double rms = 0.0;   // remaining RMS misfit over 10–80 Hz, dB
    double level = 0.0; // fitted plateau level of the difference curve, dB
    double lift = 0.0;  // largest rise of the difference over 10–80 Hz above its midband mean, dB
    QString error;      // why a fit failed or was refused, for the user; empty otherwise
};

// Largest RMS misfit (dB, over 10–80 Hz) a fitted environment may leave: beyond it the curve
// describes something other than the cabin and is refused.
inline constexpr double kMaxFitRmsDb = 1.0;
// A difference that rises no more than this above its midband mean (dB) carries no cabin gain:
// it is what the SPL plot's term adds where the cabin curve only reaches the midband (b = 0).
inline constexpr double kNoCabinGainLiftDb = 1.0;

// What a measurement must cover for a fit: the cabin is fitted over 10–80 Hz, and a response
// that starts above 20 Hz or stops below 80 Hz leaves too much of that band to the flat
// extension of its ends. At least 12 distinct measured points must lie in the band.
inline constexpr double kCoverageLowHz = 20.0;
inline constexpr double kCoverageHighHz = 80.0;
inline constexpr int kMinPointsInFitBand = 12;

// Number of points of the common logarithmic grid (10 Hz … 400 Hz at equal ratios).
inline constexpr int kGridPoints = 240;

// Level (dB) of a second-order low-pass with resonance f0 and quality Q at f:
// −10·log10((1 − x²)² + (x/Q)²) with x = f/f0, the power term floored at 1e−12.
double lowPassShapeDb(double f, double f0, double Q);

// The environment's gain curve b(f) = gain + lowPassShapeDb(f, f0, Q); just gain when f0 or Q
// is not positive.
double gainCurveDb(const CabinEnv &env, double f);

// The dB the SPL curve receives at f: (b + √(b² + 4))/2, a smooth max(b, 0) that never goes
// below 0. 0 without an environment or for f ≤ 0.
double cabinTermDb(const std::optional<CabinEnv> &env, double f);

// Reads a REW text export: header and comment lines start with "*", data lines hold at least
// frequency and level separated by spaces (further columns ignored), with a point as decimal
// separator. Lines that do not read so are skipped. The points come back in ascending
// frequency, whatever the order of the file; repeated frequencies become one point with the
// mean of their levels. Returns true for at least two distinct frequencies.
bool parseRewExport(const QString &text, QList<double> &freqs, QList<double> &values);

// Reads a measurement export file as UTF-8 text: only a regular file of at most
// userfile::kMaxMeasurementFileBytes. False with *error (when given) saying why.
bool readExportFile(const QString &path, QString &text, QString *error = nullptr);

// Puts a response with ascending frequencies on the 240-point grid (linear interpolation in
// frequency, flat beyond the measured ends) and smooths it with a Gaussian of about 1/6 octave
// full width at half height.
void logResample(const QList<double> &freqs, const QList<double> &values, QList<double> &gridFreqs,
                 QList<double> &smoothed);

// Fits an environment to a gain curve (frequencies, gains in dB) sampled as it is, without
// smoothing: the curve the SPL plot adds, (b + √(b² + 4))/2 of cabinTermDb, is compared with
// the gains over 10–80 Hz (at least 12 points), both relative to their means over 150–400 Hz
// (or as they are when no point lies there). A coarse grid of f0 and Q, then a
// Levenberg–Marquardt refinement of f0, Q and gain. A curve of an environment gives back that
// environment; see CabinOutcome for the other conclusions.
CabinFit fitCabin(const QList<double> &freqs, const QList<double> &gains);

// The whole fit from the texts of a nearfield and a listening-position sweep, taken at the same
// level: their difference cancels the system and leaves the cabin. Both are put on the common
// grid and smoothed by logResample, and so is every environment's curve the fit compares with
// their difference, so that the curve of an environment measured this way gives back that
// environment. gain is relative to the 150–400 Hz mean of the difference. A text with fewer
// than two points, or whose points do not span the fit band (see kCoverageLowHz), fails with
// error naming the file and the reason.
CabinFit fitFromSweepPair(const QString &nearfieldText, const QString &listeningText);

// The sentence that reports a fit without cabin gain, with the difference's largest rise.
QString noCabinGainText(const CabinFit &fit);

// The stored form of a list of environments: compact JSON, an array of objects with the keys
// "name", "f0", "Q" and "gain", in list order.
QByteArray envsToJson(const QList<NamedCabinEnv> &envs);
QVariant envsToSettingsValue(const QList<NamedCabinEnv> &envs);

// The list back from its stored form. Anything that is not a JSON array gives an empty list;
// missing numbers take 30, 3 and 6; elements without a name are dropped.
QList<NamedCabinEnv> envsFromJson(const QByteArray &json);
QList<NamedCabinEnv> envsFromSettingsValue(const QVariant &value);

} // namespace cabingain
