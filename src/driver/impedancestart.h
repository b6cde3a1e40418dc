#pragma once

#include <QString>

struct ImpedanceCurve;

// Starting values of the impedance fit, read off the curve the way one reads them by eye.
namespace impedancestart {

struct Start
{
    bool ok = false;
    QString error;
    double Re = 0;   // ohm
    double fs = 0;   // Hz
    double Zmax = 0; // ohm
    double Qms = 0;
    double Qes = 0;
    double Le = 0; // H
};

// Re: the DC resistance when given (reDc > 0), else the smallest |Z| of the curve. fs and Zmax:
// the most prominent peak of |Z| (on a log-frequency grid, so that the rise of the coil's
// inductance at the top end is not taken for it). Qms = fs·√R0/(f2 − f1) and
// Qes = Qms/(R0 − 1) from the frequencies f1, f2 where |Z| = √(Re·Zmax), R0 = Zmax/Re. Le from
// the reactance at the highest frequency. Fails when the curve shows no resonance peak.
Start estimate(const ImpedanceCurve &curve, double reDc = 0);

} // namespace impedancestart
