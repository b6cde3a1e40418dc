#pragma once

// A small collection whose best drivers are known by construction, for the driver finder:
//   "Deep"  fs 18 Hz, Vas 120 L: in 40 L the lowest cut-off by far;
//   "Loud"  a 15-inch cone (Sd 850 cm², Xmax 12 mm, Pe 600 W): the most output at 40 Hz, and a
//           small Butterworth box (9 L) with the flattest response;
//   "Boomy" Qts 1.0: no closed-box alignment, a peaking response in any box;
//   "Blank" only fs and Qts: it cannot be modelled.
// Each complete driver is one self-consistent set in the air of the calculator (ρ 1.2 kg/m³,
// c 344 m/s): Cms = Vas/(ρc²Sd²), mms = 1/(ωs²Cms), BL = sqrt(ωs·mms·Re/Qes),
// Qts = Qms·Qes/(Qms + Qes).

#include "driver/driverrecord.h"

#include <QList>
#include <QString>

#include <cmath>
#include <numbers>

namespace finderdrivers {

inline DriverRecord completeDriver(const QString &model, double fs, double qms, double qes,
                                   double vasL, double sdCm2, double xmaxMm, double peW)
{
    constexpr double rho = 1.2;
    constexpr double c = 344.0;
    DriverRecord r;
    r.make = QStringLiteral("Test");
    r.model = model;
    r.fs = fs;
    r.Qms = qms;
    r.Qes = qes;
    r.Qts = qms * qes / (qms + qes);
    r.Vas = vasL * 1e-3;
    r.Sd = sdCm2 * 1e-4;
    r.Re = 6.0;
    const double ws = 2.0 * std::numbers::pi * fs;
    const double cms = r.Vas / (rho * c * c * r.Sd * r.Sd);
    r.Cms = cms;
    r.mms = 1.0 / (ws * ws * cms);
    r.BL = std::sqrt(ws * r.mms * r.Re / qes);
    r.Xmax = xmaxMm;
    r.Pe = peW;
    return r;
}

inline DriverRecord deep()
{
    return completeDriver(QStringLiteral("Deep"), 18, 5.0, 0.42, 120, 350, 5, 150);
}

inline DriverRecord loud()
{
    return completeDriver(QStringLiteral("Loud"), 40, 4.0, 0.40, 25, 850, 12, 600);
}

inline DriverRecord boomy()
{
    return completeDriver(QStringLiteral("Boomy"), 50, 4.0, 1.333333333333, 10, 200, 4, 80);
}

inline DriverRecord blank()
{
    DriverRecord r;
    r.make = QStringLiteral("Test");
    r.model = QStringLiteral("Blank");
    r.fs = 35;
    r.Qts = 0.4;
    return r;
}

inline QList<DriverRecord> collection()
{
    return {blank(), boomy(), loud(), deep()};
}

} // namespace finderdrivers
