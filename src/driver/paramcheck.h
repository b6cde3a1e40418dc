#pragma once

#include <QStringList>

// Cross-checks of a driver's small-signal parameters, to catch slipped decimals and wrong units
// in typed datasheet values before they ruin a simulation.
namespace paramcheck {

// The parameters in enclosure-model units. A value <= 0 means missing.
struct DriverParams
{
    double fs = 0; // Hz
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double Re = 0;     // ohm
    double mms_g = 0;  // g
    double BL = 0;     // T*m
    double Sd_cm2 = 0; // cm^2
    double Vas_L = 0;  // L
};

// Zero to four warnings: missing or placeholder Re, then Qes, Vas and Qts that disagree with the
// values the other parameters imply. No side effects.
QStringList driverParamWarnings(const DriverParams &p);

} // namespace paramcheck
