#pragma once

#include "db/driversummary.h"
#include "driver/driverrecord.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

// The user's drivers, one row per DriverRecord, in a local SQLite file. Opening creates the
// table or upgrades an older file; every write reports failure through a false result and
// lastError(). Readers on a closed or failing connection (a damaged file, a full temporary
// folder) return empty results, set lastError() and report the failure through *ok, so that an
// unreadable store is never taken for an empty one.
//
// Each object has a connection of its own, so several stores may exist in one process.
//
// Every write that changed the stored drivers emits driversChanged() once, after it is
// committed, so that every count, list and choice of drivers can follow.
class DriverDatabase : public QObject
{
    Q_OBJECT
public:
    // What a write by id found in the store: the row as the caller had read it (and so wrote or
    // deleted it), a different row under that id (edited or renumbered by another window or
    // program), no row at all, or a failure (lastError() says why).
    enum class RowCheck { Done, Changed, Gone, Failed };

    // An empty path selects the default file in the per-user application data folder (the
    // folder is created at once); any other path is used unchanged.
    explicit DriverDatabase(const QString &path = QString(), QObject *parent = nullptr);
    ~DriverDatabase();

    DriverDatabase(const DriverDatabase &) = delete;
    DriverDatabase &operator=(const DriverDatabase &) = delete;

    // Opens the file and brings its schema up to date. A file that is not an SQLite database
    // is never written. A file without write permission opens for reading only; every write
    // then fails with lastError() set.
    bool open();
    bool isOpen() const;
    // Closes the connection and removes it from Qt's connection registry.
    void close();

    // Text of the last failure; later successes do not clear it.
    QString lastError() const;
    QString path() const;
    // True after open() found the file without write permission.
    bool isReadOnly() const;

    // Inserts when r.id < 0 (and writes the new id into r.id), otherwise updates row r.id.
    // Updating a row that no longer exists fails.
    bool saveDriver(DriverRecord &r);
    // Deleting an id that does not exist succeeds.
    bool deleteDriver(qint64 id);

    // The writes of a page that shows a stored driver: they act on row readAs.id only while it
    // still holds readAs, the row as the page read it. Another window, the command line or an
    // overwriting import may have changed or renumbered the drivers since; then nothing is
    // written and Changed or Gone is returned, so that the page can ask. Check and write are one
    // transaction that holds the write lock, so no other connection can commit in between.
    // *now (when given) receives the row as stored afterwards (Done) or found instead (Changed).
    RowCheck updateDriverIfUnchanged(DriverRecord &r, const DriverRecord &readAs,
                                     DriverRecord *now = nullptr);
    RowCheck deleteDriverIfUnchanged(const DriverRecord &readAs, DriverRecord *now = nullptr);
    // The id of a row holding exactly readAs apart from its id (the same driver after an import
    // renumbered the drivers), or -1 when there is none or the store cannot be read.
    qint64 findStoredCopy(const DriverRecord &readAs) const;
    // Deletes every row and resets the id counter, in one transaction.
    bool clearAllDrivers();

    // Told, every few hundred records of a bulk write, how many were written; returning false
    // stops the write, which then changes nothing, as a failure would.
    using WriteProgress = std::function<bool(qsizetype written)>;

    // Replaces the whole table with the records, in one transaction: on success the records
    // get the ids 1..n in list order; on any failure nothing changes (the old rows and the
    // id counter stay, every record keeps the id it came with) and false is returned.
    bool replaceAllDrivers(QList<DriverRecord> &records, const WriteProgress &progress = {});
    // Inserts the records as new drivers in list order, in one transaction. A record that
    // cannot be stored is skipped (its id stays -1, lastError() names it); the others are
    // kept. Returns the number stored. When the transaction itself fails, nothing is kept,
    // every record keeps the id it came with, and 0 is returned with lastError() set.
    int addDrivers(QList<DriverRecord> &records, const WriteProgress &progress = {});
    // Writes each record over the stored driver of its id, in one transaction: either every
    // one is updated, or none is and false is returned (also when a driver no longer exists).
    bool updateDrivers(const QList<DriverRecord> &records);

    // Copies the write-ahead log into the file and empties the log, as after a bulk write
    // that would otherwise leave a log as large as the rows written beside the file. False
    // (lastError() set) when it could not be done in full, e.g. while another program reads.
    bool checkpoint();
    // Another connection to the file (a background import, another program) changed the rows:
    // forgets the shared rows and emits driversChanged().
    void notifyChangedElsewhere();

    // Readers: *ok (when given) is false when the store could not be read (closed, damaged,
    // out of temporary space); the result is then empty and lastError() says why. A read that
    // fails part-way returns nothing rather than the rows before the failure.

    // The row, or a default record (id -1) when there is none.
    DriverRecord loadDriver(qint64 id, bool *ok = nullptr) const;
    // Every row, newest date first, then by make and model.
    QList<DriverRecord> allDrivers(bool *ok = nullptr) const;
    // Rows whose make, model or measured_by contain the text (SQL LIKE, ASCII case-insensitive;
    // % and _ in the text act as wildcards), newest date first.
    QList<DriverRecord> searchDrivers(const QString &text, bool *ok = nullptr) const;
    // The number of rows; 0 when it cannot be read.
    int driverCount(bool *ok = nullptr) const;

    // Every row as the list and the driver choices show it, in no particular order. Read
    // once and shared (the list is implicitly shared, so copies are free) until the stored
    // drivers change; a failed read is not kept.
    DriverSummaries driverSummaries(bool *ok = nullptr) const;
    // Drops the shared rows, so that the next call reads the file again (another program may
    // have changed it).
    void forgetSummaries();

    // The file used for an empty path: <app data folder>/qarvel_drivers.db.
    static QString defaultPath();

public slots:
    // Whether another connection (another window, the command line, another program) committed
    // changes since the last look, by SQLite's data version of this connection (which its own
    // writes do not move). On a change the shared rows are dropped and driversChanged() and
    // changedElsewhere() are emitted; returns true.
    bool checkForOutsideChanges();

signals:
    // After a save, delete, clear, import or replacement that changed rows, and after a change
    // by another connection was found.
    void driversChanged();
    // After clearAllDrivers() or replaceAllDrivers(): every id read before is gone (new rows
    // start again at 1). Emitted after driversChanged().
    void driversReplaced();
    // After checkForOutsideChanges() found a change: any id read before may now name another
    // driver. Emitted after driversChanged().
    void changedElsewhere();

private:
    bool setUpSchema();
    bool migrateSchema();
    bool requireWritable();
    bool clearRows();
    bool insertAll(QList<DriverRecord> &records, const WriteProgress &progress);
    int insertEach(QList<DriverRecord> &records, bool *transactionLost,
                   const WriteProgress &progress);
    bool rollBack(const QString &why);
    bool readFailed(bool *ok, const QString &why) const;
    QList<DriverRecord> readAll(QSqlQuery &q, bool *ok) const;
    bool readSummaries(DriverSummaries &out) const;
    bool beginWriteLocked();
    bool endWrite(bool commit);
    RowCheck checkRow(const DriverRecord &readAs, DriverRecord *now);
    void rememberDataVersion();

    QString dbPath;
    QSqlDatabase db;
    // Readers are const but report their failures here too.
    mutable QString error;
    QString connectionName;
    bool readOnly = false;
    // The shared rows of driverSummaries(); valid while summariesRead is true.
    mutable DriverSummaries summaries;
    mutable bool summariesRead = false;
    // SQLite's data version of this connection when last looked at.
    qint64 dataVersion = -1;
};
