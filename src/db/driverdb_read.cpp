#include "db/driverdb.h"

#include "db/driversql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Readers report every failure (a closed store, a damaged file, SQLite out of temporary space)
// through *ok and lastError(): the pages must not show such a store as empty, and nothing may be
// exported from it.

bool DriverDatabase::readFailed(bool *ok, const QString &why) const
{
    error = why;
    if (ok)
        *ok = false;
    return false;
}

QList<DriverRecord> DriverDatabase::readAll(QSqlQuery &q, bool *ok) const
{
    QList<DriverRecord> rows;
    if (!q.exec() || !driversql::readRecords(q, rows)) {
        readFailed(ok,
                   QStringLiteral("Cannot read the driver database: %1").arg(q.lastError().text()));
        return {};
    }
    if (ok)
        *ok = true;
    return rows;
}

namespace {

QString notOpenText()
{
    return QStringLiteral("The driver database is not open.");
}

} // namespace

DriverRecord DriverDatabase::loadDriver(int id, bool *ok) const
{
    if (!isOpen()) {
        readFailed(ok, notOpenText());
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    const QList<DriverRecord> rows = readAll(q, ok);
    return rows.isEmpty() ? DriverRecord() : rows.first();
}

QList<DriverRecord> DriverDatabase::allDrivers(bool *ok) const
{
    if (!isOpen()) {
        readFailed(ok, notOpenText());
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM drivers ORDER BY date_measured DESC, make, model"));
    return readAll(q, ok);
}

QList<DriverRecord> DriverDatabase::searchDrivers(const QString &text, bool *ok) const
{
    if (!isOpen()) {
        readFailed(ok, notOpenText());
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The text is bound, never spliced into the SQL; % and _ in it still act as LIKE
    // wildcards.
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p OR "
                             "measured_by LIKE :p ORDER BY date_measured DESC"));
    q.bindValue(QStringLiteral(":p"), QString(QLatin1Char('%') + text + QLatin1Char('%')));
    return readAll(q, ok);
}

int DriverDatabase::driverCount(bool *ok) const
{
    if (!isOpen()) {
        readFailed(ok, notOpenText());
        return 0;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) || !q.next()) {
        readFailed(ok,
                   QStringLiteral("Cannot read the driver database: %1").arg(q.lastError().text()));
        return 0;
    }
    if (ok)
        *ok = true;
    return q.value(0).toInt();
}
