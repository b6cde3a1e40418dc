#pragma once

#include "db/drivercsv.h"
#include "db/sheetimport.h"
#include "driver/driverrecord.h"
#include "screens/importrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The long steps of an import as plain functions for an ImportRunner's thread: no widgets and
// no connection of the window's; each reports its progress and stops when told to.
namespace importjobs {

// What reading a chosen file gave.
struct Loaded
{
    enum Kind { Failed, Cancelled, Drivers, Sheet };
    Kind kind = Failed;
    QString path;                   // the file read
    QString error;                  // Failed: the reason, for the user
    bool collection = false;        // Drivers: read as a driver collection rather than our own CSV
    drivercsv::ImportResult result; // Drivers
    // Sheet: a foreign spreadsheet, still to be mapped. The bytes stay undecoded until then.
    QByteArray bytes;
    sheetimport::SheetFormat format;
    QString headerLine; // the first line as the file has it, trimmed
};

// Reads the file and tells its kind by content: a driver collection (XML in any Unicode
// encoding), the program's own CSV (read at once) or a spreadsheet (format detected).
Loaded load(const QString &path, const ImportRunner::Step &step);

// The drivers of a mapped spreadsheet.
drivercsv::ImportResult readSheet(const QByteArray &bytes,
                                  const sheetmapping::SheetMapping &mapping,
                                  const ImportRunner::Step &step);

enum class Mode { Add, Overwrite };

struct Stored
{
    bool ok = false; // Add: at least one driver stored; Overwrite: all of them. When false,
                     // nothing was changed (also when the step was told to stop).
    int stored = 0;
    // Stored drivers without a manufacturer, a model or fs: kept, to be completed by hand.
    qsizetype incomplete = 0;
    QString error;
};

// Stores the drivers in the database file at dbPath, in one transaction through a connection
// of its own, then folds the write-ahead log back into the file so that a bulk import leaves
// no log as large as itself behind. The records are let go on the step's thread.
Stored store(const QString &dbPath, Mode mode, QList<DriverRecord> drivers,
             const ImportRunner::Step &step);

} // namespace importjobs
