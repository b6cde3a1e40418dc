/*
 * Converts between amplifier power, voltage and sound level for a model's wired drivers. Power
 * becomes a voltage through the DC resistance, and the level functions turn volume velocity per
 * volt into dB at 1 m, adding the radiation space's gain where asked.
 */
#include "engine/drive.h"

#include "engine/boxmodel.h"
#include "engine/radiation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kRefPressure = 20e-6; // Pa

} // namespace

namespace pp {

double circuitRe(const BoxModel &m)
{
    const double n = m.numDrivers;
    return m.wiringMode == BoxModel::Series ? n * m.Re : m.Re / n;
}

double circuitBL(const BoxModel &m)
{
    const double n = m.numDrivers;
    // In parallel each driver carries 1/N of the current, so N forces of BL·I/N add up to BL·I.
    return m.wiringMode == BoxModel::Series ? n * m.BL : m.BL;
}

double driveVoltage(const BoxModel &m, double power)
{
    const double re = circuitRe(m);
    if (!(power > 0) || !(re > 0) || !std::isfinite(re))
        return 0.0;
    return std::sqrt(power * re);
}

double perDriverVoltage(const BoxModel &m, double power)
{
    if (!(power > 0) || !(m.Re > 0))
        return 0.0;
    // Two 8 ohm drivers at 2 W get 2.83 V each; in series, driveVoltage() gives 5.66 V, twice
    // that.
    return std::sqrt(power * m.Re / std::max(1, m.numDrivers));
}

double referenceLevelDb(double c)
{
    return 10.0 * std::log10(kRho0 * c / (2.0 * std::numbers::pi * kRefPressure * kRefPressure));
}

double halfSpaceSplDb(double omegaU, double volts)
{
    const double p = kRho0 * omegaU * volts / (2.0 * std::numbers::pi);
    // A pressure of zero or NaN has no level, so both give NaN.
    return p > 0 ? 20.0 * std::log10(p / kRefPressure) : std::numeric_limits<double>::quiet_NaN();
}

double spaceFactor(const BoxModel &m)
{
    return m.encType == BoxModel::OpenBaffle ? 1.0 : radiation::spaceFactor(m.radiationSpace);
}

double spaceGainDb(const BoxModel &m)
{
    return m.encType == BoxModel::OpenBaffle ? 0.0 : radiation::spaceGainDb(m.radiationSpace);
}

double spaceSplDb(const BoxModel &m, double omegaU, double volts)
{
    return halfSpaceSplDb(omegaU, volts) + spaceGainDb(m);
}

double closedReferenceDb(const BoxModel &m)
{
    return hasSensitivityData(m) ? m.splRef : m.splRef + spaceGainDb(m);
}

} // namespace pp
