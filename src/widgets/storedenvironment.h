#pragma once

#include "widgets/plotrangesettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The air the user measures and listens in, as kept in the settings store.
struct AirConditions
{
    double temperatureC = 20.0;
    double humidityPct = 50.0;
    double pressureHPa = 1013.25;
};

// The starting values of the quick measurement form and the wizard.
struct MeasurementDefaults
{
    double seriesResistor = 50.0; // Ω
    double voltage = 1.0;         // V
    QString userName;
    QString notes;
};

// Reading and writing the stored air conditions, fixed plot ranges and measurement defaults.
// Both the start-up of the main window and the Advanced Settings dialog go through these, so
// they agree on keys, defaults and ranges.
//
// The settings file is outside input: another program, an older build or a hand edit may have
// left any value there. Every value is read only when it is a finite number inside the range its
// dialog field allows (a temperature of 1e308 would give a huge speed of sound); anything else
// takes its default, and its key is reported in *rejected so the window can say so.
namespace storedenv {

// A stored value by key, or nothing when the key is absent.
using StoredValues = std::function<std::optional<QVariant>(const char *key)>;

// The ranges the dialog's fields allow.
inline constexpr double kTemperatureRange[2] = {-40.0, 60.0};    // °C
inline constexpr double kHumidityRange[2] = {0.0, 100.0};        // %
inline constexpr double kPressureRange[2] = {800.0, 1100.0};     // hPa
inline constexpr double kSplRange[2] = {-40.0, 140.0};           // dB
inline constexpr double kGroupDelayRange[2] = {0.0, 500.0};      // ms
inline constexpr double kVoltageRange[2] = {0.0, 500.0};         // V
inline constexpr double kExcursionRange[2] = {0.0, 200.0};       // mm
inline constexpr double kSeriesResistorRange[2] = {1.0, 1000.0}; // Ω
inline constexpr double kMeasureVoltageRange[2] = {0.01, 50.0};  // V
inline constexpr int kMaxTextLength = 10000;                     // name and notes, characters

// The readers over any source of values (the settings store, or a test's table).
AirConditions airConditionsFrom(const StoredValues &values, QStringList *rejected = nullptr);
PlotRangeSettings plotRangesFrom(const StoredValues &values, QStringList *rejected = nullptr);
MeasurementDefaults measurementDefaultsFrom(const StoredValues &values,
                                            QStringList *rejected = nullptr);

// The same over the application's settings store.
AirConditions readAirConditions(QStringList *rejected = nullptr);
void writeAirConditions(const AirConditions &air);

// Speed of sound in m/s for the given conditions.
double speedOfSound(const AirConditions &air);

// The status-bar line that reports a new speed of sound and the conditions it came from.
QString speedOfSoundMessage(double c, const AirConditions &air);

// The stored ranges: a pair is present only when both of its keys are stored and valid, so a
// half-written or out-of-range pair gives an automatic range.
PlotRangeSettings readPlotRanges(QStringList *rejected = nullptr);

// Stores every complete pair of `ranges` and removes both keys of every other pair.
void writePlotRanges(const PlotRangeSettings &ranges);

MeasurementDefaults readMeasurementDefaults(QStringList *rejected = nullptr);

// The message that tells the user which stored values were replaced by their defaults; empty
// when none was.
QString fallbackMessage(const QStringList &rejected);

} // namespace storedenv
