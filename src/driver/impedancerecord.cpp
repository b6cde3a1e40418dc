#include "driver/impedancerecord.h"

#include "driver/impedancenotes.h"
#include "driver/jointfit.h"
#include "driver/tscalculator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace impedancerecord {

namespace {

constexpr double kRhoC2 = 1.2 * 344.0 * 344.0; // ρ·c², Pa: air's bulk modulus
constexpr double kPi = std::numbers::pi;
// The inductance of a lossy coil depends on frequency; 1 kHz is where datasheets quote it.
constexpr double kLeQuoteHz = 1000.0;

bool typed(VasMethod m)
{
    return m == VasMethod::TypedVas || m == VasMethod::TypedMms;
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

// The coil's terms. A lossy coil's Le is its effective inductance Im(K·(jω)^n)/ω at fLe, the
// quoting frequency inside the sweep, so that fLe, KLe and Le give n back.
void setCoil(DriverRecord &r, const jointfit::Result &fit)
{
    const jointfit::Parameters &p = fit.params;
    r.coil_model = int(fit.coil);
    r.Le = p.Le.known() ? p.Le.value : 0.0;
    if (p.K.known()) {
        const jointfit::CurveResult &free = fit.curves.front();
        r.fLe = std::clamp(kLeQuoteHz, free.firstHz, free.lastHz);
        r.KLe = p.K.value;
        r.coil_n = p.n.value;
        const double w = 2 * kPi * r.fLe;
        r.Le = r.KLe * std::pow(w, r.coil_n) * std::sin(r.coil_n * kPi / 2) / w;
    }
    if (p.L2.known()) {
        r.L2 = p.L2.value;
        r.R2 = p.R2.value;
    }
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

// A typed Vas or Mms for a free-air curve alone; the line for the notes.
QString applyTyped(DriverRecord &r, const Inputs &in)
{
    switch (in.method) {
    case VasMethod::TypedVas:
        r.Vas = in.typedVas_L / 1000.0;
        r.user_entered_fields |= DriverRecord::BitVas;
        if (r.Sd > 0)
            r.mms = massFromVas(r.Vas, r.Sd, r.fs);
        return QStringLiteral("Vas typed: %1 L.").arg(in.typedVas_L, 0, 'f', 3);
    case VasMethod::TypedMms:
        r.mms = in.typedMms_g / 1000.0;
        r.user_entered_fields |= DriverRecord::BitMms;
        return QStringLiteral("Mms typed: %1 g.").arg(in.typedMms_g, 0, 'f', 3);
    case VasMethod::None:
    case VasMethod::AddedMass:
    case VasMethod::TestBox:
        break;
    }
    return QStringLiteral("No Vas method: Vas, mms, Cms and BL are not known.");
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

// The first added mass and the resonance the fit gives with it, as the added-mass method
// records them.
void setAddedMass(DriverRecord &r, const jointfit::Result &fit)
{
    for (const jointfit::CurveResult &c : fit.curves) {
        if (c.role == jointfit::Role::AddedMass) {
            r.delta_m = c.addedMass_g / 1000.0;
            r.fo = c.resonanceHz;
            return;
        }
    }
}

} // namespace

QString checkInputs(const Inputs &in)
{
    switch (in.method) {
    case VasMethod::TypedVas:
        return in.typedVas_L > 0 ? QString() : QStringLiteral("Vas must be > 0 L.");
    case VasMethod::TypedMms:
        return in.typedMms_g > 0 ? QString() : QStringLiteral("Mms must be > 0 g.");
    case VasMethod::None:
    case VasMethod::AddedMass:
    case VasMethod::TestBox:
        break;
    }
    return QString();
}

double coneArea(const Inputs &in)
{
    if (in.Sd_cm2 > 0)
        return in.Sd_cm2 / 1e4;
    if (in.Dd_mm > 0)
        return kPi * (in.Dd_mm / 1000.0) * (in.Dd_mm / 1000.0) / 4.0;
    return 0.0;
}

Outcome build(const jointfit::Result &fit, const Inputs &in)
{
    Outcome o;
    if (!fit.ok || fit.curves.isEmpty()) {
        o.error = fit.error;
        return o;
    }
    o.error = checkInputs(in);
    if (o.error.isEmpty() && fit.massKnown && typed(in.method))
        o.error = QStringLiteral("A typed Vas or Mms is for a free-air curve alone: the "
                                 "added-mass and test-box curves give Vas.");
    if (!o.error.isEmpty())
        return o;

    DriverRecord &r = o.record;
    const jointfit::Parameters &p = fit.params;
    r.date_measured = QDate::currentDate();
    r.Re = p.Re.value;
    r.fs = p.fs.value;
    r.Qms = p.Qms.value;
    r.Qes = p.Qes.value;
    r.Zmax = r.Re * (1.0 + r.Qms / r.Qes);
    setCoil(r, fit);
    setCone(r, in);
    QString vasLine;
    if (fit.massKnown)
        r.mms = p.Mms.value; // Rms, BL, Cms and Vas follow from it as the calculator has them
    else
        vasLine = applyTyped(r, in);
    TSCalculator::calculate(r);
    setAddedMass(r, fit);
    markCalculated(r);

    QString coneLine;
    if (r.Sd <= 0 && (fit.massKnown || typed(in.method)))
        coneLine = QStringLiteral("No cone size given: Sd, and with it Vas or mms, are missing.");
    r.notes = impedancenotes::notes(fit, vasLine, coneLine);
    o.ok = true;
    return o;
}

} // namespace impedancerecord
