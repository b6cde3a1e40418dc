#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

// A driver as its lumped circuit, the known answer of the measurement tests: the coil's Re and
// Le in series with the motional parallel resonance, Res = Re·Qms/Qes at fs with quality Qms.
// Bench readings are synthesised from it as a magnitude-only meter reads them through the
// voltage divider of the measurement, V fed through Rs.
namespace lumped {

struct Driver
{
    double Re = 6.0;  // Ω
    double Le = 0.0;  // H
    double fs = 40.0; // Hz
    double Qms = 4.0;
    double Qes = 0.4;

    double Res() const { return Re * Qms / Qes; }
    double Zmax() const { return Re + Res(); }

    std::complex<double> motional(double f) const
    {
        return Res() / std::complex<double>(1.0, Qms * (f / fs - fs / f));
    }
    std::complex<double> impedance(double f) const
    {
        return Re + std::complex<double>(0.0, 2 * std::numbers::pi * f * Le) + motional(f);
    }
    // What a meter across the driver reads with v applied through rs.
    double driverVoltage(double f, double v, double rs) const
    {
        const std::complex<double> z = impedance(f);
        return v * std::abs(z) / std::abs(rs + z);
    }
};

// The frequency in [lo, hi] where g, single-peaked there, is largest: golden sections on a log
// scale down to the last bits of a double.
inline double argMax(const std::function<double(double)> &g, double lo, double hi)
{
    const double k = (std::sqrt(5.0) - 1) / 2;
    double a = std::log(lo), b = std::log(hi);
    for (int i = 0; i < 200; ++i) {
        const double c = b - k * (b - a), d = a + k * (b - a);
        if (g(std::exp(c)) < g(std::exp(d)))
            a = c;
        else
            b = d;
    }
    return std::exp((a + b) / 2);
}

inline double argMin(const std::function<double(double)> &g, double lo, double hi)
{
    return argMax([&g](double f) { return -g(f); }, lo, hi);
}

// The frequency in [lo, hi] where g crosses `level`, g - level changing sign over the interval:
// bisection to the last bits of a double.
inline double crossing(const std::function<double(double)> &g, double level, double lo, double hi)
{
    const bool lowBelow = g(lo) < level;
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        if ((g(mid) < level) == lowBelow)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace lumped
