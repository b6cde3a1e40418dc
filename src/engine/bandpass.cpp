#include "engine/bandpass.h"

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/drivercircuit.h"
#include "engine/ported.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One chamber: its compliance, and when tuned, its port (mass, tuning losses and the
// velocity-dependent loss) in parallel with it. `area` is the total area of the chamber's
// ports: n ports, each losing K*|v|/a, lose as one port of area n*a.
struct Chamber
{
    cd zbox;
    cd zport;
    cd z;
    bool ported = false;
};

Chamber chamber(double volumeL, double tuning, double lossQ, int flare, double area, double w,
                double v)
{
    Chamber c;
    const double cab = volumeL * 1e-3 / (pp::kRho0 * pp::g_C * pp::g_C);
    c.zbox = cd(0.0, -1.0 / (w * cab));
    c.z = c.zbox;
    if (tuning > 0) {
        const double wb = kTwoPi * tuning;
        const double map = 1.0 / (wb * wb * cab);
        const double ql = std::max(0.1, lossQ);
        c.zport = cd(pp::portLossK(flare) * std::abs(v) / area + wb * map / ql, w * map);
        c.z = c.zbox * c.zport / (c.zbox + c.zport);
        c.ported = volumeL > 0;
    }
    return c;
}

bool hasData(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass6 ? pp::hasBP6Data(m) : pp::hasBP4Data(m);
}

bool withinTolerance(double change, double value)
{
    return change <= (value < 1.0 ? 1e-4 : 1e-4 * value);
}

} // namespace

namespace pp {

BandpassCoreResult bandpassCore(const BoxModel &m, double f, bool rearPorted, double vRear,
                                double vFront)
{
    const double w = kTwoPi * f;
    const PortFields rp = rearPort(m);
    const PortFields fp = frontChamberPort(m);
    const Chamber rear = chamber(m.volumeL, rearPorted ? m.fb : 0.0, rearPorted ? m.QL : 0.0,
                                 rp.flare, totalPortArea(rp), w, vRear);
    const Chamber front =
        chamber(m.volumeFront_L, m.fbFront, m.QLFront, fp.flare, totalPortArea(fp), w, vFront);

    // The cone drives both chambers in series: the same volume velocity flows into one and
    // out of the other.
    const DriverCircuit drv(m, f);
    const cd zmech = drv.zm + drv.sd * drv.sd * (rear.z + front.z);
    const cd dn = drv.motorDenominator(zmech);
    BandpassCoreResult r;
    if (std::norm(dn) < 1e-200) { // |dn| < 1e-100 without a hypot
        r.zin = m.Re;
        return r;
    }
    r.coneU = drv.sd * drv.bl / dn;
    r.zin = drv.inputImpedance(zmech);
    if (rear.ported)
        r.rearPortU = r.coneU * rear.z / rear.zport;
    if (front.ported)
        r.frontPortU = r.coneU * front.z / front.zport;
    return r;
}

BandpassResult bandpassSolve(const BoxModel &m, double f, double power)
{
    BandpassResult out;
    if (!hasData(m) || !(f > 0)) {
        out.zin = m.Re;
        return out;
    }
    const bool sixth = m.encType == BoxModel::Bandpass6;
    const PortFields rp = rearPort(m);
    const PortFields fp = frontChamberPort(m);
    const double rearNA = totalPortArea(rp);
    const double frontNA = totalPortArea(fp);

    // Self-consistent port velocities: each moves half-way to the velocity its own losses allow,
    // at the constant voltage that puts the power into the drivers' DC resistance.
    double vr = 0;
    double vf = 0;
    if (power > 0) {
        const double volts = driveVoltage(m, power);
        for (int i = 0; i < 24; ++i) {
            const BandpassCoreResult c = bandpassCore(m, f, sixth, vr, vf);
            const double nextF = vf + 0.5 * (volts * std::abs(c.frontPortU) / frontNA - vf);
            const double changeF = std::abs(nextF - vf);
            vf = nextF;
            bool done = withinTolerance(changeF, nextF);
            if (sixth) {
                const double nextR = vr + 0.5 * (volts * std::abs(c.rearPortU) / rearNA - vr);
                done = withinTolerance(std::abs(nextR - vr), nextR) && done;
                vr = nextR;
            }
            if (done)
                break;
        }
    }
    const BandpassCoreResult c = bandpassCore(m, f, sixth, vr, vf);
    out.coneU = c.coneU;
    out.rearPortU = c.rearPortU;
    out.frontPortU = c.frontPortU;
    out.zin = c.zin;
    out.rearPortVelocity = vr;
    out.frontPortVelocity = vf;
    return out;
}

std::complex<double> bandpassOutputU(const BoxModel &m, const BandpassResult &r)
{
    return m.encType == BoxModel::Bandpass6 ? r.frontPortU - r.rearPortU : r.frontPortU;
}

double bandpassOutput(const BoxModel &m, double f)
{
    return kTwoPi * f * std::abs(bandpassOutputU(m, bandpassSolve(m, f, 0.0)));
}

double passbandRippleDb(const BoxModel &m, double fLow, double fHigh, double trim, int points)
{
    if (!(fLow > 0) || !(fHigh > fLow) || points < 2)
        return 0.0;
    const double span = std::log10(fHigh) - std::log10(fLow);
    const double a = std::log10(fLow) + trim * span;
    const double b = std::log10(fHigh) - trim * span;
    double lo = 1e30;
    double hi = 0;
    for (int i = 0; i < points; ++i) {
        const double e = bandpassOutput(m, std::pow(10.0, a + (b - a) * i / (points - 1)));
        if (e > 0) {
            lo = std::min(lo, e);
            hi = std::max(hi, e);
        }
    }
    return hi > 0 ? 20.0 * std::log10(hi / lo) : 0.0;
}

} // namespace pp
