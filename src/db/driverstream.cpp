/*
 * Streams driver rows from an SQLite file to a callback without collecting them. forEachDriver
 * opens a connection of its own, visitRows runs the list or search query on it, and driversql
 * hands the records to the visitor. The connection is removed again whether or not the read
 * worked.
 */
#include "db/driverstream.h"

#include "db/driverdbfile.h"
#include "db/driversql.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace driverstream {

namespace {

QString nextConnectionName()
{
    // Adding a connection under a name in use would replace that one, so each call takes a new
    // number.
    static QAtomicInt counter;
    return QStringLiteral("qarvel_stream_%1").arg(counter.fetchAndAddRelaxed(1));
}

bool failed(QString *why, const QString &text)
{
    if (why)
        *why = QStringLiteral("Cannot read the driver database: %1").arg(text);
    return false;
}

bool visitRows(QSqlDatabase &db, const std::optional<QString> &search, const Visitor &visit,
               QString *why)
{
    QSqlQuery q(db);
    // Set before the query runs: a forward-only result is not cached, which keeps memory flat.
    q.setForwardOnly(true);
    if (search) {
        q.prepare(driversql::selectMatchingDrivers);
        // The text is bound, never spliced into the SQL; % and _ in it still act as LIKE
        // wildcards.
        q.bindValue(QStringLiteral(":p"), QString(QLatin1Char('%') + *search + QLatin1Char('%')));
    } else {
        q.prepare(driversql::selectAllDrivers);
    }
    // A visitor that stops early is no failure; only exec() or a row fetch can fail here.
    if (!q.exec() || !driversql::forEachRecord(q, visit))
        return failed(why, q.lastError().text());
    return true;
}

} // namespace

bool forEachDriver(const QString &path, const std::optional<QString> &search, const Visitor &visit,
                   QString *why)
{
    const QString name = nextConnectionName();
    bool ok = false;
    {
        // db must be gone before removeDatabase(), which expects no object to hold the connection;
        // hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        driverdbfile::setUpReadOnly(db, path);
        if (const QString problem = driverdbfile::readOnlyProblem(path); !problem.isEmpty())
            failed(why, problem);
        else if (!db.open())
            failed(why, db.lastError().text());
        else
            ok = visitRows(db, search, visit, why);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace driverstream
