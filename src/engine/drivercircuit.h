#pragma once

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/voicecoil.h"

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
    // Voice-coil impedance above re, wiring equivalent; only used when `coil` is set, so that a
    // driver without inductance keeps the purely resistive arithmetic.
    std::complex<double> zcoil;
    bool coil = false;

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
        coil = hasCoilInductance(m);
        if (coil)
            zcoil = circuitCoilImpedance(m, w);
    }

    // Bl^2 + Ze*zmech: the denominator of the cone velocity per volt, Sd*Bl/(Bl^2 + Ze*zmech).
    std::complex<double> motorDenominator(const std::complex<double> &zmech) const
    {
        return coil ? bl * bl + (re + zcoil) * zmech : bl * bl + re * zmech;
    }

    // Electrical input impedance Ze + Bl^2/zmech, ohm.
    double inputImpedance(const std::complex<double> &zmech) const
    {
        return coil ? std::abs(re + zcoil + bl * bl / zmech) : std::abs(re + bl * bl / zmech);
    }
};

} // namespace pp
