#include "driver/paramcheck.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Below this an Re is a placeholder: electrical damping collapses. Ohm.
constexpr double minPlausibleRe = 0.5;

// How far a given value may stray from the implied one, relative to the larger of the two.
// Datasheet values are rounded and measured at different drive levels, so the Q and Vas
// checks are loose; the Qts identity is exact and checked tighter.
constexpr double qesTolerance = 0.35;
constexpr double vasTolerance = 0.35;
constexpr double qtsTolerance = 0.2;

// rho*c^2 for rho = 1.2 kg/m^3 and c = 344 m/s, in Pa.
constexpr double rhoCSquared = 142003.2;
constexpr double fourPiSquared = 39.47841760435743;

// |v - w| / max(|w|, |v|): symmetric, and 1 at most when both are positive.
double relativeDifference(double v, double w)
{
    return std::abs(v - w) / std::max(std::abs(w), std::abs(v));
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

namespace paramcheck {

QStringList driverParamWarnings(const DriverParams &p)
{
    QStringList warnings;

    if (p.Re <= 0) {
        warnings << QStringLiteral("Rₑ is missing — vented, impedance, power and max-SPL results "
                                   "need the driver's DC resistance.");
    } else if (p.Re < minPlausibleRe) {
        warnings << QStringLiteral("Rₑ = %1 Ω looks like a placeholder — below ≈%2 Ω electrical "
                                   "damping collapses and simulation results become meaningless.")
                        .arg(fixed(p.Re, 2), fixed(minPlausibleRe, 1));
    }

    const double mms = 0.001 * p.mms_g; // kg

    // Qes = 2 pi fs mms Re / BL^2: electrical damping of the moving mass at resonance.
    if (p.fs > 0 && p.mms_g > 0 && p.Re > 0 && p.BL > 0 && p.Qes > 0) {
        const double implied = 2.0 * std::numbers::pi * p.fs * mms * p.Re / (p.BL * p.BL);
        if (relativeDifference(p.Qes, implied) > qesTolerance) {
            warnings << QStringLiteral("Qes %1 disagrees with the value implied by fs, mms, Rₑ and "
                                       "BL (≈ %2) — one of them is likely mistyped.")
                            .arg(fixed(p.Qes, 3), fixed(implied, 3));
        }
    }

    // Vas = rho c^2 Sd^2 Cms with Cms = 1/((2 pi fs)^2 mms), in litres.
    if (p.fs > 0 && p.mms_g > 0 && p.Sd_cm2 > 0 && p.Vas_L > 0) {
        const double sd = p.Sd_cm2 * 1e-4; // m^2
        const double implied = 1000.0 * rhoCSquared * sd * sd / (fourPiSquared * p.fs * p.fs * mms);
        if (relativeDifference(p.Vas_L, implied) > vasTolerance) {
            warnings << QStringLiteral(
                            "Vas %1 L disagrees with the value implied by fs, mms and Sd "
                            "(≈ %2 L) — check fs and mms for slipped decimals.")
                            .arg(fixed(p.Vas_L, 1), fixed(implied, 1));
        }
    }

    // Mechanical and electrical damping act in parallel.
    if (p.Qms > 0 && p.Qes > 0 && p.Qts > 0) {
        const double implied = p.Qms * p.Qes / (p.Qms + p.Qes);
        if (relativeDifference(p.Qts, implied) > qtsTolerance) {
            warnings << QStringLiteral("Qts %1 doesn't match Qms·Qes/(Qms+Qes) ≈ %2.")
                            .arg(fixed(p.Qts, 3), fixed(implied, 3));
        }
    }

    return warnings;
}

namespace {

// Wide enough for any loudspeaker from a tweeter to a large subwoofer, narrow enough that a
// slipped decimal or exponent (Re = 1e308) is caught rather than carried into every result.
constexpr FieldLimit limitTable[] = {
    {&DriverRecord::Re, 200, 1},         // ohm
    {&DriverRecord::Le, 100, 1e-3},      // mH
    {&DriverRecord::fs, 2000, 1},        // Hz
    {&DriverRecord::Qms, 100, 1},        //
    {&DriverRecord::Qes, 100, 1},        //
    {&DriverRecord::Qts, 100, 1},        //
    {&DriverRecord::mms, 2000, 1e-3},    // g
    {&DriverRecord::Cms, 10000, 1e-3},   // mm/N
    {&DriverRecord::Rms, 100, 1},        // kg/s
    {&DriverRecord::BL, 500, 1},         // T*m
    {&DriverRecord::Dd, 800, 1e-3},      // mm
    {&DriverRecord::Sd, 5000, 1e-4},     // cm^2
    {&DriverRecord::Vas, 99999, 1e-3},   // L
    {&DriverRecord::spl, 200, 1},        // dB, 1 W / 1 m
    {&DriverRecord::Znom, 1000, 1},      // ohm
    {&DriverRecord::fLe, 100000, 1},     // Hz
    {&DriverRecord::KLe, 100, 1},        // H*s^(1-n)
    {&DriverRecord::coil_n, 1, 1},       // semi-inductance exponent, at most 1 (a pure inductance)
    {&DriverRecord::L2, 100, 1e-3},      // mH
    {&DriverRecord::R2, 1000, 1},        // ohm
    {&DriverRecord::Re_coil, 200, 1},    // ohm, one of two coils
    {&DriverRecord::Le_coil, 100, 1e-3}, // mH, one of two coils
    {&DriverRecord::BL_coil, 500, 1},    // T*m, one of two coils
    {&DriverRecord::Xmax, 200, 1},       // mm
    {&DriverRecord::Xlim, 200, 1},       // mm
    {&DriverRecord::Pe, 10000, 1},       // W
    {&DriverRecord::Hg, 50, 1},          // mm
};

const FieldLimit *limitOf(double DriverRecord::*field)
{
    for (const FieldLimit &l : limitTable) {
        if (l.field == field)
            return &l;
    }
    return nullptr;
}

} // namespace

std::span<const FieldLimit> fieldLimits()
{
    return limitTable;
}

double shownMaximum(double DriverRecord::*field)
{
    const FieldLimit *l = limitOf(field);
    return l ? l->shownMaximum : std::numeric_limits<double>::infinity();
}

double recordMaximum(double DriverRecord::*field)
{
    const FieldLimit *l = limitOf(field);
    return l ? l->shownMaximum * l->recordPerShown : std::numeric_limits<double>::infinity();
}

bool acceptsRecordValue(double DriverRecord::*field, double x)
{
    // A small relative allowance so that a value written from the page's own maximum (mm/N to
    // m/N and back) is not refused for its last bit.
    return std::isfinite(x) && x >= 0 && x <= recordMaximum(field) * (1 + 1e-12);
}

} // namespace paramcheck
