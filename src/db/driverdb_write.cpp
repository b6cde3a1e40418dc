#include "db/driverdb.h"

#include "db/driversql.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// With an empty make the result is the model alone, because the blank between the two is trimmed.
QString describe(const DriverRecord &r)
{
    return QStringLiteral("%1 %2").arg(r.make, r.model).trimmed();
}

QList<qint64> idsOf(const QList<DriverRecord> &records)
{
    QList<qint64> ids;
    ids.reserve(records.size());
    for (const DriverRecord &r : records)
        ids.append(r.id);
    return ids;
}

void restoreIds(QList<DriverRecord> &records, const QList<qint64> &ids)
{
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].id = ids[i];
}

// Records written between two reports of a bulk write's progress.
constexpr qsizetype kRecordsPerProgressStep = 512;

// False when the writer was told to stop after `written` records.
bool goOn(const DriverDatabase::WriteProgress &progress, qsizetype written)
{
    return !progress || written % kRecordsPerProgressStep != 0 || progress(written);
}

const char *const kStopped = "The import was cancelled; nothing was changed.";

} // namespace

bool DriverDatabase::requireWritable()
{
    if (!isOpen()) {
        error = QStringLiteral("The driver database is not open.");
        return false;
    }
    // Said before SQLite is asked: its own "attempt to write a readonly database" does not tell
    // the user why (another user's shared collection, or a file without write permission).
    if (readOnly) {
        error = QStringLiteral("The driver database %1 is read-only for this user, so nothing "
                               "was changed. Its drivers can be listed and exported; to change "
                               "them, copy the file to a folder of your own.")
                    .arg(QDir::toNativeSeparators(dbPath));
        return false;
    }
    return true;
}

bool DriverDatabase::saveDriver(DriverRecord &r)
{
    if (!requireWritable())
        return false;
    const bool insert = r.id < 0;
    QSqlQuery q(db);
    q.prepare(insert ? driversql::insertDriver : driversql::updateDriver);
    if (!insert)
        q.bindValue(QStringLiteral(":id"), r.id);
    driversql::bindRecord(q, r);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    if (insert) {
        r.id = q.lastInsertId().toLongLong();
    } else if (q.numRowsAffected() == 0) {
        // The row was deleted meanwhile (another page, another window): the edits went
        // nowhere, and the caller must not report them as saved.
        error = QStringLiteral("Driver %1 no longer exists in the database.").arg(r.id);
        return false;
    }
    emit driversChanged();
    return true;
}

bool DriverDatabase::deleteDriver(qint64 id)
{
    if (!requireWritable())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM drivers WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    // Also when the row was already gone: a view that still showed it follows.
    emit driversChanged();
    return true;
}

// Must run inside the caller's transaction: the rows and the counter go in separate statements,
// and only a rollback keeps them together if the second one fails.
bool DriverDatabase::clearRows()
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM drivers"))) {
        error = q.lastError().text();
        return false;
    }
    // The id counter of an AUTOINCREMENT table lives in sqlite_sequence; dropping its entry
    // makes the next insert get id 1.
    if (!q.exec(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"))) {
        error = q.lastError().text();
        return false;
    }
    // SQLite creates sqlite_sequence together with the first AUTOINCREMENT table. In a file
    // without one, a DELETE on it would be an error and would fail the whole clearing.
    const bool hasSequence = q.next();
    q.finish();
    if (hasSequence &&
        !q.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name='drivers'"))) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

bool DriverDatabase::clearAllDrivers()
{
    if (!requireWritable())
        return false;
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    if (!clearRows())
        return rollBack(error);
    if (!db.commit())
        return rollBack(db.lastError().text());
    emit driversChanged();
    emit driversReplaced();
    return true;
}

bool DriverDatabase::insertAll(QList<DriverRecord> &records, const WriteProgress &progress)
{
    QSqlQuery q(db);
    if (!q.prepare(driversql::insertDriver)) {
        error = q.lastError().text();
        return false;
    }
    for (DriverRecord &r : records) {
        driversql::bindRecord(q, r);
        if (!q.exec()) {
            error = QStringLiteral("Could not save driver %1: %2")
                        .arg(describe(r), q.lastError().text());
            return false;
        }
        r.id = q.lastInsertId().toLongLong();
        if (!goOn(progress, &r - records.data() + 1)) {
            error = QLatin1String(kStopped);
            return false;
        }
    }
    return true;
}

bool DriverDatabase::replaceAllDrivers(QList<DriverRecord> &records, const WriteProgress &progress)
{
    if (!requireWritable())
        return false;
    const QList<qint64> ids = idsOf(records);
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    bool ok = clearRows() && insertAll(records, progress);
    if (ok && !db.commit()) {
        error = db.lastError().text();
        ok = false;
    }
    if (!ok) {
        rollBack(error);
        restoreIds(records, ids);
    } else {
        emit driversChanged();
        emit driversReplaced();
    }
    return ok;
}

int DriverDatabase::insertEach(QList<DriverRecord> &records, bool *transactionLost,
                               const WriteProgress &progress)
{
    // Each row runs under its own savepoint, so a rejected row is undone alone and the rows
    // before it stay. If SQLite has abandoned the whole transaction (disk full, I/O error),
    // the savepoint is gone with it and nothing of this call survives.
    QSqlQuery insert(db);
    QSqlQuery mark(db);
    QSqlQuery keep(db);
    QSqlQuery undo(db);
    if (!insert.prepare(driversql::insertDriver) ||
        !mark.prepare(QStringLiteral("SAVEPOINT row")) ||
        !keep.prepare(QStringLiteral("RELEASE row")) ||
        !undo.prepare(QStringLiteral("ROLLBACK TO row"))) {
        error = insert.lastError().text();
        *transactionLost = true;
        return 0;
    }
    int stored = 0;
    for (DriverRecord &r : records) {
        if (!mark.exec()) {
            error = mark.lastError().text();
            *transactionLost = true;
            return 0;
        }
        driversql::bindRecord(insert, r);
        if (insert.exec()) {
            r.id = insert.lastInsertId().toLongLong();
            ++stored;
        } else {
            error = QStringLiteral("Could not save driver %1: %2")
                        .arg(describe(r), insert.lastError().text());
            r.id = -1;
            if (!undo.exec()) {
                *transactionLost = true;
                return 0;
            }
        }
        if (!keep.exec()) {
            error = keep.lastError().text();
            *transactionLost = true;
            return 0;
        }
        if (!goOn(progress, &r - records.data() + 1)) {
            error = QLatin1String(kStopped);
            *transactionLost = true; // given up as a whole
            return 0;
        }
    }
    return stored;
}

int DriverDatabase::addDrivers(QList<DriverRecord> &records, const WriteProgress &progress)
{
    if (!requireWritable())
        return 0;
    const QList<qint64> ids = idsOf(records);
    for (DriverRecord &r : records)
        r.id = -1;
    if (!db.transaction()) {
        error = db.lastError().text();
        restoreIds(records, ids);
        return 0;
    }
    bool lost = false;
    const int stored = insertEach(records, &lost, progress);
    if (!lost && db.commit()) {
        if (stored > 0)
            emit driversChanged();
        return stored;
    }
    if (!lost)
        error = db.lastError().text();
    rollBack(error);
    restoreIds(records, ids);
    return 0;
}

bool DriverDatabase::updateDrivers(const QList<DriverRecord> &records)
{
    if (!requireWritable())
        return false;
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.prepare(driversql::updateDriver))
        return rollBack(q.lastError().text());
    for (const DriverRecord &r : records) {
        q.bindValue(QStringLiteral(":id"), r.id);
        driversql::bindRecord(q, r);
        if (!q.exec())
            return rollBack(QStringLiteral("Could not save driver %1: %2")
                                .arg(describe(r), q.lastError().text()));
        if (q.numRowsAffected() == 0)
            return rollBack(
                QStringLiteral("Driver %1 no longer exists in the database.").arg(r.id));
    }
    if (!db.commit())
        return rollBack(db.lastError().text());
    if (!records.isEmpty())
        emit driversChanged();
    return true;
}
bool DriverDatabase::checkpoint()
{
    if (!requireWritable())
        return false;
    // TRUNCATE also cuts the log file to nothing once every page is in the database. The row
    // says whether a reader kept it from finishing (first column 1).
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next()) {
        error = q.lastError().text();
        return false;
    }
    if (q.value(0).toInt() != 0) {
        error = QStringLiteral("Another program is reading the driver database; its log is "
                               "copied in later.");
        return false;
    }
    return true;
}

void DriverDatabase::notifyChangedElsewhere()
{
    forgetSummaries();
    emit driversChanged();
}
