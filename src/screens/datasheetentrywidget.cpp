#include "screens/datasheetentrywidget.h"

#include "db/driverdb.h"
#include "driver/coilwiring.h"
#include "driver/driverconsistency.h"
#include "driver/tscalculator.h"
#include "screens/coilnetworktext.h"
#include "screens/datasheetentrywidget_p.h"
#include "screens/integrityreport.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <cmath>

using datasheetsuggest::Kind;

namespace {

// A value of the closed-box set in the unit of its field on this form.
QString formValue(smallsignal::Param p, double v)
{
    // Vas is held in m³ and shown in litres, so 0.0255 becomes "25.500 L". The other values are
    // printed without a unit.
    return p == smallsignal::Vas ? QStringLiteral("%1 L").arg(QString::number(v * 1e3, 'f', 3))
                                 : QString::number(v, 'f', 3);
}

// Sealed and infinite-baffle boxes model a driver by Vas, Qts and Qes, vented and bandpass boxes
// by fs, mms, BL, Re, Qms and Sd. A record whose two sets disagree behaves like two drivers; ask
// before storing it (saving as typed stays possible: rounded datasheets often disagree).
bool confirmConsistent(QWidget *parent, const DriverRecord &r)
{
    const smallsignal::ConsistencyCheck check = driverconsistency::check(r);
    // A record that cannot be checked passes without a question, as there is no disagreement to
    // report.
    if (!check.checkable || check.consistent())
        return true;
    QStringList values;
    // One line per disagreeing value, with the entered and the implied number in the same format
    // so that they can be compared directly.
    for (const smallsignal::Disagreement &d : check.disagreements)
        values.append(QStringLiteral("%1 %2 (implied %3)")
                          .arg(smallsignal::paramName(d.param), formValue(d.param, d.entered),
                               formValue(d.param, d.implied)));
    const auto answer = prompts::question(
        parent, QStringLiteral("Driver values disagree"),
        QStringLiteral("These values are more than %1 % away from what fs, mms, BL, Re, Qms "
                       "and Sd imply:\n\n%2\n\nSealed boxes use Vas and Qes, vented and "
                       "bandpass boxes mms and BL, so this driver would behave like two different "
                       "drivers. The suggestions for Vas, Qes, mms and BL make them agree.\n\n"
                       "Save the values as entered?")
            .arg(smallsignal::kConsistencyTolerance * 100.0)
            .arg(values.join(QLatin1Char('\n'))),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
    // Any answer but Save stops the save; both callers then return with the form unchanged.
    return answer == QMessageBox::Save;
}

// Every input of the form as text: line edits (spin boxes and the date included), text areas
// and the checked state of buttons.
QStringList inputState(const QWidget *form)
{
    // The entries carry no names: two snapshots are compared position by position. Push buttons
    // are not checkable and contribute a constant "0".
    QStringList state;
    for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        state.append(edit->text());
    for (const QPlainTextEdit *edit : form->findChildren<QPlainTextEdit *>())
        state.append(edit->toPlainText());
    for (const QAbstractButton *button : form->findChildren<QAbstractButton *>())
        state.append(button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return state;
}

} // namespace

DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase *database, QWidget *parent)
    : QWidget(parent)
    , database(database)
{
    buildUi();
    connectSignals();
    clear();
}

void DatasheetEntryWidget::connectSignals()
{
    // The findings' table carries the theme's colours in its markup: drawn again on a switch.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (!resultsGroup->isHidden())
            resultsLabel->setText(integrityreport::html(shownChecks));
    });
    for (int i = 0; i < datasheetfields::FieldCount; ++i) {
        const auto &spec = datasheetfields::spec(Field(i));
        if (spec.input)
            connect(spins[i], &QDoubleSpinBox::valueChanged, this,
                    &DatasheetEntryWidget::updateHints);
        // A field without an origin bit turns green as soon as a value is typed.
        if (spec.bit == 0) {
            connect(spins[i], &QDoubleSpinBox::valueChanged, this,
                    &DatasheetEntryWidget::updateOriginColors);
        } else {
            const quint64 bit = spec.bit;
            connect(spins[i], &QDoubleSpinBox::valueChanged, this,
                    [this, bit](double value) { onFieldEdited(bit, value); });
        }
    }
    connect(dvcRadio, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
    connect(dvcRadio, &QRadioButton::toggled, wiringPanel, &QWidget::setVisible);
    connect(parallelRadio, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
    connect(coil.oneCoil, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
    for (NoScrollSpinBox *box : {coil.re, coil.le, coil.bl})
        connect(box, &QDoubleSpinBox::valueChanged, this, &DatasheetEntryWidget::updateHints);
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        const auto kind = Kind(i);
        connect(suggestButtons[i], &QPushButton::clicked, this,
                [this, kind] { applySuggestion(kind); });
    }

    connect(integrityButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onIntegrityCheck);
    connect(saveButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onSave);
    connect(saveAsNewButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onSaveAsNew);
    connect(clearButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onClearRequested);
}

QPushButton *DatasheetEntryWidget::suggestButton(Kind kind) const
{
    return suggestButtons[int(kind)];
}

DriverRecord DatasheetEntryWidget::collectRecord() const
{
    DriverRecord r; // zeroed, invalid date; the setup comes from the loaded record below
    r.id = editId;
    r.make = makeEdit->text().trimmed();
    r.model = modelEdit->text().trimmed();
    r.measured_by = sourceEdit->text().trimmed();
    r.date_measured = dateEdit->date();
    r.notes = notesEdit->toPlainText();

    for (int i = 0; i < datasheetfields::FieldCount; ++i)
        r.*datasheetfields::spec(Field(i)).member = recordValue(Field(i));
    datasheetsuggest::completePistonGeometry(r.Dd, r.Sd);
    r.Vd = datasheetsuggest::displacement_cm3(r.Sd, r.Xmax);

    r.is_dvc = dvcRadio->isChecked();
    r.dvc_wiring = chosenWiring();
    // One coil's values belong to a driver with two; typed for another they are not kept.
    if (r.is_dvc) {
        r.Re_coil = coil.re->value();
        r.Le_coil = coil.le->value() / 1000.0; // mH -> H
        r.BL_coil = coil.bl->value();
    }
    r.field_origins = suggestedBits;
    r.user_entered_fields = typedBits;

    // The raw readings of a measurement are not on this form; keep them with the driver.
    r.v_meas = storedRecord.v_meas;
    r.r_series = storedRecord.r_series;
    r.voltage_mode = storedRecord.voltage_mode;
    r.Zmax = storedRecord.Zmax;
    r.f1 = storedRecord.f1;
    r.f2 = storedRecord.f2;
    r.delta_m = storedRecord.delta_m;
    r.fo = storedRecord.fo;
    r.Zmin = storedRecord.Zmin;
    r.f3 = storedRecord.f3;
    // Nor is the coil network an impedance fit found beside Le and KLe.
    r.coil_model = storedRecord.coil_model;
    r.coil_n = storedRecord.coil_n;
    r.L2 = storedRecord.L2;
    r.R2 = storedRecord.R2;
    // The test voltage and resistor belong to the readings; a driver without a measured peak
    // has none (older versions gave every datasheet 1 V through 50 Ω).
    if (!(r.Zmax > 0)) {
        r.v_meas = 0;
        r.r_series = 0;
    }

    r.Z12 = TSCalculator::z12(r.Re, r.Zmax);
    r.R0 = TSCalculator::impedanceRatio(r.Re, r.Zmax);
    r.fs_verify = TSCalculator::resonanceFromBand(r.f1, r.f2);
    // The driver's figures left empty follow from one coil's values and the wiring.
    return coilwiring::withWiredFigures(r);
}

double DatasheetEntryWidget::recordValue(Field f) const
{
    // A box holds its value rounded to its decimals. The unrounded value it was loaded or
    // suggested with is the one to keep while the box still shows it; a typed value is taken
    // as typed.
    const auto &spec = datasheetfields::spec(f);
    const NoScrollSpinBox *box = spin(f);
    const double exact = storedRecord.*spec.member;
    if (exact > 0 && std::isfinite(exact) &&
        box->textFromValue(exact * spec.shownPerRecord) == box->textFromValue(box->value()))
        return exact;
    return box->value() / spec.shownPerRecord;
}

void DatasheetEntryWidget::clear()
{
    guard = true;
    makeEdit->clear();
    modelEdit->clear();
    sourceEdit->clear();
    notesEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    for (NoScrollSpinBox *box : spins)
        box->setValue(0);
    svcRadio->setChecked(true);
    seriesRadio->setChecked(true);
    for (NoScrollSpinBox *box : {coil.re, coil.le, coil.bl})
        box->setValue(0);
    guard = false;

    suggestedBits = 0;
    typedBits = 0;
    updateHints(); // every input is empty: all buttons "—", the Vd hint, no per-coil figure
    updateOriginColors();
    resultsGroup->setVisible(false);
    statusLabel->clear();
    stylerole::setStatus(statusLabel, "");
    editId = -1;
    // A driver typed from a datasheet was not measured on a bench: it has no test voltage and
    // no series resistor to record.
    storedRecord = DriverRecord();
    rowAsRead = DriverRecord();
    showCoilNetwork(storedRecord);
    storedRecord.v_meas = 0;
    storedRecord.r_series = 0;
    saveAsNewButton->setVisible(false);
    showRecordKind(storedRecord);
    cleanState = inputState(this);
}

bool DatasheetEntryWidget::hasUnsavedWork() const
{
    // Compares contents, not events: a value that is typed and then put back counts as unchanged.
    return inputState(this) != cleanState;
}

void DatasheetEntryWidget::onClearRequested()
{
    if (hasUnsavedWork() &&
        prompts::question(
            this, QStringLiteral("Clear form"),
            QStringLiteral("Clear the form? The driver on it is not saved and will be lost."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    clear();
}

void DatasheetEntryWidget::loadRecord(const DriverRecord &record)
{
    clear();
    editId = record.id;
    storedRecord = record;
    rowAsRead = record.id >= 0 ? record : DriverRecord();
    suggestedBits = record.field_origins;
    typedBits = record.user_entered_fields;

    guard = true;
    fillFields(record);
    guard = false;

    saveAsNewButton->setVisible(record.id >= 0);
    showRecordKind(record);
    updateOriginColors();
    updateHints();
    // A stored driver is shown as stored; a calculated one waits for review and saving, and
    // counts as unsaved until then.
    if (record.id >= 0)
        cleanState = inputState(this);
}

void DatasheetEntryWidget::fillFields(const DriverRecord &r)
{
    makeEdit->setText(r.make);
    modelEdit->setText(r.model);
    if (r.date_measured.isValid())
        dateEdit->setDate(r.date_measured);
    sourceEdit->setText(r.measured_by);
    notesEdit->setPlainText(r.notes);
    for (int i = 0; i < datasheetfields::FieldCount; ++i) {
        const auto &spec = datasheetfields::spec(Field(i));
        spins[i]->setValue(r.*spec.member * spec.shownPerRecord);
    }
    (r.is_dvc ? dvcRadio : svcRadio)->setChecked(true);
    (r.dvc_wiring == 0   ? seriesRadio
     : r.dvc_wiring == 2 ? coil.oneCoil
                         : parallelRadio)
        ->setChecked(true);
    coil.re->setValue(r.Re_coil);
    coil.le->setValue(r.Le_coil * 1000.0); // H -> mH
    coil.bl->setValue(r.BL_coil);
    showCoilNetwork(r);
}

void DatasheetEntryWidget::showCoilNetwork(const DriverRecord &r)
{
    const bool shown = coilnetworktext::hasNetwork(r);
    QString text = shown ? coilnetworktext::summary(r) : QString();
    if (const QString warning = coilnetworktext::unknownModelWarning(r); !warning.isEmpty())
        text += QStringLiteral("\n⚠ ") + warning;
    coilNetworkLabel->setText(text);
    coilNetworkLabel->setVisible(shown);
    coilNetworkCaption->setVisible(shown);
}

void DatasheetEntryWidget::onSave()
{
    DriverRecord r = collectRecord();
    if (!validateForSave(r) || !confirmConsistent(this, r))
        return;
    // A driver opened from the store is written over its row only while that row is still the
    // one the form was opened with.
    const SaveOutcome saved = r.id >= 0  ? storeOverRead(r)
                              : store(r) ? SaveOutcome::SavedAsNew
                                         : SaveOutcome::NotSaved;
    if (saved == SaveOutcome::NotSaved)
        return;
    finishSave(r, saved == SaveOutcome::SavedAsNew && editId >= 0);
}

void DatasheetEntryWidget::onSaveAsNew()
{
    DriverRecord r = collectRecord();
    if (!validateForSave(r) || !confirmConsistent(this, r))
        return;
    r.id = -1;
    if (!store(r))
        return;
    finishSave(r, true);
}

void DatasheetEntryWidget::finishSave(const DriverRecord &r, bool asNew)
{
    editId = r.id;
    storedRecord.id = r.id;
    saveAsNewButton->setVisible(true);
    cleanState = inputState(this);
    if (asNew)
        showStatus("info", QStringLiteral("Saved as new: %1 %2  (id=%3)")
                               .arg(r.make, r.model, QString::number(r.id)));
    else
        showStatus(
            "ok",
            QStringLiteral("Saved: %1 %2  (id=%3)").arg(r.make, r.model, QString::number(r.id)));
    emit driverSaved(r.id);
}

bool DatasheetEntryWidget::validateForSave(const DriverRecord &r)
{
    const char *const error = "error";
    // collectRecord() has trimmed both names, so one made of spaces alone is refused as well.
    if (r.make.isEmpty() || r.model.isEmpty()) {
        showStatus(error, QStringLiteral("Manufacturer and Model are required."));
        return false;
    }
    // An empty box reads as 0 and is refused here; the negated form would refuse NaN too.
    if (!(r.fs > 0)) {
        showStatus(error, QStringLiteral("fₛ must be > 0."));
        return false;
    }
    return true;
}

void DatasheetEntryWidget::showStatus(const char *status, const QString &text)
{
    stylerole::setStatus(statusLabel, status);
    statusLabel->setText(text);
}
