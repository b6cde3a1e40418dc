#pragma once

#include <complex>

// Plane-wave acoustics of ducts: two-port (transfer) matrices relating the pressure and volume
// velocity at a duct's start to those at its end, [p1; U1] = T [p2; U2], with U flowing from the
// start towards the end. Pa and m^3/s, so impedances are acoustic (Pa*s/m^3).
namespace acousticline {

using cd = std::complex<double>;

struct TransferMatrix
{
    cd a = 1.0, b = 0.0, c = 0.0, d = 1.0;

    cd det() const { return a * d - b * c; }
    // Acoustic impedance seen at the start when the end is loaded with `zLoad`.
    cd inputImpedance(cd zLoad) const { return (a * zLoad + b) / (c * zLoad + d); }
};

TransferMatrix operator*(const TransferMatrix &x, const TransferMatrix &y);

} // namespace acousticline
