/*
 * Turns resonance shifts into mass estimates without the impedance model. The resonances are first
 * converted to logarithms, free air in front and the masses after it in list order. One function
 * computes the estimates from that vector; it runs once for the values and twice per resonance,
 * nudged up and down, for their uncertainties.
 */
#include "driver/jointmasscheck.h"

#include <cmath>
#include <vector>

namespace jointmasscheck {

namespace {

// The implied Mms (g) of every mass and the mass (g) each implies by the others' mean Mms, as
// functions of u = ln of the free-air and the masses' resonances.
struct Implied
{
    std::vector<double> mms, mass;
};

Implied implied(const std::vector<double> &u, const QList<Mass> &masses)
{
    const std::size_t n = masses.size();
    Implied out{std::vector<double>(n), std::vector<double>(n, std::nan(""))};
    std::vector<double> shift(n);
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Entry 0 is free air, so mass k sits at k + 1. 50 Hz falling to 40 Hz gives 1.5625 − 1 =
        // 0.5625, and 9 g added then implies 16 g.
        shift[k] = std::exp(2.0 * (u[0] - u[k + 1])) - 1.0;
        out.mms[k] = masses[k].addedMass_g / shift[k];
        sum += out.mms[k];
    }
    // Leaving out the curve's own Mms keeps its mass from confirming itself; a single mass has no
    // others and stays NaN.
    for (std::size_t k = 0; n >= 2 && k < n; ++k)
        out.mass[k] = (sum - out.mms[k]) / double(n - 1) * shift[k];
    return out;
}

} // namespace

QList<jointfit::MassCheck> check(const Resonance &freeAir, const QList<Mass> &masses)
{
    const std::size_t n = masses.size();
    std::vector<double> u{std::log(freeAir.hz)}, sigma{freeAir.sigmaHz / freeAir.hz};
    for (const Mass &m : masses) {
        u.push_back(std::log(m.own.hz));
        // The standard deviation of ln f is σ/f.
        sigma.push_back(m.own.sigmaHz / m.own.hz);
    }
    const Implied value = implied(u, masses);
    // σ² = Σᵢ (∂y/∂uᵢ · σᵢ)², the derivatives by central differences.
    std::vector<double> varMms(n, 0.0), varMass(n, 0.0);
    for (std::size_t i = 0; i < u.size(); ++i) {
        constexpr double h = 1e-6;
        std::vector<double> up = u, down = u;
        up[i] += h;
        down[i] -= h;
        const Implied a = implied(up, masses), b = implied(down, masses);
        // A NaN sigma on one resonance makes every uncertainty NaN, since even a zero derivative
        // times NaN is NaN; the values are unaffected.
        for (std::size_t k = 0; k < n; ++k) {
            const double dMms = (a.mms[k] - b.mms[k]) / (2 * h) * sigma[i];
            const double dMass = (a.mass[k] - b.mass[k]) / (2 * h) * sigma[i];
            varMms[k] += dMms * dMms;
            varMass[k] += dMass * dMass;
        }
    }
    QList<jointfit::MassCheck> out;
    for (std::size_t k = 0; k < n; ++k) {
        jointfit::MassCheck m;
        m.name = masses[k].name;
        m.addedMass_g = masses[k].addedMass_g;
        m.resonanceHz = masses[k].own.hz;
        m.impliedMms_g = value.mms[k];
        m.impliedMmsSigma_g = std::sqrt(varMms[k]);
        m.impliedMass_g = value.mass[k];
        m.impliedMassSigma_g = n >= 2 ? std::sqrt(varMass[k]) : std::nan("");
        out.append(m);
    }
    return out;
}

} // namespace jointmasscheck
