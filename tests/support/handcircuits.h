#pragma once

// The lumped circuits of one driver worked by hand, apart from the engine's solvers, for the
// tests' known answers: the mechanical side Zm = Rms + j(w*M - k/w), the electrical side Re, the
// box an acoustic compliance and the port an acoustic mass with its losses. SI units; rho0 1.2
// kg/m^3 and c 344 m/s. A drive of `volts` is an RMS voltage; excursion and port velocity are
// returned as the peaks of that sine, sqrt(2) times their RMS values.

#include "engine/boxmodel.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace handcircuit {

using cd = std::complex<double>;
inline constexpr double kRho = 1.2;
inline constexpr double kC = 344.0;
inline constexpr double kPi = std::numbers::pi;

// RMS voltage that puts `watts` into the DC resistance, behind the model's high-pass filter.
inline double filteredVolts(const BoxModel &m, double watts, double f)
{
    double h = 1.0;
    if (m.hpfOrder >= 2) {
        const cd s(0, f / m.hpfFreq);
        const auto section = [&](double q) { return s * s / (s * s + s / q + 1.0); };
        h = std::abs(m.hpfOrder >= 4 ? section(1.3065629648763764) * section(0.541196100146197)
                                     : section(1 / std::sqrt(2.0)));
    }
    return std::sqrt(watts * m.Re) * h;
}

// Peak excursion (mm) of one driver in a sealed box of vbL litres (0: infinite baffle):
// x = sqrt(2) * BL * (V/Re) / |k - w^2*M + j*w*(Rms + BL^2/Re)|, k the suspension's stiffness
// plus the box's air spring rho*c^2*Sd^2/Vb.
inline double closedBoxPeakExcursion_mm(const BoxModel &m, double vbL, double f, double volts)
{
    const double w = 2 * kPi * f;
    const double ws = 2 * kPi * m.fs;
    const double mass = m.mms_g * 1e-3;
    const double sd = m.Sd_cm2 * 1e-4;
    const double rms = ws * mass / m.Qms;
    const double k = ws * ws * mass + (vbL > 0 ? kRho * kC * kC * sd * sd / (vbL * 1e-3) : 0.0);
    const cd d(k - w * w * mass, w * (rms + m.BL * m.BL / m.Re));
    return std::sqrt(2.0) * m.BL * (volts / m.Re) / std::abs(d) * 1000;
}

// A vented box at f driven with `volts` RMS: cone and port volume velocities (m^3/s, the port's
// in the direction of the box pressure) and the RMS port velocity on which the port loss
// K*|v|/a is reckoned, iterated to its fixed point.
struct Vented
{
    cd cone;
    cd port;
    double vRms = 0;
};

inline Vented vented(const BoxModel &m, double f, double volts)
{
    const double w = 2 * kPi * f;
    const double ws = 2 * kPi * m.fs;
    const double mass = m.mms_g * 1e-3;
    const double sd = m.Sd_cm2 * 1e-4;
    const double cab = m.volumeL * 1e-3 / (kRho * kC * kC);
    const double wb = 2 * kPi * m.fb;
    const double map = 1 / (wb * wb * cab);
    const double rap = wb * map / m.QL;
    const double k = m.portFlare == BoxModel::BothEndsFlared ? 0.12
                     : m.portFlare == BoxModel::OneEndFlared ? 0.36
                                                             : 0.6;
    const double r = m.portWidth_mm * 1e-3 / 2;
    const double area = m.numPorts * kPi * r * r;
    const cd zm(ws * mass / m.Qms, w * mass - ws * ws * mass / w);
    const cd zbox(0, -1 / (w * cab));
    Vented out;
    for (int i = 0; i < 400; ++i) {
        const cd zport(rap + k * out.vRms / area, w * map);
        const cd zab = zbox * zport / (zbox + zport);
        out.cone = sd * m.BL * volts / (m.BL * m.BL + m.Re * (zm + sd * sd * zab));
        out.port = out.cone * zab / zport;
        out.vRms += 0.5 * (std::abs(out.port) / area - out.vRms);
    }
    return out;
}

inline double ventedPeakExcursion_mm(const BoxModel &m, const Vented &v, double f)
{
    return std::sqrt(2.0) * std::abs(v.cone) / (m.Sd_cm2 * 1e-4 * 2 * kPi * f) * 1000;
}

inline double ventedPeakPortVelocity(const Vented &v)
{
    return std::sqrt(2.0) * v.vRms;
}

// Half-space level at 1 m, dB SPL, of a radiated volume velocity u (m^3/s): p = rho*w*|u|/(2*pi).
inline double halfSpaceDb(cd u, double f)
{
    return 20 * std::log10(kRho * 2 * kPi * f * std::abs(u) / (2 * kPi) / 20e-6);
}

} // namespace handcircuit
