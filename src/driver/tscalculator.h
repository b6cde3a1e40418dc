#pragma once

#include "driver/driverrecord.h"

#include <QString>

// Small-signal parameters from an impedance sweep with the added-mass method. Stateless: the
// measurement pages validate the raw readings, then let `calculate` fill the derived fields.
namespace TSCalculator {

// Voltage across an impedance z fed with v through a series resistance r: v*z/(r + z), in the
// unit of v. 0 when r + z <= 0 (no meaningful divider). Exact for a resistive z: the driver at
// its resonance peak and at its impedance minimum.
double driverVoltage(double v, double r, double z);

// Voltage across an impedance of magnitude z and phase `phaseDeg` (degrees) fed with v through
// a series resistance r: v*|Z|/|r + Z|, in the unit of v (a magnitude-only meter reads it).
// 0 when r + Z is 0.
double dividerVoltage(double v, double r, double z, double phaseDeg);

// Phase (degrees, positive) of the driver's impedance where |Z| = sqrt(Re*Zmax), at f1 and f2:
// inductive at f1, capacitive at f2. From the lumped circuit, Re plus the motional resonance
// (Zmax - Re)/(1 + jx): |Z| = sqrt(Re*Zmax) at x = ±sqrt(R0), where tan(phase) =
// (R0 - 1)/(2*sqrt(R0)), R0 = Zmax/Re. 0 when either is missing or Zmax <= Re.
double sideFrequencyPhaseDeg(double re, double zmax);

// The driver voltage that marks f1 and f2 through the divider: v fed through rs into
// sqrt(Re*Zmax) at the phase above. A plain resistor of that size would read less; looking for
// its voltage instead widens f2 - f1 and lowers Qms and Qes (by 14 % for a 5.6 Ω driver with a
// 75.6 Ω peak through 50 Ω). 0 when an input is missing.
double sideFrequencyTarget(double v, double rs, double re, double zmax);

// Phase (degrees) of the driver's impedance at f3, 3 dB above the minimum: there the coil's
// reactance has grown to the resistance Zmin, so |Z| = sqrt(2)*Zmin at 45°.
constexpr double kF3PhaseDeg = 45.0;

// The driver voltage that marks f3 through the divider: v fed through rs into sqrt(2)*Zmin at
// kF3PhaseDeg. 0 when an input is missing.
double f3Target(double v, double rs, double zmin);

// The impedance (ohm) at which f1 and f2 are read either side of the resonance peak: the
// geometric mean of Re and Zmax. 0 when either is missing (not > 0).
double z12(double re, double zmax);

// The resonance (Hz) from the frequencies either side of it at which |Z| = Z12: their geometric
// mean. 0 when either is missing (not > 0).
double resonanceFromBand(double f1, double f2);

// How far the resonance from f1 and f2 lies from the measured fs, in percent of fs:
// (fsVerify - fs) / fs * 100. 0 when fs is missing (not > 0).
double resonanceDeviationPct(double fsVerify, double fs);

// A resonance within this many percent of the geometric mean of f1 and f2 is a consistent
// reading; further off, f1, f2 or fs was probably misread.
constexpr double kResonanceTolerancePct = 3.0;

// Zmax / Re, the impedance ratio at resonance. 0 when either is missing (not > 0).
double impedanceRatio(double re, double zmax);

// Sensitivity in dB SPL at 2.83 V / 1 m from the 1 W / 1 m figure: 2.83 V drives 2.83²/Re =
// 8/Re watts into Re. 0 when either is missing (not > 0).
double sensitivity283(double spl1W, double re);

// True when the raw readings of `r` allow a calculation. Otherwise false, with `message` set to
// the first failed check in words the user can act on.
bool validateInputs(const DriverRecord &r, QString &message);

// The voice-coil inductance (H) from the frequency f3 at which |Z| = sqrt(2)*Zmin, given the
// driver's Re, fs, Qms and Zmax: solves |Re + Zm(f3) + j*2*pi*f3*Le| = sqrt(2)*Zmin, with Zm the
// motional impedance (Zmax - Re)/(1 + j*Qms*(f/fs - fs/f)), whose capacitive reactance above fs
// partly cancels the coil's. Without Qms or with Zmax <= Re the motional part is left out.
// 0 when f3, Zmin or Re is missing or the readings admit no inductance.
double inductanceFromF3(const DriverRecord &r);

// Fills Z12, fs_verify, R0, Qms, Qes, Qts, mms, Rms, BL, Cms, Sd, Vas, Le and, when missing,
// fLe, spl and Znom. Never fails: a quantity whose inputs are missing keeps its old value.
void calculate(DriverRecord &r);

} // namespace TSCalculator
