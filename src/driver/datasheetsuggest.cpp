/*
 * Derives one driver parameter from the others. suggest() converts the form's values to SI once,
 * passes them to the helper for the requested kind, and each helper scales its result back to the
 * form's unit. Inputs are tested against zero before a formula uses them, so a missing value gives
 * an unavailable suggestion, not a division by zero. valuesOf and preferExact prepare the input:
 * run before suggest(), they put a record's unrounded values in place of the rounded ones shown.
 * Nothing here keeps state between calls.
 */
#include "driver/datasheetsuggest.h"

#include "driver/driverrecord.h"

#include <cmath>
#include <numbers>

namespace datasheetsuggest {

namespace {

constexpr double Pi = std::numbers::pi;

// The form's values in SI: kg, m/N, m, m², m³; `area` is the piston area in use.
struct Si
{
    double Re, fs, Qms, Qes, Qts, mms, Cms, BL, Sd, Dd, Vas, spl, area;
};

// Le, Rms and Xmax are left out because no formula here reads them. area may come from the
// diameter, while Sd and Dd stay as given, so a formula can insist on a typed value.
Si toSi(const Values &v)
{
    return {.Re = v.Re,
            .fs = v.fs,
            .Qms = v.Qms,
            .Qes = v.Qes,
            .Qts = v.Qts,
            .mms = v.mms_g / 1000,
            .Cms = v.Cms_mmN / 1000,
            .BL = v.BL,
            .Sd = v.Sd_cm2 / 1e4,
            .Dd = v.Dd_mm / 1000,
            .Vas = v.Vas_L / 1000,
            .spl = v.spl,
            .area = pistonArea_m2(v)};
}

// Inputs at the edge of the double range (a slipped exponent) can overflow to infinity or to
// infinity over infinity; such a result is no value the form could offer.
Suggestion some(double value)
{
    if (!std::isfinite(value))
        return {};
    return {true, value};
}

// Compliance of the suspension from the air spring it equals: Cms = Vas/(rho·c²·Sd²), m/N.
double complianceFromVas(const Si &s)
{
    // The area enters squared, so callers test hasVasCompliance first. Vas = 0.05 m³ with 0.02 m²
    // gives 0.05 / (142003.2 · 0.0004), about 0.00088 m/N.
    return s.Vas / (RhoC2 * s.area * s.area);
}

bool hasVasCompliance(const Si &s)
{
    return s.Vas > 0 && s.area > 0;
}

// The partner that resonates at fs with a mass or a compliance x: 1/((2π·fs)²·x), the mass in kg
// for a compliance in m/N and the compliance in m/N for a mass in kg.
double resonantPartner(double fs, double x)
{
    const double w = 2 * Pi * fs;
    // The relation is symmetric, so one function serves both directions: 50 Hz with 0.02 kg gives
    // about 0.000507 m/N, and that compliance gives 0.02 kg back.
    return 1.0 / (w * w * x);
}

Suggestion suggestMms(const Si &s)
{
    if (s.fs <= 0)
        return {};
    double cms = 0;
    // A typed compliance wins over the one derived from Vas, which also depends on the piston area
    // squared.
    if (s.Cms > 0)
        cms = s.Cms;
    else if (hasVasCompliance(s))
        cms = complianceFromVas(s);
    if (cms <= 0)
        return {};
    return some(resonantPartner(s.fs, cms) * 1000);
}

Suggestion suggestCms(const Si &s)
{
    // The mass route comes first; the Vas route is the fallback and needs no resonance frequency.
    // Both factors of 1000 turn m/N into mm/N.
    if (s.mms > 0 && s.fs > 0)
        return some(resonantPartner(s.fs, s.mms) * 1000);
    if (hasVasCompliance(s))
        return some(complianceFromVas(s) * 1000);
    return {};
}

Suggestion suggestRms(const Si &s)
{
    if (s.fs <= 0 || s.Qms <= 0)
        return {};
    double m = 0;
    // The mass is typed or, failing that, the one that resonates at fs with the compliance from
    // Vas. With 50 Hz, 0.02 kg and Qms = 5 the result is 314.16 · 0.02 / 5, about 1.257 kg/s.
    if (s.mms > 0)
        m = s.mms;
    else if (hasVasCompliance(s))
        m = resonantPartner(s.fs, complianceFromVas(s));
    if (m <= 0)
        return {};
    return some(2 * Pi * s.fs * m / s.Qms);
}

Suggestion suggestSpl(const Si &s)
{
    double eta = 0;
    // Two routes to the same efficiency, with the one from fs, Vas and Qes preferred. For 50 Hz,
    // 0.05 m³ and Qes = 0.5 it is about 0.0121, which becomes 93.0 dB.
    if (s.fs > 0 && s.Vas > 0 && s.Qes > 0)
        eta = FourPi2 * s.fs * s.fs * s.fs * s.Vas / (C3 * s.Qes);
    else if (s.BL > 0 && s.Re > 0 && s.mms > 0 && s.area > 0)
        eta = Rho * s.BL * s.BL * s.area * s.area / (TwoPiC * s.mms * s.mms * s.Re);
    // Written as a negation so that NaN is caught along with zero, which means neither route had
    // its inputs.
    if (!(eta > 0))
        return {};
    return some(SensitivityOffset + 10 * std::log10(eta));
}

Suggestion suggestFromSpl(Kind kind, const Si &s)
{
    if (s.spl <= 0)
        return {};
    const double eta0 = efficiencyFromSpl(s.spl);
    // May be zero here; the branches that divide by it test fs first.
    const double fs3 = s.fs * s.fs * s.fs;
    switch (kind) {
    case Kind::QesFromSpl:
        if (s.fs > 0 && s.Vas > 0)
            return some(FourPi2 * fs3 * s.Vas / (C3 * eta0));
        return {};
    case Kind::VasFromSpl:
        if (s.fs > 0 && s.Qes > 0)
            return some(eta0 * C3 * s.Qes / (FourPi2 * fs3) * 1000);
        return {};
    case Kind::BLFromSpl:
        // Only a typed area: the diameter may be a rounded datasheet figure.
        if (s.Re > 0 && s.mms > 0 && s.Sd > 0)
            return some(std::sqrt(TwoPiC * eta0 * s.mms * s.mms * s.Re / (Rho * s.Sd * s.Sd)));
        return {};
    default:
        return {};
    }
}

Suggestion suggestQ(Kind kind, const Si &s)
{
    switch (kind) {
    case Kind::Qts:
        if (s.Qms > 0 && s.Qes > 0)
            return some(s.Qms * s.Qes / (s.Qms + s.Qes));
        return {};
    case Kind::Qms:
        // Qts must lie below the other Q. The margin matters because a nearly zero difference
        // gives a huge but finite result that some() would let through. With Qts = 0.4545 and Qes
        // = 0.5 the quotient is about 5.
        if (s.Qts > 0 && s.Qes > 0 && s.Qes - s.Qts > 1e-9)
            return some(s.Qts * s.Qes / (s.Qes - s.Qts));
        return {};
    case Kind::Qes:
        if (s.Qms > 0 && s.Qts > 0 && s.Qms - s.Qts > 1e-9)
            return some(s.Qts * s.Qms / (s.Qms - s.Qts));
        return {};
    default:
        return {};
    }
}

} // namespace

Values valuesOf(const DriverRecord &r)
{
    Values v;
    v.Re = r.Re;
    v.Le_mH = r.Le * 1000;
    v.fs = r.fs;
    v.Qms = r.Qms;
    v.Qes = r.Qes;
    v.Qts = r.Qts;
    v.mms_g = r.mms * 1000;
    v.Cms_mmN = r.Cms * 1000;
    v.Rms = r.Rms;
    v.BL = r.BL;
    v.Dd_mm = r.Dd * 1000;
    v.Sd_cm2 = r.Sd * 1e4;
    v.Vas_L = r.Vas * 1000;
    v.spl = r.spl;
    // Copied without a factor, since the record already stores Xmax in mm.
    v.Xmax_mm = r.Xmax;
    return v;
}

Values preferExact(const Values &shown, const Values &exact)
{
    // The decimals of each field of the form.
    const struct
    {
        double Values::*field;
        int decimals;
    } fields[] = {{&Values::Re, 3},    {&Values::Le_mH, 3},   {&Values::fs, 2},
                  {&Values::Qms, 3},   {&Values::Qes, 3},     {&Values::Qts, 3},
                  {&Values::mms_g, 3}, {&Values::Cms_mmN, 3}, {&Values::Rms, 4},
                  {&Values::BL, 3},    {&Values::Dd_mm, 1},   {&Values::Sd_cm2, 2},
                  {&Values::Vas_L, 3}, {&Values::spl, 1},     {&Values::Xmax_mm, 2}};
    Values v = shown;
    for (const auto &f : fields) {
        const double e = exact.*(f.field);
        // With two decimals, an exact 49.9967 shown as 50.00 is 0.0033 away, within 0.005, so the
        // exact value is used; a typed 50.01 is 0.0133 away and stays. The decimals in the table
        // must match those the form shows, or typed and loaded values are confused.
        if (e > 0 && std::isfinite(e) && !differsAtPrecision(e, shown.*(f.field), f.decimals))
            v.*(f.field) = e;
    }
    return v;
}

double pistonArea_m2(const Values &v)
{
    if (v.Sd_cm2 > 0)
        return v.Sd_cm2 / 1e4;
    if (v.Dd_mm > 0) {
        // Halves the diameter and converts mm to m in one step: 160 mm gives a radius of 0.08 m.
        const double r = v.Dd_mm / 2000;
        return Pi * r * r;
    }
    return 0;
}

Suggestion suggest(Kind kind, const Values &v)
{
    const Si s = toSi(v);
    switch (kind) {
    case Kind::Qts:
    case Kind::Qms:
    case Kind::Qes:
        return suggestQ(kind, s);
    case Kind::Mms:
        return suggestMms(s);
    case Kind::Cms:
        return suggestCms(s);
    case Kind::Rms:
        return suggestRms(s);
    case Kind::Re:
        // Qes = 2π·fs·mms·Re/BL² solved for Re.
        if (s.BL > 0 && s.fs > 0 && s.mms > 0 && s.Qes > 0)
            return some(s.BL * s.BL * s.Qes / (2 * Pi * s.fs * s.mms));
        return {};
    case Kind::BL:
        // The same relation solved for BL: 50 Hz, 0.02 kg, 6 Ω and Qes = 0.5 give the root of
        // 75.4, about 8.68 T·m.
        if (s.Re > 0 && s.fs > 0 && s.mms > 0 && s.Qes > 0)
            return some(std::sqrt(2 * Pi * s.fs * s.mms * s.Re / s.Qes));
        return {};
    case Kind::Sd:
        // Reads the diameter itself, not area, which would hand a typed Sd back as its own
        // suggestion.
        if (s.Dd > 0)
            return some(Pi * (s.Dd / 2) * (s.Dd / 2) * 1e4);
        return {};
    case Kind::Dd:
        if (s.Sd > 0)
            return some(2 * std::sqrt(s.Sd / Pi) * 1000);
        return {};
    case Kind::Vas:
        // The inverse of complianceFromVas, with the last factor turning m³ into L.
        if (s.Cms > 0 && s.area > 0)
            return some(s.Cms * RhoC2 * s.area * s.area * 1000);
        return {};
    case Kind::Spl:
        return suggestSpl(s);
    case Kind::QesFromSpl:
    case Kind::VasFromSpl:
    case Kind::BLFromSpl:
        return suggestFromSpl(kind, s);
    }
    return {};
}

bool differsAtPrecision(double computed, double current, int decimals)
{
    return std::abs(computed - current) > 0.5 * std::pow(10.0, -decimals);
}

double efficiencyFromSpl(double spl)
{
    // Undoes the last step of suggestSpl: 93 dB gives about 0.012.
    return std::pow(10.0, (spl - SensitivityOffset) / 10);
}

double perCoilResistance(double re, bool parallel)
{
    // Two equal coils: in series each is half the total, in parallel each is twice it.
    return parallel ? 2 * re : re / 2;
}

double displacement_cm3(double area_m2, double Xmax_mm)
{
    if (area_m2 <= 0 || Xmax_mm <= 0)
        return 0;
    // For 0.02 m² and 5 mm this is 0.02 · 0.005 · 1e6 = 100 cm³.
    return area_m2 * (Xmax_mm / 1000) * 1e6;
}

void completePistonGeometry(double &Dd_m, double &Sd_m2)
{
    // Both arguments are updated in place; when neither is above zero they stay as they are.
    if (Dd_m > 0) {
        if (Sd_m2 <= 0)
            Sd_m2 = Pi * (Dd_m / 2) * (Dd_m / 2);
    } else if (Sd_m2 > 0) {
        Dd_m = 2 * std::sqrt(Sd_m2 / Pi);
    }
}

} // namespace datasheetsuggest
