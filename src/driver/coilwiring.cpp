/*
 * Relates one coil's values to the figures of the pair as wired. The factors for a wiring feed
 * both withWiredFigures, which fills in missing figures, and warnings, which compares the given
 * ones. A zero, negative or non-finite value counts as missing in both.
 */
#include "driver/coilwiring.h"

#include "driver/driverrecord.h"

#include <algorithm>
#include <cmath>

namespace coilwiring {

namespace {

constexpr double kTolerance = 0.10;

bool given(double v)
{
    return v > 0 && std::isfinite(v);
}

bool disagree(double figure, double wired)
{
    // The limit scales with the larger value, so the argument order does not matter: 8 against 7
    // differs by 1, over the limit of 0.8, while 8 against 7.5 passes.
    return std::abs(figure - wired) > kTolerance * std::max(figure, wired);
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

Wiring wiringOf(int value)
{
    if (value == Series)
        return Series;
    return value == OneCoil ? OneCoil : Parallel;
}

QString wiringName(int value)
{
    switch (wiringOf(value)) {
    case Series:
        return QStringLiteral("series");
    case Parallel:
        return QStringLiteral("parallel");
    case OneCoil:
        break;
    }
    return QStringLiteral("one coil");
}

Factors factors(int wiring)
{
    switch (wiringOf(wiring)) {
    case Series:
        // Filled by position: re, bl, inductance, the order of the members of Factors.
        return {2.0, 2.0, 4.0};
    case Parallel:
        return {0.5, 1.0, 1.0};
    case OneCoil:
        break;
    }
    return {1.0, 1.0, 1.0};
}

bool hasCoilValues(const DriverRecord &r)
{
    return r.is_dvc && given(r.Re_coil) && given(r.BL_coil);
}

DriverRecord withWiredFigures(DriverRecord r)
{
    if (!r.is_dvc)
        return r;
    const Factors k = factors(r.dvc_wiring);
    if (!given(r.Re) && given(r.Re_coil)) {
        r.Re = k.re * r.Re_coil;
        // Both sets change together, because a bit may stand in at most one of them.
        r.user_entered_fields &= ~quint64(DriverRecord::BitRe);
        r.field_origins |= DriverRecord::BitRe;
    }
    if (!given(r.BL) && given(r.BL_coil)) {
        r.BL = k.bl * r.BL_coil;
        r.user_entered_fields &= ~quint64(DriverRecord::BitBL);
        r.field_origins |= DriverRecord::BitBL;
    }
    // Le has no bit in FieldBit, so it is filled without a mark.
    if (!given(r.Le) && given(r.Le_coil))
        r.Le = k.inductance * r.Le_coil;
    return r;
}

QStringList warnings(const DriverRecord &r)
{
    QStringList out;
    if (!r.is_dvc)
        return out;
    const Factors k = factors(r.dvc_wiring);
    const QString wiring = wiringName(r.dvc_wiring);
    const auto check = [&](double figure, double coil, double factor, const QString &name,
                           const QString &unit, double scale, int decimals) {
        // A missing figure or coil value gives no warning.
        if (!given(figure) || !given(coil) || !disagree(figure, factor * coil))
            return;
        out << QStringLiteral("%1 %2 %3 is not that of the coils wired %4 (≈ %5 %3 from %6 %3 "
                              "per coil) — the driver's figures are those of its coils as wired.")
                   .arg(name, fixed(figure * scale, decimals), unit, wiring,
                        fixed(factor * coil * scale, decimals), fixed(coil * scale, decimals));
    };
    check(r.Re, r.Re_coil, k.re, QStringLiteral("Rₑ"), QStringLiteral("Ω"), 1.0, 2);
    check(r.BL, r.BL_coil, k.bl, QStringLiteral("BL"), QStringLiteral("T·m"), 1.0, 2);
    // The comparison runs in henries; the scale only affects the printed text. In series, 0.0005 H
    // per coil predicts 0.002 H, shown as 2.000 mH.
    check(r.Le, r.Le_coil, k.inductance, QStringLiteral("Le"), QStringLiteral("mH"), 1000.0, 3);
    return out;
}

} // namespace coilwiring
