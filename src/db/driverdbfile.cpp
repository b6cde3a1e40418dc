#include "db/driverdbfile.h"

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

// With no log file beside it the database file is complete on its own.
bool needsImmutableOpen(const QFileInfo &fi)
{
    return isReadOnlyFolder(fi) && !QFileInfo::exists(fi.filePath() + QStringLiteral("-wal"));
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

} // namespace driverdbfile
