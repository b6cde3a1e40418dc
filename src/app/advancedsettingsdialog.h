#pragma once

#include "widgets/storedenvironment.h"
#include "widgets/plotrangesettings.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class FlexibleDoubleSpinBox;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The preferences that belong to no page: theme, air conditions (and the speed of sound that
// follows from them), fixed plot y ranges and the starting values of the measurement forms.
// Nothing is stored before OK; the theme switches live and is switched back on Cancel. OK writes
// the settings and reports the new speed of sound and plot ranges through the two signals, in
// that order, for the owner to hand to the enclosure page.
class AdvancedSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // `currentRanges` are the ranges the enclosure page applies now.
    explicit AdvancedSettingsDialog(const PlotRangeSettings &currentRanges,
                                    QWidget *parent = nullptr);

    // The conditions, speed of sound (m/s) and ranges as the fields show them now.
    AirConditions airConditions() const;
    double speedOfSound() const;
    PlotRangeSettings plotRanges() const;

    // One row of the plot-range group, in the order SPL, group delay, voltage, excursion.
    struct RangeRow
    {
        QCheckBox *fixed = nullptr;
        FlexibleDoubleSpinBox *min = nullptr;
        FlexibleDoubleSpinBox *max = nullptr;
        std::optional<double> PlotRangeSettings::*minMember = nullptr;
        std::optional<double> PlotRangeSettings::*maxMember = nullptr;
    };

    // The fields, for tests and callers that drive the dialog without a modal loop.
    QButtonGroup *themeButtons() const { return themeGroup; }
    FlexibleDoubleSpinBox *temperatureField() const { return temperatureSpin; }
    FlexibleDoubleSpinBox *humidityField() const { return humiditySpin; }
    FlexibleDoubleSpinBox *pressureField() const { return pressureSpin; }
    QLabel *speedOfSoundLabel() const { return speedLabel; }
    const QList<RangeRow> &rangeRows() const { return rows; }
    FlexibleDoubleSpinBox *seriesResistorField() const { return rsSpin; }
    FlexibleDoubleSpinBox *voltageField() const { return vSpin; }
    QLineEdit *userNameField() const { return nameEdit; }
    QLineEdit *notesField() const { return notesEdit; }
    QDialogButtonBox *buttonBox() const { return buttons; }

public slots:
    void accept() override;
    void reject() override;
    void resetToDefaults();

signals:
    // OK, step by step: the new speed of sound with the status-bar line that reports it, then
    // the ranges to apply (absent pairs mean automatic ranging).
    void speedOfSoundApplied(double c, const QString &statusMessage);
    void plotRangesApplied(const PlotRangeSettings &ranges);

private:
    QWidget *buildAppearanceGroup();
    QWidget *buildAirGroup();
    QWidget *buildRangeGroup(const PlotRangeSettings &current);
    QWidget *buildDefaultsGroup();
    void addRangeRow(QFormLayout *form, const QString &label, const QString &unit, double lower,
                     double upper, int decimals,
                     std::optional<double> PlotRangeSettings::*minMember,
                     std::optional<double> PlotRangeSettings::*maxMember,
                     const PlotRangeSettings &current);
    void updateSpeedLabel();

    int modeAtOpen = 0;
    QButtonGroup *themeGroup = nullptr;
    FlexibleDoubleSpinBox *temperatureSpin = nullptr;
    FlexibleDoubleSpinBox *humiditySpin = nullptr;
    FlexibleDoubleSpinBox *pressureSpin = nullptr;
    QLabel *speedLabel = nullptr;
    QList<RangeRow> rows;
    FlexibleDoubleSpinBox *rsSpin = nullptr;
    FlexibleDoubleSpinBox *vSpin = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *notesEdit = nullptr;
    QDialogButtonBox *buttons = nullptr;
};
