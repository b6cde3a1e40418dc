#include "driver/integritycheck.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace integritycheck {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

const char *const PassColor = "#27ae60";
const char *const FailColor = "#c0392b";

Check makeCheck(const char *name, const char *unit, int decimals, bool valid, double entered,
                double computed)
{
    Check c;
    c.name = QString::fromUtf8(name);
    c.unit = QString::fromUtf8(unit);
    c.decimals = decimals;
    c.valid = valid;
    if (!valid)
        return c;
    c.entered = entered;
    c.computed = computed;
    c.deviation = deviationPercent(entered, computed);
    c.passed = withinTolerance(c.deviation);
    return c;
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString rowHtml(const Check &c)
{
    if (!c.valid) {
        return QStringLiteral("<tr><td>%1</td><td colspan='4' align='center' style='color:#888;'>"
                              "– insufficient data –</td></tr>")
            .arg(c.name);
    }
    const QString color = QString::fromLatin1(c.passed ? PassColor : FailColor);
    const QString status =
        c.passed ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL");
    return QStringLiteral("<tr><td>%1</td><td align='right'>%2 %3</td>"
                          "<td align='right'>%4 %3</td>"
                          "<td align='right' style='color:%5;'>%6 %</td>"
                          "<td style='color:%5;font-weight:bold;'>  %7</td></tr>")
        .arg(c.name, fixed(c.entered, c.decimals), c.unit, fixed(c.computed, c.decimals), color,
             fixed(c.deviation, 2), status);
}

} // namespace

double deviationPercent(double entered, double computed)
{
    const double m = std::max(std::abs(entered), std::abs(computed));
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
    const double r = v.Dd_mm / 20; // cm

    QList<Check> checks;
    checks << makeCheck("Qts  (from Qms+Qes)", "", 4, v.Qts > 0 && v.Qms > 0 && v.Qes > 0, v.Qts,
                        v.Qms * v.Qes / (v.Qms + v.Qes));
    checks << makeCheck("Cms  (from mms+fₛ)", "mm/N", 4, v.Cms_mmN > 0 && mms > 0 && fs > 0,
                        v.Cms_mmN, 1000 / (w * w * mms));
    checks << makeCheck("Rms  (from mms+fₛ+Qms)", "kg/s", 5,
                        v.Rms > 0 && mms > 0 && fs > 0 && v.Qms > 0, v.Rms, w * mms / v.Qms);
    checks << makeCheck("BL   (from Rₑ+fₛ+mms+Qes)", "Tm", 3,
                        v.BL > 0 && mms > 0 && fs > 0 && v.Re > 0 && v.Qes > 0, v.BL,
                        std::sqrt(w * mms * v.Re / v.Qes));
    checks << makeCheck("Sᵈ   (from Dᵈ)", "cm²", 2, v.Sd_cm2 > 0 && v.Dd_mm > 0, v.Sd_cm2,
                        std::numbers::pi * r * r);
    checks << makeCheck("Vas  (from Cms+Sᵈ)", "L", 3, v.Vas_L > 0 && cms > 0 && area > 0, v.Vas_L,
                        datasheetsuggest::RhoC2 * cms * area * area * 1000);
    checks << makeCheck("Qes  (from Rₑ+fₛ+mms+BL)", "", 4,
                        v.Qes > 0 && v.BL > 0 && v.Re > 0 && fs > 0 && mms > 0, v.Qes,
                        w * mms * v.Re / (v.BL * v.BL));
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

QString reportHtml(const QList<Check> &checks)
{
    QString html = QStringLiteral(
        "<table cellspacing='4' style='width:100%;'>"
        "<tr style='background:#dfe6e9;'><th align='left'>Check</th><th align='right'>Entered</th>"
        "<th align='right'>Computed</th><th align='right'>Deviation</th>"
        "<th align='left'>  Status</th></tr>");
    for (const Check &c : checks)
        html += rowHtml(c);
    html += QStringLiteral("</table>");

    const Summary s = summarize(checks);
    html += QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>")
                .arg(QString::fromLatin1(s.failed > 0 ? FailColor : PassColor));
    if (s.failed > 0) {
        html += QStringLiteral("%1 check(s) FAILED, %2 passed, %3 skipped.  Review the values "
                               "above — check for unit mismatches or transcription errors.")
                    .arg(s.failed)
                    .arg(s.passed)
                    .arg(s.skipped);
    } else {
        html += QStringLiteral("All %1 checks passed (tolerance ±%2 %). %3 check(s) skipped "
                               "(missing inputs).")
                    .arg(s.passed)
                    .arg(fixed(TolerancePercent, 0))
                    .arg(s.skipped);
    }
    html += QStringLiteral("</p>");
    return html;
}

} // namespace integritycheck
