/*
 * Converts driver records to JSON, and a JSON object of raw readings to a calculated record. On
 * the way in, parseReadings checks the text and fills a QuickReadings, which
 * measuredRecordFromJson turns into a record, validates and calculates, in that order. A failing
 * step returns false with a message in *error, and the later steps do not run. On the way out,
 * driverJson builds on numericFieldsJson, so the fields in that table appear in both results.
 */
#include "cli/clirecord.h"

#include "cli/clicommon.h"
#include "driver/driverrecord.h"
#include "driver/quickreadings.h"
#include "driver/tscalculator.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace cli {

QJsonObject numericFieldsJson(const DriverRecord &r)
{
    // A field is exported from here only if it has a row, so a new one must be added by hand. The
    // order of the rows does not reach the output, since QJsonObject keeps its keys sorted.
    const std::pair<const char *, double> fields[] = {
        {"v_meas", r.v_meas},
        {"r_series", r.r_series},
        {"voltage_mode", r.voltage_mode},
        {"Re", r.Re},
        {"fs", r.fs},
        {"Zmax", r.Zmax},
        {"f1", r.f1},
        {"f2", r.f2},
        {"delta_m", r.delta_m},
        {"fo", r.fo},
        {"Dd", r.Dd},
        {"Zmin", r.Zmin},
        {"f3", r.f3},
        {"Z12", r.Z12},
        {"fs_verify", r.fs_verify},
        {"R0", r.R0},
        {"Qms", r.Qms},
        {"Qes", r.Qes},
        {"Qts", r.Qts},
        {"mms", r.mms},
        {"Rms", r.Rms},
        {"BL", r.BL},
        {"Cms", r.Cms},
        {"Sd", r.Sd},
        {"Vas", r.Vas},
        {"Le", r.Le},
        {"Znom", r.Znom},
        {"fLe", r.fLe},
        {"KLe", r.KLe},
        {"coil_model", r.coil_model},
        {"coil_n", r.coil_n},
        {"L2", r.L2},
        {"R2", r.R2},
        {"Xmax", r.Xmax},
        {"Xlim", r.Xlim},
        {"Pe", r.Pe},
        {"Hg", r.Hg},
        {"Vd", r.Vd},
        {"spl", r.spl},
        {"dvc_wiring", r.dvc_wiring},
        // Bit sets below 2^53, exact as JSON numbers.
        {"field_origins", double(r.field_origins)},
        {"user_entered_fields", double(r.user_entered_fields)},
    };
    QJsonObject o;
    for (const auto &[key, value] : fields)
        o.insert(QLatin1String(key), number(value));
    return o;
}

QJsonObject driverJson(const DriverRecord &r)
{
    QJsonObject o = numericFieldsJson(r);
    o.insert(QStringLiteral("id"), r.id);
    o.insert(QStringLiteral("make"), r.make);
    o.insert(QStringLiteral("model"), r.model);
    // An unset date becomes an explicit null, so the key is present whether or not there is a
    // date.
    o.insert(QStringLiteral("date_measured"),
             r.date_measured.isValid()
                 ? QJsonValue(r.date_measured.toString(QStringLiteral("yyyy-MM-dd")))
                 : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("measured_by"), r.measured_by);
    o.insert(QStringLiteral("notes"), r.notes);
    o.insert(QStringLiteral("is_dvc"), r.is_dvc);
    // One coil's own values of a driver with two (0 = not given).
    o.insert(QStringLiteral("Re_coil"), number(r.Re_coil));
    o.insert(QStringLiteral("Le_coil"), number(r.Le_coil));
    o.insert(QStringLiteral("BL_coil"), number(r.BL_coil));
    return o;
}

namespace {

// Ties a JSON key to the member it fills, so one table serves both the check for unknown keys and
// the loop that stores the values.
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

// voltageMode is tested apart from the table because it is stored as an int and takes only two
// values, so it cannot share the rows of double members.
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
    // The keys and value types of the whole object are checked before anything is stored, so an
    // unknown key or a quoted "5.8" leaves q as it was.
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
        // Compared before the conversion to int, which would cut 0.5 down to 0 and accept it. The
        // other readings are already in q when this fails.
        if (m != 0.0 && m != 1.0) {
            *error = QStringLiteral("\"voltageMode\" must be 0 (RMS) or 1 (peak-to-peak)");
            return false;
        }
        q.voltageMode = int(m);
    }
    return true;
}

} // namespace

bool parseReadings(const QByteArray &json, QuickReadings &readings, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("Not valid JSON: ") + parseError.errorString();
        return false;
    }
    // Valid JSON may also be an array, such as [5.8, 32], which has no keys to match.
    if (!doc.isObject()) {
        *error = QStringLiteral("the readings must be one JSON object");
        return false;
    }
    return readingsFromJson(doc.object(), readings, error);
}

bool measuredRecordFromJson(const QByteArray &json, DriverRecord &record, QString *error)
{
    QuickReadings readings;
    if (!parseReadings(json, readings, error))
        return false;
    DriverRecord r = quickreadings::recordFromReadings(readings);
    QString message;
    if (!TSCalculator::validateInputs(r, message)) {
        *error = QStringLiteral("Validation error: ") + message;
        return false;
    }
    TSCalculator::calculate(r);
    // Both bit sets are fixed constants for a measurement, not worked out from which keys the JSON
    // held.
    r.field_origins = DriverRecord::MeasuredOrigins;
    r.user_entered_fields = DriverRecord::MeasuredUserEntered;
    // The caller's record is assigned only here, after the last check, so a failure leaves it
    // untouched.
    record = r;
    return true;
}

} // namespace cli
