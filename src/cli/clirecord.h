#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

struct DriverRecord;
struct QuickReadings;

namespace cli {

// Every numeric field of the record under its own name, in the record's units (SI as stored;
// Xmax, Xlim, Hg in mm, Vd in cm^3).
QJsonObject numericFieldsJson(const DriverRecord &r);

// The whole record: id, identification, date (yyyy-MM-dd or null), notes, DVC flag and every
// numeric field.
QJsonObject driverJson(const DriverRecord &r);

// The raw readings of a quick measurement from a JSON object whose keys are the reading names
// ("Re", "fs", "Vpeak", "f1", "f2", "deltaM_g", "fo", "Dd_mm", "Vzmin", "f3", "V", "Rs",
// "voltageMode"), each a number. A key left out keeps the form's empty value. False with
// *error for text that is not one such object.
bool parseReadings(const QByteArray &json, QuickReadings &readings, QString *error);

// The measured driver the readings describe: parsed, checked as the quick form checks them and
// calculated, with the origin bits of a measurement. False with *error (a parse problem, or
// "Validation error: " and the failed check).
bool measuredRecordFromJson(const QByteArray &json, DriverRecord &record, QString *error);

} // namespace cli
