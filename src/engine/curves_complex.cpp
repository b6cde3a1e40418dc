#include "engine/curves_complex.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/drive.h"
#include "engine/drivercircuit.h"
#include "engine/largesignal.h"
#include "engine/openbaffle.h"
#include "engine/linecircuit.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/radiationload.h"
#include "engine/signalchainmodel.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace curves {

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRefPressure = 20e-6; // Pa, 0 dB SPL

// Pressure at 1 m of a volume velocity U (m^3/s per volt) driven with `volts`, in the model's
// space: j*w*rho*U*V/Omega.
cd radiatedPressure(const BoxModel &m, cd u, double volts, double f)
{
    return cd(0.0, kTwoPi * f) * pp::kRho0 * u * volts / kTwoPi * pp::spaceFactor(m);
}

// The ports compress at the power that passes the high-pass filter; the filter's own response
// is applied by the caller.
std::optional<cd> circuitPressure(const BoxModel &m, double watts, double f)
{
    const double volts = pp::driveVoltage(m, watts);
    if (!(volts > 0))
        return std::nullopt;
    const double filtered = watts * hpfPowerScale(m, f);
    if (m.encType == BoxModel::Vented) {
        if (!pp::hasPortedData(m) || !(m.splRef > 0 || !hasSensitivityData(m)))
            return std::nullopt;
        const PortedResult r = pp::portedSolve(m, f, filtered);
        return radiatedPressure(m, r.coneU - r.portU, volts, f);
    }
    if (m.encType == BoxModel::PassiveRadiator) {
        if (!pp::hasRadiatorData(m) || !(m.splRef > 0 || !hasSensitivityData(m)))
            return std::nullopt;
        const RadiatorResult r = pp::radiatorSolve(m, f);
        return radiatedPressure(m, r.coneU - r.radiatorU, volts, f);
    }
    if (!hasTypeData(m))
        return std::nullopt;
    const BandpassResult r = pp::bandpassSolve(m, f, filtered);
    return radiatedPressure(m, pp::bandpassOutputU(m, r), volts, f);
}

// A line's cone and mouth together, at the power that passes the filter (the line's circuit is
// linear, so its pressure scales with the drive voltage).
std::optional<cd> linePressure(const BoxModel &m, double watts, double f)
{
    if (!hasTypeData(m) || !(m.splRef > 0 || !hasSensitivityData(m)))
        return std::nullopt;
    const LineCircuit circuit(m);
    if (!circuit.valid() || !(watts > 0))
        return std::nullopt;
    return circuit.solve(f, watts).pressure;
}

std::optional<cd> closedPressure(const BoxModel &m, double watts, double f)
{
    if (!(m.fc > 0) || !(m.qtc > 0))
        return std::nullopt;
    const double reference =
        pp::closedReferenceDb(m) + (watts > 0 ? 10.0 * std::log10(watts) : 0.0);
    if (radiationload::loadsClosedCone(m))
        return kRefPressure * std::pow(10.0, reference / 20.0) *
               radiationload::closedResponse(m, f);
    const cd s(0.0, f / m.fc);
    const cd shape = s * s / (s * s + s / m.qtc + 1.0);
    // The coil's inductance slows the cone above its corner (1 without a coil); an open baffle
    // is heard through its dipole.
    cd p = kRefPressure * std::pow(10.0, reference / 20.0) * shape * pp::closedBoxCoilFactor(m, f);
    if (m.encType == BoxModel::OpenBaffle) {
        const openbaffle::Dipole d = openbaffle::forModel(m);
        if (!d.valid())
            return std::nullopt;
        p *= openbaffle::response(d, f, pp::g_C);
    }
    return p;
}

// The voice coil driven at 1 V carries (1 - BL*u)/Ze with u = U_cone/Sd the cone velocity and Ze
// the coil's resistance and inductance; a circuit that could not be solved (no cone flow) shows
// the coil's resistance, as the solvers do.
cd circuitImpedance(const BoxModel &m, double f, cd coneU)
{
    if (coneU == cd(0.0))
        return m.Re;
    const pp::DriverCircuit drv(m, f);
    const cd ze = drv.coil ? drv.re + drv.zcoil : cd(drv.re);
    return ze / (1.0 - drv.bl * coneU / drv.sd);
}

// One driver in a sealed box or on an infinite baffle: Re + BL^2 / Zm, the mechanical side
// resonating at the system's fc with the box stiffness raising its Q.
cd closedDriverImpedance(const BoxModel &m, double f)
{
    if (!(f > 0))
        return m.Re;
    const double w = kTwoPi * f;
    const double wc = kTwoPi * m.fc;
    const double qm = inFreeAir(m) ? m.Qms : m.Qms * std::sqrt(m.alpha + 1.0);
    const double mass = m.mms_g * 0.001;
    const cd zm = radiationload::loadsClosedCone(m)
                      ? radiationload::closedMotion(m, f)
                      : cd(wc * mass / qm, w * mass - wc * wc * mass / w);
    const cd ze = pp::hasCoilInductance(m) ? m.Re + pp::coilImpedance(m, w) : cd(m.Re);
    return ze + m.BL * m.BL / zm;
}

} // namespace

std::optional<cd> splPressure(const BoxModel &m, double watts, double f)
{
    if (!(f > 0))
        return std::nullopt;
    const bool circuit =
        m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator || isBandpass(m);
    const std::optional<cd> p = isLine(m) ? linePressure(m, watts, f)
                                : circuit ? circuitPressure(m, watts, f)
                                          : closedPressure(m, watts, f);
    if (!p)
        return std::nullopt;
    return *p * signalchain::response(m, f);
}

cd inputImpedance(const BoxModel &m, double f, double power)
{
    // One amplifier output drives the whole array, or with separate channels one driver (N times
    // the parallel equivalent that the circuit solves).
    const bool perChannel = m.wiringMode == BoxModel::Separate && hasSystemZData(m);
    const double channels = perChannel ? std::max(1, m.numDrivers) : 1;
    if (m.encType == BoxModel::Vented) {
        if (!pp::hasPortedData(m) || !(f > 0))
            return channels * m.Re;
        return channels * circuitImpedance(m, f, pp::portedSolve(m, f, power).coneU);
    }
    if (m.encType == BoxModel::PassiveRadiator) {
        if (!pp::hasRadiatorData(m) || !(f > 0))
            return channels * m.Re;
        return channels * circuitImpedance(m, f, pp::radiatorSolve(m, f).coneU);
    }
    if (isLine(m)) {
        const LineCircuit circuit(m);
        if (!hasTypeData(m) || !circuit.valid() || !(f > 0))
            return pp::circuitRe(m);
        return circuit.solve(f, power).zin;
    }
    if (isBandpass(m)) {
        const BandpassResult r = pp::bandpassSolve(m, f, power);
        return channels * circuitImpedance(m, f, r.coneU);
    }
    const double n = m.numDrivers;
    if (!hasSystemZData(m))
        return n * m.Re;
    const cd z1 = closedDriverImpedance(m, f);
    switch (m.wiringMode) {
    case BoxModel::Parallel:
        return z1 / n;
    case BoxModel::Separate:
        return z1;
    default:
        return z1 * n;
    }
}

} // namespace curves
