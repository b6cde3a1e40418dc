// The stored settings values: any text as "key=value" lines, read the way the window reads the
// settings store at start-up and in the Advanced Settings dialog, plus the cabin environments.

#include "engine/air.h"
#include "engine/cabingain.h"
#include "fuzzcheck.h"
#include "widgets/storedenvironment.h"

#include <QHash>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Reads range as two elements, the lower bound first, and counts both ends as inside. NaN fails
// too.
bool inRange(double x, const double *range)
{
    return std::isfinite(x) && x >= range[0] && x <= range[1];
}

// Limits of a plot axis come as a pair: both set or both absent. An absent pair passes without a
// range test.
void checkPair(const std::optional<double> &min, const std::optional<double> &max,
               const double *range)
{
    FUZZ_CHECK(bool(min) == bool(max));
    // Testing min alone is enough, because the check above has already aborted if only one of the
    // two was set.
    if (min)
        FUZZ_CHECK(inRange(*min, range) && inRange(*max, range));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // A key that occurs on several lines keeps the value of the last one, since insert replaces
    // the earlier entry.
    QHash<QByteArray, QVariant> stored;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines without "=" (index -1) and lines with an empty key (index 0). Only the first
        // "=" splits, so "a=b=c" stores "b=c" under "a".
        if (eq > 0)
            stored.insert(line.left(eq).toUtf8(), line.mid(eq + 1).toString());
    }
    // A missing key gives nullopt, while a line such as "key=" gives an empty text, so the readers
    // meet both cases. The map is captured by reference and must outlive this function object.
    const storedenv::StoredValues values = [&stored](const char *key) -> std::optional<QVariant> {
        const auto it = stored.constFind(QByteArray(key));
        if (it == stored.constEnd())
            return std::nullopt;
        return *it;
    };

    // One list is handed to all three readers below, and the message check after them looks at
    // what it holds by then.
    QStringList rejected;
    const AirConditions air = storedenv::airConditionsFrom(values, &rejected);
    FUZZ_CHECK(inRange(air.temperatureC, storedenv::kTemperatureRange));
    FUZZ_CHECK(inRange(air.humidityPct, storedenv::kHumidityRange));
    FUZZ_CHECK(inRange(air.pressureHPa, storedenv::kPressureRange));
    // Within the dialog's ranges the speed of sound stays within a few percent of 343 m/s.
    const double c = storedenv::speedOfSound(air);
    FUZZ_CHECK(c > 300.0 && c < 380.0);

    const PlotRangeSettings ranges = storedenv::plotRangesFrom(values, &rejected);
    checkPair(ranges.splMin, ranges.splMax, storedenv::kSplRange);
    checkPair(ranges.gdMin, ranges.gdMax, storedenv::kGroupDelayRange);
    checkPair(ranges.voltMin, ranges.voltMax, storedenv::kVoltageRange);
    checkPair(ranges.excMin, ranges.excMax, storedenv::kExcursionRange);

    const MeasurementDefaults defaults = storedenv::measurementDefaultsFrom(values, &rejected);
    FUZZ_CHECK(inRange(defaults.seriesResistor, storedenv::kSeriesResistorRange));
    FUZZ_CHECK(inRange(defaults.voltage, storedenv::kMeasureVoltageRange));
    FUZZ_CHECK(defaults.userName.size() <= storedenv::kMaxTextLength);
    FUZZ_CHECK(rejected.isEmpty() == storedenv::fallbackMessage(rejected).isEmpty());

    // The value is always a QString here, because the loop above stores nothing else, so this
    // covers the text form and not the byte array form.
    const auto envs = stored.constFind(QByteArrayLiteral("cabin/envs"));
    if (envs != stored.constEnd()) {
        for (const cabingain::NamedCabinEnv &e : cabingain::envsFromSettingsValue(*envs))
            FUZZ_CHECK(!e.name.isEmpty());
    }
    return 0;
}
