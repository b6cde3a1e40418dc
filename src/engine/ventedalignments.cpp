#include "engine/ventedalignments.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace ventedalign {

namespace {

// a1 of the fourth-order Butterworth polynomial, sqrt(4 + 2*sqrt 2): where QB3 and SBB4 start
// and the boombox ends.
const double kButterworthA1 = std::sqrt(4.0 + 2.0 * std::numbers::sqrt2);
// Largest a1 of the QB3 and SBB4 families: beyond it the boxes become impractically small
// (Vas/Vb above 25 for QB3 drivers of total Q near 0.11, above 5.5 for SBB4 near 0.2).
constexpr double kMaxA1 = 5.0;
constexpr double kBesselMinT = 0.5;
constexpr double kBesselMaxT = 1.5;
// Least a1 of the boombox: damping zeta = sin(pi/8), where each of its two sections peaks by
// 1/(2 zeta sqrt(1 - zeta^2)) = sqrt 2, 3 dB.
const double kMinBoomboxA1 = 4.0 * std::sin(std::numbers::pi / 8.0);
// Largest pass-band ripple of the Chebyshev family, dB.
constexpr double kMaxChebyshevRippleDb = 1.0;

// Pole scale t of the fourth-order Chebyshev response with ripple r dB. Its low-pass poles are
// -sinh(v) sin(theta) + j cosh(v) cos(theta) with v = asinh(1/eps)/4 and eps^2 = 10^(r/10) - 1;
// scaled in frequency by 1/sinh(v) they are the Butterworth poles with imaginary parts times
// coth(v).
double chebyshevScale(double rippleDb)
{
    const double eps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
    return 1.0 / std::tanh(std::asinh(1.0 / eps) / 4.0);
}

// Low-pass prototype poles, one of each conjugate pair: sigma + j*omega.
struct PolePair
{
    double sigma;
    double omega;
};

// The high-pass polynomial of two conjugate low-pass pole pairs: the low-pass denominator
// s^4 + b3 s^3 + b2 s^2 + b1 s + b0 turned by s -> 1/s, and scaled in frequency so that the
// s^4 and constant terms are both 1.
Polynomial fromPoles(PolePair p, PolePair q)
{
    const double c1 = -2.0 * p.sigma;
    const double d1 = p.sigma * p.sigma + p.omega * p.omega;
    const double c2 = -2.0 * q.sigma;
    const double d2 = q.sigma * q.sigma + q.omega * q.omega;
    const double b3 = c1 + c2;
    const double b2 = d1 + d2 + c1 * c2;
    const double b1 = c1 * d2 + c2 * d1;
    const double b0 = d1 * d2;
    return {b1 / std::pow(b0, 0.75), b2 / std::sqrt(b0), b3 / std::pow(b0, 0.25)};
}

// |G(jW)|^2 of the normalised response at W.
double magnitude2(const Polynomial &p, double w)
{
    const std::complex<double> s(0.0, w);
    const std::complex<double> s2 = s * s;
    const std::complex<double> d = s2 * s2 + p.a1 * s2 * s + p.a2 * s2 + p.a3 * s + 1.0;
    return std::norm(s2 * s2 / d);
}

// The highest normalised frequency at which the response is 3 dB down: scanned downwards from
// well above the pass band, then bisected.
double minus3dbFrequency(const Polynomial &p)
{
    double w = 20.0;
    while (magnitude2(p, w) >= 0.5 && w > 1e-3)
        w /= 1.01;
    double lo = w;
    double hi = w * 1.01;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (magnitude2(p, mid) < 0.5 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double qtAt(Family f, double param, double ql)
{
    const std::optional<Box> b = boxFromPolynomial(familyPolynomial(f, param), ql);
    return b ? b->qt : std::numeric_limits<double>::quiet_NaN();
}

// The part of a family's parameter range that has a box at loss ql. Heavy losses can leave one
// end without one (alpha <= 0: the box would have to be infinite); the range then stops where
// the boxes do, found by bisection from the end that has one. Empty (NaN) when neither has.
ParamRange usableRange(Family f, double ql)
{
    const ParamRange r = paramRange(f);
    const bool loOk = std::isfinite(qtAt(f, r.lo, ql));
    const bool hiOk = std::isfinite(qtAt(f, r.hi, ql));
    if (loOk && hiOk)
        return r;
    if (!loOk && !hiOk) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    double good = loOk ? r.lo : r.hi;
    double bad = loOk ? r.hi : r.lo;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (good + bad);
        (std::isfinite(qtAt(f, mid, ql)) ? good : bad) = mid;
    }
    return loOk ? ParamRange{r.lo, good} : ParamRange{good, r.hi};
}

} // namespace

ParamRange paramRange(Family f)
{
    switch (f) {
    case Family::QB3:
    case Family::SBB4:
        return {kButterworthA1, kMaxA1};
    case Family::SC4:
        return {0.0, 1.0};
    case Family::BesselType:
        return {kBesselMinT, kBesselMaxT};
    case Family::C4:
        return {1.0, chebyshevScale(kMaxChebyshevRippleDb)};
    case Family::BB4:
        return {kMinBoomboxA1, kButterworthA1};
    }
    return {0.0, 0.0};
}

std::optional<Box> boxFromPolynomial(const Polynomial &p, double ql)
{
    if (!(p.a1 > 0) || !(p.a3 > 0) || !(ql > 0))
        return std::nullopt;
    // With y = sqrt(h), a1 and a3 give y^4/QL - a1 y^3 + a3 y - 1/QL = 0; its root next to the
    // lossless y^2 = a3/a1 by Newton's method.
    double y = std::sqrt(p.a3 / p.a1);
    for (int i = 0; i < 50; ++i) {
        const double g = y * y * y * y / ql - p.a1 * y * y * y + p.a3 * y - 1.0 / ql;
        const double dg = 4.0 * y * y * y / ql - 3.0 * p.a1 * y * y + p.a3;
        if (!(std::abs(dg) > 0))
            return std::nullopt;
        const double step = g / dg;
        y -= step;
        if (std::abs(step) < 1e-15 * y)
            break;
    }
    Box b;
    b.h = y * y;
    b.qt = 1.0 / (p.a1 * y - b.h / ql);
    b.alpha = b.h * (p.a2 - 1.0 / (b.qt * ql)) - 1.0 - b.h * b.h;
    if (!(y > 0) || !(b.qt > 0) || !(b.alpha > 0) || !std::isfinite(b.alpha))
        return std::nullopt;
    // Normalised frequency W = w*T0 with T0 = 1/sqrt(ws*wb): f/fs = W*sqrt(h).
    b.f3 = minus3dbFrequency(p) * y;
    return b;
}

Polynomial familyPolynomial(Family f, double param)
{
    switch (f) {
    case Family::QB3: {
        // W^6 term a1^2 - 2 a2 = 0 and W^4 term a2^2 + 2 - 2 a1 a3 = 0.
        const double a2 = param * param / 2.0;
        return {param, a2, (a2 * a2 + 2.0) / (2.0 * param)};
    }
    case Family::SBB4:
    case Family::BB4:
        // (s^2 + (a1/2) s + 1)^2 = s^4 + a1 s^3 + (2 + a1^2/4) s^2 + a1 s + 1.
        return {param, 2.0 + param * param / 4.0, param};
    case Family::SC4:
    case Family::C4: {
        // Butterworth poles -sin(theta) + j cos(theta), theta = pi/8 and 3pi/8.
        const double t1 = std::numbers::pi / 8.0;
        const double t2 = 3.0 * std::numbers::pi / 8.0;
        return fromPoles({-std::sin(t1), param * std::cos(t1)},
                         {-std::sin(t2), param * std::cos(t2)});
    }
    case Family::BesselType:
        // Roots of s^4 + 10 s^3 + 45 s^2 + 105 s + 105.
        return fromPoles({-2.896210602820372, param * 0.867234128934505},
                         {-2.103789397179628, param * 2.657418041856753});
    }
    return {};
}

Polynomial butterworth()
{
    return {kButterworthA1, 2.0 + std::numbers::sqrt2, kButterworthA1};
}

QtRange qtRange(Family f, double ql)
{
    const ParamRange r = usableRange(f, ql);
    const double a = qtAt(f, r.lo, ql);
    const double b = qtAt(f, r.hi, ql);
    return {std::min(a, b), std::max(a, b)};
}

std::optional<Box> align(Family f, double qt, double ql)
{
    const QtRange q = qtRange(f, ql);
    if (!(qt >= q.lo && qt <= q.hi))
        return std::nullopt;
    // Two identical sections are tuned at fs, where a1 = 1/Qt + 1/QL names the member.
    if (f == Family::SBB4 || f == Family::BB4)
        return boxFromPolynomial(familyPolynomial(f, 1.0 / qt + 1.0 / ql), ql);
    // Qt is monotonic along each family: bisect the parameter.
    ParamRange r = usableRange(f, ql);
    const bool rising = qtAt(f, r.hi, ql) > qtAt(f, r.lo, ql);
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (r.lo + r.hi);
        const bool below = qtAt(f, mid, ql) < qt;
        (below == rising ? r.lo : r.hi) = mid;
    }
    return boxFromPolynomial(familyPolynomial(f, 0.5 * (r.lo + r.hi)), ql);
}

} // namespace ventedalign
