#include "db/driverdb.h"

#include "db/driverdbfile.h"
#include "db/driversql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {

// Every store gets a connection name of its own: Qt keeps connections in a process-wide
// registry, and two stores sharing a name would close each other's connection.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("qarvel_conn_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Checks the first 16 bytes of an existing, non-empty file for the SQLite signature, so that
// a file of any other kind is refused before the SQLite library may write to it. An empty
// file is a new database.
QString checkExistingFile(const QFileInfo &fi)
{
    if (!fi.exists())
        return {};
    if (!fi.isFile())
        return QStringLiteral("%1 is not a file.").arg(QDir::toNativeSeparators(fi.filePath()));
    if (fi.size() == 0)
        return {};
    QFile f(fi.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2")
            .arg(QDir::toNativeSeparators(fi.filePath()), f.errorString());
    static const QByteArray signature("SQLite format 3\0", 16);
    if (f.read(16) != signature)
        return QStringLiteral("%1 is not an SQLite database.")
            .arg(QDir::toNativeSeparators(fi.filePath()));
    return {};
}

// A file the user has made read-only (no write permission bit at all, or not writable for
// this user) is opened for reading only, so that even an administrator does not change it.
bool isReadOnlyFile(const QFileInfo &fi)
{
    if (!fi.exists())
        return false;
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !fi.isWritable() || !(fi.permissions() & writeBits);
}

} // namespace

DriverDatabase::DriverDatabase(const QString &path, QObject *parent)
    : QObject(parent)
    , dbPath(path.isEmpty() ? defaultPath() : path)
    , connectionName(nextConnectionName())
{
    // Connected first, so that every other receiver of the signal reads the rows anew.
    connect(this, &DriverDatabase::driversChanged, this, &DriverDatabase::forgetSummaries);
    if (path.isEmpty()) {
        const QString dir = QFileInfo(dbPath).absolutePath();
        if (!QDir().mkpath(dir))
            error =
                QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(dir));
    }
}

DriverDatabase::~DriverDatabase()
{
    close();
}

QString DriverDatabase::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/qarvel_drivers.db");
}

bool DriverDatabase::open()
{
    if (isOpen())
        return true;

    const QFileInfo fi(dbPath);
    const QString dir = fi.absolutePath();
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    if (const QString problem = checkExistingFile(fi); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    readOnly = isReadOnlyFile(fi);
    if (const QString problem = readOnly ? driverdbfile::readOnlyProblem(dbPath) : QString();
        !problem.isEmpty()) {
        error = problem;
        return false;
    }

    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (readOnly)
        driverdbfile::setUpReadOnly(db, dbPath);
    else
        db.setDatabaseName(dbPath);
    if (!db.open()) {
        error = db.lastError().text();
        close();
        return false;
    }

    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    if (!setUpSchema()) {
        close();
        return false;
    }
    // Write-ahead logging lets other programs read the file while it is open. It is switched
    // on after the schema is settled, so that a file refused above keeps its journal mode.
    if (!readOnly)
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The switch is complete once the statement is reset; the data version counts from there.
    pragma.finish();
    rememberDataVersion();
    return true;
}

bool DriverDatabase::isOpen() const
{
    return db.isValid() && db.isOpen();
}

void DriverDatabase::close()
{
    forgetSummaries();
    if (db.isValid() && db.isOpen())
        db.close();
    // The registry refuses to drop a connection that a QSqlDatabase handle still refers to.
    db = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
}

QString DriverDatabase::lastError() const
{
    return error;
}

QString DriverDatabase::path() const
{
    return dbPath;
}

bool DriverDatabase::isReadOnly() const
{
    return readOnly;
}

bool DriverDatabase::setUpSchema()
{
    QSqlQuery q(db);
    if (readOnly) {
        // Nothing may be written: use the table as it stands. Readers cope with missing
        // columns; a file that SQLite cannot read fails here.
        if (!q.exec(QStringLiteral("PRAGMA table_info(drivers)"))) {
            error = q.lastError().text();
            return false;
        }
        return true;
    }

    // Creation and upgrade form one transaction: a failure leaves the file as it was.
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    if (!q.exec(driversql::createTable))
        return rollBack(q.lastError().text());
    if (!migrateSchema())
        return rollBack(error);
    if (!db.commit())
        return rollBack(db.lastError().text());
    return true;
}

bool DriverDatabase::migrateSchema()
{
    QSet<QString> present;
    {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(drivers)"))) {
            error = info.lastError().text();
            return false;
        }
        // SQLite compares column names without regard to case.
        while (info.next())
            present.insert(info.value(1).toString().toLower());
    }

    QSqlQuery alter(db);
    for (const driversql::MigrationColumn &col : driversql::migrationColumns()) {
        if (present.contains(QString(col.name).toLower()))
            continue;
        const QString sql =
            QStringLiteral("ALTER TABLE drivers ADD COLUMN %1 %2").arg(col.name, col.type);
        if (!alter.exec(sql)) {
            error = QStringLiteral("Schema migration failed (adding column '%1'): %2")
                        .arg(col.name, alter.lastError().text());
            return false;
        }
    }
    return true;
}

bool DriverDatabase::rollBack(const QString &why)
{
    error = why;
    db.rollback();
    return false;
}
