/*
 * Flattens the curves into parallel arrays with one entry per point, each tagged with its curve's
 * index and whether it lies above the fit range. Per-curve entries are added in the order of the
 * list, so that index also addresses loads, hasPhase and perCurve. Frequencies must rise within a
 * curve, since ranges and spacings are found by walking from its ends.
 */
#include "driver/jointdata.h"

#include "driver/impedancecurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jointdata {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRadPerDeg = std::numbers::pi / 180.0;

void append(Points &p, const ImpedanceCurve &c, int index, double fMin, double fMax)
{
    qsizetype first = 0, top = c.size() - 1;
    const qsizetype last = c.size() - 1;
    while (first < c.size() && c.freq[first] < fMin)
        ++first;
    while (top >= 0 && c.freq[top] > fMax)
        --top;
    const int inRange = top >= first ? int(top - first + 1) : 0;
    p.perCurve.push_back(inRange);
    // With fewer than two points in range the curve adds no points at all, not even its tail, but
    // its count in perCurve stays. Past this line the mean spacing below has a divisor of at least
    // 1.
    if (inRange < 2)
        return;
    const int count = int(last - first + 1);
    // Each point stands for half the log-frequency distance to either neighbour.
    const double mean = (std::log(c.freq[last]) - std::log(c.freq[first])) / double(count - 1);
    const bool phase = c.hasPhase();
    for (qsizetype i = first; i <= last; ++i) {
        const double lo = std::log(c.freq[std::max(i - 1, first)]);
        const double hi = std::log(c.freq[std::min(i + 1, last)]);
        // An end point has one neighbour, so its single gap is not halved. With an even log
        // spacing d, inner points get 2d/2 and end points d/1, so every weight is 1.
        const double share = (hi - lo) / (i == first || i == last ? 1.0 : 2.0);
        const double w = kTwoPi * c.freq[i];
        p.w.push_back(w);
        p.lnw.push_back(std::log(w));
        p.lnMag.push_back(std::log(c.mag[i]));
        p.phase.push_back(phase ? c.phaseDeg[i] * kRadPerDeg : 0.0);
        const bool tail = i > top;
        // The root is taken because the residual is squared later, which makes the share itself
        // the factor in the sum.
        p.weight.push_back(std::sqrt(share / mean));
        p.tail.push_back(tail);
        p.curve.push_back(index);
    }
    p.residuals += phase ? 2 * count : count;
}

} // namespace

Points build(const QList<Curve> &curves, double fMin, double fMax)
{
    Points p;
    for (qsizetype k = 0; k < curves.size(); ++k) {
        p.loads.push_back(curves[k].load);
        p.hasPhase.push_back(curves[k].curve->hasPhase());
        append(p, *curves[k].curve, int(k), fMin, fMax);
    }
    p.scale.assign(4 * curves.size(), 1.0);
    // Each curve owns four groups; the third and fourth are its tail's magnitude and phase.
    for (std::size_t g = 2; g < p.scale.size(); g += 4)
        p.scale[g] = p.scale[g + 1] = std::sqrt(kTailWeight2);
    return p;
}

double defaultMaxHz(const ImpedanceCurve &c, double fs)
{
    const double top = c.freq.back();
    qsizetype i = 0;
    while (i < c.size() && c.freq[i] <= fs)
        ++i;
    if (i >= c.size())
        return top;
    qsizetype minAt = i;
    for (qsizetype j = i; j < c.size(); ++j) {
        if (c.mag[j] < c.mag[minAt])
            minAt = j;
    }
    const double level = std::sqrt(2.0) * c.mag[minAt];
    double coil = top;
    for (qsizetype j = minAt + 1; j < c.size(); ++j) {
        // The point before is still below the level, so both logarithms are positive or zero and t
        // stays within 0 to 1.
        if (c.mag[j] >= level) {
            // Interpolated in log frequency and log magnitude.
            const double t = std::log(level / c.mag[j - 1]) / std::log(c.mag[j] / c.mag[j - 1]);
            coil = std::exp(std::log(c.freq[j - 1]) +
                            t * (std::log(c.freq[j]) - std::log(c.freq[j - 1])));
            break;
        }
    }
    // With fs = 40 Hz and the coil's rise at 350 Hz the range ends at 350 Hz, not 400.
    return std::min({10.0 * fs, coil, top});
}

} // namespace jointdata
