#include "db/driverdb.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

// Changes made to the file by other connections: another window, the command line, a script.
// SQLite's data version of a connection moves exactly when another connection has committed;
// DriverFileWatch (and the window becoming active again) only says when to look.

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
