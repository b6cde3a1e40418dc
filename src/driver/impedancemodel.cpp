/*
 * Evaluates the driver's impedance from its resonance terms and leaves the coil to coilmodel,
 * converting hertz to angular frequency on the way.
 */
#include "driver/impedancemodel.h"

#include <cmath>
#include <numbers>

namespace impedancemodel {

coilmodel::Params Params::coil() const
{
    coilmodel::Params c;
    c.kind = coilmodel::Kind(int(kind));
    c.Le = Le;
    c.K = K;
    c.n = n;
    c.L2 = L2;
    c.R2 = R2;
    return c;
}

std::complex<double> coilImpedance(const Params &p, double f)
{
    return coilmodel::impedance(p.coil(), 2.0 * std::numbers::pi * f);
}

std::complex<double> impedance(const Params &p, double f)
{
    // With Re 6, Qms 3 and Qes 0.5, Res is 36 ohm, reached in full at f = fs, where y is 0.
    const double Res = p.Re * p.Qms / p.Qes;
    const double y = p.Qms * (f / p.fs - p.fs / f);
    return p.Re + coilImpedance(p, f) + Res / std::complex<double>(1.0, y);
}

double effectiveInductance(const Params &p, double f)
{
    if (!(f > 0))
        return 0.0;
    return coilImpedance(p, f).imag() / (2.0 * std::numbers::pi * f);
}

} // namespace impedancemodel
