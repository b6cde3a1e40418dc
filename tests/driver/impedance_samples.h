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

// A woofer by its lumped constants: coil Re and inductance (Le, or K·(jω)^n when K > 0, plus
// L2 ∥ R2 when L2 > 0), force factor, moving mass, suspension compliance and losses (with the
// logarithmic creep Cms·(1 − λ·log10(jω/ωr)) when lambda > 0, ωr the free-air 1/√(mms·Cms)),
// cone area and the air spring Kb of a closed box it may be mounted on.
struct Driver
{
    double Re = 6.0;      // ohm
    double Le = 0.9e-3;   // H
    double K = 0;         // H·s^(1−n); used instead of Le when > 0
    double n = 0.68;      //
    double L2 = 0;        // H, in parallel with R2, in series with the above
    double R2 = 0;        // ohm
    double BL = 7.5;      // T·m
    double mms = 0.022;   // kg
    double Cms = 0.8e-3;  // m/N
    double Rms = 1.2;     // kg/s
    double Sd = 0.0133;   // m^2
    double lambda = 0;    // creep factor
    double wr = 0;        // rad/s, creep reference: the free-air 1/√(mms·Cms)
    double Kb = 0;        // N/m, air spring of a closed box
    double breakupHz = 0; // a cone break-up in the coil's range: a 4 Ω peak of Q 3 in series

    // The resonance where the mechanical reactance vanishes, by bisection (Hz). Without creep
    // or box it is 1/(2π·√(mms·Cms)).
    double fs() const
    {
        double lo = 1.0, hi = 1e4;
        for (int i = 0; i < 200; ++i) {
            const double mid = std::sqrt(lo * hi);
            (mech(2 * pi * mid).imag() < 0 ? lo : hi) = mid;
        }
        return std::sqrt(lo * hi);
    }
    // Mechanical resistance at fs: Rms, plus the creep's loss.
    double Rtotal() const { return mech(2 * pi * fs()).real(); }
    double Qms() const { return 2 * pi * fs() * mms / Rtotal(); }
    double Qes() const { return 2 * pi * fs() * mms * Re / (BL * BL); }
    double Qts() const { return Qms() * Qes() / (Qms() + Qes()); }
    // The compliance that gives fs with mms.
    double Vas() const
    {
        const double w = 2 * pi * fs();
        return rhoC2 * Sd * Sd / (w * w * mms);
    }

    // The same driver with a mass stuck on the cone.
    Driver withMass(double kg) const
    {
        Driver d = *this;
        d.mms += kg;
        return d;
    }
    // The same driver on a closed box of volume vb (m^3): the air spring ρc²·Sd²/Vb in
    // parallel with the suspension's.
    Driver inBox(double vb) const
    {
        Driver d = *this;
        d.Kb = rhoC2 * Sd * Sd / vb;
        return d;
    }
    // The same driver with a viscoelastic suspension.
    Driver withCreep(double l) const
    {
        Driver d = *this;
        d.lambda = l;
        d.wr = 1.0 / std::sqrt(mms * Cms);
        return d;
    }

    std::complex<double> compliance(double w) const
    {
        if (lambda <= 0)
            return Cms;
        const std::complex<double> lg = std::log(std::complex<double>(0, w / wr)) / std::log(10.0);
        return Cms * (1.0 - lambda * lg);
    }
    std::complex<double> mech(double w) const
    {
        const std::complex<double> jw(0, w);
        return Rms + jw * mms + 1.0 / (jw * compliance(w)) + Kb / jw;
    }
    std::complex<double> coil(double w) const
    {
        const std::complex<double> jw(0, w);
        std::complex<double> z = K > 0 ? K * std::pow(jw, n) : jw * Le;
        if (L2 > 0)
            z += jw * L2 * R2 / (R2 + jw * L2);
        return z;
    }

    // Coil in series with the mechanical branch seen through BL: BL²/Zm.
    std::complex<double> impedance(double f) const
    {
        const double w = 2 * pi * f;
        std::complex<double> breakup = 0;
        if (breakupHz > 0)
            breakup = 4.0 / std::complex<double>(1, 3 * (f / breakupHz - breakupHz / f));
        return Re + coil(w) + BL * BL / mech(w) + breakup;
    }
};

// Woofers with each coil form, sharing the motor and suspension of Driver (fs 37.94 Hz).
inline Driver plainCoil()
{
    return {};
}
inline Driver semiCoil()
{
    Driver d;
    d.K = 0.025;
    d.n = 0.68;
    return d;
}
// The usual two-inductor network: 0.35 mH in series with 0.9 mH ∥ 3.5 Ω (corner 620 Hz).
inline Driver lr2Coil()
{
    Driver d;
    d.Le = 0.35e-3;
    d.L2 = 0.9e-3;
    d.R2 = 3.5;
    return d;
}
inline Driver lr2SemiCoil()
{
    Driver d;
    d.K = 0.012;
    d.n = 0.7;
    d.L2 = 0.6e-3;
    d.R2 = 4.0;
    return d;
}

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
