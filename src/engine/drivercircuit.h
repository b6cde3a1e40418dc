#pragma once

#include "engine/boxmodel.h"
#include "engine/drive.h"

#include <complex>
#include <numbers>

namespace pp {

// The drivers of a model as one equivalent driver at one frequency: N cones share the box, so
// piston area and moving mass add up, the compliance divides, and the motor's electrical
// equivalent follows the wiring (separate channels act as parallel wiring).
struct DriverCircuit
{
    double sd = 0;           // m^2, all cones
    double re = 0;           // ohm, wiring equivalent
    double bl = 0;           // T*m, wiring equivalent
    std::complex<double> zm; // mechanical impedance Rm + j(wM - 1/(wCm)), N*s/m

    DriverCircuit(const BoxModel &m, double f)
    {
        const double n = m.numDrivers;
        const double w = 2.0 * std::numbers::pi * f;
        const double ws = 2.0 * std::numbers::pi * m.fs;
        const double mass = m.mms_g * 1e-3 * n;
        const double cm = 1.0 / (ws * ws * mass);
        sd = m.Sd_cm2 * 1e-4 * n;
        zm = std::complex<double>(ws * mass / m.Qms, w * mass - 1.0 / (w * cm));
        re = circuitRe(m);
        bl = circuitBL(m);
    }
};

} // namespace pp
