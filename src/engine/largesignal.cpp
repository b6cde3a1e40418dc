#include "engine/largesignal.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/ported.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Second-order high-pass section s^2 / (s^2 + s/Q + 1).
cd hpSection(cd s, double q)
{
    const cd s2 = s * s;
    return s2 / (s2 + s / q + 1.0);
}

// Mechanical side of one driver in a sealed box or on an infinite baffle, built from the system
// resonance: the box stiffness raises the mechanical Q with the resonance.
struct ClosedBoxMotion
{
    double rm = 0; // N*s/m
    double xm = 0; // N*s/m
};

ClosedBoxMotion closedBoxMotion(const BoxModel &m, double w)
{
    const double wc = kTwoPi * m.fc;
    const double qm =
        m.encType == BoxModel::InfiniteBaffle ? m.Qms : m.Qms * std::sqrt(m.alpha + 1.0);
    const double mass = m.mms_g * 0.001;
    return {wc * mass / qm, w * mass - wc * wc * mass / w};
}

bool isBandpass(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
}

constexpr double kMinPower = 1e-4;   // W
constexpr double kMaxPower = 20000.; // W

// Largest power in [1e-4, 20000] W at which `ok` still holds, assuming it holds below some
// power and fails above: the whole range, nothing, or 20 rounds of geometric bisection.
template <typename Ok> double largestPower(Ok ok)
{
    if (ok(kMaxPower))
        return kMaxPower;
    if (!ok(kMinPower))
        return 0.0;
    double lo = kMinPower;
    double hi = kMaxPower;
    for (int i = 0; i < 20; ++i) {
        const double mid = std::sqrt(lo * hi);
        (ok(mid) ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

// Power limit set by the port air velocity, or a negative value when no port limits it.
double portVelocityPowerLimit(const BoxModel &m, double f)
{
    if (m.encType == BoxModel::Vented) {
        const pp::PortFields p = pp::rearPort(m);
        if (!pp::hasPortedData(m) || !(m.Re > 0) ||
            !(pp::portArea(p.shape, p.width_mm, p.height_mm) > 0))
            return -1.0;
        const double limit = portVelocityLimit(p.flare);
        return largestPower(
            [&](double w) { return pp::portedSolve(m, f, w).portVelocity <= limit; });
    }
    if (!isBandpass(m))
        return -1.0;
    double pv = -1.0;
    if (pp::hasBandpassPortVelocityData(m, true)) {
        const double limit = portVelocityLimit(pp::frontChamberPort(m).flare);
        pv = largestPower(
            [&](double w) { return pp::bandpassSolve(m, f, w).frontPortVelocity <= limit; });
    }
    if (pp::hasBandpassPortVelocityData(m, false)) {
        const double limit = portVelocityLimit(pp::rearPort(m).flare);
        const double rear = largestPower(
            [&](double w) { return pp::bandpassSolve(m, f, w).rearPortVelocity <= limit; });
        pv = pv < 0 ? rear : std::min(pv, rear);
    }
    return pv;
}

} // namespace

namespace filt {

std::complex<double> butterworthHP(int order, double fc, double f)
{
    if (!(fc > 0))
        return 1.0;
    const cd s(0.0, f / fc);
    if (order < 4)
        return hpSection(s, 0.7071067811865475);
    return hpSection(s, 1.3065629648763764) * hpSection(s, 0.541196100146197);
}

double groupDelayMs(int order, double fc, double f)
{
    if (order < 2 || !(fc > 0) || !(f > 0))
        return 0.0;
    // Central difference of the phase; near 0 Hz the lower point is the filter's DC value of
    // 1 (0 rad), which keeps the step positive.
    const double d = std::max(0.02, 0.002 * f);
    const cd hp = butterworthHP(order, fc, f + d);
    const cd hm = f - d > 0 ? butterworthHP(order, fc, f - d) : cd(1.0);
    if (std::abs(hm) < 1e-100 || std::abs(hp) < 1e-100)
        return 0.0;
    return -std::arg(hp * std::conj(hm)) / (4.0 * std::numbers::pi * d) * 1000.0;
}

} // namespace filt

double portVelocityLimit(int flare)
{
    switch (flare) {
    case BoxModel::OneEndFlared:
        return 22.0;
    case BoxModel::BothEndsFlared:
        return 28.0;
    default:
        return 17.0;
    }
}

double hpfPowerScale(const BoxModel &m, double f)
{
    if (m.hpfOrder < 2 || !(m.hpfFreq > 0) || !(f > 0))
        return 1.0;
    return std::norm(filt::butterworthHP(m.hpfOrder, m.hpfFreq, f));
}

double systemImpedance(const BoxModel &m, double f, double power)
{
    if (m.encType == BoxModel::Vented)
        return pp::portedSolve(m, f, power).zin;
    if (isBandpass(m))
        return pp::bandpassSolve(m, f, power).zin;

    const double n = m.numDrivers;
    if (!hasSystemZData(m))
        return n * m.Re;
    double z1 = m.Re;
    if (f > 0) {
        const ClosedBoxMotion mo = closedBoxMotion(m, kTwoPi * f);
        z1 = std::abs(m.Re + m.BL * m.BL / cd(mo.rm, mo.xm));
    }
    switch (m.wiringMode) {
    case BoxModel::Parallel:
        return z1 / n;
    case BoxModel::Separate:
        return z1;
    default:
        return z1 * n;
    }
}

double coneDisplacement_mm(const BoxModel &m, double f, double power)
{
    const double w = kTwoPi * f;
    if (!(power > 0) || !(w >= 1e-10))
        return 0.0;

    if (m.encType == BoxModel::Vented || isBandpass(m)) {
        const double sd = m.Sd_cm2 * 1e-4;
        if (!hasSystemZData(m) || !(sd > 0))
            return 0.0;
        double zin = 0;
        cd coneU;
        if (m.encType == BoxModel::Vented) {
            const PortedResult r = pp::portedSolve(m, f, power);
            zin = r.zin;
            coneU = r.coneU;
        } else {
            const BandpassResult r = pp::bandpassSolve(m, f, power);
            zin = r.zin;
            coneU = r.coneU;
        }
        if (!(zin > 0))
            return 0.0;
        // Cone velocity per volt times the drive voltage sqrt(P*|Z|), integrated once.
        return std::abs(coneU) / sd * std::sqrt(power * zin) / w * 1000.0;
    }

    if (!hasSystemZData(m))
        return 0.0;
    const double z = systemImpedance(m, f, power);
    if (!(z > 0))
        return 0.0;
    const ClosedBoxMotion mo = closedBoxMotion(m, w);
    const double zm = std::sqrt(mo.rm * mo.rm + mo.xm * mo.xm);
    if (!(zm > 0))
        return 0.0;
    // Force BL*I against the mechanical impedance gives the velocity; x = u / w.
    return std::sqrt(power / z) * m.BL / (w * zm) * 1000.0;
}

MaxPower maxPowerAt(const BoxModel &m, double f)
{
    MaxPower r;
    if (!hasSystemZData(m) || !(m.xmax_mm > 0))
        return r;
    const double px =
        largestPower([&](double w) { return coneDisplacement_mm(m, f, w) <= m.xmax_mm; });
    const double pv = portVelocityPowerLimit(m, f);
    if (pv >= 0 && pv < px)
        return {pv, MaxPower::PortVelocity};
    return {px, MaxPower::Excursion};
}
