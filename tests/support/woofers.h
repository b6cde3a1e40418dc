#pragma once

// The woofers the tests build models and stored drivers from. Each carries a complete, self-
// consistent set of small-signal parameters (Qts = Qms·Qes/(Qms + Qes)); the enclosure and the
// name are left to the test.

#include "driver/driverrecord.h"
#include "engine/boxmodel.h"

#include <QString>

#include <numbers>

namespace testdrivers {

// fs 30 Hz, Qts 0.4 (Qms 3.6, Qes 0.45), Vas 50 L, Re 6 ohm, BL 8 T·m, mms 30 g, Sd 220 cm².
inline BoxModel wooferQts040()
{
    BoxModel m;
    m.fs = 30;
    m.Qms = 3.6;
    m.Qes = 0.45;
    m.Qts = 0.4;
    m.Vas_L = 50;
    m.Re = 6;
    m.BL = 8;
    m.mms_g = 30;
    m.Sd_cm2 = 220;
    return m;
}

// The same woofer as a stored driver (SI units), with Xmax 6 mm, Xlim 10 mm, Pe 100 W and a
// dual voice coil wired in parallel.
inline DriverRecord wooferQts040Record(const QString &make = QStringLiteral("Acme"),
                                       const QString &model = QStringLiteral("W8"))
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = 30;
    r.Qms = 3.6;
    r.Qes = 0.45;
    r.Qts = 0.4;
    r.Vas = 0.05;
    r.Re = 6;
    r.BL = 8;
    r.mms = 0.030;
    r.Sd = 0.022;
    r.Xmax = 6;
    r.Xlim = 10;
    r.Pe = 100;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    return r;
}

// fs 30 Hz, Qts 0.35 (Qms 2.8, Qes 0.4), Vas 50 L, Re 6 ohm, BL 9 T·m, mms 40 g, Sd 220 cm².
inline BoxModel wooferQts035()
{
    BoxModel m;
    m.fs = 30;
    m.Qms = 2.8;
    m.Qes = 0.4;
    m.Qts = 0.35;
    m.Vas_L = 50;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 9;
    m.Sd_cm2 = 220;
    return m;
}

// A woofer given by its lumped circuit: fs 28 Hz, mms 60 g, BL 11 T·m, Re 5.6 ohm, Qms 4.5,
// Sd 340 cm², Xmax 9 mm. Vas = ρc²Sd²/(ωs²·mms) with ρ 1.2 kg/m³ and c 344 m/s, and
// Qes = ωs·mms·Re/BL², so that the T/S values and the circuit describe the same driver.
inline BoxModel lumpedWoofer()
{
    BoxModel m;
    m.fs = 28;
    m.mms_g = 60;
    m.BL = 11;
    m.Re = 5.6;
    m.Qms = 4.5;
    m.Sd_cm2 = 340;
    const double ws = 2 * std::numbers::pi * m.fs;
    const double sd = m.Sd_cm2 * 1e-4;
    const double mms = m.mms_g * 1e-3;
    m.Vas_L = 1.2 * 344.0 * 344.0 * sd * sd / (ws * ws * mms) * 1000;
    m.Qes = ws * mms * m.Re / (m.BL * m.BL);
    m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    m.xmax_mm = 9;
    return m;
}

// A 12-inch woofer (fs 28 Hz, Qts 0.442, Vas 90 L, Re 5.6 ohm, BL 11 T·m, mms 60 g, Sd 340 cm²,
// Xmax 9 mm, Xlim 14 mm, Pe 300 W) in 60 L tuned to 30 Hz; the bandpass types get a 40 L rear
// chamber tuned to 40 Hz and a 30 L front chamber tuned to 65 Hz.
inline BoxModel woofer12(int encType = BoxModel::Vented);

// The 12-inch woofer's small-signal parameters alone: no limits, no box.
inline BoxModel driver12()
{
    BoxModel m;
    m.fs = 28;
    m.Vas_L = 90;
    m.Qts = 0.442;
    m.Qes = 0.49;
    m.Qms = 4.5;
    m.Re = 5.6;
    m.mms_g = 60;
    m.BL = 11;
    m.Sd_cm2 = 340;
    return m;
}

inline BoxModel woofer12(int encType)
{
    BoxModel m = driver12();
    m.xmax_mm = 9;
    m.xlim_mm = 14;
    m.pe_W = 300;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    if (encType == BoxModel::Bandpass4 || encType == BoxModel::Bandpass6) {
        m.volumeL = 40;
        m.volumeFront_L = 30;
        m.fbFront = 65;
        m.fb = 40;
    }
    return m;
}

} // namespace testdrivers
