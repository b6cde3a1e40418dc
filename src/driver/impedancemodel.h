#pragma once

#include "driver/coilmodel.h"

#include <complex>

// The lumped electrical model of a driver under one load: the voice-coil resistance and coil
// in series with the motional impedance of the mass–compliance–resistance resonance, seen
// through the force factor, written in the resonance's own terms (fs, Qms, Qes).
namespace impedancemodel {

// The coil forms of coilmodel::Kind, under the names this model has always used; the values
// are the same.
enum class Inductance {
    Simple = int(coilmodel::Kind::Le),       // j·ω·Le
    Semi = int(coilmodel::Kind::Semi),       // K·(j·ω)^n: eddy currents in the pole piece
    LR2 = int(coilmodel::Kind::LR2),         // j·ω·Le + (j·ω·L2 ∥ R2)
    LR2Semi = int(coilmodel::Kind::LR2Semi), // K·(j·ω)^n + (j·ω·L2 ∥ R2)
};

struct Params
{
    double Re = 0;  // ohm
    double fs = 0;  // Hz
    double Qms = 0; //
    double Qes = 0; //
    Inductance kind = Inductance::Simple;
    double Le = 0; // H: Simple, LR2
    double K = 0;  // H·s^(1−n): Semi, LR2Semi
    double n = 1;  // semi-inductance exponent, 0 < n ≤ 1
    double L2 = 0; // H: LR2, LR2Semi
    double R2 = 0; // ohm: LR2, LR2Semi

    // Impedance at resonance: Re·(1 + Qms/Qes).
    double Zmax() const { return Re * (1.0 + Qms / Qes); }
    // The coil in the shared coil model's terms.
    coilmodel::Params coil() const;
};

// Z(f) = Re + Zcoil(f) + Res / (1 + j·Qms·(f/fs − fs/f)), Res = Re·Qms/Qes (ohm).
std::complex<double> impedance(const Params &p, double f);

// Impedance of the coil alone at f (ohm).
std::complex<double> coilImpedance(const Params &p, double f);

// The inductance that gives the coil's reactance at f: Im(Zcoil)/(2π·f) (H). For the simple
// model this is Le at every frequency.
double effectiveInductance(const Params &p, double f);

} // namespace impedancemodel
