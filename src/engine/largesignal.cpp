#include "engine/largesignal.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/circuitarith.h"
#include "engine/drive.h"
#include "engine/modelcircuits.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/radiationload.h"
#include "engine/signalchainmodel.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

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
    const double qm = inFreeAir(m) ? m.Qms : m.Qms * std::sqrt(m.alpha + 1.0);
    const double mass = m.mms_g * 0.001;
    return {wc * mass / qm, w * mass - wc * wc * mass / w};
}

bool isBandpass(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
}

constexpr double kMinPower = 1e-4;   // W per driver
constexpr double kMaxPower = 20000.; // W per driver

// Largest power in [1e-4, 20000] W per driver (times `drivers` in total) at which `ok` still
// holds, assuming it holds below some power and fails above: the whole range, nothing, or 20
// rounds of geometric bisection.
template <typename Ok> double largestPower(int drivers, Ok ok)
{
    const double n = std::max(1, drivers);
    if (ok(n * kMaxPower))
        return n * kMaxPower;
    if (!ok(n * kMinPower))
        return 0.0;
    double lo = n * kMinPower;
    double hi = n * kMaxPower;
    for (int i = 0; i < 20; ++i) {
        const double mid = std::sqrt(lo * hi);
        (ok(mid) ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

// Power limit set by the port air velocity, or a negative value when no port limits it.
double portVelocityPowerLimit(const BoxModel &m, const ModelCircuits &c, double f)
{
    if (c.line) {
        if (!c.line->valid() || !hasSensitivityData(m))
            return -1.0;
        const double limit = mouthVelocityLimit(m);
        return largestPower(m.numDrivers, [&](double w) {
            return limitedMouthVelocity(m, c.line->solve(f, w)) <= limit;
        });
    }
    if (m.encType == BoxModel::Vented) {
        const pp::PortFields p = pp::rearPort(m);
        if (!pp::hasPortedData(m) || !(m.Re > 0) ||
            !(pp::portArea(p.shape, p.width_mm, p.height_mm) > 0))
            return -1.0;
        const double limit = portVelocityLimit(p.flare);
        return largestPower(m.numDrivers,
                            [&](double w) { return c.ported->solve(f, w).portVelocity <= limit; });
    }
    if (!isBandpass(m))
        return -1.0;
    double pv = -1.0;
    if (pp::hasBandpassPortVelocityData(m, true)) {
        const double limit = portVelocityLimit(pp::frontChamberPort(m).flare);
        pv = largestPower(m.numDrivers, [&](double w) {
            return c.bandpass->solve(f, w).frontPortVelocity <= limit;
        });
    }
    if (pp::hasBandpassPortVelocityData(m, false)) {
        const double limit = portVelocityLimit(pp::rearPort(m).flare);
        const double rear = largestPower(m.numDrivers, [&](double w) {
            return c.bandpass->solve(f, w).rearPortVelocity <= limit;
        });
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

double mouthVelocityLimit(const BoxModel &m)
{
    return portVelocityLimit(m.encType == BoxModel::MassLoadedLine ? m.portFlare
                                                                   : int(BoxModel::Straight));
}

double limitedMouthVelocity(const BoxModel &m, const LineResult &r)
{
    return m.encType == BoxModel::MassLoadedLine ? r.portVelocity : r.mouthVelocity;
}

double hpfPowerScale(const BoxModel &m, double f)
{
    return signalchain::powerScale(m, f);
}

namespace {

// |Z| of one driver in a sealed box or on an infinite baffle, ohm.
double closedBoxDriverZ(const BoxModel &m, double f)
{
    if (!(f > 0))
        return m.Re;
    const double w = kTwoPi * f;
    if (radiationload::loadsClosedCone(m)) {
        const cd ze = pp::hasCoilInductance(m) ? m.Re + pp::coilImpedance(m, w) : cd(m.Re);
        return std::abs(ze + m.BL * m.BL / radiationload::closedMotion(m, f));
    }
    const ClosedBoxMotion mo = closedBoxMotion(m, w);
    if (pp::hasCoilInductance(m))
        return std::abs(m.Re + pp::coilImpedance(m, w) + m.BL * m.BL / cd(mo.rm, mo.xm));
    return std::abs(m.Re + m.BL * m.BL / cd(mo.rm, mo.xm));
}

} // namespace

double systemImpedance(const BoxModel &m, double f, double power)
{
    return systemImpedance(m, ModelCircuits(m), f, power);
}

double systemImpedance(const BoxModel &m, const ModelCircuits &c, double f, double power)
{
    // What one amplifier output sees: the whole array, or with separate channels one driver
    // (N times the parallel equivalent that the circuit solves).
    const bool perChannel = m.wiringMode == BoxModel::Separate && hasSystemZData(m);
    const double channels = perChannel ? std::max(1, m.numDrivers) : 1;
    if (c.ported)
        return channels * c.ported->solve(f, power).zin;
    // The line's circuit already gives what one amplifier output sees.
    if (c.line)
        return c.line->valid() ? std::abs(c.line->solve(f, power).zin) : pp::circuitRe(m);
    if (m.encType == BoxModel::PassiveRadiator)
        return channels * pp::radiatorSolve(m, f).zin;
    if (c.bandpass)
        return channels * c.bandpass->solve(f, power).zin;

    const double n = m.numDrivers;
    if (!hasSystemZData(m))
        return n * m.Re;
    const double z1 = closedBoxDriverZ(m, f);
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
    return coneDisplacement_mm(m, ModelCircuits(m), f, power);
}

double coneDisplacement_mm(const BoxModel &m, const ModelCircuits &c, double f, double power)
{
    const double w = kTwoPi * f;
    if (!(power > 0) || !(w >= 1e-10) || !(m.numDrivers > 0))
        return 0.0;

    if (c.line)
        return hasExcursionData(m) && c.line->valid() ? c.line->solve(f, power).coneExcursion_mm
                                                      : 0.0;

    if (c.ported || c.bandpass || m.encType == BoxModel::PassiveRadiator) {
        const double sd = m.Sd_cm2 * 1e-4;
        if (!hasExcursionData(m) || !(sd > 0))
            return 0.0;
        const cd coneU = c.ported     ? c.ported->solve(f, power).coneU
                         : c.bandpass ? c.bandpass->solve(f, power).coneU
                                      : pp::radiatorSolve(m, f).coneU;
        // Each of the N cones carries 1/N of the volume velocity at the constant drive
        // voltage; its velocity integrated once is the displacement, at the sine's peak.
        return std::sqrt(pp::arith::norm(coneU)) * pp::kSinePeakFactor *
               pp::driveVoltage(m, power) / (m.numDrivers * sd * w) * 1000.0;
    }

    if (!hasExcursionData(m))
        return 0.0;
    const double z1 = closedBoxDriverZ(m, f);
    const ClosedBoxMotion mo = closedBoxMotion(m, w);
    const double zm = radiationload::loadsClosedCone(m)
                          ? std::abs(radiationload::closedMotion(m, f))
                          : std::sqrt(mo.rm * mo.rm + mo.xm * mo.xm);
    if (!(z1 > 0) || !(zm > 0))
        return 0.0;
    // One driver's peak current at its share of the drive, force BL*I against the mechanical
    // impedance gives the velocity; x = u / w.
    const double current = pp::kSinePeakFactor * pp::perDriverVoltage(m, power) / z1;
    return current * m.BL / (w * zm) * 1000.0;
}

MaxPower maxPowerAt(const BoxModel &m, double f)
{
    return maxPowerAt(m, ModelCircuits(m), f);
}

MaxPower maxPowerAt(const BoxModel &m, const ModelCircuits &c, double f)
{
    MaxPower r;
    if (!hasExcursionData(m) || !(m.xmax_mm > 0))
        return r;
    // Each test point is a full large-signal solve; they share the circuit formed once.
    const double px = largestPower(
        m.numDrivers, [&](double w) { return coneDisplacement_mm(m, c, f, w) <= m.xmax_mm; });
    const double pv = portVelocityPowerLimit(m, c, f);
    if (pv >= 0 && pv < px)
        return {pv, c.line ? MaxPower::MouthVelocity : MaxPower::PortVelocity};
    // A passive radiator with a known Xmax may reach it before the cone does.
    if (m.encType == BoxModel::PassiveRadiator && m.prXmax_mm > 0) {
        const double pr = largestPower(m.numDrivers, [&](double w) {
            return pp::radiatorDisplacement_mm(m, f, w) <= m.prXmax_mm;
        });
        if (pr < px)
            return {pr, MaxPower::RadiatorExcursion};
    }
    return {px, MaxPower::Excursion};
}
