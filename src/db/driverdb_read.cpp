#include "db/driverdb.h"

#include "db/driversql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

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

DriverRecord DriverDatabase::loadDriver(qint64 id, bool *ok) const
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

namespace {

double finiteOrZero(const QVariant &v)
{
    const double x = v.toDouble();
    return std::isfinite(x) ? x : 0.0;
}

} // namespace

// Only the ten columns the views show, in the order of the ids: no sorting in SQL (each view
// orders the rows its own way) and a third of the work of reading whole records, which matters
// with a hundred thousand drivers.
bool DriverDatabase::readSummaries(DriverSummaries &out) const
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, make, model, measured_by, date_measured, fs, Qts, Vas, "
                               "BL, Re FROM drivers"))) {
        error = QStringLiteral("Cannot read the driver database: %1").arg(q.lastError().text());
        return false;
    }
    out.clear();
    bool counted = false;
    if (const int n = driverCount(&counted); counted)
        out.reserve(n);
    while (q.next()) {
        DriverSummary s;
        s.id = q.value(0).toLongLong();
        s.make = q.value(1).toString();
        s.model = q.value(2).toString();
        s.measured_by = q.value(3).toString();
        s.date_measured = QDate::fromString(q.value(4).toString(), Qt::ISODate);
        s.fs = finiteOrZero(q.value(5));
        s.Qts = finiteOrZero(q.value(6));
        s.Vas = finiteOrZero(q.value(7));
        s.BL = finiteOrZero(q.value(8));
        s.Re = finiteOrZero(q.value(9));
        out.append(std::move(s));
    }
    // next() is false both after the last row and when SQLite failed to step to the next one.
    if (q.lastError().isValid()) {
        error = QStringLiteral("Cannot read the driver database: %1").arg(q.lastError().text());
        out.clear();
        return false;
    }
    return true;
}

DriverSummaries DriverDatabase::driverSummaries(bool *ok) const
{
    if (!isOpen()) {
        readFailed(ok, notOpenText());
        return {};
    }
    if (!summariesRead) {
        DriverSummaries rows;
        if (!readSummaries(rows)) {
            if (ok)
                *ok = false;
            return {};
        }
        summaries = std::move(rows);
        summariesRead = true;
    }
    if (ok)
        *ok = true;
    return summaries;
}

void DriverDatabase::forgetSummaries()
{
    summaries.clear();
    summariesRead = false;
}
