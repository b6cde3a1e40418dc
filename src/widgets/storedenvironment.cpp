#include "widgets/storedenvironment.h"

#include "engine/air.h"

#include <QSettings>

#include <optional>

namespace storedenv {

namespace {

const char *const kTemperatureKey = "env/temperatureC";
const char *const kHumidityKey = "env/humidityPct";
const char *const kPressureKey = "env/pressureHPa";

struct RangePair
{
    const char *minKey;
    const char *maxKey;
    std::optional<double> PlotRangeSettings::*min;
    std::optional<double> PlotRangeSettings::*max;
};

constexpr RangePair kPairs[] = {
    {"plot/splMin", "plot/splMax", &PlotRangeSettings::splMin, &PlotRangeSettings::splMax},
    {"plot/gdMin", "plot/gdMax", &PlotRangeSettings::gdMin, &PlotRangeSettings::gdMax},
    {"plot/voltMin", "plot/voltMax", &PlotRangeSettings::voltMin, &PlotRangeSettings::voltMax},
    {"plot/excMin", "plot/excMax", &PlotRangeSettings::excMin, &PlotRangeSettings::excMax},
};

} // namespace

AirConditions readAirConditions()
{
    const QSettings settings;
    const AirConditions defaults;
    AirConditions air;
    air.temperatureC =
        settings.value(QLatin1String(kTemperatureKey), defaults.temperatureC).toDouble();
    air.humidityPct = settings.value(QLatin1String(kHumidityKey), defaults.humidityPct).toDouble();
    air.pressureHPa = settings.value(QLatin1String(kPressureKey), defaults.pressureHPa).toDouble();
    return air;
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
    return air::speedOfSound(air.temperatureC, air.humidityPct, air.pressureHPa);
}

QString speedOfSoundMessage(double c, const AirConditions &air)
{
    return QStringLiteral("Speed of sound updated to %1 m/s  (T=%2°C, RH=%3%, P=%4 hPa)")
        .arg(QString::number(c, 'f', 2), QString::number(air.temperatureC, 'f', 1),
             QString::number(air.humidityPct, 'f', 0), QString::number(air.pressureHPa, 'f', 1));
}

PlotRangeSettings readPlotRanges()
{
    const QSettings settings;
    PlotRangeSettings ranges;
    for (const RangePair &pair : kPairs) {
        const QLatin1String minKey(pair.minKey);
        const QLatin1String maxKey(pair.maxKey);
        if (!settings.contains(minKey) || !settings.contains(maxKey))
            continue;
        ranges.*pair.min = settings.value(minKey).toDouble();
        ranges.*pair.max = settings.value(maxKey).toDouble();
    }
    return ranges;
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
            settings.remove(minKey);
            settings.remove(maxKey);
        }
    }
}

} // namespace storedenv
