/*
 * Builds a driver record from one or two finished fits and the typed inputs. The electrical values
 * are copied from the free-air fit first, because the cone size and the Vas method then work on
 * the record in place. The calculator runs only after those have supplied what it derives from,
 * and the origin bits are set last, when the derived values exist. Values cross from the units of
 * the input form (g, L, cm², mm) to SI on their way into the record. A failure at any stage
 * returns a message with ok left false.
 */
#include "driver/impedancerecord.h"

#include "driver/impedancefit.h"
#include "driver/tscalculator.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace impedancerecord {

namespace {

constexpr double kRhoC2 = 1.2 * 344.0 * 344.0; // ρ·c², Pa: air's bulk modulus
constexpr double kPi = std::numbers::pi;
// The inductance of a lossy coil depends on frequency; 1 kHz is where datasheets quote it.
constexpr double kLeQuoteHz = 1000.0;

bool needsSecondCurve(VasMethod m)
{
    return m == VasMethod::AddedMass || m == VasMethod::TestBox;
}

// Moving mass from the compliance that a Vas implies for a cone of area Sd (m², m³, kg):
// Cms = Vas/(ρc²·Sd²), mms = 1/((2π·fs)²·Cms).
double massFromVas(double Vas, double Sd, double fs)
{
    // Example: Vas 0.05 m³, Sd 0.02 m² and fs 40 Hz give Cms ≈ 0.88 mm/N and a mass of about 18 g.
    // Sd and Vas must both be above zero, since each ends up as a divisor.
    const double Cms = Vas / (kRhoC2 * Sd * Sd);
    return 1.0 / ((2 * kPi * fs) * (2 * kPi * fs) * Cms);
}

QString curveNote(const QString &name, const impedancefit::Result &fit)
{
    // Five significant digits for the upper limit keep 20000 Hz in plain notation; with four, the
    // 'g' format would print it as 2e+04.
    return QStringLiteral("%1 (%2 points, %3–%4 Hz, %5)")
        .arg(name.isEmpty() ? QStringLiteral("impedance curve") : name)
        .arg(fit.points)
        .arg(fit.fMin, 0, 'g', 4)
        .arg(fit.fMax, 0, 'g', 5)
        .arg(fit.usedPhase ? QStringLiteral("magnitude and phase")
                           : QStringLiteral("magnitude only"));
}

QString modelNote(const impedancefit::Result &fit)
{
    const impedancemodel::Params &p = fit.params;
    QString coil = p.kind == impedancemodel::Inductance::Simple
                       ? QStringLiteral("voice coil Le = %1 mH").arg(p.Le * 1000, 0, 'f', 4)
                       : QStringLiteral("semi-inductance K·(jω)^n, K = %1 H·s^(1−n), n = %2")
                             .arg(p.K, 0, 'g', 5)
                             .arg(p.n, 0, 'f', 3);
    QString residual = QStringLiteral("residual %1 dB").arg(fit.rmsDb, 0, 'f', 3);
    // rmsDeg is NaN for a magnitude-only fit, so the phase part is written only when phase was
    // used.
    if (fit.usedPhase)
        residual += QStringLiteral(", %1° RMS").arg(fit.rmsDeg, 0, 'f', 2);
    else
        residual += QStringLiteral(" RMS");
    return coil + QStringLiteral("; ") + residual;
}

QString vasNote(const Inputs &in, const impedancefit::Result *loaded)
{
    // loaded is dereferenced for AddedMass and TestBox only, the two methods for which build has
    // already refused a null or failed second fit.
    switch (in.method) {
    case VasMethod::AddedMass:
        return QStringLiteral("Vas by added mass: %1 g, resonance with the mass %2 Hz (curve %3).")
            .arg(in.addedMass_g, 0, 'f', 2)
            .arg(loaded->params.fs, 0, 'f', 2)
            .arg(in.loadedName.isEmpty() ? QStringLiteral("second curve") : in.loadedName);
    case VasMethod::TestBox:
        return QStringLiteral("Vas by test box: %1 L closed box, fc = %2 Hz, Qec = %3 (curve %4).")
            .arg(in.boxVolume_L, 0, 'f', 2)
            .arg(loaded->params.fs, 0, 'f', 2)
            .arg(loaded->params.Qes, 0, 'f', 3)
            .arg(in.loadedName.isEmpty() ? QStringLiteral("second curve") : in.loadedName);
    case VasMethod::TypedVas:
        return QStringLiteral("Vas typed: %1 L.").arg(in.typedVas_L, 0, 'f', 3);
    case VasMethod::TypedMms:
        return QStringLiteral("Mms typed: %1 g.").arg(in.typedMms_g, 0, 'f', 3);
    case VasMethod::None:
        break;
    }
    return QStringLiteral("No Vas method: Vas, mms, Cms and BL are not known.");
}

// Cone size: Sd wins when both are typed; the other one is derived.
void setCone(DriverRecord &r, const Inputs &in)
{
    // Example: 200 cm² becomes Sd = 0.02 m² and Dd ≈ 0.16 m. The typed quantity gets its bit in
    // user_entered_fields and the derived one in field_origins, so the two stay distinguishable.
    // With neither size above zero the record is left untouched.
    if (in.Sd_cm2 > 0) {
        r.Sd = in.Sd_cm2 / 1e4;
        r.Dd = 2.0 * std::sqrt(r.Sd / kPi);
        r.user_entered_fields |= DriverRecord::BitSd;
        r.field_origins |= DriverRecord::BitDd;
    } else if (in.Dd_mm > 0) {
        r.Dd = in.Dd_mm / 1000.0;
        r.Sd = kPi * r.Dd * r.Dd / 4.0;
        r.user_entered_fields |= DriverRecord::BitDd;
        r.field_origins |= DriverRecord::BitSd;
    }
}

// Applies the Vas method; false with *error when the second curve contradicts it.
bool applyVas(DriverRecord &r, const Inputs &in, const impedancefit::Result *loaded, QString *error)
{
    switch (in.method) {
    case VasMethod::AddedMass:
        // Strictly below: an equal resonance would make (fs/fo)² − 1 zero, and mms is Δm divided
        // by it. The negated comparison turns away a NaN too.
        if (!(loaded->params.fs < r.fs)) {
            *error = QStringLiteral("The resonance with the added mass (%1 Hz) must lie below "
                                    "the free-air fs (%2 Hz).")
                         .arg(loaded->params.fs, 0, 'f', 2)
                         .arg(r.fs, 0, 'f', 2);
            return false;
        }
        r.delta_m = in.addedMass_g / 1000.0;
        r.fo = loaded->params.fs; // the calculator takes mms from Δm and fo
        // Leaves before the shared step at the end, which needs a Vas that this method has not
        // produced yet.
        return true;
    case VasMethod::TestBox: {
        // The box's air spring adds to the suspension's: fc·Qec/(fs·Qes) = 1 + Vas/Vb.
        const double ratio = loaded->params.fs * loaded->params.Qes / (r.fs * r.Qes);
        // A ratio of 1 or less would make Vas zero or negative, and massFromVas divides by a value
        // proportional to it.
        if (!(ratio > 1.0)) {
            *error = QStringLiteral("The resonance in the box (fc = %1 Hz, Qec = %2) must lie "
                                    "above the free-air one (fs = %3 Hz, Qes = %4).")
                         .arg(loaded->params.fs, 0, 'f', 2)
                         .arg(loaded->params.Qes, 0, 'f', 3)
                         .arg(r.fs, 0, 'f', 2)
                         .arg(r.Qes, 0, 'f', 3);
            return false;
        }
        // Example: fs 40 Hz, Qes 0.4, fc 60 Hz and Qec 0.6 give a ratio of 36/16 = 2.25, so a 20 L
        // box yields a Vas of 25 L, stored as 0.025 m³.
        r.Vas = in.boxVolume_L / 1000.0 * (ratio - 1.0);
        break;
    }
    case VasMethod::TypedVas:
        r.Vas = in.typedVas_L / 1000.0;
        r.user_entered_fields |= DriverRecord::BitVas;
        break;
    case VasMethod::TypedMms:
        r.mms = in.typedMms_g / 1000.0;
        r.user_entered_fields |= DriverRecord::BitMms;
        return true;
    case VasMethod::None:
        return true;
    }
    // Reached by TestBox and TypedVas only, the methods that end with a known Vas. The mass needs
    // the cone area, so without Sd it is not set here.
    if (r.Sd > 0)
        r.mms = massFromVas(r.Vas, r.Sd, r.fs);
    return true;
}

// Flags positive values that the user did not type as calculated, the fitted Re and Q values
// included. It must follow the calculator, since a value still at zero gets no bit, and it relies
// on applyVas having marked a typed Vas or mms.
void markCalculated(DriverRecord &r)
{
    const std::pair<double, quint64> derived[] = {
        {r.Re, DriverRecord::BitRe},   {r.Qts, DriverRecord::BitQts}, {r.Qms, DriverRecord::BitQms},
        {r.Qes, DriverRecord::BitQes}, {r.mms, DriverRecord::BitMms}, {r.Cms, DriverRecord::BitCms},
        {r.Rms, DriverRecord::BitRms}, {r.BL, DriverRecord::BitBL},   {r.Vas, DriverRecord::BitVas},
        {r.spl, DriverRecord::BitSpl},
    };
    for (const auto &[value, bit] : derived) {
        if (value > 0 && !(r.user_entered_fields & bit))
            r.field_origins |= bit;
    }
}

} // namespace

QString checkInputs(const Inputs &in)
{
    switch (in.method) {
    case VasMethod::AddedMass:
        return in.addedMass_g > 0 ? QString() : QStringLiteral("Added mass must be > 0 g.");
    case VasMethod::TestBox:
        return in.boxVolume_L > 0 ? QString() : QStringLiteral("Box volume must be > 0 L.");
    case VasMethod::TypedVas:
        return in.typedVas_L > 0 ? QString() : QStringLiteral("Vas must be > 0 L.");
    case VasMethod::TypedMms:
        return in.typedMms_g > 0 ? QString() : QStringLiteral("Mms must be > 0 g.");
    case VasMethod::None:
        break;
    }
    return QString();
}

Outcome build(const impedancefit::Result &freeFit, const impedancefit::Result *loadedFit,
              const Inputs &in)
{
    Outcome o;
    if (!freeFit.ok) {
        o.error = QStringLiteral("Free-air curve: ") + freeFit.error;
        return o;
    }
    // Checked here as well as in impedancejob::run, so that the rule also holds for a direct call.
    o.error = checkInputs(in);
    if (!o.error.isEmpty())
        return o;
    if (needsSecondCurve(in.method) && (!loadedFit || !loadedFit->ok)) {
        o.error = QStringLiteral("Second curve: ") +
                  (loadedFit ? loadedFit->error : QStringLiteral("missing."));
        return o;
    }

    // A reference into the outcome: when applyVas fails, the caller receives a partly filled
    // record and must go by ok.
    DriverRecord &r = o.record;
    const impedancemodel::Params &p = freeFit.params;
    r.date_measured = QDate::currentDate();
    r.Re = p.Re;
    r.fs = p.fs;
    r.Qms = p.Qms;
    r.Qes = p.Qes;
    r.Zmax = p.Zmax();
    if (p.kind == impedancemodel::Inductance::Simple) {
        r.Le = p.Le;
    } else {
        // Keeps the quoting frequency inside the measured span, where the fit has data: a sweep
        // from 10 to 500 Hz quotes Le at 500 Hz. The frequency is stored beside Le because the
        // semi-inductance value holds only there.
        r.fLe = std::clamp(kLeQuoteHz, freeFit.fMin, freeFit.fMax);
        r.Le = impedancemodel::effectiveInductance(p, r.fLe);
        r.KLe = p.K;
    }
    setCone(r, in);
    if (!applyVas(r, in, loadedFit, &o.error))
        return o;
    TSCalculator::calculate(r);
    markCalculated(r);

    QStringList notes;
    notes << QStringLiteral("Fitted from %1; %2.")
                 .arg(curveNote(in.freeName, freeFit), modelNote(freeFit));
    notes << vasNote(in, loadedFit);
    if (r.Sd <= 0 && in.method != VasMethod::None)
        notes << QStringLiteral("No cone size given: Sd, and with it Vas or mms, are missing.");
    r.notes = notes.join(QLatin1Char('\n'));
    o.ok = true;
    return o;
}

} // namespace impedancerecord
