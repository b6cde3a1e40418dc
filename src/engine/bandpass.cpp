#include "engine/bandpass.h"

#include "engine/boxmodel.h"
#include "engine/circuitarith.h"
#include "engine/drive.h"
#include "engine/ported.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool hasData(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass6 ? pp::hasBP6Data(m) : pp::hasBP4Data(m);
}

bool withinTolerance(double change, double value)
{
    return change <= (value < 1.0 ? 1e-4 : 1e-4 * value);
}

// One chamber at one frequency: its impedance and the share of the flow through it that leaves
// through its port.
struct ChamberAt
{
    cd z;
    cd share;
    double den = 1; // |Zport + jX|^2, 1 for a sealed chamber
};

// The compliance jX in parallel with the port Zp = R + jXp: with S = X + Xp,
// Z = (X^2*R + jX*(R^2 + Xp*S)) / (R^2 + S^2), and the port carries jX/(Zp + jX) of the flow.
ChamberAt parallelChamber(double x, double xp, double rp)
{
    const double s = x + xp;
    const double den = rp * rp + s * s;
    const double inv = 1.0 / den;
    return {cd(x * x * rp * inv, x * (rp * rp + xp * s) * inv), cd(x * s * inv, x * rp * inv), den};
}

} // namespace

namespace pp {

// The terms of one frequency: each chamber's compliance and port-mass reactances and the
// driver's mechanical and electrical impedances.
struct BandpassCircuit::Point
{
    double xRear = 0;
    double xpRear = 0;
    double xFront = 0;
    double xpFront = 0;
    cd zm;
    cd ze;
    double rrRear = 0; // Pa*s/m^3, radiation resistance of each port (radiationLoad only)
    double rrFront = 0;
};

BandpassCircuit::Chamber BandpassCircuit::chamber(double volumeL, double tuning, double lossQ,
                                                  int flare, double area)
{
    Chamber c;
    c.invCab = kRho0 * g_C * g_C / (volumeL * 1e-3);
    c.area = area;
    if (tuning > 0) {
        const double wb = kTwoPi * tuning;
        c.map = c.invCab / (wb * wb);
        c.rl = wb * c.map / std::max(0.1, lossQ);
        c.k = portLossK(flare);
        c.kOverA = c.k / area;
        c.tuned = true;
        c.ported = volumeL > 0;
    }
    return c;
}

BandpassCircuit::BandpassCircuit(const BoxModel &m)
    : BandpassCircuit(m, m.encType == BoxModel::Bandpass6)
{}

BandpassCircuit::BandpassCircuit(const BoxModel &m, bool rearPorted)
    : drv(m)
    , reOpen(m.Re)
    , sixth(m.encType == BoxModel::Bandpass6)
    , ok(hasData(m))
{
    // n ports of a chamber, each losing K*|v|/a, lose as one port of the total area n*a.
    const PortFields rp = rearPort(m);
    const PortFields fp = frontChamberPort(m);
    rear = chamber(m.volumeL, rearPorted ? m.fb : 0.0, rearPorted ? m.QL : 0.0, rp.flare,
                   totalPortArea(rp));
    front = chamber(m.volumeFront_L, m.fbFront, m.QLFront, fp.flare, totalPortArea(fp));
    sd2 = drv.sd * drv.sd;
    bl2 = drv.bl * drv.bl;
    sdBl = drv.sd * drv.bl;
    if (m.radiationLoad) {
        radiating = true;
        if (rear.tuned)
            rearVent = radiationload::ventPiston(m, rp);
        if (front.tuned)
            frontVent = radiationload::ventPiston(m, fp);
    }
}

BandpassCircuit::Point BandpassCircuit::point(double f) const
{
    const double w = kTwoPi * f;
    const double invW = 1.0 / w;
    Point p{-invW * rear.invCab, w * rear.map,    -invW * front.invCab,
            w * front.map,       drv.zm(w, invW), drv.ze(w)};
    if (radiating) {
        const cd r = rearVent.at(f);
        const cd fr = frontVent.at(f);
        p.xpRear += r.imag();
        p.rrRear = r.real();
        p.xpFront += fr.imag();
        p.rrFront = fr.real();
    }
    return p;
}

// One evaluation; false when the circuit is degenerate (every flow 0). The cone drives both
// chambers in series: the same volume velocity flows into one and out of the other.
bool BandpassCircuit::eval(const Point &p, double vr, double vf, BandpassCoreResult &r) const
{
    using namespace arith;
    double rlRear = rear.rl + rear.kOverA * std::abs(vr);
    double rlFront = front.rl + front.kOverA * std::abs(vf);
    if (radiating) {
        rlRear += p.rrRear;
        rlFront += p.rrFront;
    }
    const ChamberAt cr = rear.tuned ? parallelChamber(p.xRear, p.xpRear, rlRear)
                                    : ChamberAt{cd(0.0, p.xRear), cd(), 1.0};
    const ChamberAt cf = front.tuned ? parallelChamber(p.xFront, p.xpFront, rlFront)
                                     : ChamberAt{cd(0.0, p.xFront), cd(), 1.0};
    const cd zab = cr.z + cf.z;
    const cd zmech(p.zm.real() + sd2 * zab.real(), p.zm.imag() + sd2 * zab.imag());
    const cd ezm =
        drv.hasCoil() ? mul(p.ze, zmech) : cd(drv.re * zmech.real(), drv.re * zmech.imag());
    const cd dn(bl2 + ezm.real(), ezm.imag());
    const double ndn = norm(dn);
    if (ndn < 1e-200) // |dn| < 1e-100
        return false;
    const double nzm = norm(zmech);
    if (!(ndn < kNormMax) || !inWindow(cr.den) || !inWindow(cf.den) || !inWindow(nzm))
        return evalScaled(p, vr, vf, r);
    // Cone flow Sd*Bl/Dn, input impedance |Ze + Bl^2/Zmech| = |Dn|/|Zmech|.
    const double k = sdBl / ndn;
    r.coneU = cd(dn.real() * k, -dn.imag() * k);
    r.zin = std::sqrt(ndn / nzm);
    r.rearPortU = rear.ported ? mul(r.coneU, cr.share) : cd();
    r.frontPortU = front.ported ? mul(r.coneU, cf.share) : cd();
    if (!finite(r.coneU) || !finite(r.rearPortU) || !finite(r.frontPortU) || !(r.zin <= kNormMax))
        return evalScaled(p, vr, vf, r);
    return true;
}

// The same evaluation in the library's complex arithmetic, whose scaling keeps values far
// outside any loudspeaker's range from overflowing.
bool BandpassCircuit::evalScaled(const Point &p, double vr, double vf, BandpassCoreResult &r) const
{
    const auto side = [](const Chamber &c, double x, double xp, double v, double rrad, cd &zport) {
        const cd zbox(0.0, x);
        if (!c.tuned)
            return zbox;
        zport = cd(c.k * std::abs(v) / c.area + c.rl, xp);
        zport += rrad;
        return zbox * zport / (zbox + zport);
    };
    cd zpr;
    cd zpf;
    const cd zr = side(rear, p.xRear, p.xpRear, vr, radiating ? p.rrRear : 0.0, zpr);
    const cd zf = side(front, p.xFront, p.xpFront, vf, radiating ? p.rrFront : 0.0, zpf);
    const cd zmech = p.zm + sd2 * (zr + zf);
    const bool coil = drv.hasCoil();
    const cd dn = coil ? bl2 + p.ze * zmech : bl2 + drv.re * zmech;
    r = BandpassCoreResult();
    if (std::norm(dn) < 1e-200)
        return false;
    r.coneU = drv.sd * drv.bl / dn;
    r.zin = coil ? std::abs(p.ze + bl2 / zmech) : std::abs(drv.re + bl2 / zmech);
    if (rear.ported)
        r.rearPortU = r.coneU * zr / zpr;
    if (front.ported)
        r.frontPortU = r.coneU * zf / zpf;
    return true;
}

BandpassCoreResult BandpassCircuit::core(double f, double vRear, double vFront) const
{
    BandpassCoreResult r;
    if (!eval(point(f), vRear, vFront, r)) {
        r = BandpassCoreResult();
        r.zin = reOpen;
    }
    return r;
}

BandpassResult BandpassCircuit::solve(double f, double power) const
{
    BandpassResult out;
    if (!ok || !(f > 0)) {
        out.zin = reOpen;
        return out;
    }
    const Point p = point(f);
    const auto evaluate = [&](double vr, double vf) {
        BandpassCoreResult c;
        if (!eval(p, vr, vf, c)) {
            c = BandpassCoreResult();
            c.zin = reOpen;
        }
        return c;
    };

    // Self-consistent port velocities: each moves half-way to the velocity its own losses allow,
    // at the constant voltage that puts the power into the drivers' DC resistance. The losses
    // are reckoned on the RMS velocities; the peaks of the sine are reported.
    double vr = 0;
    double vf = 0;
    if (power > 0) {
        const double volts = drv.re > 0 && std::isfinite(drv.re) ? std::sqrt(power * drv.re) : 0.0;
        for (int i = 0; i < 24; ++i) {
            const BandpassCoreResult c = evaluate(vr, vf);
            const double uf = std::sqrt(arith::norm(c.frontPortU));
            const double nextF = vf + 0.5 * (volts * uf / front.area - vf);
            const double changeF = std::abs(nextF - vf);
            vf = nextF;
            bool done = withinTolerance(changeF, nextF);
            if (sixth) {
                const double ur = std::sqrt(arith::norm(c.rearPortU));
                const double nextR = vr + 0.5 * (volts * ur / rear.area - vr);
                done = withinTolerance(std::abs(nextR - vr), nextR) && done;
                vr = nextR;
            }
            if (done)
                break;
        }
    }
    const BandpassCoreResult c = evaluate(vr, vf);
    out.coneU = c.coneU;
    out.rearPortU = c.rearPortU;
    out.frontPortU = c.frontPortU;
    out.zin = c.zin;
    out.rearPortVelocity = kSinePeakFactor * vr;
    out.frontPortVelocity = kSinePeakFactor * vf;
    return out;
}

double BandpassCircuit::output(double f) const
{
    const BandpassResult r = solve(f, 0.0);
    const cd u = sixth ? r.frontPortU - r.rearPortU : r.frontPortU;
    return kTwoPi * f * std::sqrt(arith::norm(u));
}

BandpassCoreResult bandpassCore(const BoxModel &m, double f, bool rearPorted, double vRear,
                                double vFront)
{
    return BandpassCircuit(m, rearPorted).core(f, vRear, vFront);
}

BandpassResult bandpassSolve(const BoxModel &m, double f, double power)
{
    return BandpassCircuit(m).solve(f, power);
}

std::complex<double> bandpassOutputU(const BoxModel &m, const BandpassResult &r)
{
    return m.encType == BoxModel::Bandpass6 ? r.frontPortU - r.rearPortU : r.frontPortU;
}

double bandpassOutput(const BoxModel &m, double f)
{
    return BandpassCircuit(m).output(f);
}

double passbandRippleDb(const BoxModel &m, double fLow, double fHigh, double trim, int points)
{
    if (!(fLow > 0) || !(fHigh > fLow) || points < 2)
        return 0.0;
    const double span = std::log10(fHigh) - std::log10(fLow);
    const double a = std::log10(fLow) + trim * span;
    const double b = std::log10(fHigh) - trim * span;
    const BandpassCircuit circuit(m);
    double lo = 1e30;
    double hi = 0;
    for (int i = 0; i < points; ++i) {
        const double e = circuit.output(std::pow(10.0, a + (b - a) * i / (points - 1)));
        if (e > 0) {
            lo = std::min(lo, e);
            hi = std::max(hi, e);
        }
    }
    return hi > 0 ? 20.0 * std::log10(hi / lo) : 0.0;
}

} // namespace pp
