#include "db/driverdb.h"

#include "db/driversql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Writes by id that first make sure the row is still the one the page read: ids are only
// positions in one file, which another window, the command line or an overwriting import can
// fill with another driver at any time.

bool DriverDatabase::beginWriteLocked()
{
    // IMMEDIATE takes the write lock at once (waiting for the busy timeout if another connection
    // holds it), so the row read next stays as read until the commit.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

bool DriverDatabase::endWrite(bool commit)
{
    QSqlQuery q(db);
    if (commit && q.exec(QStringLiteral("COMMIT")))
        return true;
    if (commit)
        error = q.lastError().text();
    q.exec(QStringLiteral("ROLLBACK"));
    return false;
}

DriverDatabase::RowCheck DriverDatabase::checkRow(const DriverRecord &readAs, DriverRecord *now)
{
    bool read = false;
    const DriverRecord stored = loadDriver(readAs.id, &read);
    if (!read)
        return RowCheck::Failed;
    if (stored.id < 0)
        return RowCheck::Gone;
    if (now)
        *now = stored;
    return stored == readAs ? RowCheck::Done : RowCheck::Changed;
}

DriverDatabase::RowCheck DriverDatabase::updateDriverIfUnchanged(DriverRecord &r,
                                                                 const DriverRecord &readAs,
                                                                 DriverRecord *now)
{
    if (!requireWritable())
        return RowCheck::Failed;
    if (readAs.id < 0 || r.id != readAs.id) {
        error = QStringLiteral("No stored driver was given to update.");
        return RowCheck::Failed;
    }
    if (!beginWriteLocked())
        return RowCheck::Failed;
    const RowCheck found = checkRow(readAs, now);
    if (found != RowCheck::Done) {
        endWrite(false);
        return found;
    }
    QSqlQuery q(db);
    q.prepare(driversql::updateDriver);
    q.bindValue(QStringLiteral(":id"), r.id);
    driversql::bindRecord(q, r);
    if (!q.exec()) {
        error = q.lastError().text();
        endWrite(false);
        return RowCheck::Failed;
    }
    q.finish();
    // The row as the store now holds it (a non-finite number, say, reads back as missing): the
    // page compares against this at its next write.
    bool read = false;
    const DriverRecord stored = loadDriver(r.id, &read);
    if (!read) {
        endWrite(false);
        return RowCheck::Failed;
    }
    if (!endWrite(true))
        return RowCheck::Failed;
    if (now)
        *now = stored;
    emit driversChanged();
    return RowCheck::Done;
}

DriverDatabase::RowCheck DriverDatabase::deleteDriverIfUnchanged(const DriverRecord &readAs,
                                                                 DriverRecord *now)
{
    if (!requireWritable())
        return RowCheck::Failed;
    if (readAs.id < 0) {
        error = QStringLiteral("No stored driver was given to delete.");
        return RowCheck::Failed;
    }
    if (!beginWriteLocked())
        return RowCheck::Failed;
    const RowCheck found = checkRow(readAs, now);
    if (found != RowCheck::Done) {
        endWrite(false);
        return found;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM drivers WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), readAs.id);
    if (!q.exec()) {
        error = q.lastError().text();
        endWrite(false);
        return RowCheck::Failed;
    }
    q.finish();
    if (!endWrite(true))
        return RowCheck::Failed;
    emit driversChanged();
    return RowCheck::Done;
}

qint64 DriverDatabase::findStoredCopy(const DriverRecord &readAs) const
{
    if (!isOpen())
        return -1;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Narrowed by the names in SQL, then compared field by field as read.
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE make=:make AND model=:model"));
    q.bindValue(QStringLiteral(":make"), readAs.make.isNull() ? QStringLiteral("") : readAs.make);
    q.bindValue(QStringLiteral(":model"),
                readAs.model.isNull() ? QStringLiteral("") : readAs.model);
    if (!q.exec())
        return -1;
    qint64 found = -1;
    driversql::forEachRecord(q, [&readAs, &found](const DriverRecord &row) {
        DriverRecord asRead = row;
        asRead.id = readAs.id;
        if (!(asRead == readAs))
            return true;
        found = row.id;
        return false;
    });
    return found;
}
