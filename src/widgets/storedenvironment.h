#pragma once

#include "widgets/plotrangesettings.h"

#include <QString>

// The air the user measures and listens in, as kept in the settings store.
struct AirConditions
{
    double temperatureC = 20.0;
    double humidityPct = 50.0;
    double pressureHPa = 1013.25;
};

// Reading and writing the stored air conditions and fixed plot ranges. Both the start-up of the
// main window and the Advanced Settings dialog go through these, so they agree on keys and
// defaults.
namespace storedenv {

// The stored conditions; a missing key takes its default, an unreadable one reads as 0.
AirConditions readAirConditions();
void writeAirConditions(const AirConditions &air);

// Speed of sound in m/s for the given conditions.
double speedOfSound(const AirConditions &air);

// The status-bar line that reports a new speed of sound and the conditions it came from.
QString speedOfSoundMessage(double c, const AirConditions &air);

// The stored ranges: a pair is present only when both of its keys are stored, so a half-written
// pair gives an automatic range.
PlotRangeSettings readPlotRanges();

// Stores every complete pair of `ranges` and removes both keys of every other pair.
void writePlotRanges(const PlotRangeSettings &ranges);

} // namespace storedenv
