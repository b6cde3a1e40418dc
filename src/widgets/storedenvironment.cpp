/*
 * Loads and saves air conditions, plot ranges and measurement defaults in QSettings, refusing
 * stored values that are unusable. The read functions wrap the settings in a StoredValues lookup
 * and pass it to the matching ...From() function, which works on any such lookup and so does not
 * depend on QSettings itself. Refused keys are appended to an optional `rejected` list, which
 * fallbackMessage() turns into a text for the user. Absent keys are normal and are not reported.
 */
#include "widgets/storedenvironment.h"

#include "engine/air.h"

#include <QSettings>

#include <cmath>

namespace storedenv {

namespace {

const char *const kTemperatureKey = "env/temperatureC";
const char *const kHumidityKey = "env/humidityPct";
const char *const kPressureKey = "env/pressureHPa";
const char *const kSeriesResistorKey = "wizard/defaultRs";
const char *const kVoltageKey = "wizard/defaultVmeas";
const char *const kUserNameKey = "wizard/userName";
const char *const kNotesKey = "wizard/defaultNotes";

// Ties the two setting keys of a plot range to their permitted limits and to the struct fields
// that hold them. `range` points at two numbers, lowest then highest, and the member pointers let
// one loop serve all the plots.
struct RangePair
{
    const char *minKey;
    const char *maxKey;
    const double *range;
    std::optional<double> PlotRangeSettings::*min;
    std::optional<double> PlotRangeSettings::*max;
};

// Both plotRangesFrom() and writePlotRanges() walk this table, so a row added here is read and
// written under the same keys.
constexpr RangePair kPairs[] = {
    {"plot/splMin", "plot/splMax", kSplRange, &PlotRangeSettings::splMin,
     &PlotRangeSettings::splMax},
    {"plot/gdMin", "plot/gdMax", kGroupDelayRange, &PlotRangeSettings::gdMin,
     &PlotRangeSettings::gdMax},
    {"plot/voltMin", "plot/voltMax", kVoltageRange, &PlotRangeSettings::voltMin,
     &PlotRangeSettings::voltMax},
    {"plot/excMin", "plot/excMax", kExcursionRange, &PlotRangeSettings::excMin,
     &PlotRangeSettings::excMax},
};

// A stored number inside [range[0], range[1]], or nothing: text that does not read as a
// number, infinities, NaN and values outside the range are all refused.
std::optional<double> numberIn(const QVariant &v, const double *range)
{
    bool ok = false;
    const double x = v.toDouble(&ok);
    // The isfinite() test is needed besides the limits: NaN compares false with everything and
    // would pass both comparisons. The limits themselves are accepted.
    if (!ok || !std::isfinite(x) || x < range[0] || x > range[1])
        return std::nullopt;
    return x;
}

// The number under key, its default when the key is absent, or the default with the key
// reported when the stored value is unusable.
double number(const StoredValues &values, const char *key, const double *range, double fallback,
              QStringList *rejected)
{
    const std::optional<QVariant> stored = values(key);
    if (!stored)
        return fallback;
    if (const std::optional<double> x = numberIn(*stored, range))
        return *x;
    if (rejected)
        rejected->append(QLatin1String(key));
    return fallback;
}

// A text over the length limit is dropped whole and its key reported, rather than being cut short.
QString text(const StoredValues &values, const char *key, QStringList *rejected)
{
    const std::optional<QVariant> stored = values(key);
    if (!stored)
        return {};
    const QString s = stored->toString();
    if (s.size() <= kMaxTextLength)
        return s;
    if (rejected)
        rejected->append(QLatin1String(key));
    return {};
}

// The returned function refers to `settings` without owning it, so it must not outlive that
// object; the read functions use it up within one statement.
StoredValues settingsValues(const QSettings &settings)
{
    return [&settings](const char *key) -> std::optional<QVariant> {
        const QLatin1String k(key);
        // Asking contains() first keeps an absent key, which is silently defaulted, apart from a
        // stored but unusable value, which is reported.
        if (!settings.contains(k))
            return std::nullopt;
        return settings.value(k);
    };
}

} // namespace

// Each field falls back on its own: a bad humidity leaves a stored temperature and pressure in
// use.
AirConditions airConditionsFrom(const StoredValues &values, QStringList *rejected)
{
    const AirConditions defaults;
    AirConditions air;
    air.temperatureC =
        number(values, kTemperatureKey, kTemperatureRange, defaults.temperatureC, rejected);
    air.humidityPct = number(values, kHumidityKey, kHumidityRange, defaults.humidityPct, rejected);
    air.pressureHPa = number(values, kPressureKey, kPressureRange, defaults.pressureHPa, rejected);
    return air;
}

PlotRangeSettings plotRangesFrom(const StoredValues &values, QStringList *rejected)
{
    PlotRangeSettings ranges;
    for (const RangePair &pair : kPairs) {
        const std::optional<QVariant> min = values(pair.minKey);
        const std::optional<QVariant> max = values(pair.maxKey);
        // Half a pair counts as no fixed range and is not reported, even if the end that is
        // present is unusable.
        if (!min || !max)
            continue;
        const std::optional<double> lo = numberIn(*min, pair.range);
        const std::optional<double> hi = numberIn(*max, pair.range);
        // Both ends are set or neither is. If the stored splMin is usable but splMax is "abc",
        // both fields stay empty and only plot/splMax is reported.
        if (lo && hi) {
            ranges.*pair.min = *lo;
            ranges.*pair.max = *hi;
        } else if (rejected) {
            // The pair falls back to an automatic range as a whole.
            if (!lo)
                rejected->append(QLatin1String(pair.minKey));
            if (!hi)
                rejected->append(QLatin1String(pair.maxKey));
        }
    }
    return ranges;
}

MeasurementDefaults measurementDefaultsFrom(const StoredValues &values, QStringList *rejected)
{
    const MeasurementDefaults defaults;
    MeasurementDefaults out;
    out.seriesResistor =
        number(values, kSeriesResistorKey, kSeriesResistorRange, defaults.seriesResistor, rejected);
    out.voltage = number(values, kVoltageKey, kMeasureVoltageRange, defaults.voltage, rejected);
    out.userName = text(values, kUserNameKey, rejected);
    out.notes = text(values, kNotesKey, rejected);
    return out;
}

// QSettings without arguments finds its storage through the application and organisation names, so
// these must be set before the first read or write.
AirConditions readAirConditions(QStringList *rejected)
{
    const QSettings settings;
    return airConditionsFrom(settingsValues(settings), rejected);
}

void writeAirConditions(const AirConditions &air)
{
    QSettings settings;
    settings.setValue(QLatin1String(kTemperatureKey), air.temperatureC);
    settings.setValue(QLatin1String(kHumidityKey), air.humidityPct);
    settings.setValue(QLatin1String(kPressureKey), air.pressureHPa);
}

double speedOfSound(const AirConditions &air)
{
    // The parameter hides the namespace of the same name in ordinary use, but a name before :: is
    // looked up among namespaces and types only, so this still reaches the engine's function.
    return air::speedOfSound(air.temperatureC, air.humidityPct, air.pressureHPa);
}

QString speedOfSoundMessage(double c, const AirConditions &air)
{
    // The % after %3 has no digit behind it and stays as a percent sign: a humidity of 50 reads
    // "RH=50%". Passing all the strings in one arg() call fills the places in a single pass.
    return QStringLiteral("Speed of sound updated to %1 m/s  (T=%2°C, RH=%3%, P=%4 hPa)")
        .arg(QString::number(c, 'f', 2), QString::number(air.temperatureC, 'f', 1),
             QString::number(air.humidityPct, 'f', 0), QString::number(air.pressureHPa, 'f', 1));
}

PlotRangeSettings readPlotRanges(QStringList *rejected)
{
    const QSettings settings;
    return plotRangesFrom(settingsValues(settings), rejected);
}

void writePlotRanges(const PlotRangeSettings &ranges)
{
    QSettings settings;
    for (const RangePair &pair : kPairs) {
        const QLatin1String minKey(pair.minKey);
        const QLatin1String maxKey(pair.maxKey);
        const std::optional<double> &min = ranges.*pair.min;
        const std::optional<double> &max = ranges.*pair.max;
        if (min && max) {
            settings.setValue(minKey, *min);
            settings.setValue(maxKey, *max);
        } else {
            // Removing both keys is what makes the plot automatic again at the next read;
            // otherwise the previously saved pair would come back.
            settings.remove(minKey);
            settings.remove(maxKey);
        }
    }
}

MeasurementDefaults readMeasurementDefaults(QStringList *rejected)
{
    const QSettings settings;
    return measurementDefaultsFrom(settingsValues(settings), rejected);
}

// An empty result means there is nothing to tell the user. Otherwise the setting keys are listed
// as stored, for example "env/humidityPct, plot/gdMin".
QString fallbackMessage(const QStringList &rejected)
{
    if (rejected.isEmpty())
        return {};
    return QStringLiteral("Stored settings out of range were replaced by their defaults: %1")
        .arg(rejected.join(QStringLiteral(", ")));
}

} // namespace storedenv
