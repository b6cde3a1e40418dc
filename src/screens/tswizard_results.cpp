/*
 * Builds the page that names the driver and the page that shows the calculated parameters.
 * Entering the results page gathers the wizard fields into one set of readings, turns them into a
 * DriverRecord, lets TSCalculator complete it in place and writes it to the labels. The record
 * stays in the page's result member, which record() hands out by reference. Notes take another
 * path: they sit in their own editor and reach the record when the page is validated.
 */
#include "screens/tswizardpages.h"

#include "driver/quickreadings.h"
#include "driver/tscalculator.h"
#include "widgets/prompts.h"
#include "widgets/storedenvironment.h"
#include "widgets/stylerole.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tswizard {

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Forces plain text, since a QLabel otherwise guesses from its content whether to render markup.
// The role must be Latin-1.
QLabel *plainLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

} // namespace

IdentityPage::IdentityPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Driver Identification"));
    setSubTitle(QStringLiteral("Last step — identify the driver these results belong to."));

    makeEdit = new QLineEdit(this);
    makeEdit->setObjectName(QStringLiteral("make"));
    modelEdit = new QLineEdit(this);
    modelEdit->setObjectName(QStringLiteral("model"));
    auto *dateEdit = new QDateEdit(QDate::currentDate(), this);
    dateEdit->setObjectName(QStringLiteral("dateMeasured"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *byEdit = new QLineEdit(this);
    byEdit->setObjectName(QStringLiteral("measuredBy"));
    byEdit->setText(storedenv::readMeasurementDefaults().userName);

    // The asterisk marks a field as mandatory and is not part of its name. QWizardPage then
    // rechecks isComplete() on each edit, so the stricter test for blanks takes effect while the
    // user types.
    registerField(QStringLiteral("make*"), makeEdit);
    registerField(QStringLiteral("model*"), modelEdit);
    registerField(QStringLiteral("measuredBy"), byEdit);
    registerField(QStringLiteral("dateMeasured"), dateEdit, "date", SIGNAL(dateChanged(QDate)));

    auto *form = makeForm(10);
    form->addRow(makeFormLabel(QStringLiteral("Manufacturer / Make:"), this), makeEdit);
    form->addRow(makeFormLabel(QStringLiteral("Model:"), this), modelEdit);
    form->addRow(makeFormLabel(QStringLiteral("Date measured:"), this), dateEdit);
    form->addRow(makeFormLabel(QStringLiteral("Measured by:"), this), byEdit);

    // Adding the form to this layout moves the widgets created on the page into the scroll body;
    // the registered fields still point at the same objects.
    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addStretch();
}

// Spaces alone do not name a driver.
bool IdentityPage::isComplete() const
{
    // The base test passes once the mandatory fields differ from their initial values. Two spaces
    // differ from an empty text and would pass it, but they trim to nothing and are refused here.
    return QWizardPage::isComplete() && !makeEdit->text().trimmed().isEmpty() &&
           !modelEdit->text().trimmed().isEmpty();
}

ResultsPage::ResultsPage(QWidget *parent)
    : KeepingPage(parent)
{
    setTitle(QStringLiteral("Thiele/Small Parameters – Results"));
    setSubTitle(
        QStringLiteral("Review the calculated parameters, add notes, then click Finish to save."));
    setFinalPage(true);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 4, 4);
    contentLayout->setSpacing(6);
    // The two builders set the label and editor pointers that populateLabels() and validatePage()
    // dereference, so both have to run in the constructor.
    contentLayout->addWidget(buildParameterGroup());
    contentLayout->addWidget(buildNotesGroup());
    contentLayout->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(scrollBody(this));
    layout->setSpacing(10);
    layout->addWidget(scroll);
}

// Lays out a heading row, one row per parameter and a closing resonance check. The group has no
// parent until the constructor adds it to a layout.
QWidget *ResultsPage::buildParameterGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Calculated Parameters"));
    group->setProperty("role", QStringLiteral("card"));
    auto *grid = new QGridLayout(group);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    const QString heads[] = {QStringLiteral("Sym"), QStringLiteral("Parameter"),
                             QStringLiteral("Value"), QStringLiteral("Unit")};
    for (int column = 0; column < 4; ++column) {
        auto *head = plainLabel(heads[column], "small", group);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        grid->addWidget(head, 0, column);
    }

    // Rows appear in call order, because each call appends below the last. The units are fixed
    // text here and must agree with the scale factors in populateLabels().
    reValue = addResultRow(grid, QStringLiteral("Rₑ"), QStringLiteral("DC resistance"),
                           QStringLiteral("Ω"), "resultRe");
    fsValue = addResultRow(grid, QStringLiteral("fₛ"), QStringLiteral("Free-air resonance"),
                           QStringLiteral("Hz"), "resultFs");
    qmsValue = addResultRow(grid, QStringLiteral("Qms"), QStringLiteral("Mechanical Q"),
                            QStringLiteral("–"), "resultQms");
    qesValue = addResultRow(grid, QStringLiteral("Qes"), QStringLiteral("Electrical Q"),
                            QStringLiteral("–"), "resultQes");
    qtsValue = addResultRow(grid, QStringLiteral("Qts"), QStringLiteral("Total Q"),
                            QStringLiteral("–"), "resultQts");
    mmsValue = addResultRow(grid, QStringLiteral("mms"), QStringLiteral("Moving mass (incl. air)"),
                            QStringLiteral("g"), "resultMms");
    cmsValue = addResultRow(grid, QStringLiteral("Cms"), QStringLiteral("Compliance"),
                            QStringLiteral("mm/N"), "resultCms");
    rmsValue = addResultRow(grid, QStringLiteral("Rms"), QStringLiteral("Mech. resistance"),
                            QStringLiteral("kg/s"), "resultRms");
    blValue = addResultRow(grid, QStringLiteral("BL"), QStringLiteral("Force factor"),
                           QStringLiteral("Tm"), "resultBL");
    sdValue = addResultRow(grid, QStringLiteral("Sd"), QStringLiteral("Piston area"),
                           QStringLiteral("cm²"), "resultSd");
    vasValue = addResultRow(grid, QStringLiteral("Vas"), QStringLiteral("Equivalent volume"),
                            QStringLiteral("L"), "resultVas");
    leValue = addResultRow(grid, QStringLiteral("Lₑ"), QStringLiteral("Voice-coil inductance"),
                           QStringLiteral("mH"), "resultLe");
    splValue = addResultRow(grid, QStringLiteral("SPL"), QStringLiteral("Sensitivity (1 W / 1 m)"),
                            QStringLiteral("dB"), "resultSpl");
    spl283Value =
        addResultRow(grid, QStringLiteral("SPL"), QStringLiteral("Sensitivity (2.83 V / 1 m)"),
                     QStringLiteral("dB"), "resultSpl283");

    // The headings occupy row 0 and the fourteen parameters rows 1 to 14, so rowCount() gives 15.
    const int row = grid->rowCount();
    auto *verifySym = new QLabel(QStringLiteral("<b>√(f₁·f₂)</b>"), group);
    verifySym->setTextFormat(Qt::RichText);
    verifySym->setProperty("role", QStringLiteral("small"));
    grid->addWidget(verifySym, row, 0);
    grid->addWidget(plainLabel(QStringLiteral("Resonance verify"), "secondary", group), row, 1);
    verifyValue = new QLabel(QStringLiteral("–"), group);
    verifyValue->setObjectName(QStringLiteral("resultVerify"));
    verifyValue->setTextFormat(Qt::PlainText);
    verifyValue->setProperty("role", QStringLiteral("value"));
    grid->addWidget(verifyValue, row, 2, 1, 2);
    return group;
}

// Appends one row and returns its value label, which shows a dash until populateLabels() fills it.
// The grid must already be installed on a widget, because the new labels take that widget as their
// parent.
QLabel *ResultsPage::addResultRow(QGridLayout *grid, const QString &symbol, const QString &name,
                                  const QString &unit, const char *objectName)
{
    QWidget *parent = grid->parentWidget();
    const int row = grid->rowCount();
    auto *sym = plainLabel(symbol, "secondary", parent);
    QFont bold = sym->font();
    bold.setBold(true);
    sym->setFont(bold);
    sym->setMinimumWidth(40);
    auto *value = plainLabel(QStringLiteral("–"), "value", parent);
    value->setObjectName(QLatin1String(objectName));
    grid->addWidget(sym, row, 0);
    grid->addWidget(plainLabel(name, "secondary", parent), row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(plainLabel(unit, "unit", parent), row, 3);
    return value;
}

QWidget *ResultsPage::buildNotesGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Notes"));
    group->setProperty("role", QStringLiteral("card"));
    notesEdit = new QPlainTextEdit(group);
    notesEdit->setObjectName(QStringLiteral("notes"));
    notesEdit->setFixedHeight(64);
    notesEdit->setPlaceholderText(
        QStringLiteral("Measurement notes, setup details, condition of driver…"));
    // Prefilled once: initializePage() leaves the editor alone, so entering the page again keeps
    // what the user wrote.
    const QString notes = storedenv::readMeasurementDefaults().notes;
    if (!notes.isEmpty())
        notesEdit->setPlainText(notes);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(notesEdit);
    return group;
}

// Field names are matched at run time. A name that no page registered yields an invalid QVariant,
// which converts to 0 or an empty text, so the spelling here must follow the registerField() calls
// exactly.
DriverRecord ResultsPage::recordFromFields() const
{
    // The readings in the units the user typed; the record holds kg, m and the divider impedances.
    QuickReadings q;
    q.V = field(QStringLiteral("vmeas")).toDouble();
    q.Rs = field(QStringLiteral("rs")).toDouble();
    q.voltageMode = field(QStringLiteral("voltageMode")).toInt();
    q.Re = field(QStringLiteral("Re")).toDouble();
    q.fs = field(QStringLiteral("fs")).toDouble();
    q.Vpeak = field(QStringLiteral("Vpeak")).toDouble();
    q.f1 = field(QStringLiteral("f1")).toDouble();
    q.f2 = field(QStringLiteral("f2")).toDouble();
    q.deltaM_g = field(QStringLiteral("deltaM_g")).toDouble();
    q.fo = field(QStringLiteral("fo")).toDouble();
    q.Dd_mm = field(QStringLiteral("Dd_mm")).toDouble();
    // The field is named Zmin but fills the member Vzmin; keep this pairing when renaming either.
    q.Vzmin = field(QStringLiteral("Zmin")).toDouble();
    q.f3 = field(QStringLiteral("f3")).toDouble();

    DriverRecord r = quickreadings::recordFromReadings(q);
    // Set after the conversion, which returns a whole new record. Trimming mirrors
    // IdentityPage::isComplete(), so " Abc " is stored as "Abc".
    r.make = field(QStringLiteral("make")).toString().trimmed();
    r.model = field(QStringLiteral("model")).toString().trimmed();
    r.date_measured = field(QStringLiteral("dateMeasured")).toDate();
    r.measured_by = field(QStringLiteral("measuredBy")).toString().trimmed();
    return r;
}

// Runs when the user arrives with Next, so readings corrected on earlier pages are picked up. The
// order matters: calculate() works on the converted readings, the origin marks are written after
// it, and the labels come last. Replacing the record also drops notes copied earlier;
// validatePage() copies them in again.
void ResultsPage::initializePage()
{
    result = recordFromFields();
    TSCalculator::calculate(result);
    result.field_origins = DriverRecord::MeasuredOrigins;
    result.user_entered_fields = DriverRecord::MeasuredUserEntered;
    populateLabels(result);
}

void ResultsPage::populateLabels(const DriverRecord &r)
{
    reValue->setText(fixed(r.Re, 3));
    fsValue->setText(fixed(r.fs, 2));
    qmsValue->setText(fixed(r.Qms, 3));
    qesValue->setText(fixed(r.Qes, 3));
    qtsValue->setText(fixed(r.Qts, 3));
    // The record is in SI units and the labels are not: 0.025 kg becomes "25.000" g here, and
    // 0.0005 m/N becomes "0.500" mm/N below.
    mmsValue->setText(fixed(r.mms * 1000.0, 3));
    cmsValue->setText(fixed(r.Cms * 1000.0, 3));
    rmsValue->setText(fixed(r.Rms, 4));
    blValue->setText(fixed(r.BL, 3));
    // Square metres to square centimetres: 0.0133 becomes "133.00". Vas goes from cubic metres to
    // litres, 0.03 becoming "30.000".
    sdValue->setText(fixed(r.Sd * 1e4, 2));
    vasValue->setText(fixed(r.Vas * 1000.0, 3));
    leValue->setText(fixed(r.Le * 1000.0, 4));
    splValue->setText(fixed(r.spl, 2));
    // Derived at display time from the 1 W figure and Re, and not stored in the record.
    const double spl283 = TSCalculator::sensitivity283(r.spl, r.Re);
    spl283Value->setText(fixed(spl283, 2));

    // The text keeps the sign while the status uses the magnitude, and a deviation exactly at the
    // tolerance already counts as an error. With fs_verify 40.5 and d 1.25 the label reads "40.50
    // Hz  (+1.25 % deviation)"; a negative d brings its own minus sign.
    const double d = TSCalculator::resonanceDeviationPct(r.fs_verify, r.fs);
    stylerole::setStatus(verifyValue,
                         std::abs(d) >= TSCalculator::kResonanceTolerancePct ? "error" : "ok");
    verifyValue->setText(
        QStringLiteral("%1 Hz  (%2%3 % deviation)")
            .arg(fixed(r.fs_verify, 2), d >= 0 ? QStringLiteral("+") : QString(), fixed(d, 2)));
}

// Called before the wizard finishes; returning false keeps it on this page. The notes are copied
// afresh on each attempt, so edits made after a failed one are included.
bool ResultsPage::validatePage()
{
    result.notes = notesEdit->toPlainText();
    QString message;
    if (TSCalculator::validateInputs(result, message))
        return true;
    prompts::critical(this, QStringLiteral("Validation error"), message);
    return false;
}

} // namespace tswizard
