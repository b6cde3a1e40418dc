#pragma once

// Properties of the air in front of and inside the box.
namespace air {

// Speed of sound in m/s for humid air at temperature T (°C), relative humidity RH (%) and static
// pressure P (hPa), after the ISO 9613-1 / Cramer (1993) approximation: the dry-air value scaled
// with √(absolute temperature) and raised slightly by the mole fraction of water vapour.
// Returns 0 at or below absolute zero, where no speed of sound exists.
double speedOfSound(double temperatureC, double humidityPct, double pressureHPa);

// Mole fraction of water vapour (dimensionless) at the same conditions: saturation vapour
// pressure (Pa) times RH/100 over the static pressure (Pa). 0 when the pressure is not positive.
double waterVapourMoleFraction(double temperatureC, double humidityPct, double pressureHPa);

} // namespace air
