/*
 * Builds the complex wavenumber and density of plane waves for free air, air with wall losses and
 * fibre filling. The functions keep no state: a caller passes the thickness from viscousLayer into
 * lossyAir, and filled falls back to air.
 */
#include "engine/acousticmedium.h"

#include "engine/boxmodel.h"

#include <cmath>
#include <numbers>

namespace acousticmedium {

namespace {

constexpr double kFibreDiameter = 10e-6; // m

} // namespace

Medium air(double w, double c)
{
    return {cd(w / c, 0.0), cd(pp::kRho0, 0.0)};
}

double viscousLayer(double w)
{
    // Zero frequency would divide by zero; a zero layer makes lossyAir lossless instead.
    return w > 0 ? std::sqrt(2.0 * kViscosity / (pp::kRho0 * w)) : 0.0;
}

Medium lossyAir(double w, double c, double wallFactor, double layer)
{
    const double ev = layer * wallFactor;
    const double et = ev / std::sqrt(kPrandtl);
    // The negative imaginary parts give k a negative imaginary part, which is attenuation.
    const cd density(1.0 + ev, -ev);
    const cd compressibility(1.0 + (kGamma - 1.0) * et, -(kGamma - 1.0) * et);
    return {w / c * std::sqrt(density * compressibility), pp::kRho0 * density};
}

Medium filled(double w, double c, double sigma)
{
    // Written as negations so that NaN also takes the unfilled path, before X divides by sigma.
    if (!(sigma > 0) || !(w > 0))
        return air(w, c);
    // Converts w to Hz first: w = 628.3 and sigma = 1000 give X = 0.1.
    const double x = w / (2.0 * std::numbers::pi) / sigma;
    const double zt = std::pow(x, -0.632);
    const double kt = std::pow(x, -0.618);
    const cd zc = pp::kRho0 * c * cd(1.0 + 0.0699 * zt, -0.1071 * zt);
    const cd k = w / c * cd(1.0 + 0.1093 * kt, -0.1597 * kt);
    // Zc = w*rho/k for a plane wave, so rho = Zc*k/w.
    return {k, zc * k / w};
}

double flowResistivityFromDensity(double kgm3)
{
    if (!(kgm3 > 0) || !std::isfinite(kgm3))
        return 0.0;
    return 3.18e-9 * std::pow(kgm3, 1.53) / (kFibreDiameter * kFibreDiameter);
}

} // namespace acousticmedium
