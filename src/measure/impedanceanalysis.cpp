/*
 * Computes the driver's impedance curve from a recording of the jig. After the jig and input
 * checks, analyse obtains the ratio B/A, either directly from the two channels or, with one
 * channel, from B/stimulus divided by the reference run. It then tests for swapped inputs,
 * converts each point to an impedance and drops the unusable ones. Each failure ends in a
 * Measurement holding one message and the input levels, with ok left false. The level and input
 * checks are also used by the calibration runs, and resistorCheck judges a finished curve against
 * a known resistor.
 */
#include "measure/impedanceanalysis.h"

#include "measure/bandtransfer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zmeasure {

namespace {

// Gives the peak twice: in dBFS as the result, floored at -200 so that silence and an empty span
// stay finite, and as a linear value through the parameter, for comparison with the clip level.
double peakDbfs(std::span<const float> x, double &peak)
{
    peak = 0;
    for (float v : x)
        peak = std::max(peak, double(std::abs(v)));
    return peak > 0 ? std::max(20 * std::log10(peak), -200.0) : -200.0;
}

// Starts from a fresh Measurement, so ok stays false and no partial curve gets out; the levels are
// passed along so the caller can still show them.
Measurement refusal(const QString &why, const LevelCheck &levels = {})
{
    Measurement m;
    m.error = why;
    m.levels = levels;
    return m;
}

// B/A of the two-channel jig, the inputs' own difference divided out when calibrated.
Transfer twoChannel(const StereoRecording &rec, const Calibration *cal, const Options &options)
{
    Transfer t = transfer(rec.a, rec.b, rec.sampleRate, options);
    // A calibration that holds only a one-channel reference leaves the ratio uncorrected.
    if (cal && !cal->bOverA.isEmpty()) {
        // The calibration may have lost points to low coherence, so its grid need not match this
        // run's and has to be interpolated before dividing index by index.
        const auto c = band::interpolate(cal->freq, cal->bOverA, t.freq);
        for (qsizetype i = 0; i < t.h.size(); ++i)
            t.h[i] /= c[i];
    }
    return t;
}

// B over the output rebuilt from the stimulus through the reference run's chain. The run's
// latency is taken as the reference's plus the whole samples by which the two differ.
Transfer oneChannel(const StereoRecording &rec, const Calibration &cal,
                    std::span<const float> stimulus, const Options &options, double &latency)
{
    const double fs = rec.sampleRate;
    const double measured = latency_s(stimulus, rec.b, rec.sampleRate);
    const double refSamples = cal.oneChannelLatency_s * fs;
    // Only the whole-sample part of the difference is kept. With a reference of 100.3 samples and
    // a measured 112.45, the difference 12.15 rounds to 12 and the run uses 112.3, keeping the
    // reference's fraction of 0.3.
    const double samples = refSamples + std::round(measured * fs - refSamples);
    latency = samples / fs;
    Transfer t = transferAfterLatency(stimulus, rec.b, rec.sampleRate, options, latency);
    const auto ref = band::interpolate(cal.freq, cal.oneChannelRef, t.freq);
    // B/stimulus over the reference's output/stimulus leaves B/A, the same ratio the two-channel
    // jig gives, so analyse treats both alike from here on.
    for (qsizetype i = 0; i < t.h.size(); ++i)
        t.h[i] /= ref[i];
    return t;
}

// On a passive jig |B| < |A| at every frequency (|Z| < |R + Z| for Re Z ≥ 0); B louder over
// most of the coherent band means the cables went into the other inputs.
bool looksSwapped(const Transfer &t, const Options &options)
{
    int louder = 0, counted = 0;
    for (qsizetype i = 0; i < t.h.size(); ++i) {
        if (!(t.coherence[i] >= options.minCoherence))
            continue;
        ++counted;
        if (std::abs(t.h[i]) > 1)
            ++louder;
    }
    // A strict majority is needed: 50 louder points of 100 pass, 51 do not. With no coherent point
    // the answer is false, and analyse goes on to report too few points instead.
    return counted > 0 && 2 * louder > counted;
}

} // namespace

LevelCheck levels(std::span<const float> a, std::span<const float> b, double clipLevel)
{
    LevelCheck c;
    double pa = 0, pb = 0;
    c.peakA_dbfs = peakDbfs(a, pa);
    c.peakB_dbfs = peakDbfs(b, pb);
    c.clipA = pa >= clipLevel;
    c.clipB = pb >= clipLevel;
    return c;
}

namespace band {

QString inputProblem(std::span<const float> a, std::span<const float> b, int sampleRate,
                     const Options &options, const QString &needed)
{
    // Must come first, as the rate is the divisor for the duration below.
    if (sampleRate <= 0)
        return QStringLiteral("The recording has no sample rate.");
    const bool needA = needed.contains(QLatin1Char('A'));
    const bool needB = needed.contains(QLatin1Char('B'));
    // The largest value is a neutral start for the minimum, so only the needed inputs limit the
    // length. An unwired, empty input A does not make a one-channel run too short.
    std::size_t len = SIZE_MAX;
    if (needA)
        len = std::min(len, a.size());
    if (needB)
        len = std::min(len, b.size());
    const double seconds = double(len) / sampleRate;
    if (seconds < kMinRecordingSeconds)
        return QStringLiteral("The recording is too short (%1 s); at least %2 s is needed.")
            .arg(seconds, 0, 'f', 2)
            .arg(kMinRecordingSeconds);
    const LevelCheck lv = levels(a, b, options.clipLevel);
    const auto clips = [](const QString &input, double dbfs) {
        return QStringLiteral("Input %1 clips (peak %2 dBFS): lower the output level or the "
                              "input gain.")
            .arg(input)
            .arg(dbfs, 0, 'f', 1);
    };
    const auto silent = [](const QString &input, double dbfs) {
        return QStringLiteral("No signal on input %1 (peak %2 dBFS): check the output level and "
                              "the cable to input %1.")
            .arg(input)
            .arg(dbfs, 0, 'f', 0);
    };
    // Clipping is reported before silence, and A before B, so a recording with several faults
    // yields one message.
    if (needA && lv.clipA)
        return clips(QStringLiteral("A"), lv.peakA_dbfs);
    if (needB && lv.clipB)
        return clips(QStringLiteral("B"), lv.peakB_dbfs);
    if (needA && lv.peakA_dbfs < kMinSignalDbfs)
        return silent(QStringLiteral("A"), lv.peakA_dbfs);
    if (needB && !needA && lv.peakB_dbfs < kMinSignalDbfs)
        return silent(QStringLiteral("B"), lv.peakB_dbfs);
    return {};
}

} // namespace band

Measurement analyse(const StereoRecording &rec, const Jig &jig, const Calibration *cal,
                    const Options &options, std::span<const float> stimulus)
{
    const LevelCheck lv = levels(rec.a, rec.b, options.clipLevel);
    // The negated comparison also refuses NaN, and the second test refuses infinity.
    if (!(jig.refOhm > 0) || !std::isfinite(jig.refOhm))
        return refusal(QStringLiteral("The reference resistor must be above 0 Ω."), lv);
    if (jig.oneChannel && stimulus.empty())
        return refusal(QStringLiteral("The one-channel jig needs the stimulus that was played."),
                       lv);
    // Besides giving the message, this check guarantees that cal can be dereferenced in the
    // one-channel branch below.
    if (jig.oneChannel && (!cal || cal->oneChannelRef.isEmpty()))
        return refusal(QStringLiteral("The one-channel jig needs a reference run first (input B "
                                      "across the output)."),
                       lv);
    const QString problem =
        band::inputProblem(rec.a, rec.b, rec.sampleRate, options,
                           jig.oneChannel ? QStringLiteral("B") : QStringLiteral("AB"));
    if (!problem.isEmpty())
        return refusal(problem, lv);

    Measurement m;
    m.levels = lv;
    Transfer t;
    if (jig.oneChannel) {
        t = oneChannel(rec, *cal, stimulus, options, m.latency_s);
    } else {
        t = twoChannel(rec, cal, options);
        // Reported for information only: the two-channel ratio does not depend on it.
        if (!stimulus.empty())
            m.latency_s = latency_s(stimulus, rec.a, rec.sampleRate);
    }
    // Runs on the corrected ratio and before the conversion, where B louder than A would otherwise
    // turn into a misleading impedance.
    if (looksSwapped(t, options))
        return refusal(QStringLiteral("Channel B is louder than A: are the inputs swapped?"), lv);

    for (qsizetype i = 0; i < t.freq.size(); ++i) {
        // Z = R·B/(A − B): the driver's voltage over the current through the resistor.
        const std::complex<double> z = jig.refOhm * t.h[i] / (1.0 - t.h[i]);
        const double mag = std::abs(z);
        // With 10 Ω, a ratio of 0.375 gives 10·0.375/0.625 = 6 Ω. As the ratio nears 1, as with an
        // open circuit, the denominator vanishes and the result becomes huge or not finite; such
        // points are dropped here along with the incoherent ones.
        if (!(t.coherence[i] >= options.minCoherence) || !std::isfinite(mag) || !(mag > 0) ||
            mag > impedancecurve::kMaxImpedanceOhm) {
            m.droppedFreq.append(t.freq[i]);
            continue;
        }
        m.curve.freq.append(t.freq[i]);
        m.curve.mag.append(mag);
        m.curve.phaseDeg.append(std::arg(z) * 180 / std::numbers::pi);
    }
    // Counts the points that survived, so a curve too sparse to use is refused as a whole.
    if (m.curve.size() < impedancecurve::kMinPoints)
        return refusal(QStringLiteral("Only %1 of %2 points have coherence %3 or more: raise the "
                                      "level, or check the driver's connection.")
                           .arg(m.curve.size())
                           .arg(t.freq.size())
                           .arg(options.minCoherence),
                       lv);
    m.ok = true;
    return m;
}

// An empty curve or an expected value not above 0 returns with ok false, so a check that compared
// nothing does not pass. For 10 Ω expected and 10.05 Ω read, the deviation is 0.005, within the
// default tolerance of 0.01.
ResistorCheck resistorCheck(const ImpedanceCurve &curve, double expectedOhm, double tolerance)
{
    ResistorCheck c;
    if (curve.freq.isEmpty() || !(expectedOhm > 0))
        return c;
    for (qsizetype i = 0; i < curve.size(); ++i) {
        const double dev = std::abs(curve.mag[i] - expectedOhm) / expectedOhm;
        // The strict comparison keeps the first frequency among equal deviations; if each point
        // matches exactly, worstFreq_Hz stays 0.
        if (dev > c.maxDeviation) {
            c.maxDeviation = dev;
            c.worstFreq_Hz = curve.freq[i];
        }
    }
    c.ok = c.maxDeviation <= tolerance;
    return c;
}

} // namespace zmeasure
