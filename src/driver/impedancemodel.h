#pragma once

#include <complex>

// The lumped electrical model of a driver in free air: the voice-coil resistance and
// inductance in series with the motional impedance of the mass–compliance–resistance
// resonance, seen through the force factor.
namespace impedancemodel {

enum class Inductance {
    Simple, // j·ω·Le
    Semi,   // K·(j·ω)^n: the lossy coil of eddy currents in the pole piece (Wright)
};

struct Params
{
    double Re = 0;  // ohm
    double fs = 0;  // Hz
    double Qms = 0; //
    double Qes = 0; //
    Inductance kind = Inductance::Simple;
    double Le = 0; // H, simple model
    double K = 0;  // H·s^(1−n), semi-inductance coefficient
    double n = 1;  // semi-inductance exponent, 0 < n ≤ 1

    // Impedance at resonance: Re·(1 + Qms/Qes).
    double Zmax() const { return Re * (1.0 + Qms / Qes); }
};

// Z(f) = Re + Zcoil(f) + Res / (1 + j·Qms·(f/fs − fs/f)), Res = Re·Qms/Qes (ohm).
std::complex<double> impedance(const Params &p, double f);

// Impedance of the coil's inductance alone at f (ohm).
std::complex<double> coilImpedance(const Params &p, double f);

// The inductance that gives the coil's reactance at f: Im(Zcoil)/(2π·f) (H). For the simple
// model this is Le at every frequency.
double effectiveInductance(const Params &p, double f);

} // namespace impedancemodel
