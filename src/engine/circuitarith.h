#pragma once

#include <complex>

// Complex arithmetic of the circuit kernels written out in real parts. The library's complex
// division follows the C rules for infinities and NaN and rescales its operands, at the price of
// a call per division, and std::abs calls hypot; neither is needed where the operands are
// circuit impedances. A quotient a/b is a*conj(b)/|b|^2 and a magnitude sqrt(|z|^2), which is
// exact to rounding as long as |b|^2 neither overflows nor underflows.
//
// Ranges: an impedance of this program's circuits is at most of the order of 1e12 (acoustic,
// Pa*s/m^3, a 1 mL chamber at 1 Hz) and at least of the order of 1e-6 (a port's mass reactance of
// a 1e-9 m^2 floor area is far larger); mechanical and electrical ones lie between 1e-3 and 1e6.
// Their squares stay tens of decades inside the double range, so the kernels take the plain
// path. Values no loudspeaker has (a file with 1e300 litres) leave the window below, and the
// kernels then repeat the evaluation with the library's scaled arithmetic, as they always did.
namespace pp::arith {

using cd = std::complex<double>;

// |z|^2 inside this window is safe to square, invert and multiply with circuit values.
inline constexpr double kNormMin = 1e-200;
inline constexpr double kNormMax = 1e200;

inline bool inWindow(double norm)
{
    return norm > kNormMin && norm < kNormMax;
}

inline double norm(cd z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

inline cd mul(cd a, cd b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// a * conj(b) * s: a quotient a/b with s = 1/|b|^2.
inline cd mulConjScaled(cd a, cd b, double s)
{
    return {(a.real() * b.real() + a.imag() * b.imag()) * s,
            (a.imag() * b.real() - a.real() * b.imag()) * s};
}

inline bool finite(cd z)
{
    const double t = z.real() * 0.0 + z.imag() * 0.0; // NaN unless both parts are finite
    return t == t;
}

} // namespace pp::arith
