#include "engine/radiationload.h"

#include "engine/drivercircuit.h"
#include "engine/radiation.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;

// Classic outer end correction of a port's tube, x its radius (flush with the baffle).
constexpr double kFlangedEnd = 0.849;

bool positive(double x)
{
    return x > 0 && std::isfinite(x);
}

// Electrical damping per unit moving mass, 1/s, as the closed box's coil factor reckons it.
double electricalDamping(const BoxModel &m)
{
    if (m.BL > 0 && m.mms_g > 0 && m.Re > 0)
        return m.BL * m.BL / (m.Re * m.mms_g * 1e-3);
    if (m.fs > 0 && m.Qes > 0)
        return kTwoPi * m.fs / m.Qes;
    return 0.0;
}

} // namespace

namespace radiationload {

double airMass_kg(double area_m2)
{
    if (!positive(area_m2))
        return 0.0;
    const double a = std::sqrt(area_m2 / kPi);
    return pp::kRho0 * area_m2 * 8.0 * a / (3.0 * kPi);
}

cd Piston::at(double f) const
{
    if (!(area > 0) || !(f > 0))
        return 0.0;
    const cd z = radiation::pistonImpedance(f, area, space);
    return (mechanical ? area * area * z : z) - cd(0.0, kTwoPi * f * fixedMass);
}

Piston conePiston(const BoxModel &m)
{
    const double n = std::max(1, m.numDrivers);
    const double sd = m.Sd_cm2 * 1e-4;
    if (!positive(sd))
        return {};
    const double fixed = std::min(n * airMass_kg(sd), 0.5 * n * m.mms_g * 1e-3);
    return {n * sd, std::max(0.0, fixed), m.radiationSpace, true};
}

Piston ventPiston(const BoxModel &m, const pp::PortFields &port)
{
    const double one = pp::portArea(port.shape, port.width_mm, port.height_mm);
    if (!positive(one))
        return {};
    const double total = std::max(1, port.count) * one;
    const double r = std::sqrt(one / kPi);
    return {total, pp::kRho0 * kFlangedEnd * r / total, m.radiationSpace, false};
}

Piston radiatorPiston(const BoxModel &m)
{
    const double n = std::max(1, m.numRadiators);
    const double sp = m.prSp_cm2 * 1e-4;
    if (!positive(sp))
        return {};
    // Each radiator's flanged air load in acoustic terms, m/Sp^2, the n of them in parallel.
    const double mass = (m.prMmp_g + std::max(0.0, m.prAddedMass_g)) * 1e-3;
    const double fixed = std::min(airMass_kg(sp), 0.5 * std::max(0.0, mass));
    return {n * sp, fixed / (n * sp * sp), m.radiationSpace, false};
}

cd coneLoad(const BoxModel &m, double f)
{
    return conePiston(m).at(f);
}

cd ventLoad(const BoxModel &m, const pp::PortFields &port, double f)
{
    return ventPiston(m, port).at(f);
}

cd radiatorLoad(const BoxModel &m, double f)
{
    return radiatorPiston(m).at(f);
}

bool loadsClosedCone(const BoxModel &m)
{
    return m.radiationLoad &&
           (m.encType == BoxModel::Sealed || m.encType == BoxModel::InfiniteBaffle);
}

cd closedMotion(const BoxModel &m, double f)
{
    const double w = kTwoPi * f;
    const double wc = kTwoPi * m.fc;
    const double qm =
        m.encType == BoxModel::InfiniteBaffle ? m.Qms : m.Qms * std::sqrt(m.alpha + 1.0);
    const double mass = m.mms_g * 0.001;
    return cd(wc * mass / qm, w * mass - wc * wc * mass / w) +
           coneLoad(m, f) / double(std::max(1, m.numDrivers));
}

// Per unit moving mass the closed box's total impedance is z = wc/Qtc + j(w - wc^2/w), the
// electrical damping k at Re included; a coil scales the electrical side by r = Re/Ze, and
// the cone's load adds L/M. The cone velocity per unit force then gives
// H = j*w*r / (z + L/M + k*(r - 1)).
cd closedResponse(const BoxModel &m, double f)
{
    if (!(f > 0) || !(m.fc > 0) || !(m.qtc > 0))
        return 0.0;
    const double w = kTwoPi * f;
    const double wc = kTwoPi * m.fc;
    cd z(wc / m.qtc, w - wc * wc / w);
    const double mass = m.mms_g * 1e-3;
    if (positive(mass))
        z += coneLoad(m, f) / (std::max(1, m.numDrivers) * mass);
    cd r = 1.0;
    const double k = electricalDamping(m);
    if (pp::hasCoilInductance(m) && positive(k) && m.Re > 0)
        r = m.Re / (m.Re + pp::coilImpedance(m, w));
    const cd h = cd(0.0, w) * r / (z + k * (r - 1.0));
    return std::isfinite(h.real()) && std::isfinite(h.imag()) ? h : cd(0.0);
}

} // namespace radiationload
