#include "engine/linecircuit.h"

#include "engine/acousticline.h"
#include "engine/boxmodel.h"

#include <cmath>

namespace {

// The scan for the first resonance: log-spaced from kLowest to kHighest Hz, fine enough that
// neighbouring peaks of a long line (a few Hz apart at its bottom) are told apart, then refined
// by golden-section search between the neighbours of the highest grid point.
constexpr double kLowest = 5.0;
constexpr double kHighest = 2000.0;
constexpr int kSteps = 600;

double refinePeak(const LineCircuit &lc, double lo, double hi)
{
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = std::log(lo);
    double b = std::log(hi);
    auto mag = [&](double x) { return std::abs(lc.lineImpedance(std::exp(x))); };
    double x1 = b - g * (b - a);
    double x2 = a + g * (b - a);
    double f1 = mag(x1);
    double f2 = mag(x2);
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = mag(x2);
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = mag(x1);
        }
    }
    return std::exp((a + b) / 2.0);
}

double firstResonance(const LineCircuit &lc)
{
    const double ratio = std::pow(kHighest / kLowest, 1.0 / kSteps);
    double f0 = kLowest;
    double f1 = kLowest * ratio;
    double z0 = std::abs(lc.lineImpedance(f0));
    double z1 = std::abs(lc.lineImpedance(f1));
    for (int i = 2; i <= kSteps; ++i) {
        const double f2 = f1 * ratio;
        const double z2 = std::abs(lc.lineImpedance(f2));
        if (z1 > z0 && z1 >= z2)
            return refinePeak(lc, f0, f2);
        f0 = f1;
        z0 = z1;
        f1 = f2;
        z1 = z2;
    }
    return 0.0;
}

} // namespace

LineFigures lineFigures(const BoxModel &m)
{
    LineFigures out;
    const double total = acousticline::lineLength(m.line.segments);
    const acousticline::Duct whole(m.line.segments, 0.0, total);
    out.pathLength_cm = total * 100.0;
    out.volume_L = whole.volume() * 1e3;
    out.mouthArea_cm2 = whole.endArea() * 1e4;
    const LineCircuit lc(m);
    if (lc.lineValid())
        out.firstResonance_Hz = firstResonance(lc);
    return out;
}
