#include "driver/paramcheck.h"

#include <QString>

#include <algorithm>
#include <cmath>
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

} // namespace paramcheck
