#include "engine/linesizing.h"

#include "engine/boxmodel.h"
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

} // namespace linesizing
