#include "driver/impedancestart.h"

#include "driver/impedancecurve.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace impedancestart {

namespace {

// The curve as mean ln f and mean ln|Z| over bins of equal log-frequency width (empty bins
// left out), which evens out dense linear sweeps and measurement noise.
struct LogCurve
{
    QList<double> x; // ln f
    QList<double> y; // ln |Z|
};

LogCurve binned(const ImpedanceCurve &c, int bins)
{
    const double x0 = std::log(c.freq.front());
    const double width = (std::log(c.freq.back()) - x0) / bins;
    LogCurve out;
    double sx = 0, sy = 0;
    int count = 0;
    int current = 0;
    for (qsizetype i = 0; i < c.size(); ++i) {
        const double x = std::log(c.freq[i]);
        const int bin = std::min(bins - 1, int((x - x0) / width));
        if (bin != current && count > 0) {
            out.x.append(sx / count);
            out.y.append(sy / count);
            sx = sy = 0;
            count = 0;
        }
        current = bin;
        sx += x;
        sy += std::log(c.mag[i]);
        ++count;
    }
    out.x.append(sx / count);
    out.y.append(sy / count);
    return out;
}

// Index of the interior local maximum with the greatest prominence (its height above the
// higher of the two lowest points between it and the next higher ground on either side), or -1.
qsizetype mostProminentPeak(const QList<double> &y, double &prominence)
{
    qsizetype best = -1;
    prominence = 0;
    for (qsizetype i = 1; i + 1 < y.size(); ++i) {
        if (!(y[i] > y[i - 1] && y[i] >= y[i + 1]))
            continue;
        double leftMin = y[i];
        for (qsizetype j = i - 1; j >= 0 && y[j] <= y[i]; --j)
            leftMin = std::min(leftMin, y[j]);
        double rightMin = y[i];
        for (qsizetype j = i + 1; j < y.size() && y[j] <= y[i]; ++j)
            rightMin = std::min(rightMin, y[j]);
        const double p = y[i] - std::max(leftMin, rightMin);
        if (p > prominence) {
            prominence = p;
            best = i;
        }
    }
    return best;
}

// Frequency where ln|Z| falls to `level`, walking from the peak in the direction `step`
// (interpolated in log frequency); 0 when the curve ends first.
double crossing(const LogCurve &c, qsizetype peak, int step, double level)
{
    for (qsizetype j = peak + step; j >= 0 && j < c.y.size(); j += step) {
        if (c.y[j] < level) {
            const qsizetype k = j - step;
            const double t = (level - c.y[k]) / (c.y[j] - c.y[k]);
            return std::exp(c.x[k] + t * (c.x[j] - c.x[k]));
        }
    }
    return 0;
}

} // namespace

Start estimate(const ImpedanceCurve &curve, double reDc)
{
    Start s;
    if (curve.size() < 3) {
        s.error = QStringLiteral("Too few points for a fit.");
        return s;
    }
    const LogCurve lc = binned(curve, 240);
    double prominence = 0;
    const qsizetype peak = mostProminentPeak(lc.y, prominence);
    // A resonance lifts |Z| well above its surroundings (Zmax/Re is rarely below 2); a bump of
    // under 10 % is noise or a ripple.
    if (peak < 0 || prominence < std::log(1.1)) {
        s.error = QStringLiteral("No resonance peak in the curve: the sweep must run from well "
                                 "below to well above fs.");
        return s;
    }
    s.fs = std::exp(lc.x[peak]);
    s.Zmax = std::exp(lc.y[peak]);
    s.Re = reDc > 0 ? reDc : std::exp(*std::min_element(lc.y.cbegin(), lc.y.cend()));
    s.Re = std::min(s.Re, 0.9 * s.Zmax);

    const double R0 = s.Zmax / s.Re;
    const double level = 0.5 * (std::log(s.Re) + std::log(s.Zmax)); // ln √(Re·Zmax)
    const double f1 = crossing(lc, peak, -1, level);
    const double f2 = crossing(lc, peak, +1, level);
    s.Qms = f1 > 0 && f2 > f1 ? s.fs * std::sqrt(R0) / (f2 - f1) : 5.0;
    s.Qes = s.Qms / (R0 - 1.0);

    // At the top of the sweep the coil's reactance dominates what is left after Re.
    const qsizetype top = curve.size() - 1;
    const double w = 2.0 * std::numbers::pi * curve.freq[top];
    const double z = curve.mag[top];
    const double x = curve.hasPhase() ? z * std::sin(curve.phaseDeg[top] * std::numbers::pi / 180.0)
                                      : std::sqrt(std::max(0.0, z * z - s.Re * s.Re));
    s.Le = std::max(x / w, 1e-6);
    s.ok = true;
    return s;
}

} // namespace impedancestart
