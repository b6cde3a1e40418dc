#include "db/driverdbfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUrl>

namespace driverdbfile {

namespace {

// A folder without write permission for this user, or one that nobody may write to (so that even
// an administrator leaves it as it is).
bool isReadOnlyFolder(const QFileInfo &fi)
{
    const QFileInfo folder(fi.absolutePath());
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !folder.isWritable() || !(folder.permissions() & writeBits);
}

// With no log beside it, or an empty one, the database file is complete on its own.
bool hasLoggedChanges(const QFileInfo &fi)
{
    const QFileInfo log(fi.filePath() + QStringLiteral("-wal"));
    return log.exists() && log.size() > 0;
}

bool needsImmutableOpen(const QFileInfo &fi)
{
    return isReadOnlyFolder(fi) && !hasLoggedChanges(fi);
}

// The file as an SQLite URI: the path percent-encoded, opened immutable.
QString immutableUri(const QFileInfo &fi)
{
    return QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?immutable=1");
}

} // namespace

void setUpReadOnly(QSqlDatabase &db, const QString &path)
{
    const QFileInfo fi(path);
    if (needsImmutableOpen(fi)) {
        db.setDatabaseName(immutableUri(fi));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
}

QString readOnlyProblem(const QString &path)
{
    const QFileInfo fi(path);
    if (!isReadOnlyFolder(fi) || !hasLoggedChanges(fi) ||
        QFileInfo::exists(path + QStringLiteral("-shm")))
        return {};
    return QStringLiteral("%1 cannot be read: its log %1-wal holds changes that only a user who "
                          "may write to the folder can read (the program that made them did not "
                          "close the file). Ask its owner to open and close it once, or copy the "
                          "file with its -wal file to a folder of your own.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace driverdbfile
