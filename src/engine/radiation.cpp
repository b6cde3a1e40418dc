#include "engine/radiation.h"

#include "engine/boxmodel.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Mirror images of a source at the walls meeting at it: 2*pi/Omega.
double imageCount(int space)
{
    switch (space) {
    case BoxModel::FullSpace:
        return 0.5;
    case BoxModel::QuarterSpace:
        return 2.0;
    case BoxModel::EighthSpace:
        return 4.0;
    default:
        return 1.0;
    }
}

// Ratio of the unflanged end correction 0.6133*a to the merged half-piston's 8/(3*pi)*a/sqrt(2).
double reactanceScale(int space)
{
    if (space != BoxModel::FullSpace)
        return 1.0;
    return 0.6133 / (8.0 / (3.0 * kPi) * std::sqrt(0.5));
}

// Power series H1(z) = sum_k (-1)^k (z/2)^(2k+2) / (Gamma(k+3/2) Gamma(k+5/2)), in long
// double: near z = 25 the terms reach 1e10 before they cancel to a value of order 1.
double struveSeries(double z)
{
    const long double h = z / 2.0L;
    const long double h2 = h * h;
    // k = 0 term: h^2 / (Gamma(3/2) Gamma(5/2)) = h^2 / (3*pi/8)
    long double term = h2 / (3.0L * std::numbers::pi_v<long double> / 8.0L);
    long double sum = term;
    for (int k = 0; k < 200; ++k) {
        term *= -h2 / ((k + 1.5L) * (k + 2.5L));
        sum += term;
        if (std::fabs(term) < 1e-21L * std::fabs(sum))
            break;
    }
    return static_cast<double>(sum);
}

// H1 - Y1 ~ (1/pi) sum_k Gamma(k+1/2)/Gamma(3/2-k) (z/2)^(-2k), cut where its terms stop
// shrinking.
double struveAsymptotic(double z)
{
    const double q = 4.0 / (z * z);
    double term = 2.0; // Gamma(1/2)/Gamma(3/2)
    double sum = term;
    for (int k = 0; k < 60; ++k) {
        const double next = -term * (k + 0.5) * (k - 0.5) * q;
        if (std::fabs(next) >= std::fabs(term))
            break;
        term = next;
        sum += term;
    }
    return std::cyl_neumann(1.0, z) + sum / kPi;
}

} // namespace

namespace radiation {

double solidAngle(int space)
{
    return 2.0 * kPi / imageCount(space);
}

double spaceFactor(int space)
{
    return imageCount(space);
}

double spaceGainDb(int space)
{
    return 20.0 * std::log10(imageCount(space));
}

double struveH1(double z)
{
    if (!(z > 0))
        return 0.0;
    return z < 25.0 ? struveSeries(z) : struveAsymptotic(z);
}

std::complex<double> pistonImpedance(double f_Hz, double area_m2, int space)
{
    if (!(f_Hz > 0) || !(area_m2 > 0))
        return 0.0;
    const double n = imageCount(space);
    const double a = std::sqrt(n * area_m2 / kPi); // radius of the merged piston
    const double x = 2.0 * (2.0 * kPi * f_Hz / pp::g_C) * a;
    // The Bessel function refuses a negative argument (no air to speak of); nothing radiates.
    if (!(x > 0) || !std::isfinite(x))
        return 0.0;
    double r = 0;
    double xr = 0;
    if (x < 1e-3) {
        // 1 - 2 J1(x)/x = x^2/8 - x^4/192, 2 H1(x)/x = 4x/(3 pi) - 4x^3/(45 pi) for small x
        r = x * x / 8.0 - x * x * x * x / 192.0;
        xr = 4.0 * x / (3.0 * kPi) - 4.0 * x * x * x / (45.0 * kPi);
    } else {
        r = 1.0 - 2.0 * std::cyl_bessel_j(1.0, x) / x;
        xr = 2.0 * struveH1(x) / x;
    }
    const double rc = pp::kRho0 * pp::g_C / area_m2;
    return {rc * r, rc * xr * reactanceScale(space)};
}

double endCorrection(double radius_m, int space)
{
    if (!(radius_m > 0))
        return 0.0;
    if (space == BoxModel::FullSpace)
        return 0.6133 * radius_m;
    return 8.0 / (3.0 * kPi) * radius_m * std::sqrt(imageCount(space));
}

std::complex<double> pressureAt(double f_Hz, std::complex<double> U, double r_m, int space)
{
    if (!(r_m > 0))
        return 0.0;
    const double w = 2.0 * kPi * f_Hz;
    const double k = w / pp::g_C;
    const std::complex<double> j(0.0, 1.0);
    return j * w * pp::kRho0 * U / (solidAngle(space) * r_m) * std::exp(-j * k * r_m);
}

} // namespace radiation
