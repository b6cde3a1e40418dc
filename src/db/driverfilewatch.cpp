/*
 * Turns file-system events into checks of the store. Both watcher signals end in scheduleCheck(),
 * which folds a burst into one zero-delay timer shot; that shot renews the watch list and then
 * lets the store compare data versions.
 */
#include "db/driverfilewatch.h"

#include "db/driverdb.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

DriverFileWatch::DriverFileWatch(DriverDatabase *store, QObject *parent)
    : QObject(parent)
    , store(store)
    , watcher(new QFileSystemWatcher(this))
{
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &DriverFileWatch::scheduleCheck);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &DriverFileWatch::scheduleCheck);
    rewatch();
}

QStringList DriverFileWatch::watchedFiles() const
{
    return watcher->files();
}

QStringList DriverFileWatch::watchedFolders() const
{
    return watcher->directories();
}

void DriverFileWatch::rewatch()
{
    const QString path = store->path();
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString &file : {path, path + QStringLiteral("-wal")}) {
        // addPath() refuses a path that is missing or already watched, so both cases are skipped
        // here and rewatch() can run after every event.
        if (QFileInfo::exists(file) && !watcher->files().contains(file))
            watcher->addPath(file);
    }
    if (QFileInfo::exists(folder) && !watcher->directories().contains(folder))
        watcher->addPath(folder);
}

// One commit raises several events (the log, then the folder); they are looked at once, when the
// event loop is next free.
void DriverFileWatch::scheduleCheck()
{
    if (checkPending)
        return;
    checkPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so an event that arrives during the check schedules another
        // one.
        checkPending = false;
        rewatch();
        store->checkForOutsideChanges();
    });
}
