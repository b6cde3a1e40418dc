#pragma once

#include "driver/driverrecord.h"

#include <QLatin1StringView>
#include <QList>

#include <functional>

class QSqlQuery;

// The SQL of the driver store: the table, the statements that write a record and the columns
// that older files may lack.
namespace driversql {

extern const QLatin1StringView createTable;
extern const QLatin1StringView insertDriver;
extern const QLatin1StringView updateDriver;
// Every row in the order of the driver list: newest date first, then make and model.
extern const QLatin1StringView selectAllDrivers;
// Rows whose make, model or measured_by are LIKE :p, newest date first.
extern const QLatin1StringView selectMatchingDrivers;

// A column added after the first release, with the type text used to add it.
struct MigrationColumn
{
    QLatin1StringView name;
    QLatin1StringView type;
};
const QList<MigrationColumn> &migrationColumns();

// Binds every field of r to its placeholder of insertDriver / updateDriver (not :id).
void bindRecord(QSqlQuery &q, const DriverRecord &r);

// Reads the rows of a SELECT * on drivers; columns missing from the result read as empty.
// A row that cannot be fetched (a damaged file, no temporary space for sorting) ends the read
// with false and the rows read so far discarded; q.lastError() tells why.
bool readRecords(QSqlQuery &q, QList<DriverRecord> &out);

// Reads the rows of an executed SELECT * on drivers one at a time, until visit returns false.
// False when a row could not be fetched (q.lastError() says why).
bool forEachRecord(QSqlQuery &q, const std::function<bool(const DriverRecord &)> &visit);

} // namespace driversql
