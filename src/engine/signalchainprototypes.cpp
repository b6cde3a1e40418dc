#include "engine/signalchainprototypes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace signalchain::prototype {

namespace {

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;

int clampedOrder(int order)
{
    return std::clamp(order, 1, kMaxOrder);
}

void add(LowPass &lp, double w0, double q)
{
    lp.sections[lp.count++] = {w0, q};
}

// The sections of a set of left-half-plane poles: each conjugate pair once (taken at its
// upper member), each real pole on its own.
LowPass fromPoles(const cd *poles, int n)
{
    LowPass lp;
    for (int i = 0; i < n; ++i) {
        const cd p = poles[i];
        const double w0 = std::abs(p);
        if (std::abs(p.imag()) <= 1e-9 * w0)
            add(lp, -p.real(), 0.0);
        else if (p.imag() > 0)
            add(lp, w0, w0 / (-2.0 * p.real()));
    }
    return lp;
}

double factorial(int k)
{
    double f = 1;
    for (int i = 2; i <= k; ++i)
        f *= i;
    return f;
}

// Roots of the reverse Bessel polynomial theta_n(s) = sum a_k s^k with
// a_k = (2n-k)! / (2^(n-k) k! (n-k)!), which is monic; found all at once by the Durand-Kerner
// iteration from points on a circle of the roots' mean magnitude a_0^(1/n).
std::array<cd, kMaxOrder> besselPolynomialRoots(int n)
{
    std::array<double, kMaxOrder + 1> a{};
    for (int k = 0; k <= n; ++k)
        a[k] = factorial(2 * n - k) / (std::ldexp(1.0, n - k) * factorial(k) * factorial(n - k));
    const auto poly = [&](cd s) {
        cd v = a[n];
        for (int k = n - 1; k >= 0; --k)
            v = v * s + a[k];
        return v;
    };
    std::array<cd, kMaxOrder> z{};
    const double r = std::pow(a[0], 1.0 / n);
    for (int i = 0; i < n; ++i)
        z[i] = std::polar(r, 2.0 * kPi * i / n + 0.4);
    for (int iter = 0; iter < 1000; ++iter) {
        double change = 0;
        for (int i = 0; i < n; ++i) {
            cd den = 1.0;
            for (int j = 0; j < n; ++j) {
                if (j != i)
                    den *= z[i] - z[j];
            }
            const cd step = poly(z[i]) / den;
            z[i] -= step;
            change = std::max(change, std::abs(step) / std::abs(z[i]));
        }
        if (change < 1e-15)
            break;
    }
    return z;
}

// |H(jw)| of an all-pole low-pass with unity DC gain.
double allPoleMagnitude(const cd *poles, int n, double w)
{
    double m = 1;
    for (int i = 0; i < n; ++i)
        m *= std::abs(poles[i]) / std::abs(cd(0.0, w) - poles[i]);
    return m;
}

LowPass computeBessel(int n)
{
    std::array<cd, kMaxOrder> p = besselPolynomialRoots(n);
    // The delay-normalised poles scaled so that the magnitude falls to 1/sqrt(2) at 1 rad/s;
    // the magnitude falls monotonically, so a bisection in log frequency finds the point.
    double lo = 1e-3, hi = 1e3;
    for (int k = 0; k < 200; ++k) {
        const double mid = std::sqrt(lo * hi);
        (allPoleMagnitude(p.data(), n, mid) > std::sqrt(0.5) ? lo : hi) = mid;
    }
    const double w3 = std::sqrt(lo * hi);
    for (int i = 0; i < n; ++i)
        p[i] /= w3;
    return fromPoles(p.data(), n);
}

} // namespace

LowPass butterworth(int order)
{
    const int n = clampedOrder(order);
    LowPass lp;
    // Poles equally spaced on the unit circle: the pair at angle (2k-1)pi/(2n) from the
    // imaginary axis has Q = 1 / (2 sin((2k-1)pi/(2n))).
    for (int k = 1; k <= n / 2; ++k)
        add(lp, 1.0, 1.0 / (2.0 * std::sin((2 * k - 1) * kPi / (2.0 * n))));
    if (n % 2)
        add(lp, 1.0, 0.0);
    return lp;
}

LowPass bessel(int order)
{
    // The roots are found once per order, the first time any Bessel stage is evaluated.
    static const std::array<LowPass, kMaxOrder + 1> table = [] {
        std::array<LowPass, kMaxOrder + 1> t{};
        for (int n = 1; n <= kMaxOrder; ++n)
            t[n] = computeBessel(n);
        return t;
    }();
    return table[clampedOrder(order)];
}

LowPass chebyshev(int order, double rippleDb)
{
    const int n = clampedOrder(order);
    const double eps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
    if (!(eps > 0) || !std::isfinite(eps))
        return butterworth(n);
    // Poles on an ellipse: p_k = -sinh(a) sin(t_k) + j cosh(a) cos(t_k), t_k = (2k-1)pi/(2n),
    // a = asinh(1/eps)/n.
    const double a = std::asinh(1.0 / eps) / n;
    LowPass lp;
    for (int k = 1; k <= n / 2; ++k) {
        const double t = (2 * k - 1) * kPi / (2.0 * n);
        const double sigma = std::sinh(a) * std::sin(t);
        const double omega = std::cosh(a) * std::cos(t);
        const double w0 = std::hypot(sigma, omega);
        add(lp, w0, w0 / (2.0 * sigma));
    }
    if (n % 2)
        add(lp, std::sinh(a), 0.0);
    else
        lp.gain = 1.0 / std::sqrt(1.0 + eps * eps);
    return lp;
}

LowPass linkwitzRiley(int order)
{
    const int n = std::clamp(order + order % 2, 2, kMaxOrder);
    const LowPass half = butterworth(n / 2);
    LowPass lp;
    for (int i = 0; i < half.count; ++i) {
        add(lp, half.sections[i].w0, half.sections[i].q);
        add(lp, half.sections[i].w0, half.sections[i].q);
    }
    return lp;
}

} // namespace signalchain::prototype
