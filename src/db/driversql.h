#pragma once

#include "driver/driverrecord.h"

#include <QLatin1StringView>
#include <QList>

class QSqlQuery;

// The SQL of the driver store: the table, the statements that write a record and the columns
// that older files may lack.
namespace driversql {

extern const QLatin1StringView createTable;
extern const QLatin1StringView insertDriver;
extern const QLatin1StringView updateDriver;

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

} // namespace driversql
