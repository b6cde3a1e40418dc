/*
 * Takes a driver's meter readings from a form, turns them into a DriverRecord and hands the
 * calculated record on through recordCalculated(). While the user types, two hint functions work
 * out the impedances from the voltage divider and show the voltage to look for next. clear()
 * starts a new measurement and loadRecord() reopens a stored one, turning its impedances back into
 * readings. Both finish by taking a snapshot of the inputs in cleanState, against which
 * hasTypedValues() later decides whether anything would be lost. editingId and reopened tie a new
 * measurement to the record it replaces.
 */
#include "screens/quickentrywidget.h"

#include "driver/quickreadings.h"
#include "driver/tscalculator.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/storedenvironment.h"
#include "widgets/stylerole.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

constexpr double sqrt2 = 1.4142135623730951;

// The voltage to look for stands out by size and weight; its colour is the hint's own.
const QString targetStyle =
    QStringLiteral("<span style='font-size:11pt;font-weight:bold;'>%1 %2</span>");

// Every input of a form as text: line edits (spin boxes and the date included), text areas and
// the checked state of buttons.
QStringList inputState(const QWidget *form)
{
    // States are compared position by position, which works because the form's widgets are visited
    // in the same order each time.
    QStringList state;
    for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        state.append(edit->text());
    for (const QPlainTextEdit *edit : form->findChildren<QPlainTextEdit *>())
        state.append(edit->toPlainText());
    // This takes in the ordinary push buttons too; not being checked, they add a steady "0" that
    // does not disturb the comparison.
    for (const QAbstractButton *button : form->findChildren<QAbstractButton *>())
        state.append(button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return state;
}

// The driver's impedance from the voltage across it, fed with v through rs: vd*rs/(v - vd).
double dividerImpedance(double vd, double v, double rs)
{
    // With 1 V through 50 Ω and 0.1 V across the driver this is 0.1 · 50 / 0.9 = 5.556 Ω. The
    // voltages enter as a ratio, so RMS and peak-to-peak both work as long as both use the same
    // one. The hint functions check that v is larger than vd before they call.
    return quickreadings::impedanceFromDivider(vd, v, rs);
}

} // namespace

QuickEntryWidget::QuickEntryWidget(DriverDatabase *database, QWidget *parent)
    : QWidget(parent)
    , database(database)
{
    // Creates the widgets that the connections below refer to, so it has to come first.
    buildUi();

    connect(vSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(vSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    connect(rsSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(rsSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    connect(ppRadio, &QRadioButton::toggled, this, &QuickEntryWidget::updateFreeAirHints);
    connect(ppRadio, &QRadioButton::toggled, this, &QuickEntryWidget::updatePhysicalHints);
    // Re enters the resonance hints alone, so unlike the voltage and the series resistor it is not
    // connected to the other function.
    connect(reSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(vpeakSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(vzSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    connect(dvcRadio, &QRadioButton::toggled, wiringPanel, &QWidget::setVisible);
    connect(calcButton, &QPushButton::clicked, this, &QuickEntryWidget::onCalculate);
    connect(clearButton, &QPushButton::clicked, this, &QuickEntryWidget::onClearRequested);

    // Comes last, when the connections are in place, so that the starting values pass through the
    // same handlers as later edits and the first cleanState is taken.
    clear();
}

QString QuickEntryWidget::voltageUnit() const
{
    // This is a label only: switching the mode converts none of the numbers already typed.
    return ppRadio->isChecked() ? QStringLiteral("V pp") : QStringLiteral("V rms");
}

DriverRecord QuickEntryWidget::collectRecord() const
{
    QuickReadings q;
    q.Re = reSpin->value();
    q.fs = fsSpin->value();
    q.Vpeak = vpeakSpin->value();
    q.f1 = f1Spin->value();
    q.f2 = f2Spin->value();
    q.deltaM_g = dmSpin->value();
    q.fo = foSpin->value();
    q.Dd_mm = ddSpin->value();
    q.Vzmin = vzSpin->value();
    q.f3 = f3Spin->value();
    q.V = vSpin->value();
    q.Rs = rsSpin->value();
    // 1 stands for peak-to-peak and 0 for RMS; loadRecord() reads the stored mode by the same
    // rule.
    q.voltageMode = ppRadio->isChecked() ? 1 : 0;
    q.isDvc = dvcRadio->isChecked();
    // The wiring is coded 0 for series, 1 for parallel and 2 for one coil, as loadRecord()
    // expects. It is filled in for a single-coil driver too, where isDvc is false.
    q.dvcWiring = parallelRadio->isChecked() ? 1 : (oneCoilRadio->isChecked() ? 2 : 0);

    DriverRecord r = quickreadings::recordFromReadings(q);
    // The readings know nothing of the record's identity, so this and the descriptive fields are
    // added afterwards. The id is -1 for a new measurement and the stored one for a reopened
    // record.
    r.id = editingId;
    r.make = makeEdit->text().trimmed();
    r.model = modelEdit->text().trimmed();
    r.measured_by = measuredByEdit->text().trimmed();
    r.date_measured = dateEdit->date();
    r.notes = notesEdit->toPlainText();
    return r;
}

void QuickEntryWidget::clear()
{
    // The stored defaults pass the ranges of the settings dialog first (outside input).
    const MeasurementDefaults defaults = storedenv::readMeasurementDefaults();
    makeEdit->clear();
    modelEdit->clear();
    measuredByEdit->setText(defaults.userName);
    dateEdit->setDate(QDate::currentDate());
    notesEdit->setPlainText(defaults.notes);
    resetSetupFromSettings();
    rmsRadio->setChecked(true);
    // A box that changes here runs the hint functions, which hide their labels at zero. A box
    // already at zero emits nothing, so the labels are also hidden by name below.
    for (NoScrollSpinBox *spin :
         {reSpin, fsSpin, vpeakSpin, f1Spin, f2Spin, dmSpin, foSpin, ddSpin, vzSpin, f3Spin})
        spin->setValue(0.0);
    resultsGroup->hide();
    statusLabel->clear();
    for (QLabel *hint : {zmaxHint, targetF12Hint, zminHint, targetF3Hint})
        hint->hide();
    svcRadio->setChecked(true);
    seriesRadio->setChecked(true);
    // A negative id marks a measurement without a stored record behind it; carryOverLargeSignal()
    // relies on that.
    editingId = -1;
    lastRecord = DriverRecord();
    reopened = DriverRecord();
    // Must follow all the filling above, so that the default name, the notes and today's date do
    // not count as typed.
    cleanState = inputState(this);
}

bool QuickEntryWidget::hasTypedValues() const
{
    // Compares contents, not keystrokes: a value typed and then put back counts as unchanged.
    return inputState(this) != cleanState;
}

void QuickEntryWidget::onClearRequested()
{
    // The question appears only when something would be lost, and No is its default button, so
    // pressing Enter keeps the form.
    if (hasTypedValues() &&
        prompts::question(this, QStringLiteral("New measurement"),
                          QStringLiteral("Clear the form? The values typed on it will be lost."),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    clear();
}

void QuickEntryWidget::loadRecord(const DriverRecord &record)
{
    // Resets editingId and reopened, so both must be set after it. It also supplies what the
    // record may lack, such as today's date when the stored one is invalid.
    clear();
    editingId = record.id;
    reopened = record;

    makeEdit->setText(record.make);
    modelEdit->setText(record.model);
    measuredByEdit->setText(record.measured_by);
    notesEdit->setPlainText(record.notes);
    if (record.date_measured.isValid())
        dateEdit->setDate(record.date_measured);

    // A record without a usable voltage or resistor gets 1 V and 50 Ω, since the hints and the
    // divider need both above zero.
    vSpin->setValue(record.v_meas > 0 ? record.v_meas : 1.0);
    rsSpin->setValue(record.r_series > 0 ? record.r_series : 50.0);
    (record.voltage_mode == 1 ? ppRadio : rmsRadio)->setChecked(true);

    reSpin->setValue(record.Re);
    fsSpin->setValue(record.fs);
    f1Spin->setValue(record.f1);
    f2Spin->setValue(record.f2);
    foSpin->setValue(record.fo);
    f3Spin->setValue(record.f3);
    // The record holds these in units a thousand times larger than the form: a stored 0.01 kg
    // shows as 10 g, and 0.13 m as 130 mm.
    dmSpin->setValue(record.delta_m * 1000.0);
    ddSpin->setValue(record.Dd * 1000.0);

    // The meter readings the stored impedances correspond to in the stored setup.
    vpeakSpin->setValue(TSCalculator::driverVoltage(record.v_meas, record.r_series, record.Zmax));
    // Where the record has no setup of its own, the values just placed in the boxes are used, so
    // the reading agrees with the setup on screen.
    const double v = record.v_meas > 0 ? record.v_meas : vSpin->value();
    const double rs = record.r_series > 0 ? record.r_series : rsSpin->value();
    const bool zminReadable = record.Zmin > 0 && rs > 0;
    // The divider run backwards: 1 V, 50 Ω and a Zmin of 5.556 Ω give 5.556 / 55.556 = 0.1 V. The
    // box rounds to its decimals, so calculating again can give a slightly different Zmin. With no
    // Zmin the reading is 0 and its hints stay hidden.
    vzSpin->setValue(zminReadable ? v * record.Zmin / (rs + record.Zmin) : 0.0);

    (record.is_dvc ? dvcRadio : svcRadio)->setChecked(true);
    (record.dvc_wiring == 0 ? seriesRadio : (record.dvc_wiring == 2 ? oneCoilRadio : parallelRadio))
        ->setChecked(true);

    // Results are shown only for a record that already has them; otherwise lastRecord stays blank,
    // as clear() left it.
    if (record.Qts > 0 && record.Vas > 0) {
        lastRecord = record;
        showResults();
    }
    // Called directly because a box whose value did not change emits no signal.
    updateFreeAirHints();
    updatePhysicalHints();
    // The loaded record becomes the new clean state; without this, merely opening it would count
    // as typing.
    cleanState = inputState(this);
}

void QuickEntryWidget::onCalculate()
{
    statusLabel->clear();
    DriverRecord r = collectRecord();

    QString message;
    // On failure nothing is emitted, and lastRecord and the form keep what they had.
    if (!TSCalculator::validateInputs(r, message)) {
        stylerole::setStatus(statusLabel, "error");
        statusLabel->setText(QStringLiteral("Validation error: ") + message);
        return;
    }

    TSCalculator::calculate(r);
    r.field_origins = DriverRecord::MeasuredOrigins;
    r.user_entered_fields = DriverRecord::MeasuredUserEntered;
    // Runs after calculate(), so that the values kept from the stored record have the last word
    // over whatever the calculation left in those fields.
    carryOverLargeSignal(r);

    lastRecord = r;
    showResults();
    // The readings travel with the calculated record to the review page, which guards them
    // from here on; the form holds nothing that only it has.
    cleanState = inputState(this);
    stylerole::setStatus(statusLabel, "ok");
    statusLabel->setText(QStringLiteral("Calculated — opening entry form for review."));
    // Emitted last, since directly connected slots run at once and may look at this form, by then
    // in its final state.
    emit recordCalculated(lastRecord);
}

// A small-signal measurement cannot produce excursion, power or gap data, nor a coil network,
// nor one coil's values of a pair measured as wired;
// re-measuring a stored driver keeps what it already had so that saving the new measurement does
// not erase them.
void QuickEntryWidget::carryOverLargeSignal(DriverRecord &record) const
{
    // Without a stored record there is nothing to keep: reopened is blank and would overwrite the
    // fields with empty values.
    if (editingId < 0)
        return;
    // Just the fields listed here survive a new measurement. Another one that the readings cannot
    // supply would need its own line, or saving would lose it.
    record.KLe = reopened.KLe;
    record.coil_model = reopened.coil_model;
    record.coil_n = reopened.coil_n;
    record.L2 = reopened.L2;
    record.R2 = reopened.R2;
    record.Xmax = reopened.Xmax;
    record.Xlim = reopened.Xlim;
    record.Pe = reopened.Pe;
    record.Hg = reopened.Hg;
    record.Vd = reopened.Vd;
    record.Re_coil = reopened.Re_coil;
    record.Le_coil = reopened.Le_coil;
    record.BL_coil = reopened.BL_coil;
}

void QuickEntryWidget::updateFreeAirHints()
{
    const double re = reSpin->value();
    const double vpeak = vpeakSpin->value();
    const double v = vSpin->value();
    const double rs = rsSpin->value();
    // The driver's voltage must lie below the applied one, or the divider would divide by zero or
    // give a negative impedance. Both hints are hidden then, so no target from earlier readings
    // stays on screen.
    if (!(re > 0 && vpeak > 0 && v - vpeak > 0 && rs > 0)) {
        zmaxHint->hide();
        targetF12Hint->hide();
        return;
    }
    // Example: 0.5 V of 1 V through 50 Ω gives Zmax = 50 Ω, and with Re = 8 Ω the side impedance
    // is √(8 · 50) = 20 Ω.
    const double zmax = dividerImpedance(vpeak, v, rs);
    const double z12 = TSCalculator::z12(re, zmax);
    zmaxHint->setText(QStringLiteral("Zmax = Rₛ · Vpeak / (V − Vpeak) = <b>%1 Ω</b>  →  Z₁ = Z₂ "
                                     "= √(Rₑ · Zmax) = <b>%2 Ω</b>")
                          .arg(QString::number(zmax, 'f', 2), QString::number(z12, 'f', 3)));
    // In that example a 20 Ω resistor would read 20 / 70 = 0.286 V; the driver's phase angle puts
    // the real target above that.
    const QString target = targetStyle.arg(
        QString::number(TSCalculator::sideFrequencyTarget(v, rs, re, zmax), 'f', 4), voltageUnit());
    targetF12Hint->setText(
        QStringLiteral("&#128269; <b>Target voltage at f₁ and f₂:</b>  %1  — sweep either side "
                       "of the resonance peak and mark the two frequencies where your meter reads "
                       "this value. There the driver is %2 Ω at a phase of ±%3°, so it reads more "
                       "than a %2 Ω resistor would: the target is what it shows through Rₛ.")
            .arg(target, QString::number(z12, 'f', 3),
                 QString::number(TSCalculator::sideFrequencyPhaseDeg(re, zmax), 'f', 1)));
    zmaxHint->show();
    targetF12Hint->show();
}

void QuickEntryWidget::updatePhysicalHints()
{
    const double vz = vzSpin->value();
    const double v = vSpin->value();
    const double rs = rsSpin->value();
    // Rewriting the suffix resets the text under the cursor and eats the next typed digit, so
    // only touch it when the unit really changes.
    const QString suffix = QStringLiteral(" ") + voltageUnit();
    if (vzSpin->suffix() != suffix)
        vzSpin->setSuffix(suffix);
    // The same condition as for the resonance hints, but without Re, so these can appear before Re
    // is typed.
    if (!(vz > 0 && v - vz > 0 && v > 0 && rs > 0)) {
        zminHint->hide();
        targetF3Hint->hide();
        return;
    }
    // Example: a reading of 0.1 V of 1 V through 50 Ω gives Zmin = 5.556 Ω, and so 7.857 Ω at f₃.
    const double zmin = dividerImpedance(vz, v, rs);
    // Above the minimum, |Z| = sqrt(2)*Zmin is 3 dB up: there the coil reactance equals Zmin.
    const double zf3 = sqrt2 * zmin;
    zminHint->setText(QStringLiteral("Zmin = Rₛ · Vmin / (V − Vmin) = <b>%1 Ω</b>  (Vmin: the "
                                     "reading at the minimum; V: the applied voltage)")
                          .arg(QString::number(zmin, 'f', 3)));
    // At 45° those 7.857 Ω are 5.556 Ω resistive and 5.556 Ω reactive, so the total with Rs is
    // about 55.83 Ω and the driver shows about 0.141 V of 1 V.
    const QString target = targetStyle.arg(
        QString::number(TSCalculator::f3Target(v, rs, zmin), 'f', 4), voltageUnit());
    targetF3Hint->setText(
        QStringLiteral("&#128269; <b>Target voltage for f₃ (3 dB above "
                       "Zmin):</b>  %1  — Z(f₃) = √2 × %2 = %3 Ω at 45°, where the coil's "
                       "reactance has grown to Zmin.  Scan above the minimum until you first "
                       "reach this voltage.")
            .arg(target, QString::number(zmin, 'f', 3), QString::number(zf3, 'f', 3)));
    zminHint->show();
    targetF3Hint->show();
}
