#pragma once

#include "driver/jointmodel.h"

#include <QList>
#include <QString>

#include <cmath>

struct ImpedanceCurve;

// Starting values of the joint fit: each curve fitted alone with a plain coil and a plain
// spring first, then the moving mass from the resonance shifts the known masses and box cause.
namespace jointstart {

// One curve fitted alone. Its force factor cannot be known from it, so Bl is held at
// 1 T·m; fs, Qms and Qes do not depend on that choice.
struct Single
{
    bool ok = false;
    QString error;
    jointmodel::Driver driver;
    double fs = 0;                 // Hz
    double fsSigma = std::nan(""); // Hz, one standard deviation
    double Qms = 0;
    double Qes = 0;
};

// reDc > 0: the measured DC resistance as Re's starting value.
Single single(const ImpedanceCurve &curve, double fMin, double fMax, double reDc = 0);

// A second curve and what was done to the driver for it.
struct Loaded
{
    const Single *fit = nullptr;
    jointmodel::Load load;
    QString name;
};

// The driver in physical units: Mms from each added mass, Δm/((fs/fm)² − 1), and from each box
// of stiffness Kb, 1/(ωs²·Cms) with Cms = ((fc/fs)² − 1)/Kb, averaged; Bl, Cms and Rms then
// from fs, Qms and Qes of free air. False with *error when a curve contradicts its load (a mass
// that does not lower the resonance, a box that does not raise it).
bool physical(const Single &freeAir, const QList<Loaded> &loaded, jointmodel::Driver &out,
              QString *error);

} // namespace jointstart
