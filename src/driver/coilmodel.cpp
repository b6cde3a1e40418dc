/*
 * Adds up a coil's impedance from series terms, each of which drops to zero when one of its values
 * is missing, so a partly filled set still gives the remaining terms.
 */
#include "driver/coilmodel.h"

#include <cmath>
#include <numbers>

namespace coilmodel {

namespace {

bool usable(double v) { return std::isfinite(v) && v > 0; }

// K·(j·ω)^n = K·ω^n·(cos(nπ/2) + j·sin(nπ/2)): a resistive part that grows with frequency
// beside the reactance.
std::complex<double> semi(double K, double n, double w)
{
    if (!usable(K) || !usable(n) || !usable(w))
        return {};
    const double mag = K * std::pow(w, n);
    const double angle = n * std::numbers::pi / 2.0;
    return {mag * std::cos(angle), mag * std::sin(angle)};
}

// j·ω·L2 ∥ R2 = j·ω·L2·R2 / (R2 + j·ω·L2).
std::complex<double> shunted(double L2, double R2, double w)
{
    if (!usable(L2) || !usable(R2) || !usable(w))
        return {};
    // With w·L2 = R2 = 4 ohm this gives 2 + 2j.
    const std::complex<double> zl(0.0, w * L2);
    return zl * R2 / (R2 + zl);
}

std::complex<double> plain(double Le, double w)
{
    // Unlike the other terms, this one accepts zero or negative w.
    return usable(Le) && std::isfinite(w) ? std::complex<double>(0.0, w * Le)
                                          : std::complex<double>();
}

} // namespace

std::complex<double> impedance(const Params &p, double w)
{
    switch (p.kind) {
    case Kind::Le:
        return plain(p.Le, w);
    case Kind::Semi:
        return semi(p.K, p.n, w);
    case Kind::LR2:
        return plain(p.Le, w) + shunted(p.L2, p.R2, w);
    case Kind::LR2Semi:
        return semi(p.K, p.n, w) + shunted(p.L2, p.R2, w);
    }
    // Reached when kind holds a number outside the enum.
    return {};
}

// A kind added after LR2Semi must become the bound here.
bool isKnownKind(int value) { return value >= 0 && value <= int(Kind::LR2Semi); }

} // namespace coilmodel
