/*
 * Recomputes typed driver values from one another and grades each by how far the two figures lie
 * apart. runChecks converts the form's units once, then hands makeCheck a presence condition with
 * both figures. makeCheck fills in deviation and verdict through deviationPercent and
 * withinTolerance, and summarize tallies the resulting list. No state is kept between calls.
 */
#include "driver/integritycheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace integritycheck {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

Check makeCheck(Parameter parameter, bool valid, double entered, double computed)
{
    Check c;
    c.parameter = parameter;
    c.valid = valid;
    // The caller evaluates the formula even when an input is missing, so computed may be NaN or
    // infinite here; returning early keeps it out of the result.
    if (!valid)
        return c;
    c.entered = entered;
    c.computed = computed;
    c.deviation = deviationPercent(entered, computed);
    c.passed = withinTolerance(c.deviation);
    return c;
}

} // namespace

double deviationPercent(double entered, double computed)
{
    const double m = std::max(std::abs(entered), std::abs(computed));
    // Avoids 0/0. Dividing by the larger magnitude makes the order irrelevant: 10 against 1 gives
    // 90 either way.
    if (m < 1e-12)
        return 0;
    return std::abs(entered - computed) * 100 / m;
}

bool withinTolerance(double deviationPercent)
{
    return deviationPercent <= TolerancePercent * (1 + 1e-9);
}

QList<Check> runChecks(const datasheetsuggest::Values &v)
{
    const double fs = v.fs;
    const double mms = v.mms_g / 1000;   // kg
    const double cms = v.Cms_mmN / 1000; // m/N
    const double area = datasheetsuggest::pistonArea_m2(v);
    const double w = TwoPi * fs;
    // Dividing by 20 halves the diameter and turns mm into cm: 165 mm gives 8.25 cm, hence 213.8
    // cm².
    const double r = v.Dd_mm / 20; // cm

    QList<Check> checks;
    checks << makeCheck(Parameter::Qts, v.Qts > 0 && v.Qms > 0 && v.Qes > 0, v.Qts,
                        v.Qms * v.Qes / (v.Qms + v.Qes));
    checks << makeCheck(Parameter::Cms, v.Cms_mmN > 0 && mms > 0 && fs > 0, v.Cms_mmN,
                        1000 / (w * w * mms));
    checks << makeCheck(Parameter::Rms, v.Rms > 0 && mms > 0 && fs > 0 && v.Qms > 0, v.Rms,
                        w * mms / v.Qms);
    checks << makeCheck(Parameter::BL, v.BL > 0 && mms > 0 && fs > 0 && v.Re > 0 && v.Qes > 0, v.BL,
                        std::sqrt(w * mms * v.Re / v.Qes));
    checks << makeCheck(Parameter::Sd, v.Sd_cm2 > 0 && v.Dd_mm > 0, v.Sd_cm2,
                        std::numbers::pi * r * r);
    checks << makeCheck(Parameter::Vas, v.Vas_L > 0 && cms > 0 && area > 0, v.Vas_L,
                        datasheetsuggest::RhoC2 * cms * area * area * 1000);
    // Same relation as the BL check, but without the square root, so it reacts about twice as
    // strongly: Qes 0.54 against an implied 0.50 deviates 7.4 % and fails, while BL is off by 3.8
    // % and passes.
    checks << makeCheck(Parameter::Qes, v.Qes > 0 && v.BL > 0 && v.Re > 0 && fs > 0 && mms > 0,
                        v.Qes, w * mms * v.Re / (v.BL * v.BL));
    return checks;
}

Summary summarize(const QList<Check> &checks)
{
    Summary s;
    for (const Check &c : checks) {
        if (!c.valid)
            ++s.skipped;
        else if (c.passed)
            ++s.passed;
        else
            ++s.failed;
    }
    return s;
}

} // namespace integritycheck
