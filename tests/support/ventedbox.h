#pragma once

// The vented box as Small's relations with leakage losses describe it, built for the alignment
// tests independently of the engine's inversion, and the driver they size.

#include "engine/boxmodel.h"

#include <cmath>
#include <complex>

namespace ventedbox {

inline constexpr double kLossless = 1e12; // a leakage QL so large that the box is lossless

// The vented box's normalised polynomial from its parameters (Small 1973, leakage losses):
// built here from the textbook relations, independently of the solver's inversion.
struct Coeffs
{
    double a1, a2, a3;
};

inline Coeffs forward(double qt, double h, double alpha, double ql)
{
    const double sh = std::sqrt(h);
    return {(ql + h * qt) / (sh * ql * qt), (h + (alpha + 1 + h * h) * qt * ql) / (h * qt * ql),
            (h * ql + qt) / (sh * ql * qt)};
}

// |G|^2 at f/fs = x of the box (the normalised frequency is x / sqrt(h)).
inline double gain2(const Coeffs &c, double h, double x)
{
    const std::complex<double> s(0.0, x / std::sqrt(h));
    const std::complex<double> s4 = s * s * s * s;
    return std::norm(s4 / (s4 + c.a1 * s * s * s + c.a2 * s * s + c.a3 * s + 1.0));
}

// The fourth-order Butterworth's a1 = a3 = sqrt(4 + 2 sqrt 2) and a2 = 2 + sqrt 2.
inline const double kB4a1 = std::sqrt(4 + 2 * std::sqrt(2.0));

// A vented model of a driver of fs 30 Hz and Vas 80 L in a box of loss ql.
inline BoxModel driver(double qts, double ql = 7)
{
    BoxModel m;
    m.fs = 30;
    m.Qts = qts;
    m.Vas_L = 80;
    m.QL = ql;
    m.encType = BoxModel::Vented;
    return m;
}

} // namespace ventedbox
