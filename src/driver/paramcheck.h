#pragma once

#include "driver/driverrecord.h"

#include <QStringList>

#include <span>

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

// The largest value a driver field may take, as typed on the datasheet page and as read from a
// file. `shownMaximum` is in the unit the page shows; the record holds shown * recordPerShown
// (mH to H, g to kg, mm/N to m/N, mm to m, cm^2 to m^2, L to m^3).
struct FieldLimit
{
    double DriverRecord::*field;
    double shownMaximum;
    double recordPerShown;
};

std::span<const FieldLimit> fieldLimits();

// The limit of the field; +infinity for a field without one.
double shownMaximum(double DriverRecord::*field);
double recordMaximum(double DriverRecord::*field);

// True when x can stand in the field: finite, not negative (0 means missing) and not above
// the field's limit. Every field of a driver is a magnitude, so a negative value is a typing
// or unit slip, never a reading.
bool acceptsRecordValue(double DriverRecord::*field, double x);

} // namespace paramcheck
