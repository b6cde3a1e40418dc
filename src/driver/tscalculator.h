#pragma once

#include "driver/driverrecord.h"

#include <QString>

// Small-signal parameters from an impedance sweep with the added-mass method. Stateless: the
// measurement pages validate the raw readings, then let `calculate` fill the derived fields.
namespace TSCalculator {

// Voltage across an impedance z fed with v through a series resistance r: v*z/(r + z), in the
// unit of v. 0 when r + z <= 0 (no meaningful divider).
double driverVoltage(double v, double r, double z);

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

// Fills Z12, fs_verify, R0, Qms, Qes, Qts, mms, Rms, BL, Cms, Sd, Vas, Le and, when missing,
// fLe, spl and Znom. Never fails: a quantity whose inputs are missing keeps its old value.
void calculate(DriverRecord &r);

} // namespace TSCalculator
