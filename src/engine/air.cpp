/*
 * Computes the speed of sound by scaling a dry-air value, first with temperature and then with the
 * water vapour share.
 */
#include "engine/air.h"

#include <cmath>

namespace air {

double waterVapourMoleFraction(double temperatureC, double humidityPct, double pressureHPa)
{
    // Written as a negated test so that a NaN pressure also gives 0.
    if (!(pressureHPa > 0.0))
        return 0.0;
    // Magnus form of the saturation vapour pressure over water, in Pa.
    const double saturationPa = 611.657 * std::exp(17.502 * temperatureC / (240.97 + temperatureC));
    return saturationPa * (humidityPct / 100.0) / (100.0 * pressureHPa);
}

double speedOfSound(double temperatureC, double humidityPct, double pressureHPa)
{
    const double kelvin = temperatureC + 273.15;
    if (!(kelvin > 0.0))
        return 0.0;
    const double h = waterVapourMoleFraction(temperatureC, humidityPct, pressureHPa);
    // Dry air at 20 °C gives about 343.2 m/s.
    return 331.3 * std::sqrt(kelvin / 273.15) * std::sqrt(1.0 + 0.032 * h);
}

} // namespace air
