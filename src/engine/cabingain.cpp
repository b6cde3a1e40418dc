#include "engine/cabingain.h"

#include "engine/cabingainmodel.h"
#include "engine/userfile.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace cabingain {

double lowPassShapeDb(double f, double f0, double Q)
{
    const double x = f / f0;
    const double oneMinusX2 = 1.0 - x * x;
    const double D = oneMinusX2 * oneMinusX2 + (x / Q) * (x / Q);
    return -10.0 * std::log10(std::max(1e-12, D));
}

double gainCurveDb(const CabinEnv &env, double f)
{
    if (env.f0 > 0.0 && env.Q > 0.0)
        return env.gain + lowPassShapeDb(f, env.f0, env.Q);
    return env.gain;
}

double detail::softFloorDb(double b)
{
    const double root = std::sqrt(b * b + 4.0);
    // (b + √(b² + 4))/2, written for negative b as 2/(√(b² + 4) − b) so that the small
    // positive result does not vanish in the cancellation.
    return b >= 0.0 ? (b + root) / 2.0 : 2.0 / (root - b);
}

double cabinTermDb(const std::optional<CabinEnv> &env, double f)
{
    if (!env || !(f > 0.0))
        return 0.0;
    return detail::softFloorDb(gainCurveDb(*env, f));
}

namespace {

// The first two space-separated columns of a trimmed line; false when it has fewer than two.
bool firstTwoColumns(QStringView line, QStringView &first, QStringView &second)
{
    QStringView *out[2] = {&first, &second};
    int found = 0;
    qsizetype pos = 0;
    while (found < 2 && pos < line.size()) {
        const qsizetype end = line.indexOf(QLatin1Char(' '), pos);
        const qsizetype stop = end < 0 ? line.size() : end;
        if (stop > pos)
            *out[found++] = line.sliced(pos, stop - pos);
        pos = stop + 1;
    }
    return found == 2;
}

// Reads a whole token as a number with a point as decimal separator, independent of the
// locale, as QString::toDouble does (surrounding white space, an optional sign, digits,
// fraction, exponent).
bool toNumber(QStringView token, double &out)
{
    token = token.trimmed();
    char buf[64];
    if (token.size() >= qsizetype(sizeof buf))
        return false;
    qsizetype n = 0;
    for (QChar ch : token) {
        if (ch.unicode() > 0x7f)
            return false;
        buf[n++] = char(ch.unicode());
    }
    const char *first = buf;
    const char *last = buf + n;
    if (first != last && *first == '+') // from_chars takes no plus sign
        ++first;
    if (first != last && (*first == '+' || *first == '-') && first != buf)
        return false;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

// Puts the points in ascending frequency and replaces each run of equal frequencies by one
// point at the mean level: the interpolation needs strictly ascending frequencies, and an
// export written in another order or with repeated lines describes the same response.
void sortAndMerge(QList<double> &freqs, QList<double> &values)
{
    const qsizetype n = freqs.size();
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&freqs](qsizetype a, qsizetype b) { return freqs[a] < freqs[b]; });
    QList<double> f, v;
    f.reserve(n);
    v.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const double freq = freqs[order[i]];
        // A running mean, each step divided before it is added, so that levels near the
        // largest double do not overflow to infinity as a plain sum would.
        double mean = 0.0;
        double count = 0.0;
        for (; i < n && freqs[order[i]] == freq; ++i) {
            count += 1.0;
            mean += values[order[i]] / count - mean / count;
        }
        f.append(freq);
        v.append(mean);
    }
    freqs = std::move(f);
    values = std::move(v);
}

} // namespace

bool parseRewExport(const QString &text, QList<double> &freqs, QList<double> &values)
{
    freqs.clear();
    values.clear();
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        // Columns are separated by spaces only: a tab- or comma-separated line stays one part.
        QStringView fText, vText;
        if (!firstTwoColumns(line, fText, vText))
            continue;
        double f = 0.0;
        double v = 0.0;
        // "inf" and "nan" convert too, but are no measurement and would poison the smoothing.
        if (!toNumber(fText, f) || !toNumber(vText, v) || !std::isfinite(f) || !std::isfinite(v) ||
            !(f > 0.0))
            continue;
        freqs.append(f);
        values.append(v);
    }
    sortAndMerge(freqs, values);
    return freqs.size() >= 2;
}

bool readExportFile(const QString &path, QString &text, QString *error)
{
    QByteArray bytes;
    if (userfile::readRegularFile(path, userfile::kMaxMeasurementFileBytes, bytes, error) !=
        userfile::ReadStatus::Ok)
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

namespace {

// Smoothing width: a Gaussian whose full width at half height is 1/6 octave (σ = FWHM/2.355).
constexpr double kSigmaOct = 0.07077140835102619;

// Gaussian weight by the distance between two grid points in grid steps; the grid is uniform
// in log frequency, so the weight depends on that distance alone.
const std::array<double, kGridPoints> &smoothingKernel()
{
    static const std::array<double, kGridPoints> kernel = [] {
        std::array<double, kGridPoints> k{};
        const double stepOct = std::log2(40.0) / (kGridPoints - 1);
        for (int d = 0; d < kGridPoints; ++d) {
            const double z = d * stepOct / kSigmaOct;
            k[d] = std::exp(-0.5 * z * z);
        }
        return k;
    }();
    return kernel;
}

// Sum of the weights that smooth grid point j, in the order the smoothing adds them: it does
// not depend on the data, so it is summed once.
const std::array<double, kGridPoints> &smoothingWeightSums()
{
    static const std::array<double, kGridPoints> sums = [] {
        const auto &kernel = smoothingKernel();
        std::array<double, kGridPoints> s{};
        for (int j = 0; j < kGridPoints; ++j) {
            double den = 0.0;
            for (int k = 0; k < kGridPoints; ++k)
                den += kernel[std::abs(k - j)];
            s[j] = den;
        }
        return s;
    }();
    return sums;
}

// Value of the response at f: linear in frequency between the neighbouring points, flat beyond
// the first and the last point.
double interpolate(const QList<double> &freqs, const QList<double> &values, qsizetype n, double f)
{
    qsizetype lo = 0;
    qsizetype hi = n;
    while (lo < hi) { // first point with frequency ≥ f
        const qsizetype mid = lo + (hi - lo) / 2;
        if (freqs[mid] < f)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return values[0];
    if (lo == n)
        return values[n - 1];
    const double f1 = freqs[lo - 1];
    const double f2 = freqs[lo];
    if (!(f2 > f1)) // frequencies out of order: no interval to interpolate in
        return values[lo];
    return values[lo - 1] + (values[lo] - values[lo - 1]) * (f - f1) / (f2 - f1);
}

} // namespace

void detail::smoothGrid(const GridValues &raw, GridValues &smoothed)
{
    const auto &kernel = smoothingKernel();
    const auto &den = smoothingWeightSums();
    for (int j = 0; j < kGridPoints; ++j) {
        // The same sum in the same order as over |k − j|, in two runs without the sign test.
        double num = 0.0;
        for (int k = 0; k < j; ++k)
            num += kernel[j - k] * raw[k];
        for (int k = j; k < kGridPoints; ++k)
            num += kernel[k - j] * raw[k];
        smoothed[j] = num / den[j];
    }
}

double detail::gridFrequency(int i)
{
    // 10 Hz · 40^(i/239): equal ratios from exactly 10 Hz to exactly 400 Hz.
    return 10.0 * std::pow(40.0, i / double(kGridPoints - 1));
}

void logResample(const QList<double> &freqs, const QList<double> &values, QList<double> &gridFreqs,
                 QList<double> &smoothed)
{
    const qsizetype n = std::min(freqs.size(), values.size());
    detail::GridValues raw{};
    gridFreqs.resize(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i) {
        gridFreqs[i] = detail::gridFrequency(i);
        raw[i] = n > 0 ? interpolate(freqs, values, n, gridFreqs[i]) : 0.0;
    }
    detail::GridValues out{};
    detail::smoothGrid(raw, out);
    smoothed = QList<double>(out.cbegin(), out.cend());
}

} // namespace cabingain
