#include "driver/tscalculator.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Fixed air for the measurement: density 1.2 kg/m^3, speed of sound 344 m/s.
constexpr double rho = 1.2;
constexpr double c = 344.0;
constexpr double twoPi = 2.0 * std::numbers::pi;

// 4*pi^2 and c^3, written out so that the sensitivity is reproducible to the last digit.
constexpr double fourPiSquared = 39.47841760435743;
constexpr double cCubed = 40707584.0;

// Reference efficiency to SPL at 1 W / 1 m, half space: 10*log10(rho*c / (2*pi*p_ref^2)) with
// p_ref = 20 uPa, the level of 1 W radiated into half space at 1 m (112.155 dB).
constexpr double splOffsetDb = 112.15499828933078;

// Two log-distances closer than this are the same distance: a rating midway between two others
// (Re/0.75 = sqrt(8) between 2 and 4) must tie exactly, which double rounding would break.
constexpr double logTieTolerance = 1e-12;

// The checks are written as "not greater" so that a NaN reading fails them too.
bool notPositive(double x)
{
    return !(x > 0);
}

// Standard nominal rating nearest on a log scale to Re/0.75 (a driver's DC resistance is
// typically three quarters of its rating). Scanned upwards, so a tie keeps the smaller rating.
double nominalImpedance(double Re)
{
    static constexpr std::array<double, 7> ratings = {1, 2, 4, 6, 8, 16, 32};
    const double x = Re / 0.75;
    double best = ratings[0];
    double bestDistance = std::abs(std::log(x / best));
    for (const double h : ratings) {
        const double distance = std::abs(std::log(x / h));
        if (distance < bestDistance - logTieTolerance) {
            best = h;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

namespace TSCalculator {

double driverVoltage(double v, double r, double z)
{
    const double total = r + z;
    if (!(total > 0))
        return 0.0;
    return v * z / total;
}

double dividerVoltage(double v, double r, double z, double phaseDeg)
{
    const std::complex<double> zc = std::polar(z, phaseDeg * std::numbers::pi / 180.0);
    const double total = std::abs(r + zc);
    if (!(total > 0))
        return 0.0;
    return v * z / total;
}

double sideFrequencyPhaseDeg(double re, double zmax)
{
    if (!(re > 0 && zmax > re))
        return 0.0;
    const double r0 = zmax / re;
    return std::atan((r0 - 1) / (2 * std::sqrt(r0))) * 180.0 / std::numbers::pi;
}

double sideFrequencyTarget(double v, double rs, double re, double zmax)
{
    if (!(v > 0 && rs > 0 && re > 0 && zmax > re))
        return 0.0;
    return dividerVoltage(v, rs, z12(re, zmax), sideFrequencyPhaseDeg(re, zmax));
}

double f3Target(double v, double rs, double zmin)
{
    if (!(v > 0 && rs > 0 && zmin > 0))
        return 0.0;
    return dividerVoltage(v, rs, std::numbers::sqrt2 * zmin, kF3PhaseDeg);
}

double inductanceFromF3(const DriverRecord &r)
{
    if (!(r.f3 > 0 && r.Zmin > 0 && r.Re > 0))
        return 0.0;
    std::complex<double> motional = 0.0;
    if (r.Qms > 0 && r.fs > 0 && r.Zmax > r.Re) {
        const double x = r.Qms * (r.f3 / r.fs - r.fs / r.f3);
        motional = (r.Zmax - r.Re) / std::complex<double>(1.0, x);
    }
    const double resistance = r.Re + motional.real();
    const double square = 2 * r.Zmin * r.Zmin - resistance * resistance;
    if (!(square > 0))
        return 0.0;
    // The coil's reactance: the total above the resistance, plus what the motional part cancels.
    const double coil = std::sqrt(square) - motional.imag();
    if (!(coil > 0))
        return 0.0;
    return coil / (twoPi * r.f3);
}

bool validateInputs(const DriverRecord &r, QString &message)
{
    struct Check
    {
        bool fails;
        const char *text;
    };
    const Check checks[] = {
        {notPositive(r.Re), "Re must be > 0 Ω"},
        {notPositive(r.fs), "fs must be > 0 Hz"},
        {!(r.Zmax > r.Re), "Zmax must be > Re"},
        {notPositive(r.f1), "f1 must be > 0 Hz"},
        {notPositive(r.f2), "f2 must be > 0 Hz"},
        {!(r.f1 < r.f2), "f1 must be < f2"},
        {!(r.fs > r.f1 && r.fs < r.f2), "fs must be between f1 and f2"},
        {notPositive(r.delta_m), "Added mass (Δm) must be > 0 g"},
        {notPositive(r.fo), "fo must be > 0 Hz"},
        {!(r.fo < r.fs), "fo must be < fs (mass shifts resonance down)"},
        {notPositive(r.Dd), "Piston diameter Dd must be > 0 mm"},
        // The Lₑ step is optional: without Zmin and f3 the driver simply has no Lₑ.
        {notPositive(r.Zmin) && !notPositive(r.f3),
         "Zmin must be > 0 Ω (or leave f3 empty too: Lₑ needs both)"},
        {notPositive(r.f3) && !notPositive(r.Zmin),
         "f3 must be > 0 Hz (or leave Zmin empty too: Lₑ needs both)"},
        {!notPositive(r.f3) && !(r.fs < r.f3), "f3 must be > fs (it is above resonance)"},
    };
    for (const Check &check : checks) {
        if (check.fails) {
            message = QString::fromUtf8(check.text);
            return false;
        }
    }
    return true;
}

double z12(double re, double zmax)
{
    return re > 0 && zmax > 0 ? std::sqrt(re * zmax) : 0.0;
}

double resonanceFromBand(double f1, double f2)
{
    return f1 > 0 && f2 > 0 ? std::sqrt(f1 * f2) : 0.0;
}

double resonanceDeviationPct(double fsVerify, double fs)
{
    return fs > 0 ? (fsVerify - fs) * 100.0 / fs : 0.0;
}

double impedanceRatio(double re, double zmax)
{
    return re > 0 && zmax > 0 ? zmax / re : 0.0;
}

double sensitivity283(double spl1W, double re)
{
    return spl1W > 0 && re > 0 ? spl1W + 10.0 * std::log10(8.0 / re) : 0.0;
}

void calculate(DriverRecord &r)
{
    // Impedance level at which f1 and f2 were read; NaN for a negative product.
    r.Z12 = std::sqrt(r.Re * r.Zmax);
    if (r.f1 > 0 && r.f2 > 0)
        r.fs_verify = resonanceFromBand(r.f1, r.f2);

    r.R0 = impedanceRatio(r.Re, r.Zmax);

    // At |Z| = sqrt(Re*Zmax) the motional reactance term equals sqrt(R0), which gives
    // f2 - f1 = fs*sqrt(R0)/Qms exactly.
    if (r.Re > 0 && r.f2 - r.f1 > 0 && r.R0 > 0)
        r.Qms = std::sqrt(r.R0) * r.fs / (r.f2 - r.f1);
    // Motional resistance at resonance is (R0 - 1)*Re, so Qes/Qms = Re/(Zmax - Re).
    if (r.Re > 0 && r.R0 > 1 && r.Qms > 0)
        r.Qes = r.Qms / (r.R0 - 1);
    if (r.Qms + r.Qes > 0)
        r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);

    // Added mass: (fs/fo)^2 = (mms + delta_m)/mms. Masses in kg.
    if (r.fo > 0 && r.fs > 0) {
        const double shift = (r.fs / r.fo) * (r.fs / r.fo) - 1;
        if (shift > 0)
            r.mms = r.delta_m / shift;
    }
    if (r.Qms > 0 && r.mms > 0)
        r.Rms = twoPi * r.fs * r.mms / r.Qms; // kg/s
    // The motional resistance at resonance is BL^2/Rms.
    if (r.Zmax > r.Re && r.Rms > 0)
        r.BL = std::sqrt((r.Zmax - r.Re) * r.Rms);
    if (r.mms > 0 && r.fs > 0)
        r.Cms = 1.0 / ((twoPi * r.fs) * (twoPi * r.fs) * r.mms); // m/N

    r.Sd = std::numbers::pi * (r.Dd * 0.5) * (r.Dd * 0.5); // m^2
    if (r.Cms > 0 && r.Sd > 0)
        r.Vas = r.Cms * rho * c * c * r.Sd * r.Sd; // m^3 of air as stiff as the suspension

    // Above the minimum the impedance has risen by 3 dB at f3; the coil inductance follows from
    // the measured minimum and the motional impedance worked out above.
    if (const double le = inductanceFromF3(r); le > 0) {
        r.Le = le; // H
        if (r.fLe <= 0)
            r.fLe = r.f3;
    }

    // Reference efficiency eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes); a typed sensitivity is kept.
    if (r.spl <= 0 && r.Vas > 0 && r.fs > 0 && r.Qes > 0) {
        const double eta0 = fourPiSquared * r.fs * r.fs * r.fs * r.Vas / (r.Qes * cCubed);
        if (eta0 > 0)
            r.spl = 10.0 * std::log10(eta0) + splOffsetDb;
    }

    if (r.Znom <= 0 && r.Re > 0)
        r.Znom = nominalImpedance(r.Re);
}

} // namespace TSCalculator
