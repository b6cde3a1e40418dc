#include "app/advancedsettingsdialog.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>

// OK: the theme, the air and the speed of sound it gives, the plot ranges, then the measurement
// defaults. Listeners of the two signals see the settings store already updated for their step.
void AdvancedSettingsDialog::accept()
{
    Theme::instance()->saveToSettings();

    const AirConditions air = airConditions();
    storedenv::writeAirConditions(air);
    const double c = storedenv::speedOfSound(air);
    emit speedOfSoundApplied(c, storedenv::speedOfSoundMessage(c, air));

    const PlotRangeSettings ranges = plotRanges();
    storedenv::writePlotRanges(ranges);
    emit plotRangesApplied(ranges);

    QSettings settings;
    settings.setValue(QStringLiteral("wizard/defaultRs"), rsSpin->value());
    settings.setValue(QStringLiteral("wizard/defaultVmeas"), vSpin->value());
    settings.setValue(QStringLiteral("wizard/userName"), nameEdit->text());
    settings.setValue(QStringLiteral("wizard/defaultNotes"), notesEdit->text());

    QDialog::accept();
}

// Cancel or closing: nothing is stored, and a theme tried out here is taken back.
void AdvancedSettingsDialog::reject()
{
    if (Theme::instance()->mode() != modeAtOpen)
        Theme::instance()->setMode(static_cast<Theme::Mode>(modeAtOpen));
    QDialog::reject();
}

// Back to the factory conditions and measurement defaults, on screen only; the theme stays.
void AdvancedSettingsDialog::resetToDefaults()
{
    const AirConditions defaults;
    temperatureSpin->setValue(defaults.temperatureC);
    humiditySpin->setValue(defaults.humidityPct);
    pressureSpin->setValue(defaults.pressureHPa);
    for (const RangeRow &row : rows)
        row.fixed->setChecked(false);
    rsSpin->setValue(50.0);
    vSpin->setValue(1.0);
    nameEdit->clear();
    notesEdit->clear();
}
