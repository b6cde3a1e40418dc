/*
 * Builds the table of calculated parameters on the quick measurement page and fills it from the
 * last result. One static array drives both steps: building creates a line of labels per entry and
 * keeps the value labels in a list, and showing results walks that list in the same order to
 * format each number. The building has to run first, because it creates the group, its grid and
 * the labels. The group starts hidden and is revealed by the first display of results.
 */
#include "screens/quickentrywidget.h"

#include "driver/tscalculator.h"
#include "widgets/stylerole.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <cmath>

namespace {

// One row of the results table: what is shown, in which display unit and precision.
struct ResultRow
{
    const char *sym;
    const char *name;
    const char *unit;
    int decimals;
    // Also converts from SI to the display unit, so this function and the unit text must change
    // together: an mms of 0.025 kg times 1000 is shown as 25.000 g.
    double (*value)(const DriverRecord &);
};

// Computed from the 1 W sensitivity and Rₑ on every call, so the 2.83 V row needs no stored value
// of its own.
double spl283(const DriverRecord &r)
{
    return TSCalculator::sensitivity283(r.spl, r.Re);
}

// The position in this array ties a row to its label, since showResults() pairs entry i with
// resultValues[i].
const ResultRow resultRows[] = {
    {"Rₑ", "DC resistance", "Ω", 3, [](const DriverRecord &r) { return r.Re; }},
    {"fₛ", "Free-air resonance", "Hz", 2, [](const DriverRecord &r) { return r.fs; }},
    {"Qms", "Mechanical Q-factor", "–", 3, [](const DriverRecord &r) { return r.Qms; }},
    {"Qes", "Electrical Q-factor", "–", 3, [](const DriverRecord &r) { return r.Qes; }},
    {"Qts", "Total Q-factor", "–", 3, [](const DriverRecord &r) { return r.Qts; }},
    {"mms", "Moving mass incl. air", "g", 3, [](const DriverRecord &r) { return r.mms * 1000; }},
    {"Cms", "Suspension compliance", "mm/N", 3, [](const DriverRecord &r) { return r.Cms * 1000; }},
    {"Rms", "Mechanical resistance", "kg/s", 4, [](const DriverRecord &r) { return r.Rms; }},
    {"BL", "Force factor", "Tm", 3, [](const DriverRecord &r) { return r.BL; }},
    {"Sd", "Effective piston area", "cm²", 2, [](const DriverRecord &r) { return r.Sd * 1e4; }},
    {"Vas", "Equivalent air volume", "litres", 3,
     [](const DriverRecord &r) { return r.Vas * 1000; }},
    {"Lₑ", "Voice-coil inductance", "mH", 4, [](const DriverRecord &r) { return r.Le * 1000; }},
    {"SPL", "Sensitivity (1 W / 1 m)", "dB", 2, [](const DriverRecord &r) { return r.spl; }},
    {"SPL", "Sensitivity (2.83 V / 1 m)", "dB", 2, spl283},
};

QLabel *mkStyled(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

} // namespace

QGroupBox *QuickEntryWidget::buildResultsGroup()
{
    resultsGroup = new QGroupBox(QStringLiteral("Calculated Thiele/Small Parameters"));
    resultsGroup->setObjectName(QStringLiteral("resultsGroup"));
    auto *grid = new QGridLayout(resultsGroup);
    grid->setColumnStretch(1, 2);
    grid->setSpacing(4);

    const char *headers[] = {"Sym", "Parameter", "Value", "Unit"};
    for (int col = 0; col < 4; ++col)
        grid->addWidget(mkStyled(QStringLiteral("<b>%1</b>").arg(QLatin1String(headers[col])),
                                 "small", resultsGroup),
                        0, col);

    // Row 0 holds the headers. The 14 entries take rows 1 to 14, which leaves row 15 for the
    // resonance check.
    int row = 1;
    for (const ResultRow &r : resultRows)
        addResRow(row++, QString::fromUtf8(r.sym), QString::fromUtf8(r.name),
                  QString::fromUtf8(r.unit));

    grid->addWidget(mkStyled(QStringLiteral("<b>√(f₁·f₂)</b>"), "secondary", resultsGroup), row, 0);
    grid->addWidget(mkStyled(QStringLiteral("Resonance verify"), "muted", resultsGroup), row, 1);
    verifyValue = mkStyled(QStringLiteral("–"), "value", resultsGroup);
    verifyValue->setObjectName(QStringLiteral("verifyValue"));
    verifyValue->setTextFormat(Qt::PlainText);
    // Spans the Value and Unit columns because the text set later carries its own units.
    grid->addWidget(verifyValue, row, 2, 1, 2);

    resultsGroup->hide();
    return resultsGroup;
}

void QuickEntryWidget::addResRow(int row, const QString &sym, const QString &name,
                                 const QString &unit)
{
    // The cast relies on buildResultsGroup() having installed a grid layout on the group before it
    // adds rows.
    auto *grid = static_cast<QGridLayout *>(resultsGroup->layout());
    auto *symLabel = mkStyled(sym, "secondary", resultsGroup);
    QFont bold = symLabel->font();
    bold.setBold(true);
    symLabel->setFont(bold);
    auto *value = mkStyled(QStringLiteral("–"), "value", resultsGroup);
    value->setTextFormat(Qt::RichText);
    // Grid row 1 becomes result_0, so the number in the name equals the index in resultRows.
    value->setObjectName(QStringLiteral("result_%1").arg(row - 1));
    grid->addWidget(symLabel, row, 0);
    grid->addWidget(mkStyled(name, "muted", resultsGroup), row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(mkStyled(unit, "unit", resultsGroup), row, 3);
    resultValues.append(value);
}

void QuickEntryWidget::showResults()
{
    const DriverRecord &r = lastRecord;
    // One label was appended per array entry, so this index stays inside resultRows.
    for (qsizetype i = 0; i < resultValues.size(); ++i) {
        const ResultRow &row = resultRows[i];
        resultValues[i]->setText(QString::number(row.value(r), 'f', row.decimals));
    }

    // A resonance away from the geometric mean of f1 and f2 points to a misread side frequency.
    const double deviation = TSCalculator::resonanceDeviationPct(r.fs_verify, r.fs);
    // The sign does not matter here, and a deviation of exactly the tolerance already counts as an
    // error.
    stylerole::setStatus(
        verifyValue, std::abs(deviation) < TSCalculator::kResonanceTolerancePct ? "ok" : "error");
    // QString::number() writes a minus but no plus, so only the plus is added: 1.5 gives "+1.50"
    // and -1.5 gives "-1.50".
    verifyValue->setText(QStringLiteral("%1 Hz  (%2%3 % deviation)")
                             .arg(QString::number(r.fs_verify, 'f', 2),
                                  deviation >= 0 ? QStringLiteral("+") : QString(),
                                  QString::number(deviation, 'f', 2)));
    resultsGroup->show();
}
