#pragma once

#include <QJsonObject>

struct DriverRecord;

namespace cli {

// Every numeric field of the record under its own name, in the record's units (SI as stored;
// Xmax, Xlim, Hg in mm, Vd in cm^3).
QJsonObject numericFieldsJson(const DriverRecord &r);

// The whole record: id, identification, date (yyyy-MM-dd or null), notes, DVC flag and every
// numeric field.
QJsonObject driverJson(const DriverRecord &r);

} // namespace cli
