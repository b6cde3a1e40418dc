#pragma once

#include "driver/driverrecord.h"

// The raw readings of the one-page added-mass measurement, in the units the user types them:
// volts in the instrument's format (RMS or peak-to-peak), ohms, hertz, grams and millimetres.
struct QuickReadings
{
    double Re = 0;       // ohm, voice-coil DC resistance
    double fs = 0;       // Hz, free-air resonance
    double Vpeak = 0;    // V, voltage across the driver at fs
    double f1 = 0;       // Hz, lower side frequency
    double f2 = 0;       // Hz, upper side frequency
    double deltaM_g = 0; // g, added mass
    double fo = 0;       // Hz, resonance with the added mass
    double Dd_mm = 0;    // mm, piston diameter
    double Vzmin = 0;    // V, voltage across the driver at the impedance minimum
    double f3 = 0;       // Hz, frequency at Zmin + 3 dB
    double V = 1.0;      // V, applied source voltage
    double Rs = 50.0;    // ohm, series resistor
    int voltageMode = 0; // 0 = RMS, 1 = peak-to-peak
    bool isDvc = false;
    int dvcWiring = 0; // as wired for the test: 0 = series, 1 = parallel, 2 = one coil
};

namespace quickreadings {

// Impedance of the driver from the voltage vd across it when v is applied through rs:
// vd*rs/(v - vd). 0 when v - vd is not positive (the divider reading is meaningless).
double impedanceFromDivider(double vd, double v, double rs);

// The record the readings describe, before any calculation: a new driver (id -1, no date, no
// identification) with the raw readings in the record's SI units (kg, m) and Zmax, Zmin
// derived from the voltage-divider readings. Every calculated field stays 0.
DriverRecord recordFromReadings(const QuickReadings &q);

} // namespace quickreadings
