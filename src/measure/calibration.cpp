/*
 * Turns reference recordings into Calibration objects and converts those objects to and from JSON.
 * Both run types take the same path: band::inputProblem turns away an unusable recording, a
 * Transfer is estimated, and coherentPoints copies its usable points into a Calibration. The
 * loopback run fills bOverA and then has to pass a gain check; the one-channel run fills
 * oneChannelRef and adds the latency it was computed with. The ratios later serve as divisors, so
 * zero values are kept out both here and when a stored calibration is read back.
 */
#include "measure/impedanceanalysis.h"

#include "measure/bandtransfer.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace zmeasure {

namespace {

const QString kKind = QStringLiteral("qarvel-zmeasure-calibration");

// Stores each value as a [re, im] pair, the layout complexList expects when reading it back.
QJsonArray complexArray(const QList<std::complex<double>> &values)
{
    QJsonArray out;
    for (const auto &v : values)
        out.append(QJsonArray{v.real(), v.imag()});
    return out;
}

// The [re, im] pairs of a list that must be empty or as long as the frequencies.
std::optional<QList<std::complex<double>>> complexList(const QJsonValue &value, qsizetype size)
{
    QList<std::complex<double>> out;
    // A missing key is a valid empty list, because toJson leaves out a part that has no values;
    // nullopt is kept for malformed data.
    if (value.isUndefined())
        return out;
    const QJsonArray array = value.toArray();
    // toArray() gives an empty array for a value of another type, so isArray() is what tells a
    // stray number or string from a genuine empty list.
    if (!value.isArray() || (!array.isEmpty() && array.size() != size))
        return std::nullopt;
    for (const QJsonValue &pair : array) {
        const QJsonArray p = pair.toArray();
        if (p.size() != 2 || !p[0].isDouble() || !p[1].isDouble())
            return std::nullopt;
        const std::complex<double> v(p[0].toDouble(), p[1].toDouble());
        // A zero would become a division by zero when a measurement is divided by this
        // calibration.
        if (!std::isfinite(v.real()) || !std::isfinite(v.imag()) || std::abs(v) == 0)
            return std::nullopt;
        out.append(v);
    }
    return out;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The points of a calibration run that carry a coherent signal; nullopt (with the reason) when
// too few do.
std::optional<Calibration> coherentPoints(const Transfer &t, const Options &options,
                                          bool oneChannel, QString *error)
{
    Calibration cal;
    for (qsizetype i = 0; i < t.freq.size(); ++i) {
        // Written as a negated comparison so that a NaN coherence is dropped too. A zero ratio has
        // no logarithm and cannot be a divisor.
        if (!(t.coherence[i] >= options.minCoherence) || std::abs(t.h[i]) == 0)
            continue;
        // The frequency and its ratio are appended together, so the two lists keep the same length
        // and index after points are dropped.
        cal.freq.append(t.freq[i]);
        (oneChannel ? cal.oneChannelRef : cal.bOverA).append(t.h[i]);
    }
    if (cal.freq.size() < impedancecurve::kMinPoints) {
        setError(error, QStringLiteral("Only %1 of %2 points of the calibration run have "
                                       "coherence %3 or more: raise the level or check the "
                                       "cables.")
                            .arg(cal.freq.size())
                            .arg(t.freq.size())
                            .arg(options.minCoherence));
        return std::nullopt;
    }
    return cal;
}

} // namespace

QJsonObject Calibration::toJson() const
{
    QJsonArray f;
    for (double v : freq)
        f.append(v);
    QJsonObject json{{QStringLiteral("kind"), kKind},
                     {QStringLiteral("version"), 1},
                     {QStringLiteral("freq"), f}};
    if (!bOverA.isEmpty())
        json.insert(QStringLiteral("bOverA"), complexArray(bOverA));
    // The latency belongs to the one-channel reference and is written only with it; fromJson reads
    // a missing one as 0.
    if (!oneChannelRef.isEmpty()) {
        json.insert(QStringLiteral("oneChannelRef"), complexArray(oneChannelRef));
        json.insert(QStringLiteral("oneChannelLatency_s"), oneChannelLatency_s);
    }
    return json;
}

std::optional<Calibration> Calibration::fromJson(const QJsonObject &json)
{
    if (json.value(QStringLiteral("kind")).toString() != kKind ||
        json.value(QStringLiteral("version")).toInt() != 1)
        return std::nullopt;
    Calibration cal;
    const QJsonArray f = json.value(QStringLiteral("freq")).toArray();
    for (const QJsonValue &v : f) {
        // The frequencies must rise strictly, so a duplicate is refused as well as a step back;
        // band::interpolate relies on that order.
        const double x = v.toDouble(-1);
        if (!v.isDouble() || !std::isfinite(x) || x <= 0 ||
            (!cal.freq.isEmpty() && x <= cal.freq.last()))
            return std::nullopt;
        cal.freq.append(x);
    }
    // The length of f equals that of cal.freq here, since an unacceptable element has already
    // ended the function.
    auto b = complexList(json.value(QStringLiteral("bOverA")), f.size());
    auto r = complexList(json.value(QStringLiteral("oneChannelRef")), f.size());
    // Either part may be absent, but a calibration with neither has nothing to correct and is
    // refused.
    if (!b || !r || cal.freq.isEmpty() || (b->isEmpty() && r->isEmpty()))
        return std::nullopt;
    cal.bOverA = *b;
    cal.oneChannelRef = *r;
    cal.oneChannelLatency_s = json.value(QStringLiteral("oneChannelLatency_s")).toDouble(0);
    if (!std::isfinite(cal.oneChannelLatency_s) || cal.oneChannelLatency_s < 0)
        return std::nullopt;
    return cal;
}

std::optional<Calibration> loopbackCalibration(const StereoRecording &rec, const Options &options,
                                               QString *error)
{
    if (const QString p =
            band::inputProblem(rec.a, rec.b, rec.sampleRate, options, QStringLiteral("AB"));
        !p.isEmpty()) {
        setError(error, p);
        return std::nullopt;
    }
    auto cal =
        coherentPoints(transfer(rec.a, rec.b, rec.sampleRate, options), options, false, error);
    if (!cal)
        return std::nullopt;
    // With both inputs on the same point the channels agree within a few tenths of a dB at
    // every frequency (their coupling capacitors may part a little in the lowest octave); a
    // ratio far from 1, or one that follows a curve, is an input left on the driver.
    QList<double> gains;
    for (const auto &v : cal->bOverA)
        gains.append(20 * std::log10(std::abs(v)));
    std::sort(gains.begin(), gains.end());
    // The median ignores a few odd points, and the spread leaves out about 5% at each end: with
    // 100 points it is gains[95] - gains[5]. A single narrow disturbance therefore does not fail
    // the run, while a ratio that follows a driver's impedance does.
    const double median = gains[gains.size() / 2];
    const double spread = gains[gains.size() * 19 / 20] - gains[gains.size() / 20];
    if (std::abs(median) > 6 || spread > 2) {
        setError(error, QStringLiteral("The inputs differ by %1 dB (%2 dB across the band) in "
                                       "the loopback run: are both across the output, with the "
                                       "same gain?")
                            .arg(median, 0, 'f', 1)
                            .arg(spread, 0, 'f', 1));
        return std::nullopt;
    }
    return cal;
}

std::optional<Calibration> oneChannelReference(const StereoRecording &rec,
                                               std::span<const float> stimulus,
                                               const Options &options, QString *error)
{
    if (stimulus.empty()) {
        setError(error, QStringLiteral("The one-channel reference needs the stimulus that was "
                                       "played."));
        return std::nullopt;
    }
    // Input A is not wired in this run, so an empty span stands in for it and "B" limits the
    // length, clipping and signal checks to the other input.
    if (const QString p =
            band::inputProblem({}, rec.b, rec.sampleRate, options, QStringLiteral("B"));
        !p.isEmpty()) {
        setError(error, p);
        return std::nullopt;
    }
    const double tau = latency_s(stimulus, rec.b, rec.sampleRate);
    const Transfer t = transferAfterLatency(stimulus, rec.b, rec.sampleRate, options, tau);
    auto cal = coherentPoints(t, options, true, error);
    // This is the same latency that was taken out of the reference. A measurement starts from it
    // and moves by whole samples, so the two values must stay paired.
    if (cal)
        cal->oneChannelLatency_s = tau;
    return cal;
}

} // namespace zmeasure
