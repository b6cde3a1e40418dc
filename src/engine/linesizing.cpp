#include "engine/linesizing.h"

#include "engine/boxmodel.h"
#include "engine/linecircuit.h"
#include "engine/radiation.h"

#include <cmath>
#include <numbers>

namespace linesizing {

namespace {

constexpr double kPi = std::numbers::pi;

bool usable(double v)
{
    return v > 0 && std::isfinite(v);
}

} // namespace

// The open end radiates as if the pipe were longer by its end correction (0.61 a free-standing,
// 0.85 a in a baffle, more against walls), so the built pipe is that much shorter than
// lambda/4.
double quarterWaveLength_cm(double tuning_Hz, double area_cm2, int space)
{
    if (!usable(tuning_Hz) || !usable(area_cm2) || !(pp::g_C > 0))
        return 0.0;
    const double radius = std::sqrt(area_cm2 * 1e-4 / kPi);
    const double length = pp::g_C / (4.0 * tuning_Hz) - radiation::endCorrection(radius, space);
    return length > 0 ? length * 100.0 : 0.0;
}

// A mouth of circumference lambda, 2*pi*a = c/fc, radiating into the full sphere, has the area
// lambda^2/(4 pi); each wall at the mouth mirrors it, so in a space of solid angle Omega the
// built mouth needs Omega/(4 pi) of that.
double hornMouthArea_cm2(double cutoff_Hz, int space)
{
    if (!usable(cutoff_Hz) || !(pp::g_C > 0))
        return 0.0;
    const double lambda = pp::g_C / cutoff_Hz;
    const double full = lambda * lambda / (4.0 * kPi);
    return full * radiation::solidAngle(space) / (4.0 * kPi) * 1e4;
}

// An exponential horn passes sound above fc = m c / (4 pi) (below it the throat impedance is a
// reactance), so m = 4 pi fc / c, and it grows from throat to mouth over ln(S_m/S_t)/m.
HornSize exponentialHorn(double cutoff_Hz, double throatArea_cm2, double mouthArea_cm2, int space)
{
    HornSize h;
    if (!usable(cutoff_Hz) || !usable(throatArea_cm2) || !(pp::g_C > 0))
        return h;
    const double mouth =
        usable(mouthArea_cm2) ? mouthArea_cm2 : hornMouthArea_cm2(cutoff_Hz, space);
    if (!(mouth > throatArea_cm2))
        return h;
    h.flare_per_m = 4.0 * kPi * cutoff_Hz / pp::g_C;
    h.mouthArea_cm2 = mouth;
    h.length_cm = std::log(mouth / throatArea_cm2) / h.flare_per_m * 100.0;
    return h;
}

// A line's resonances go nearly as 1/length (the end corrections, which do not scale, make it
// not quite so): step the scale by the ratio of the resonance found to the one wanted until
// they agree to a part in a million.
double lineLengthScaleForTuning(const BoxModel &m, double tuning_Hz)
{
    if (!usable(tuning_Hz))
        return 0.0;
    double scale = 1.0;
    for (int i = 0; i < 40; ++i) {
        BoxModel trial = m;
        for (LineSegment &s : trial.line.segments)
            s.length_cm *= scale;
        trial.line.driverTap_cm *= scale;
        trial.line.driverTap2_cm *= scale;
        const double f = lineFigures(trial).firstResonance_Hz;
        if (!(f > 0))
            return 0.0;
        if (std::abs(f / tuning_Hz - 1.0) < 1e-6)
            return scale;
        scale *= f / tuning_Hz;
    }
    return 0.0;
}

} // namespace linesizing
