#include "db/driverdb.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <optional>

// Changes made to the file by other connections: another window, the command line, a script.
//
// File events alone are not enough to tell. With write-ahead logging a commit lands in the -wal
// file and reaches the database file only at a checkpoint; the -shm file is changed through
// shared memory, which raises no file event at all; the log is deleted and created again as
// connections come and go; and a file on a network share raises no events. SQLite's data version
// is exact: it moves exactly when another connection committed. The watcher (and the window
// becoming active again) only says when to look.

namespace {

// The data version of the connection: PRAGMA data_version changes when another connection has
// committed a change since the last time this connection asked.
std::optional<qint64> dataVersionOf(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

} // namespace

void DriverDatabase::rememberDataVersion()
{
    dataVersion = dataVersionOf(db).value_or(-1);
}

bool DriverDatabase::checkForOutsideChanges()
{
    if (!isOpen())
        return false;
    const std::optional<qint64> version = dataVersionOf(db);
    if (!version || *version == dataVersion)
        return false;
    dataVersion = *version;
    emit driversChanged();
    emit changedElsewhere();
    return true;
}

void DriverDatabase::watchForOutsideChanges()
{
    if (!watcher) {
        watcher = new QFileSystemWatcher(this);
        connect(watcher, &QFileSystemWatcher::fileChanged, this,
                &DriverDatabase::scheduleOutsideCheck);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this,
                &DriverDatabase::scheduleOutsideCheck);
    }
    // A watched file that was deleted or replaced is dropped from the watch: the folder's event
    // tells when it (or the log) is back, and it is added again here.
    const QString folder = QFileInfo(dbPath).absolutePath();
    for (const QString &path : {dbPath, dbPath + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(path) && !watcher->files().contains(path))
            watcher->addPath(path);
    }
    if (!watcher->directories().contains(folder))
        watcher->addPath(folder);
}

// One commit raises several events (the log, then the folder); they are looked at once, when the
// event loop is next free.
void DriverDatabase::scheduleOutsideCheck()
{
    if (outsideCheckPending)
        return;
    outsideCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        outsideCheckPending = false;
        watchForOutsideChanges();
        checkForOutsideChanges();
    });
}
