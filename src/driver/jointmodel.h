#pragma once

#include "driver/coilmodel.h"

#include <Eigen/Core>

#include <complex>

// The lumped circuit of one driver measured under several loads: the voice coil (Re and one of
// the coil forms) in series with the moving system seen through the force factor,
//   Z = Re + Zcoil(ω) + Bl² / Zm,   Zm = Rms + jω·(Mms + Δm) + 1/(jω·Cms(ω)) + Kb/(jω),
// where Δm is a mass stuck on the cone and Kb = ρc²·Sd²/Vb the air spring of a closed test box.
// The suspension is either a plain spring (Cms constant) or viscoelastic: the logarithmic
// creep model Cms(ω) = Cms·(1 − λ·log10(jω/ωr)), ωr = 1/√(Mms·Cms), whose compliance grows
// towards low frequencies and whose imaginary part is the creep's loss.
namespace jointmodel {

// What one measurement adds to the driver in free air.
struct Load
{
    double addedMass = 0;    // kg on the cone
    double boxStiffness = 0; // N/m, the closed box's air spring ρc²·Sd²/Vb
};

// One driver in physical units.
struct Driver
{
    double Re = 0; // ohm
    coilmodel::Params coil;
    double Bl = 0;    // T·m
    double Mms = 0;   // kg, free air
    double Cms = 0;   // m/N; with creep the real compliance at ωr
    double Rms = 0;   // kg/s
    double creep = 0; // λ of the logarithmic creep model, 0 for a plain spring
};

std::complex<double> mechanicalImpedance(const Driver &d, const Load &load, double w);
std::complex<double> impedance(const Driver &d, const Load &load, double w);

// Which quantities a fit varies, and where each sits in its parameter vector (−1: not varied).
// Positive quantities are varied as their natural logarithms, so no step makes them negative
// and relative changes weigh alike; the semi-inductance exponent and λ are varied as they are.
// Without a known added mass or box the force factor cannot be told from the mass and the
// compliance (Bl², Mms and 1/Cms scale together), so it is held at a fixed value.
struct Layout
{
    coilmodel::Kind coil = coilmodel::Kind::Le;
    bool creep = false;
    bool blFree = true;
    int count = 0;
    int iRe = -1, iLe = -1, iK = -1, iN = -1, iL2 = -1, iR2 = -1;
    int iBl = -1, iMms = -1, iCms = -1, iRms = -1, iCreep = -1;
};

Layout layout(coilmodel::Kind coil, bool creep, bool blFree);
Eigen::VectorXd pack(const Driver &d, const Layout &l);
// `base` supplies what the layout does not vary (the held force factor, unused coil terms).
Driver unpack(const Eigen::VectorXd &x, const Layout &l, const Driver &base);
// Where x means something: 0.05 ≤ n ≤ 1, 0 ≤ λ ≤ 0.5, and the second inductance and its
// resistance inside what a voice coil can have; ±∞ for the unbounded parameters.
void bounds(const Layout &l, Eigen::VectorXd &lower, Eigen::VectorXd &upper);

// Z at one angular frequency and its derivatives dZ/dx_k, k in layout order. `lnw` is ln ω.
// Quantities that depend only on the driver are computed once per driver by Precomputed.
struct Precomputed
{
    explicit Precomputed(const Driver &d);
    double cosN = 0, sinN = 0; // cos(nπ/2), sin(nπ/2)
    double lnWr = 0;           // ln ωr of the creep model
};
std::complex<double> evaluate(const Driver &d, const Layout &l, const Precomputed &pre,
                              const Load &load, double w, double lnw, std::complex<double> *dz);

} // namespace jointmodel
