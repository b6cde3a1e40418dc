/*
 * Fills the driver page from a record and passes button clicks on with the driver's id. The
 * constructor builds the widgets first, which registers the value labels in a map keyed by field
 * name, and the other methods reach the labels through that map. Loading a driver stores its id,
 * rewrites the texts and then sets the colour marks; the record itself is not kept. Clearing
 * resets the id to -1, which also silences the buttons.
 */
#include "screens/driverdetailwidget.h"

#include "driver/coilwiring.h"
#include "driver/paramcheck.h"
#include "driver/tscalculator.h"
#include "screens/coilnetworktext.h"
#include "screens/driverdetailwidget_rows.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using driverdetail::gridRows;

namespace {

const QString dash = QStringLiteral("–");

QString textOrDash(const QString &text)
{
    return text.isEmpty() ? dash : text;
}

// The single driven coil is tested before the general case because it has no wiring to name.
QString voiceCoilsText(const DriverRecord &r)
{
    if (!r.is_dvc)
        return QStringLiteral("One");
    if (coilwiring::wiringOf(r.dvc_wiring) == coilwiring::OneCoil)
        return QStringLiteral("Two, one driven");
    return QStringLiteral("Two, wired in ") + coilwiring::wiringName(r.dvc_wiring);
}

// Only 1 means peak-to-peak; any other mode reads as RMS.
QString voltageFormatName(int mode)
{
    return mode == 1 ? QStringLiteral("Peak-to-peak") : QStringLiteral("RMS");
}

// The key to the value colours, in the theme's colours of the moment.
QString legendText()
{
    // The colours are written into the text as names, so a finished legend does not follow a theme
    // change until it is built again.
    const Theme *t = Theme::instance();
    return QStringLiteral("<span style='color:%1;'>●</span> calculated&nbsp;&nbsp;"
                          "<span style='color:%2;'>●</span> user-entered")
        .arg(t->statusInfo().name(), t->statusOk().name());
}

} // namespace

DriverDetailWidget::DriverDetailWidget(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: the buttons and the legend are null until it has run, and the connections
    // below use them.
    buildUi();

    // The id is looked up at the time of the click, so one connection serves whichever driver is
    // loaded then.
    connect(useButton, &QPushButton::clicked, this,
            [this] { emitWithId(&DriverDetailWidget::useRequested); });
    connect(editButton, &QPushButton::clicked, this,
            [this] { emitWithId(&DriverDetailWidget::editRequested); });
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { emitWithId(&DriverDetailWidget::deleteRequested); });
    connect(reopenButton, &QPushButton::clicked, this,
            [this] { emitWithId(&DriverDetailWidget::reopenQuickRequested); });
    // With the legend as context object, the connection ends when the label is destroyed. The text
    // is empty until the first load, and the check keeps a theme change from showing it early.
    connect(Theme::instance(), &Theme::themeChanged, legend, [this] {
        if (!legend->text().isEmpty())
            legend->setText(legendText());
    });

    clear();
}

// Every label in the map gets a new text here or in the helpers, so nothing of the previous driver
// stays behind. The keys must match those registered while building: operator[] on the hash
// inserts a null pointer for an unknown key, which would then be dereferenced.
void DriverDetailWidget::loadDriver(const DriverRecord &record)
{
    currentId = record.id;
    showWarnings(record);

    values[QStringLiteral("make")]->setText(textOrDash(record.make));
    values[QStringLiteral("model")]->setText(textOrDash(record.model));
    values[QStringLiteral("measured_by")]->setText(textOrDash(record.measured_by));
    values[QStringLiteral("date_measured")]->setText(
        record.date_measured.isValid()
            ? record.date_measured.toString(QStringLiteral("dd MMM yyyy"))
            : dash);
    values[QStringLiteral("notes")]->setText(record.notes.isEmpty() ? QStringLiteral("(none)")
                                                                    : record.notes);

    // A datasheet-only driver has no measurement setup and nothing to re-measure.
    setupSection->setVisible(record.v_meas > 0 || record.r_series > 0);
    reopenButton->setVisible(record.f1 > 0 && record.f2 > 0);
    values[QStringLiteral("v_meas")]->setText(record.v_meas > 0
                                                  ? QStringLiteral("%1 V  (%2)")
                                                        .arg(QString::number(record.v_meas, 'f', 3),
                                                             voltageFormatName(record.voltage_mode))
                                                  : dash);
    values[QStringLiteral("r_series")]->setText(
        record.r_series > 0 ? QStringLiteral("%1 Ω").arg(QString::number(record.r_series, 'f', 1))
                            : dash);
    values[QStringLiteral("voltage_mode")]->setText(voltageFormatName(record.voltage_mode));

    // Must run before showResonanceVerification. The fs_verify row is in gridRows too, so this
    // writes it as a bare number, which the later call replaces with number and deviation.
    fillGridRows(record);
    legend->setText(legendText());
    applyOriginColours(record);
    showResonanceVerification(record);
}

void DriverDetailWidget::clear()
{
    currentId = -1;
    warningsBox->clear();
    warningsBox->hide();
    for (QLabel *label : std::as_const(values))
        label->setText(dash);
}

void DriverDetailWidget::fillGridRows(const DriverRecord &record)
{
    // The row's function already converts to the display unit, so no factor is applied here: a mms
    // of 0.025 kg comes back as 25 and shows as "25.000". Zero, negative and NaN values all fail
    // the test and show a dash.
    for (const driverdetail::GridRow &row : gridRows) {
        const double v = row.value(record);
        values[QString::fromLatin1(row.field)]->setText(
            v > 0 ? QString::number(v, 'f', row.decimals) : dash);
    }
    // These two labels hold words and have no entry in gridRows, so the loop above does not reach
    // them.
    values[QString::fromLatin1(driverdetail::kCoilModelField)]->setText(
        textOrDash(coilnetworktext::modelName(record)));
    values[QString::fromLatin1(driverdetail::kVoiceCoilsField)]->setText(voiceCoilsText(record));
}

void DriverDetailWidget::showWarnings(const DriverRecord &record)
{
    // The checks take grams, cm² and litres while the record holds kg, m² and m³; an Sd of 0.0133
    // m² is passed as 133.
    paramcheck::DriverParams p;
    p.fs = record.fs;
    p.Qms = record.Qms;
    p.Qes = record.Qes;
    p.Qts = record.Qts;
    p.Re = record.Re;
    p.mms_g = record.mms * 1000.0;
    p.BL = record.BL;
    p.Sd_cm2 = record.Sd * 1e4;
    p.Vas_L = record.Vas * 1000.0;
    QStringList warnings = paramcheck::driverParamWarnings(p);
    if (const QString coil = coilnetworktext::unknownModelWarning(record); !coil.isEmpty())
        warnings << coil;
    warnings << coilwiring::warnings(record);
    if (warnings.isEmpty()) {
        // Clears what an earlier driver may have left, and hiding the box closes its gap in the
        // page.
        warningsBox->clear();
        warningsBox->hide();
        return;
    }
    for (QString &w : warnings)
        w.prepend(QStringLiteral("⚠ "));
    warningsBox->setText(warnings.join(QLatin1Char('\n')));
    warningsBox->show();
}

// Calculated wins over typed when both bits are set; a missing value is never coloured.
void DriverDetailWidget::applyOriginColours(const DriverRecord &record)
{
    for (const driverdetail::GridRow &row : gridRows) {
        if (row.originBit == 0)
            continue;
        const bool present = row.value(record) > 0;
        const char *origin = "";
        if (present && (record.field_origins & row.originBit))
            origin = "calculated";
        else if (present && (record.user_entered_fields & row.originBit))
            origin = "typed";
        // Also done for an empty origin, to replace the mark of the driver shown before.
        stylerole::set(values[QString::fromLatin1(row.field)], "origin",
                       QString::fromLatin1(origin));
    }
}

void DriverDetailWidget::showResonanceVerification(const DriverRecord &record)
{
    QLabel *label = values[QStringLiteral("fs_verify")];
    // Both values are needed, as the deviation compares one with the other.
    if (!(record.fs_verify > 0 && record.fs > 0)) {
        label->setText(dash);
        stylerole::setStatus(label, "");
        return;
    }
    // The geometric mean of the side frequencies should land close to the resonance.
    const double d = TSCalculator::resonanceDeviationPct(record.fs_verify, record.fs);
    stylerole::setStatus(label,
                         std::abs(d) < TSCalculator::kResonanceTolerancePct ? "ok" : "error");
    // Only the plus sign is added by hand, since a negative number brings its own. With 40.5 Hz
    // and a deviation of 1.25 the text is "40.50  (+1.25 %)".
    label->setText(QStringLiteral("%1  (%2%3 %)")
                       .arg(QString::number(record.fs_verify, 'f', 2),
                            d >= 0 ? QStringLiteral("+") : QString(), QString::number(d, 'f', 2)));
}

// The signal comes in as a member pointer, so the four buttons share one check. Ids from 0 up are
// passed on; the -1 set by clear() stops the emission.
void DriverDetailWidget::emitWithId(void (DriverDetailWidget::*signal)(qint64))
{
    if (currentId >= 0)
        emit(this->*signal)(currentId);
}
