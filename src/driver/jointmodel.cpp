#include "driver/jointmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jointmodel {

namespace {

using cd = std::complex<double>;
using coilmodel::Kind;

constexpr double kPi = std::numbers::pi;
constexpr double kLn10 = std::numbers::ln10;
// Imaginary part of log10(j): the creep's loss angle per unit of λ.
constexpr double kCreepAngle = kPi / (2.0 * kLn10);

bool hasSemi(Kind k)
{
    return k == Kind::Semi || k == Kind::LR2Semi;
}
bool hasLe(Kind k)
{
    return k == Kind::Le || k == Kind::LR2;
}
bool hasShunt(Kind k)
{
    return k == Kind::LR2 || k == Kind::LR2Semi;
}

// log10(jω/ωr) of the creep model.
cd creepLog(double lnw, double lnWr)
{
    return {(lnw - lnWr) / kLn10, kCreepAngle};
}

// The suspension's stiffness term 1/(jω·Cms(ω)), N·s/m.
cd suspension(const Driver &d, double w, double lnw, double lnWr)
{
    const cd plain(0.0, -1.0 / (w * d.Cms));
    return d.creep == 0 ? plain : plain / (1.0 - d.creep * creepLog(lnw, lnWr));
}

double lnWrOf(const Driver &d)
{
    return -0.5 * std::log(d.Mms * d.Cms);
}

} // namespace

Precomputed::Precomputed(const Driver &d)
    : cosN(std::cos(d.coil.n * kPi / 2.0))
    , sinN(std::sin(d.coil.n * kPi / 2.0))
    , lnWr(lnWrOf(d))
{}

cd mechanicalImpedance(const Driver &d, const Load &load, double w)
{
    return d.Rms + cd(0.0, w * (d.Mms + load.addedMass)) +
           suspension(d, w, std::log(w), lnWrOf(d)) + cd(0.0, -load.boxStiffness / w);
}

cd impedance(const Driver &d, const Load &load, double w)
{
    return d.Re + coilmodel::impedance(d.coil, w) + d.Bl * d.Bl / mechanicalImpedance(d, load, w);
}

Layout layout(Kind coil, bool creep, bool blFree)
{
    Layout l;
    l.coil = coil;
    l.creep = creep;
    l.blFree = blFree;
    int i = 0;
    l.iRe = i++;
    if (hasLe(coil))
        l.iLe = i++;
    if (hasSemi(coil)) {
        l.iK = i++;
        l.iN = i++;
    }
    if (hasShunt(coil)) {
        l.iL2 = i++;
        l.iR2 = i++;
    }
    if (blFree)
        l.iBl = i++;
    l.iMms = i++;
    l.iCms = i++;
    l.iRms = i++;
    if (creep)
        l.iCreep = i++;
    l.count = i;
    return l;
}

Eigen::VectorXd pack(const Driver &d, const Layout &l)
{
    Eigen::VectorXd x(l.count);
    const auto put = [&x](int i, double v) {
        if (i >= 0)
            x[i] = v;
    };
    put(l.iRe, std::log(d.Re));
    put(l.iLe, std::log(d.coil.Le));
    put(l.iK, std::log(d.coil.K));
    put(l.iN, d.coil.n);
    put(l.iL2, std::log(d.coil.L2));
    put(l.iR2, std::log(d.coil.R2));
    put(l.iBl, std::log(d.Bl));
    put(l.iMms, std::log(d.Mms));
    put(l.iCms, std::log(d.Cms));
    put(l.iRms, std::log(d.Rms));
    put(l.iCreep, d.creep);
    return x;
}

Driver unpack(const Eigen::VectorXd &x, const Layout &l, const Driver &base)
{
    Driver d = base;
    const auto exp = [&x](int i, double fallback) { return i >= 0 ? std::exp(x[i]) : fallback; };
    d.Re = exp(l.iRe, base.Re);
    d.coil.kind = l.coil;
    d.coil.Le = hasLe(l.coil) ? exp(l.iLe, base.coil.Le) : 0.0;
    d.coil.K = hasSemi(l.coil) ? exp(l.iK, base.coil.K) : 0.0;
    d.coil.n = l.iN >= 0 ? x[l.iN] : (hasSemi(l.coil) ? base.coil.n : 1.0);
    d.coil.L2 = hasShunt(l.coil) ? exp(l.iL2, base.coil.L2) : 0.0;
    d.coil.R2 = hasShunt(l.coil) ? exp(l.iR2, base.coil.R2) : 0.0;
    d.Bl = exp(l.iBl, base.Bl);
    d.Mms = exp(l.iMms, base.Mms);
    d.Cms = exp(l.iCms, base.Cms);
    d.Rms = exp(l.iRms, base.Rms);
    d.creep = l.iCreep >= 0 ? x[l.iCreep] : 0.0;
    return d;
}

void bounds(const Layout &l, Eigen::VectorXd &lower, Eigen::VectorXd &upper)
{
    lower = Eigen::VectorXd::Constant(l.count, -HUGE_VAL);
    upper = Eigen::VectorXd::Constant(l.count, HUGE_VAL);
    const auto set = [&](int i, double lo, double hi) {
        if (i >= 0) {
            lower[i] = lo;
            upper[i] = hi;
        }
    };
    set(l.iN, 0.05, 1.0);
    set(l.iCreep, 0.0, 0.5);
    // 1 µH to 0.2 H and 10 mΩ to 1 kΩ: outside, the shunted inductance is a plain inductance
    // or nothing, and the fit would only wander along a flat valley.
    set(l.iL2, std::log(1e-6), std::log(0.2));
    set(l.iR2, std::log(0.01), std::log(1000.0));
}

// dZ/dθ for θ = ln Re, ln Le, ln K, n, ln L2, ln R2: Re, jωLe, Zsemi, Zsemi·ln(jω),
// Z2·R2/(R2 + jωL2) and Z2·jωL2/(R2 + jωL2) with Z2 = jωL2 ∥ R2. Through the motional branch
// Zmot = Bl²/Zm: dZ/d ln Bl = 2·Zmot and dZ/dθ = −Zmot/Zm · dZm/dθ for the mechanical terms.
cd evaluate(const Driver &d, const Layout &l, const Precomputed &pre, const Load &load, double w,
            double lnw, cd *dz)
{
    cd z = d.Re;
    dz[l.iRe] = d.Re;
    if (l.iLe >= 0) {
        const cd zl(0.0, w * d.coil.Le);
        z += zl;
        dz[l.iLe] = zl;
    }
    if (l.iK >= 0) {
        const double mag = d.coil.K * std::exp(d.coil.n * lnw);
        const cd zs(mag * pre.cosN, mag * pre.sinN);
        z += zs;
        dz[l.iK] = zs;
        dz[l.iN] = zs * cd(lnw, kPi / 2.0);
    }
    if (l.iL2 >= 0) {
        const cd zl2(0.0, w * d.coil.L2);
        const cd den = d.coil.R2 + zl2;
        const cd z2 = zl2 * d.coil.R2 / den;
        z += z2;
        dz[l.iL2] = z2 * d.coil.R2 / den;
        dz[l.iR2] = z2 * zl2 / den;
    }

    const cd plain(0.0, -1.0 / (w * d.Cms));
    cd s = plain;
    cd dsLnM = 0.0, dsLnC = -plain, dsCreep = 0.0;
    if (l.iCreep >= 0) {
        // ωr moves with Mms and Cms: d log10(jω/ωr)/d ln Mms = d/d ln Cms = 1/(2·ln 10).
        const cd lg = creepLog(lnw, pre.lnWr);
        const cd den = 1.0 - d.creep * lg;
        s = plain / den;
        const cd shift = s * d.creep / (2.0 * kLn10) / den;
        dsLnM = shift;
        dsLnC = -s + shift;
        dsCreep = s * lg / den;
    }
    const cd jwm(0.0, w * d.Mms);
    const cd zm = d.Rms + jwm + cd(0.0, w * load.addedMass) + s + cd(0.0, -load.boxStiffness / w);
    const cd zmot = d.Bl * d.Bl / zm;
    const cd q = -zmot / zm;
    z += zmot;
    if (l.iBl >= 0)
        dz[l.iBl] = 2.0 * zmot;
    dz[l.iMms] = q * (jwm + dsLnM);
    dz[l.iCms] = q * dsLnC;
    dz[l.iRms] = q * d.Rms;
    if (l.iCreep >= 0)
        dz[l.iCreep] = q * dsCreep;
    return z;
}

} // namespace jointmodel
