#pragma once

#include <QObject>
#include <QStringList>

class DriverDatabase;
class QFileSystemWatcher;

// Watches a driver store's file, its write-ahead log and its folder, and has the store look for
// changes made by other connections (DriverDatabase::checkForOutsideChanges) after each event.
//
// File events alone cannot tell whether the drivers changed. With write-ahead logging a commit
// lands in the -wal file and reaches the database file only at a checkpoint; the -shm file is
// changed through shared memory, which raises no file event at all; the log is deleted and
// created again as connections come and go; and a file on a network share raises no events. The
// events only say when to look; SQLite's data version says whether anything changed.
class DriverFileWatch : public QObject
{
    Q_OBJECT
public:
    explicit DriverFileWatch(DriverDatabase *store, QObject *parent = nullptr);

    QStringList watchedFiles() const;
    QStringList watchedFolders() const;

private:
    // A watched file that was deleted or replaced is dropped from the watch: the folder's event
    // tells when it (or the log) is back, and it is added again here.
    void rewatch();
    void scheduleCheck();

    DriverDatabase *store = nullptr;
    QFileSystemWatcher *watcher = nullptr;
    bool checkPending = false;
};
