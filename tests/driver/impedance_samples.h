#pragma once

// Impedance sweeps synthesised from a driver given by its physical constants, so that the fit's
// answers can be checked against the textbook relations rather than against the fit itself.

#include <QByteArray>
#include <QString>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace samples {

constexpr double pi = std::numbers::pi;
constexpr double rhoC2 = 1.2 * 344.0 * 344.0; // Pa

// A woofer by its lumped constants: coil Re and inductance (Le, or K·(jω)^n when K > 0), force
// factor, moving mass, suspension compliance and losses, cone area.
struct Driver
{
    double Re = 6.0;     // ohm
    double Le = 0.9e-3;  // H
    double K = 0;        // H·s^(1−n); used instead of Le when > 0
    double n = 0.68;     //
    double BL = 7.5;     // T·m
    double mms = 0.022;  // kg
    double Cms = 0.8e-3; // m/N
    double Rms = 1.2;    // kg/s
    double Sd = 0.0133;  // m^2

    double fs() const { return 1.0 / (2 * pi * std::sqrt(mms * Cms)); }
    double Qms() const { return 2 * pi * fs() * mms / Rms; }
    double Qes() const { return 2 * pi * fs() * mms * Re / (BL * BL); }
    double Vas() const { return rhoC2 * Sd * Sd * Cms; }

    // The same driver with a mass stuck on the cone.
    Driver withMass(double kg) const
    {
        Driver d = *this;
        d.mms += kg;
        return d;
    }
    // The same driver on a closed box of volume vb (m^3): the air spring in series with the
    // suspension, Cmb = Vb/(ρc²·Sd²).
    Driver inBox(double vb) const
    {
        Driver d = *this;
        const double Cmb = vb / (rhoC2 * Sd * Sd);
        d.Cms = Cms * Cmb / (Cms + Cmb);
        return d;
    }

    // Coil in series with the mechanical branch seen through BL: BL²/(Rms + jωmms + 1/(jωCms)).
    std::complex<double> impedance(double f) const
    {
        const double w = 2 * pi * f;
        const std::complex<double> jw(0, w);
        const std::complex<double> coil = K > 0 ? K * std::pow(jw, n) : jw * Le;
        const std::complex<double> mech = Rms + jw * mms + 1.0 / (jw * Cms);
        return Re + coil + BL * BL / mech;
    }
};

struct SweepOptions
{
    double from = 10, to = 20000;
    int perOctave = 24;
    bool phase = true;
    double noise = 0;    // relative, standard deviation (1 % = 0.01)
    double rippleDb = 0; // peak amplitude of a sinusoidal ripple over log frequency
    unsigned seed = 21;
};

// The export of a sweep as a measurement program writes it: comment header, then "f |Z| phase".
inline QByteArray sweep(const Driver &d, const SweepOptions &o = {})
{
    std::mt19937 rng(o.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    QByteArray text = "* synthetic impedance sweep\n* Freq(Hz) Magnitude(ohm) Phase(deg)\n";
    const int n = int(std::log2(o.to / o.from) * o.perOctave);
    for (int i = 0; i <= n; ++i) {
        const double f = o.from * std::pow(2.0, double(i) / o.perOctave);
        const std::complex<double> z = d.impedance(f);
        // Ripple of the measurement chain: 2.3 periods per octave, magnitude only.
        const double ripple =
            std::pow(10.0, o.rippleDb * std::sin(2 * pi * 2.3 * std::log2(f)) / 20);
        const double mag = std::abs(z) * ripple * (1 + o.noise * gauss(rng));
        const double ph = std::arg(z) * 180 / pi + o.noise * gauss(rng) * 180 / pi;
        text += QByteArray::number(f, 'g', 10) + ' ' + QByteArray::number(mag, 'g', 10);
        if (o.phase)
            text += ' ' + QByteArray::number(ph, 'g', 10);
        text += '\n';
    }
    return text;
}

} // namespace samples
