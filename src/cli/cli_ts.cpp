#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clirecord.h"

#include "driver/quickreadings.h"
#include "driver/tscalculator.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace cli {

namespace {

struct ReadingKey
{
    const char *key;
    double QuickReadings::*field;
};

constexpr ReadingKey kReadingKeys[] = {
    {"Re", &QuickReadings::Re},       {"fs", &QuickReadings::fs},
    {"Vpeak", &QuickReadings::Vpeak}, {"f1", &QuickReadings::f1},
    {"f2", &QuickReadings::f2},       {"deltaM_g", &QuickReadings::deltaM_g},
    {"fo", &QuickReadings::fo},       {"Dd_mm", &QuickReadings::Dd_mm},
    {"Vzmin", &QuickReadings::Vzmin}, {"f3", &QuickReadings::f3},
    {"V", &QuickReadings::V},         {"Rs", &QuickReadings::Rs},
};

bool isReadingKey(const QString &key)
{
    if (key == QLatin1String("voltageMode"))
        return true;
    for (const ReadingKey &k : kReadingKeys) {
        if (key == QLatin1String(k.key))
            return true;
    }
    return false;
}

// The readings of the object; a key that is left out stays at the form's empty value (0, and
// 1 V through 50 ohm for the set-up). False with *error for anything a script got wrong.
bool readingsFromJson(const QJsonObject &o, QuickReadings &q, QString *error)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!isReadingKey(it.key())) {
            *error = QStringLiteral("unknown key \"%1\"").arg(it.key());
            return false;
        }
        if (!it.value().isDouble()) {
            *error = QStringLiteral("\"%1\" must be a number").arg(it.key());
            return false;
        }
    }
    for (const ReadingKey &k : kReadingKeys) {
        const QJsonValue v = o.value(QLatin1String(k.key));
        if (!v.isUndefined())
            q.*k.field = v.toDouble();
    }
    const QJsonValue mode = o.value(QLatin1String("voltageMode"));
    if (!mode.isUndefined()) {
        const double m = mode.toDouble();
        if (m != 0.0 && m != 1.0) {
            *error = QStringLiteral("\"voltageMode\" must be 0 (RMS) or 1 (peak-to-peak)");
            return false;
        }
        q.voltageMode = int(m);
    }
    return true;
}

} // namespace

int runTs(const QStringList &args)
{
    const QString command = QStringLiteral("ts");
    QCommandLineParser parser;
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("READINGS.json")))
        return kExitError;

    const QString path = parser.positionalArguments().at(0);
    QByteArray bytes;
    QString error;
    if (!readFile(path, bytes, &error))
        return fail(path, error);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(path, QStringLiteral("Not valid JSON: ") + parseError.errorString());
    if (!doc.isObject())
        return fail(path, QStringLiteral("the readings must be one JSON object"));
    QuickReadings readings;
    if (!readingsFromJson(doc.object(), readings, &error))
        return fail(path, error);

    DriverRecord r = quickreadings::recordFromReadings(readings);
    QString message;
    if (!TSCalculator::validateInputs(r, message))
        return fail(path, QStringLiteral("Validation error: ") + message);
    TSCalculator::calculate(r);
    r.field_origins = DriverRecord::MeasuredOrigins;
    r.user_entered_fields = DriverRecord::MeasuredUserEntered;
    printJson(QJsonDocument(numericFieldsJson(r)));
    return kExitOk;
}

} // namespace cli
