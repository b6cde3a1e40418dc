#pragma once

#include <complex>

// The voice coil's impedance above its DC resistance, in the forms a measured driver needs.
// A coil in a steel gap is a lossy inductor: eddy currents in the pole piece make its
// impedance rise more slowly than ω, and the shorted-turn effect of the iron adds a second,
// resistively loaded inductance.
//   Le        j·ω·Le                              the plain inductance
//   Semi      K·(j·ω)^n                           the semi-inductance (0 < n ≤ 1)
//   LR2       j·ω·Le + (j·ω·L2 ∥ R2)              the usual two-inductor network
//   LR2Semi   K·(j·ω)^n + (j·ω·L2 ∥ R2)           the network with the lossy first inductance
// The integer values are the ones stored in the driver record and the model files.
namespace coilmodel {

enum class Kind : int {
    Le = 0,
    Semi = 1,
    LR2 = 2,
    LR2Semi = 3,
};

struct Params
{
    Kind kind = Kind::Le;
    double Le = 0; // H
    double K = 0;  // H·s^(1−n)
    double n = 1;  // semi-inductance exponent, 0 < n ≤ 1
    double L2 = 0; // H
    double R2 = 0; // ohm
};

// The coil's impedance at angular frequency w (rad/s), ohm, without Re. Terms whose values are
// missing (≤ 0 or not finite) add nothing.
std::complex<double> impedance(const Params &p, double w);

// True for a stored model number that names one of the kinds above.
bool isKnownKind(int value);

} // namespace coilmodel
