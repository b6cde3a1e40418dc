#include "db/driverdb.h"

#include "db/driversql.h"

#include <QSqlQuery>
#include <QVariant>

// Readers never set lastError(): a closed connection or a failing query gives an empty
// result, which the pages show as "no drivers".

DriverRecord DriverDatabase::loadDriver(int id) const
{
    if (!isOpen())
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec())
        return {};
    const QList<DriverRecord> rows = driversql::readRecords(q);
    return rows.isEmpty() ? DriverRecord() : rows.first();
}

QList<DriverRecord> DriverDatabase::allDrivers() const
{
    if (!isOpen())
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM drivers ORDER BY date_measured DESC, make, model")))
        return {};
    return driversql::readRecords(q);
}

QList<DriverRecord> DriverDatabase::searchDrivers(const QString &text) const
{
    if (!isOpen())
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The text is bound, never spliced into the SQL; % and _ in it still act as LIKE
    // wildcards.
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p OR "
                             "measured_by LIKE :p ORDER BY date_measured DESC"));
    q.bindValue(QStringLiteral(":p"), QString(QLatin1Char('%') + text + QLatin1Char('%')));
    if (!q.exec())
        return {};
    return driversql::readRecords(q);
}

int DriverDatabase::driverCount() const
{
    if (!isOpen())
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) || !q.next())
        return 0;
    return q.value(0).toInt();
}
