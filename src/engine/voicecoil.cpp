#include "engine/voicecoil.h"

#include "engine/boxmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHalfOrder = 0.5;

bool positive(double v)
{
    return v > 0 && std::isfinite(v);
}

// A model number this build does not know is the plain inductance.
coilmodel::Kind storedKind(const BoxModel &m)
{
    return coilmodel::isKnownKind(m.coilModel) ? coilmodel::Kind(m.coilModel) : coilmodel::Kind::Le;
}

bool hasBranchValues(const BoxModel &m)
{
    return positive(m.L2_mH) && positive(m.R2);
}

} // namespace

namespace pp {

bool hasShuntedBranch(coilmodel::Kind kind)
{
    return kind == coilmodel::Kind::LR2 || kind == coilmodel::Kind::LR2Semi;
}

coilmodel::Kind coilKind(const BoxModel &m)
{
    using coilmodel::Kind;
    const Kind stored = storedKind(m);
    const bool branch = hasShuntedBranch(stored) && hasBranchValues(m);
    // The first inductance: the semi-inductance wherever it is known, except in the network that
    // names the plain Le beside L2 || R2.
    const bool semi = positive(m.KLe) && (stored != Kind::LR2 || !branch);
    if (branch)
        return semi ? Kind::LR2Semi : Kind::LR2;
    return semi ? Kind::Semi : Kind::Le;
}

coilmodel::Params coilParams(const BoxModel &m)
{
    coilmodel::Params p;
    p.kind = coilKind(m);
    if (hasShuntedBranch(p.kind)) {
        p.L2 = m.L2_mH * 1e-3;
        p.R2 = m.R2;
    }
    if (p.kind == coilmodel::Kind::Semi || p.kind == coilmodel::Kind::LR2Semi) {
        p.K = m.KLe;
        p.n = semiInductanceExponent(m);
    } else if (positive(m.Le_mH)) {
        p.Le = m.Le_mH * 1e-3;
    }
    return p;
}

bool hasCoilInductance(const BoxModel &m)
{
    return positive(m.Le_mH) || positive(m.KLe) ||
           (hasShuntedBranch(storedKind(m)) && hasBranchValues(m));
}

double semiInductanceExponent(const BoxModel &m)
{
    // An exponent the impedance fit found is used as it stands.
    if (positive(m.coilN) && m.coilN <= 1.0)
        return m.coilN;
    if (!positive(m.Le_mH) || !positive(m.fLe) || !positive(m.KLe))
        return kHalfOrder;
    // The reactance K*wL^n*sin(n*pi/2) equals wL*Le at fLe. Above 1 rad/s it grows with n on
    // (0, 1], so bisection finds the one exponent when the reactance at n = 1 reaches wL*Le.
    const double wl = kTwoPi * m.fLe;
    const double target = wl * m.Le_mH * 1e-3;
    const auto reactance = [&](double n) {
        return m.KLe * std::pow(wl, n) * std::sin(n * std::numbers::pi / 2.0);
    };
    if (!(wl > 1) || !(reactance(1.0) >= target))
        return kHalfOrder;
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (reactance(mid) < target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

cd coilImpedance(const BoxModel &m, double w)
{
    if (!(w > 0))
        return 0.0;
    // The plain inductance keeps the arithmetic in mH that its curves were always computed with.
    if (coilKind(m) == coilmodel::Kind::Le)
        return positive(m.Le_mH) ? cd(0.0, w * m.Le_mH * 1e-3) : cd(0.0);
    return coilmodel::impedance(coilParams(m), w);
}

cd circuitCoilImpedance(const BoxModel &m, double w)
{
    const double n = m.numDrivers;
    const cd z = coilImpedance(m, w);
    return m.wiringMode == BoxModel::Series ? n * z : z / n;
}

cd closedBoxCoilFactor(const BoxModel &m, double f)
{
    if (!hasCoilInductance(m) || !(f > 0) || !(m.fc > 0) || !(m.qtc > 0) || !(m.Re > 0))
        return 1.0;
    // Electrical damping per unit moving mass, 1/s: BL^2/(Re*Mms), or ws/Qes for a driver
    // given by its Q factors.
    double k = 0;
    if (m.BL > 0 && m.mms_g > 0)
        k = m.BL * m.BL / (m.Re * m.mms_g * 1e-3);
    else if (m.fs > 0 && m.Qes > 0)
        k = kTwoPi * m.fs / m.Qes;
    if (!positive(k))
        return 1.0;
    const double w = kTwoPi * f;
    const double wc = kTwoPi * m.fc;
    const cd r = m.Re / (m.Re + coilImpedance(m, w));
    const cd z(wc / m.qtc, w - wc * wc / w);
    const cd h = r * z / (z + k * (r - 1.0));
    return std::isfinite(h.real()) && std::isfinite(h.imag()) ? h : cd(1.0);
}

double closedBoxCoilDb(const BoxModel &m, double f)
{
    if (!hasCoilInductance(m))
        return 0.0;
    const double a = std::abs(closedBoxCoilFactor(m, f));
    return a > 0 ? 20.0 * std::log10(a) : 0.0;
}

double closedBoxCoilDelayMs(const BoxModel &m, double f)
{
    if (!hasCoilInductance(m) || !(f > 0))
        return 0.0;
    // Central difference of the phase, tau = -d(phi)/d(omega).
    const double d = std::max(0.02, 0.002 * f);
    const double lo = f - d > 0 ? f - d : f;
    const cd up = closedBoxCoilFactor(m, f + d);
    const cd um = closedBoxCoilFactor(m, lo);
    return -std::arg(up * std::conj(um)) / (kTwoPi * (f + d - lo)) * 1000.0;
}

} // namespace pp
