#include "engine/ported.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/circuitarith.h"
#include "engine/drive.h"
#include "engine/drivercircuit.h"
#include "engine/passiveradiator.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

namespace pp {

double portLossK(int flare)
{
    switch (flare) {
    case BoxModel::OneEndFlared:
        return 0.36;
    case BoxModel::BothEndsFlared:
        return 0.12;
    default:
        return 0.6;
    }
}

// The terms of one frequency: the box compliance's reactance, the port's mass reactance and
// the driver's mechanical and electrical impedances.
struct PortedCircuit::Point
{
    double xbox = 0;  // Pa*s/m^3, -1/(w*Cab)
    double xport = 0; // Pa*s/m^3, w*Map
    cd zm;            // N*s/m
    cd ze;            // ohm
    double rrad = 0;  // Pa*s/m^3, the port's radiation resistance (radiationLoad only)
};

PortedCircuit::PortedCircuit(const BoxModel &m)
    : drv(m)
    , reOpen(m.Re)
    , ok(hasPortedData(m))
{
    if (!ok)
        return;
    sd2 = drv.sd * drv.sd;
    bl2 = drv.bl * drv.bl;
    sdBl = drv.sd * drv.bl;
    invCab = kRho0 * g_C * g_C / (m.volumeL * 1e-3);
    const double wb = kTwoPi * m.fb;
    map = invCab / (wb * wb);
    rap = wb * map / m.QL;
    // n ports in parallel, each with its own velocity-dependent loss K*|v|/a, lose as one port of
    // the total area n*a at the same total volume velocity.
    na = totalPortArea(rearPort(m));
    kOverA = portLossK(m.portFlare) / na;
    if (m.radiationLoad) {
        radiating = true;
        conePiston = radiationload::conePiston(m);
        ventPiston = radiationload::ventPiston(m, rearPort(m));
    }
}

PortedCircuit::Point PortedCircuit::point(double f) const
{
    const double w = kTwoPi * f;
    const double invW = 1.0 / w;
    Point p{-invW * invCab, w * map, drv.zm(w, invW), drv.ze(w)};
    if (radiating) {
        p.zm += conePiston.at(f);
        const cd vent = ventPiston.at(f);
        p.xport += vent.imag();
        p.rrad = vent.real();
    }
    return p;
}

// One circuit evaluation at port velocity v (m/s); false when the circuit is degenerate. The box
// compliance jX in parallel with the port Zp = R + jXp is Zab = jX*Zp/(Zp + jX); with
// S = X + Xp that is (X^2*R + jX*(R^2 + Xp*S)) / (R^2 + S^2), and of the cone's flow the part
// jX/(Zp + jX) leaves through the port.
bool PortedCircuit::eval(const Point &p, double v, PortedResult &r) const
{
    using namespace arith;
    double rp = rap + kOverA * std::abs(v);
    if (radiating)
        rp += p.rrad;
    const double x = p.xbox;
    const double s = x + p.xport;
    const double den = rp * rp + s * s;
    const double inv = 1.0 / den;
    const cd zab(x * x * rp * inv, x * (rp * rp + p.xport * s) * inv);
    const cd zmech(p.zm.real() + sd2 * zab.real(), p.zm.imag() + sd2 * zab.imag());
    const cd ezm =
        drv.hasCoil() ? mul(p.ze, zmech) : cd(drv.re * zmech.real(), drv.re * zmech.imag());
    const cd dn(bl2 + ezm.real(), ezm.imag());
    const double ndn = norm(dn);
    if (ndn < 1e-200) // |dn| < 1e-100
        return false;
    const double nzm = norm(zmech);
    if (!(ndn < kNormMax) || !inWindow(den) || !inWindow(nzm))
        return evalScaled(p, v, r);
    // Cone flow Sd*Bl/Dn; port flow its share jX/(Zp + jX); input impedance
    // |Ze + Bl^2/Zmech| = |Dn|/|Zmech|.
    const double k = sdBl / ndn;
    r.coneU = cd(dn.real() * k, -dn.imag() * k);
    r.portU = mul(r.coneU, cd(x * s * inv, x * rp * inv));
    r.zin = std::sqrt(ndn / nzm);
    if (!finite(r.coneU) || !finite(r.portU) || !(r.zin <= kNormMax))
        return evalScaled(p, v, r);
    return true;
}

// The same evaluation in the library's complex arithmetic, whose scaling keeps values far
// outside any loudspeaker's range from overflowing.
bool PortedCircuit::evalScaled(const Point &p, double v, PortedResult &r) const
{
    const cd zbox(0.0, p.xbox);
    cd zport(rap + kOverA * std::abs(v), p.xport);
    if (radiating)
        zport += p.rrad;
    const cd zab = zbox * zport / (zbox + zport);
    const cd zmech = p.zm + sd2 * zab;
    const bool coil = drv.hasCoil();
    const cd dn = coil ? bl2 + p.ze * zmech : bl2 + drv.re * zmech;
    if (std::norm(dn) < 1e-200)
        return false;
    r.coneU = drv.sd * drv.bl / dn;
    r.portU = zab * r.coneU / zport;
    r.zin = coil ? std::abs(p.ze + bl2 / zmech) : std::abs(drv.re + bl2 / zmech);
    return true;
}

PortedResult PortedCircuit::none() const
{
    PortedResult r;
    r.zin = reOpen;
    return r;
}

PortedResult PortedCircuit::solve(double f, double power) const
{
    if (!ok || !(f > 0))
        return none();
    const Point p = point(f);
    PortedResult r;
    double v = 0;
    if (power > 0) {
        // Port losses grow with the air velocity, which in turn depends on the losses: iterate
        // to the self-consistent velocity, half a step at a time to stay stable. The drive is
        // the constant voltage that puts the power into the drivers' DC resistance; the loss
        // K*|v|/a is reckoned on the RMS velocity of the air.
        const double volts = drv.re > 0 && std::isfinite(drv.re) ? std::sqrt(power * drv.re) : 0.0;
        for (int i = 0; i < 24; ++i) {
            double target = 0;
            if (eval(p, v, r))
                target = volts * std::sqrt(arith::norm(r.portU)) / na;
            const double next = v + 0.5 * (target - v);
            const double change = std::abs(next - v);
            v = next;
            if (change <= (next < 1.0 ? 1e-4 : 1e-4 * next))
                break;
        }
    }
    if (!eval(p, v, r))
        return none();
    r.portVelocity = kSinePeakFactor * v;
    return r;
}

double PortedCircuit::splRaw(double f, double power) const
{
    const PortedResult r = solve(f, power);
    return kTwoPi * f * std::sqrt(arith::norm(r.coneU - r.portU));
}

PortedResult portedSolve(const BoxModel &m, double f, double power)
{
    return PortedCircuit(m).solve(f, power);
}

double portedSplRaw(const BoxModel &m, double f, double power)
{
    return PortedCircuit(m).splRaw(f, power);
}

} // namespace pp

static bool isBandpass(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
}

static bool hasBandpassData(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass6 ? pp::hasBP6Data(m) : pp::hasBP4Data(m);
}

SplContext makeSplContext(const BoxModel &m)
{
    SplContext ctx;
    const bool hasCircuit = m.encType == BoxModel::Vented ? pp::hasPortedData(m)
                            : m.encType == BoxModel::PassiveRadiator
                                ? pp::hasRadiatorData(m)
                                : isBandpass(m) && hasBandpassData(m);
    if (hasCircuit)
        ctx.volts = pp::driveVoltage(m, 1.0);
    return ctx;
}

double splSmallSignalDb(const BoxModel &m, const SplContext &ctx, double f)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!(f > 0))
        return nan;
    // Vented and bandpass: the pressure in the model's space of the circuit's radiated volume
    // velocity at the 1 W drive voltage.
    if (m.encType == BoxModel::Vented) {
        if (!pp::hasPortedData(m) || !(ctx.volts > 0))
            return nan;
        return pp::spaceSplDb(m, pp::portedSplRaw(m, f, 0.0), ctx.volts);
    }
    if (m.encType == BoxModel::PassiveRadiator) {
        if (!pp::hasRadiatorData(m) || !(ctx.volts > 0))
            return nan;
        return pp::spaceSplDb(m, pp::radiatorSplRaw(m, f), ctx.volts);
    }
    if (isBandpass(m)) {
        if (!hasBandpassData(m) || !(ctx.volts > 0))
            return nan;
        return pp::spaceSplDb(m, pp::bandpassOutput(m, f), ctx.volts);
    }
    // Sealed and infinite baffle: second-order high-pass around fc with Q qtc; without
    // sensitivity data its level is relative to the pass band (splRef 0).
    if (!(m.fc > 0) || !(m.qtc > 0) || (!(m.splRef > 0) && hasSensitivityData(m)))
        return nan;
    if (radiationload::loadsClosedCone(m)) {
        const double a = std::abs(radiationload::closedResponse(m, f));
        return a > 0 ? pp::closedReferenceDb(m) + 20.0 * std::log10(a) : nan;
    }
    const double x = f / m.fc;
    const double h = x * x;
    const double d = (1.0 - h) * (1.0 - h) + (x / m.qtc) * (x / m.qtc);
    if (!(d > 0))
        return nan;
    const double level = pp::closedReferenceDb(m) + 10.0 * std::log10(h * h / d);
    return pp::hasCoilInductance(m) ? level + pp::closedBoxCoilDb(m, f) : level;
}
