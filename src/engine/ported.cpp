#include "engine/ported.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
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

// The vented box as seen from the cone: the box compliance in parallel with the port's mass
// and losses. Everything that does not depend on the port velocity is formed once.
struct VentedCircuit
{
    pp::DriverCircuit drv;
    double w = 0;
    cd zbox;
    double rap = 0;  // box and port losses lumped in series with the port, Pa*s/m^3
    double xmap = 0; // port mass reactance, Pa*s/m^3
    double kOverA = 0;

    VentedCircuit(const BoxModel &m, double f)
        : drv(m, f)
        , w(kTwoPi * f)
    {
        const double cab = m.volumeL * 1e-3 / (pp::kRho0 * pp::g_C * pp::g_C);
        zbox = cd(0.0, -1.0 / (w * cab));
        const double wb = kTwoPi * m.fb;
        const double map = 1.0 / (wb * wb * cab);
        rap = wb * map / m.QL;
        xmap = w * map;
        // n ports in parallel, each with its own velocity-dependent loss K*|v|/a, lose as one
        // port of the total area n*a at the same total volume velocity.
        kOverA = pp::portLossK(pp::rearPort(m).flare) / pp::totalPortArea(pp::rearPort(m));
    }

    // One circuit evaluation at port velocity v (m/s); false when the circuit is degenerate.
    bool eval(double v, PortedResult &r) const
    {
        const cd zport(rap + kOverA * std::abs(v), xmap);
        const cd zab = zbox * zport / (zbox + zport);
        const cd zmech = drv.zm + drv.sd * drv.sd * zab;
        const cd dn = drv.motorDenominator(zmech);
        if (std::norm(dn) < 1e-200) // |dn| < 1e-100 without a hypot
            return false;
        r.coneU = drv.sd * drv.bl / dn;
        r.portU = zab * r.coneU / zport;
        r.zin = drv.inputImpedance(zmech);
        return true;
    }
};

PortedResult noPortedResult(const BoxModel &m)
{
    PortedResult r;
    r.zin = m.Re;
    return r;
}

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

PortedResult portedSolve(const BoxModel &m, double f, double power)
{
    if (!hasPortedData(m) || !(f > 0))
        return noPortedResult(m);

    const VentedCircuit c(m, f);
    PortedResult r;
    double v = 0;
    if (power > 0) {
        // Port losses grow with the air velocity, which in turn depends on the losses: iterate
        // to the self-consistent velocity, half a step at a time to stay stable. The drive is
        // the constant voltage that puts the power into the drivers' DC resistance.
        const double na = totalPortArea(rearPort(m));
        const double volts = driveVoltage(m, power);
        for (int i = 0; i < 24; ++i) {
            double target = 0;
            if (c.eval(v, r))
                target = volts * std::abs(r.portU) / na;
            const double next = v + 0.5 * (target - v);
            const double change = std::abs(next - v);
            v = next;
            if (change <= (next < 1.0 ? 1e-4 : 1e-4 * next))
                break;
        }
    }
    if (!c.eval(v, r))
        return noPortedResult(m);
    r.portVelocity = v;
    return r;
}

double portedSplRaw(const BoxModel &m, double f, double power)
{
    const PortedResult r = portedSolve(m, f, power);
    return kTwoPi * f * std::abs(r.coneU - r.portU);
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
    // Vented and bandpass: the half-space pressure of the circuit's radiated volume velocity
    // at the 1 W drive voltage.
    if (m.encType == BoxModel::Vented) {
        if (!pp::hasPortedData(m) || !(ctx.volts > 0))
            return nan;
        return pp::halfSpaceSplDb(pp::portedSplRaw(m, f, 0.0), ctx.volts);
    }
    if (m.encType == BoxModel::PassiveRadiator) {
        if (!pp::hasRadiatorData(m) || !(ctx.volts > 0))
            return nan;
        return pp::halfSpaceSplDb(pp::radiatorSplRaw(m, f), ctx.volts);
    }
    if (isBandpass(m)) {
        if (!hasBandpassData(m) || !(ctx.volts > 0))
            return nan;
        return pp::halfSpaceSplDb(pp::bandpassOutput(m, f), ctx.volts);
    }
    // Sealed and infinite baffle: second-order high-pass around fc with Q qtc.
    if (!(m.fc > 0) || !(m.qtc > 0) || !(m.splRef > 0))
        return nan;
    const double x = f / m.fc;
    const double h = x * x;
    const double d = (1.0 - h) * (1.0 - h) + (x / m.qtc) * (x / m.qtc);
    if (!(d > 0))
        return nan;
    const double level = m.splRef + 10.0 * std::log10(h * h / d);
    return pp::hasCoilInductance(m) ? level + pp::closedBoxCoilDb(m, f) : level;
}
