#include "measure/impedanceanalysis.h"

#include "measure/bandtransfer.h"
#include "measure/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zmeasure {

QList<double> frequencyGrid(const Options &options, int sampleRate)
{
    QList<double> grid;
    const int ppo = std::max(options.pointsPerOctave, 1);
    const double top = std::min(options.fMax_Hz, 0.45 * sampleRate);
    if (!(options.fMin_Hz > 0) || !(top > options.fMin_Hz))
        return grid;
    // Each point from its index, so that rounding does not accumulate along the grid; the
    // small allowance keeps a top that lies on the grid (10.24 kHz from 10 Hz) from being lost
    // to rounding.
    for (int k = 0;; ++k) {
        const double f = options.fMin_Hz * std::exp2(double(k) / ppo);
        if (f > top * (1 + 1e-12))
            break;
        grid.append(f);
    }
    // The top itself closes the grid when it falls between two points (20 kHz from 10 Hz).
    if (!grid.isEmpty() && grid.last() < top / (1 + 1e-9))
        grid.append(top);
    return grid;
}

namespace band {

namespace {

// Running sums of the cross- and auto-spectra, so that the sum over any run of bins costs two
// look-ups.
struct Prefix
{
    std::vector<std::complex<double>> xy;
    std::vector<double> xx, yy;

    Prefix(const std::vector<std::complex<double>> &x, const std::vector<std::complex<double>> &y,
           std::size_t bins)
        : xy(bins + 1)
        , xx(bins + 1)
        , yy(bins + 1)
    {
        for (std::size_t k = 0; k < bins; ++k) {
            xy[k + 1] = xy[k] + std::conj(x[k]) * y[k];
            xx[k + 1] = xx[k] + std::norm(x[k]);
            yy[k + 1] = yy[k] + std::norm(y[k]);
        }
    }
};

struct Sums
{
    std::complex<double> xy = 0;
    double xx = 0, yy = 0;
};

// The sums over bins k−h … k+h (bin 0, the DC, left out), scaled by `weight`.
Sums window(const Prefix &p, std::ptrdiff_t k, std::ptrdiff_t h, double weight)
{
    const auto last = std::ptrdiff_t(p.xx.size()) - 2;
    const auto lo = std::size_t(std::clamp<std::ptrdiff_t>(k - h, 1, last + 1));
    const auto hi = std::size_t(std::clamp<std::ptrdiff_t>(k + h + 1, 1, last + 1));
    return {weight * (p.xy[hi] - p.xy[lo]), weight * (p.xx[hi] - p.xx[lo]),
            weight * (p.yy[hi] - p.yy[lo])};
}

} // namespace

Transfer estimate(const std::vector<std::complex<double>> &x,
                  const std::vector<std::complex<double>> &y, double binHz,
                  const QList<double> &grid, int pointsPerOctave)
{
    Transfer t;
    const std::size_t bins = std::min(x.size(), y.size());
    if (bins < 4 || !(binHz > 0))
        return t;
    const Prefix p(x, y, bins);
    const double halfBand = std::exp2(0.5 / std::max(pointsPerOctave, 1)) - 1;
    for (double f : grid) {
        // A window of 2h + 1 bins as wide as the grid point's band (three bins at least, so
        // that the coherence means something where the band is narrower than the record's
        // resolution), placed at the point's exact frequency by blending the windows centred
        // on the two bins around it: a window centred on the nearest bin would read a steep
        // curve (the flank of a resonance) up to half a bin away from where it is reported.
        const double centre = f / binHz;
        const auto h = std::max<std::ptrdiff_t>(1, std::llround(centre * halfBand));
        const auto k0 = std::ptrdiff_t(std::floor(centre));
        const double u = centre - double(k0);
        const Sums s0 = window(p, k0, h, 1 - u), s1 = window(p, k0 + 1, h, u);
        const std::complex<double> gxy = s0.xy + s1.xy;
        const double gxx = s0.xx + s1.xx, gyy = s0.yy + s1.yy;
        t.freq.append(f);
        if (gxx > 0 && gyy > 0) {
            t.h.append(gxy / gxx);
            t.coherence.append(std::clamp(std::norm(gxy) / (gxx * gyy), 0.0, 1.0));
        } else {
            t.h.append(0.0);
            t.coherence.append(0.0);
        }
    }
    return t;
}

void delay(std::vector<std::complex<double>> &bins, double samples, std::size_t n)
{
    if (n == 0 || samples == 0)
        return;
    const double w = -2 * std::numbers::pi * samples / double(n);
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] *= std::polar(1.0, w * double(k));
}

QList<std::complex<double>> interpolate(const QList<double> &freq,
                                        const QList<std::complex<double>> &values,
                                        const QList<double> &at)
{
    QList<std::complex<double>> out;
    if (freq.isEmpty() || values.size() != freq.size())
        return out;
    // Unwrapped phase, so that interpolation between −179° and +179° passes through 180°.
    QList<double> phase(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        phase[i] = std::arg(values[i]);
        if (i > 0)
            phase[i] -= 2 * std::numbers::pi *
                        std::round((phase[i] - phase[i - 1]) / (2 * std::numbers::pi));
    }
    for (double f : at) {
        const auto it = std::lower_bound(freq.begin(), freq.end(), f);
        if (it == freq.begin() || it == freq.end()) {
            const qsizetype i = it == freq.begin() ? 0 : freq.size() - 1;
            out.append(values[i]);
            continue;
        }
        const qsizetype i = it - freq.begin();
        const double u = std::log(f / freq[i - 1]) / std::log(freq[i] / freq[i - 1]);
        const double mag = std::exp((1 - u) * std::log(std::abs(values[i - 1])) +
                                    u * std::log(std::abs(values[i])));
        out.append(std::polar(mag, (1 - u) * phase[i - 1] + u * phase[i]));
    }
    return out;
}

} // namespace band

Transfer transfer(std::span<const float> x, std::span<const float> y, int sampleRate,
                  const Options &options)
{
    const std::size_t len = std::min(x.size(), y.size());
    if (len < 4 || sampleRate <= 0)
        return {};
    const std::size_t n = spectrum::fastLength(len);
    const auto xs = spectrum::forward(x.first(len), n);
    const auto ys = spectrum::forward(y.first(len), n);
    return band::estimate(xs, ys, double(sampleRate) / double(n),
                          frequencyGrid(options, sampleRate), options.pointsPerOctave);
}

Transfer transferAfterLatency(std::span<const float> stimulus, std::span<const float> recorded,
                              int sampleRate, const Options &options, double latency)
{
    if (stimulus.empty() || recorded.size() < 4 || sampleRate <= 0)
        return {};
    const std::size_t n = spectrum::fastLength(std::max(stimulus.size(), recorded.size()));
    auto x = spectrum::forward(stimulus, n);
    band::delay(x, latency * sampleRate, n);
    return band::estimate(x, spectrum::forward(recorded, n), double(sampleRate) / double(n),
                          frequencyGrid(options, sampleRate), options.pointsPerOctave);
}

double latency_s(std::span<const float> stimulus, std::span<const float> recorded, int sampleRate)
{
    if (stimulus.empty() || recorded.empty() || sampleRate <= 0)
        return 0;
    const std::size_t n = spectrum::fastLength(stimulus.size() + recorded.size());
    const auto s = spectrum::forward(stimulus, n);
    auto r = spectrum::forward(recorded, n);
    for (std::size_t k = 0; k < r.size(); ++k)
        r[k] *= std::conj(s[k]);
    // The cross-correlation at lags 0…len(recorded)−1: a recording follows its stimulus.
    const std::vector<double> xc = spectrum::inverse(r, n);
    std::size_t best = 0;
    for (std::size_t k = 1; k < recorded.size(); ++k)
        if (std::abs(xc[k]) > std::abs(xc[best]))
            best = k;
    if (xc[best] == 0)
        return 0;
    // Below one sample: with the whole delay taken out, the cross-spectrum's phase is
    // φ0 − ω·δ for the remaining fraction δ, φ0 a constant phase of the input (its polarity,
    // a mismatch); a weighted least-squares line through it, weighted by the magnitude (where
    // the signal is), finds δ. The fit stops at 0.45·fs, where converters filter.
    band::delay(r, -double(best), n);
    // Turned by the mean phase first, so that an inverted input (φ0 near ±π) does not wrap.
    std::complex<double> mean = 0;
    double wmax = 0;
    for (const auto &v : r) {
        wmax = std::max(wmax, std::abs(v));
        mean += v;
    }
    if (std::abs(mean) > 0)
        for (auto &v : r)
            v *= std::conj(mean) / std::abs(mean);
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    const std::size_t top = std::size_t(0.9 * double(r.size()));
    for (std::size_t k = 1; k < top; ++k) {
        const double w = std::abs(r[k]);
        if (w < 1e-3 * wmax)
            continue;
        const double omega = 2 * std::numbers::pi * double(k) / double(n);
        const double phi = std::arg(r[k]);
        sw += w;
        sx += w * omega;
        sy += w * phi;
        sxx += w * omega * omega;
        sxy += w * omega * phi;
    }
    const double det = sw * sxx - sx * sx;
    const double slope = det > 0 ? (sw * sxy - sx * sy) / det : 0.0;
    const double fraction = std::clamp(-slope, -1.0, 1.0);
    return (double(best) + fraction) / sampleRate;
}

} // namespace zmeasure
