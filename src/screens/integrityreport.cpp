/*
 * Turns a list of checks into rich text: html() writes the table header, rowHtml() adds a row per
 * check in the list's order, and summaryHtml() closes with a verdict drawn from the tallies of
 * integritycheck::summarize(). Names, units and decimals come from the one lookup in
 * presentation(), which label(), unit() and decimals() expose. Colours are read from the Theme
 * while the text is built, so a string made earlier keeps its old ones when the theme changes.
 */
#include "screens/integrityreport.h"

#include "widgets/theme.h"

namespace integrityreport {

namespace {

using integritycheck::Check;
using integritycheck::Outcome;
using integritycheck::Parameter;

struct Presentation
{
    const char *label;
    const char *unit;
    int decimals;
};

// The switch has no default, so a compiler can warn when a new Parameter lacks a case. A value
// without one ends at the last return, with empty texts and 0 decimals.
Presentation presentation(Parameter p)
{
    switch (p) {
    case Parameter::Qts:
        return {"Qts  (from Qms+Qes)", "", 4};
    case Parameter::Cms:
        return {"Cms  (from mms+fₛ)", "mm/N", 4};
    case Parameter::Rms:
        return {"Rms  (from mms+fₛ+Qms)", "kg/s", 5};
    case Parameter::BL:
        return {"BL   (from Rₑ+fₛ+mms+Qes)", "Tm", 3};
    case Parameter::Sd:
        return {"Sd   (from Dd)", "cm²", 2};
    case Parameter::Vas:
        return {"Vas  (from Cms+Sd)", "L", 3};
    case Parameter::Qes:
        return {"Qes  (from Rₑ+fₛ+mms+BL)", "", 4};
    }
    return {"", "", 0};
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString rowHtml(const Check &c)
{
    const Theme *t = Theme::instance();
    const QString name = label(c.parameter).toHtmlEscaped();
    // A skipped check gets one muted cell across the four columns after the name, and its numbers
    // are left out.
    if (c.outcome() == Outcome::Skipped) {
        return QStringLiteral("<tr><td>%1</td><td colspan='4' align='center' style='color:%2;'>"
                              "– insufficient data –</td></tr>")
            .arg(name, t->textMuted().name());
    }
    const bool passed = c.outcome() == Outcome::Passed;
    const QString color = (passed ? t->statusOk() : t->statusError()).name();
    const QString status =
        passed ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL");
    const int places = decimals(c.parameter);
    // The unit (%3) and the colour (%5) are each used twice. A single arg() call fills every place
    // at once, so a % inside an inserted text is not taken for a marker. With 4 decimals an
    // entered 0.38214 shows as 0.3821.
    return QStringLiteral("<tr><td>%1</td><td align='right'>%2 %3</td>"
                          "<td align='right'>%4 %3</td>"
                          "<td align='right' style='color:%5;'>%6 %</td>"
                          "<td style='color:%5;font-weight:bold;'>  %7</td></tr>")
        .arg(name, fixed(c.entered, places), unit(c.parameter).toHtmlEscaped(),
             fixed(c.computed, places), color, fixed(c.deviation, 2), status);
}

QString summaryHtml(const integritycheck::Summary &s)
{
    const Theme *t = Theme::instance();
    // One failure is enough to give the whole paragraph the error colour; skipped checks do not
    // affect it.
    const QString color = (s.failed > 0 ? t->statusError() : t->statusOk()).name();
    QString text;
    if (s.failed > 0) {
        text = QStringLiteral("%1 check(s) FAILED, %2 passed, %3 skipped.  Review the values "
                              "above — check for unit mismatches or transcription errors.")
                   .arg(QString::number(s.failed), QString::number(s.passed),
                        QString::number(s.skipped));
    } else {
        // The tolerance is printed without decimals, so a fraction of a percent would be rounded
        // away here.
        text = QStringLiteral("All %1 checks passed (tolerance ±%2 %). %3 check(s) skipped "
                              "(missing inputs).")
                   .arg(QString::number(s.passed), fixed(integritycheck::TolerancePercent, 0),
                        QString::number(s.skipped));
    }
    return QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>%2</p>")
        .arg(color, text);
}

} // namespace

QString label(Parameter parameter)
{
    // The literals hold UTF-8 signs such as ₛ and ², hence fromUtf8.
    return QString::fromUtf8(presentation(parameter).label);
}

QString unit(Parameter parameter)
{
    return QString::fromUtf8(presentation(parameter).unit);
}

int decimals(Parameter parameter)
{
    return presentation(parameter).decimals;
}

QString html(const QList<Check> &checks)
{
    QString out =
        QStringLiteral("<table cellspacing='4' style='width:100%;'>"
                       "<tr style='background:%1;'><th align='left'>Check</th>"
                       "<th align='right'>Entered</th><th align='right'>Computed</th>"
                       "<th align='right'>Deviation</th><th align='left'>  Status</th></tr>")
            .arg(Theme::instance()->sunkenBg().name());
    for (const Check &c : checks)
        out += rowHtml(c);
    out += QStringLiteral("</table>");
    return out + summaryHtml(integritycheck::summarize(checks));
}

} // namespace integrityreport
