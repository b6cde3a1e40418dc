#pragma once

// One driver in a closed box, a vented box or an infinite baffle, worked by hand from the
// textbook lumped circuit, for known answers of the box's response and its -3 dB point.
// The driver is given by its mechanical values; its Vas, Qes and Qts follow from them in the
// air of the tests (rho 1.2 kg/m^3, c 344 m/s), so that the closed-box relations and the circuit
// describe the same driver.

#include "engine/boxmodel.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace lumpedbox {

inline constexpr double kRho = 1.2;
inline constexpr double kC = 344.0;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Amplitude ratio of the -3 dB point: half the pass band's power.
inline const double kHalfPower = 1.0 / std::sqrt(2.0);

// A driver from fs (Hz), mms (g), BL (T*m), Re (ohm), Qms and Sd (cm^2):
// Cms = 1/(ws^2 mms), Vas = rho c^2 Sd^2 Cms, Qes = ws mms Re / BL^2.
inline BoxModel driver(double fs, double mmsG, double bl, double re, double qms, double sdCm2)
{
    BoxModel m;
    m.fs = fs;
    m.mms_g = mmsG;
    m.BL = bl;
    m.Re = re;
    m.Qms = qms;
    m.Sd_cm2 = sdCm2;
    const double ws = kTwoPi * fs;
    const double mms = mmsG * 1e-3;
    const double sd = sdCm2 * 1e-4;
    m.Vas_L = kRho * kC * kC * sd * sd / (ws * ws * mms) * 1000.0;
    m.Qes = ws * mms * re / (bl * bl);
    m.Qts = qms * m.Qes / (qms + m.Qes);
    return m;
}

// A 12-inch woofer: fs 28 Hz, mms 60 g, BL 11 T*m, Re 5.6 ohm, Qms 4.5, Sd 340 cm^2.
inline BoxModel twelveInch()
{
    return driver(28, 60, 11, 5.6, 4.5, 340);
}

// A 6.5-inch woofer: fs 45 Hz, mms 15 g, BL 7.5 T*m, Re 6 ohm, Qms 5, Sd 132 cm^2.
inline BoxModel sixAndAHalfInch()
{
    return driver(45, 15, 7.5, 6.0, 5.0, 132);
}

inline BoxModel inBox(BoxModel m, int encType, double volumeL, double fb = 0, double ql = 7)
{
    m.encType = encType;
    m.volumeL = volumeL;
    m.fb = fb;
    m.QL = ql;
    return m;
}

// 2*pi*f times the radiated volume velocity per volt of one driver: Ze = Re + jw*Le drives
// Bl*(V - Bl*u) into the cone, whose mechanical impedance Rms + jw*mms + 1/(jw*Cms) carries the
// box's acoustic load Sd^2*Zab. Closed box: Zab = 1/(jw*Cab) with Cab = Vb/(rho c^2). Vented:
// the box compliance in parallel with the port's mass Map = 1/(wb^2 Cab) and the box losses
// wb*Map/QL in series with it; the sound is the cone's flow less the port's inward flow, which
// is the cone's flow minus the share the compliance takes. Infinite baffle: no load.
inline double radiated(const BoxModel &m, double f, double leMH)
{
    using cd = std::complex<double>;
    const double w = kTwoPi * f;
    const cd jw(0.0, w);
    const double ws = kTwoPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double cms = 1.0 / (ws * ws * mms);
    const double sd = m.Sd_cm2 * 1e-4;
    cd zab = 0.0;
    cd share = 1.0;
    if (m.encType != BoxModel::InfiniteBaffle) {
        const double cab = m.volumeL * 1e-3 / (kRho * kC * kC);
        const cd zc = 1.0 / (jw * cab);
        zab = zc;
        if (m.encType == BoxModel::Vented) {
            const double wb = kTwoPi * m.fb;
            const double map = 1.0 / (wb * wb * cab);
            const cd zp = wb * map / m.QL + jw * map;
            zab = zc * zp / (zc + zp);
            share = zab / zc;
        }
    }
    const cd zm = ws * mms / m.Qms + jw * mms + 1.0 / (jw * cms) + sd * sd * zab;
    const cd ze = m.Re + jw * leMH * 1e-3;
    return w * std::abs(share * sd * m.BL / (m.BL * m.BL + ze * zm));
}

// The pass band of the same measure from the reference efficiency alone (Small):
// eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes), radiated into half space from 1 W, is the pressure
// p^2 = eta0 rho c / (2 pi) at 1 m; with p = rho * (w|U|) * V / (2 pi) and V^2 = Re,
// (w|U|)^2 = 2 pi eta0 c / (rho Re).
inline double passBand(const BoxModel &m)
{
    const double eta0 = 4.0 * std::numbers::pi * std::numbers::pi * m.fs * m.fs * m.fs *
                        (m.Vas_L * 1e-3) / (kC * kC * kC * m.Qes);
    return std::sqrt(kTwoPi * eta0 * kC / (kRho * m.Re));
}

// Where the response rises through half the power of its pass band, by bisection between lo and hi
// (Hz), which must bracket the one crossing.
inline double minus3dB(const BoxModel &m, double leMH, double lo, double hi)
{
    const double threshold = passBand(m) * kHalfPower;
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        (radiated(m, mid, leMH) < threshold ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace lumpedbox
