#pragma once

#include <QString>

class QSqlDatabase;

// How a driver store file is opened for reading only: by the store itself when the file may not
// be written, and by every extra read-only connection (the streamed listing of the command line).
namespace driverdbfile {

// Sets the database name and connect options of `db` (not yet open) so that it reads `path`
// without writing anything anywhere. SQLite's write-ahead log needs a shared-memory file beside
// the database even for reading; in a folder this user may not write to (another user's shared
// collection) that file cannot be created, so such a file without a log beside it is opened as
// immutable, which needs none.
void setUpReadOnly(QSqlDatabase &db, const QString &path);

// Why the file at `path` cannot be read without writing, or empty when it can: in a folder this
// user may not write to, a write-ahead log with changes in it but no shared-memory file beside it
// (its owner's program ended without closing it) can be read only by creating that file.
// Reading the database file alone would show the drivers without their last changes.
QString readOnlyProblem(const QString &path);

} // namespace driverdbfile
