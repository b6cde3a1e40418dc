/*
 * Evaluates the model at one frequency: coilImpedance picks the inductance law, impedance adds Re
 * and the motional branch to it, and effectiveInductance turns its reactance back into henries.
 */
#include "driver/impedancemodel.h"

#include <cmath>
#include <numbers>

namespace impedancemodel {

std::complex<double> coilImpedance(const Params &p, double f)
{
    const double w = 2.0 * std::numbers::pi * f;
    if (p.kind == Inductance::Simple)
        return {0.0, w * p.Le};
    // (j·ω)^n = ω^n·(cos(nπ/2) + j·sin(nπ/2)): a resistive part that grows with frequency
    // beside the reactance.
    const double mag = p.K * std::pow(w, p.n);
    const double angle = p.n * std::numbers::pi / 2.0;
    return {mag * std::cos(angle), mag * std::sin(angle)};
}

std::complex<double> impedance(const Params &p, double f)
{
    const double Res = p.Re * p.Qms / p.Qes;
    // Zero at f = fs, which leaves the motional branch at Res: Re 6, Qms 4 and Qes 0.5 give 48
    // ohm.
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
