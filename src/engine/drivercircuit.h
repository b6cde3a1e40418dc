#pragma once

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/voicecoil.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace pp {

// The voice coil of the wired drivers above their DC resistance, with everything that does not
// depend on frequency formed once: the semi-inductance exponent and its phase, or the plain
// inductance, or the L2 || R2 network. Gives the same values as circuitCoilImpedance.
struct PreparedCoil
{
    enum Kind { None, Inductance, SemiInductance, Network };
    Kind kind = None;
    double leMH = 0;  // mH, Inductance
    double kle = 0;   // KLe, SemiInductance
    double n = 0;     // exponent, SemiInductance
    double cosN = 0;  // cos(n*pi/2)
    double sinN = 0;  // sin(n*pi/2)
    double count = 1; // drivers
    bool series = false;
    // Network: the first inductance and L2 || R2, in SI units.
    coilmodel::Params network;

    PreparedCoil() = default;
    explicit PreparedCoil(const BoxModel &m)
        : count(m.numDrivers)
        , series(m.wiringMode == BoxModel::Series)
    {
        if (!hasCoilInductance(m))
            return;
        if (hasShuntedBranch(coilKind(m))) {
            kind = Network;
            network = coilParams(m);
        } else if (m.KLe > 0 && std::isfinite(m.KLe)) {
            kind = SemiInductance;
            kle = m.KLe;
            n = semiInductanceExponent(m);
            cosN = std::cos(n * std::numbers::pi / 2.0);
            sinN = std::sin(n * std::numbers::pi / 2.0);
        } else {
            kind = Inductance;
            leMH = m.Le_mH;
        }
    }

    // Impedance at w (rad/s), ohm, wiring equivalent.
    std::complex<double> at(double w) const
    {
        std::complex<double> z;
        if (!(w > 0))
            z = 0.0;
        else if (kind == SemiInductance) {
            const double mag = kle * std::pow(w, n);
            z = {mag * cosN, mag * sinN};
        } else if (kind == Network)
            z = coilmodel::impedance(network, w);
        else
            z = {0.0, w * leMH * 1e-3};
        return series ? std::complex<double>(count * z.real(), count * z.imag())
                      : std::complex<double>(z.real() / count, z.imag() / count);
    }
};

// The drivers of a model as one equivalent driver, formed once per model: N cones share the
// box, so piston area and moving mass add up, the compliance divides, and the motor's
// electrical equivalent follows the wiring (separate channels act as parallel wiring).
struct DriverMotor
{
    double sd = 0;        // m^2, all cones
    double re = 0;        // ohm, wiring equivalent
    double bl = 0;        // T*m, wiring equivalent
    double mass = 0;      // kg, all cones
    double stiffness = 0; // N/m, 1/Cms of all cones: ws^2 * M
    double rm = 0;        // N*s/m, suspension losses
    PreparedCoil coil;

    DriverMotor() = default;
    explicit DriverMotor(const BoxModel &m)
        : coil(m)
    {
        const double n = m.numDrivers;
        const double ws = 2.0 * std::numbers::pi * m.fs;
        mass = m.mms_g * 1e-3 * n;
        stiffness = ws * ws * mass;
        rm = ws * mass / m.Qms;
        sd = m.Sd_cm2 * 1e-4 * n;
        re = circuitRe(m);
        bl = circuitBL(m);
    }

    bool hasCoil() const { return coil.kind != PreparedCoil::None; }

    // Mechanical impedance Rm + j(wM - 1/(wCm)), N*s/m, at w (rad/s) with invW = 1/w.
    std::complex<double> zm(double w, double invW) const
    {
        return {rm, w * mass - stiffness * invW};
    }

    // Electrical impedance of the motor: Re and the coil above it, ohm.
    std::complex<double> ze(double w) const
    {
        return hasCoil() ? re + coil.at(w) : std::complex<double>(re);
    }
};

// The drivers at one frequency, for callers that need the motor's terms at a single point.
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
        const DriverMotor motor(m);
        const double w = 2.0 * std::numbers::pi * f;
        sd = motor.sd;
        re = motor.re;
        bl = motor.bl;
        zm = motor.zm(w, 1.0 / w);
        coil = motor.hasCoil();
        if (coil)
            zcoil = motor.coil.at(w);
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
