#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clirecord.h"

#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <memory>

namespace cli {

namespace {

// How many unreadable cells are named one by one before the rest are only counted.
constexpr int kListedIssues = 12;

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

// The store on --db, or the application's own file. Reading commands never create a file:
// a mistyped path is an error, not a new empty database.
std::unique_ptr<DriverDatabase> openStore(const QCommandLineParser &parser, bool create)
{
    const QString given = parser.value(QStringLiteral("db"));
    const QString path = given.isEmpty() ? DriverDatabase::defaultPath() : given;
    if (!create && !QFileInfo::exists(path)) {
        fail(path, QStringLiteral("No such database file."));
        return nullptr;
    }
    // An empty path lets the store create the application's data folder.
    auto db = std::make_unique<DriverDatabase>(given);
    if (!db->open()) {
        fail(path, QStringLiteral("Database error: ") + db->lastError());
        return nullptr;
    }
    return db;
}

QJsonArray driversJson(const QList<DriverRecord> &drivers)
{
    QJsonArray out;
    for (const DriverRecord &r : drivers)
        out.append(driverJson(r));
    return out;
}

int exportDrivers(DriverDatabase &db, const QString &out)
{
    const QList<DriverRecord> drivers = db.allDrivers();
    // Written through a temporary file, so a failed export leaves an existing file as it was.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(out,
                    QStringLiteral("Cannot open file for writing. (%1)").arg(file.errorString()));
    const QByteArray bytes = drivercsv::exportCsv(drivers).toUtf8();
    // commit() does not notice a failed last flush (a full disk): check it here.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return fail(out, QStringLiteral("Cannot write the file. (%1)").arg(file.errorString()));
    printJson(QJsonDocument(QJsonObject{{QStringLiteral("exported"), int(drivers.size())},
                                        {QStringLiteral("file"), out}}));
    return kExitOk;
}

// The cells that were read as 0, as the driver list names them before an import.
QJsonArray reportIssues(const QString &in, const QList<drivercsv::ParseIssue> &issues)
{
    QJsonArray out;
    if (issues.isEmpty())
        return out;
    warn(in, QStringLiteral("%1 value%2 could not be read and were imported as 0:")
                 .arg(issues.size())
                 .arg(plural(issues.size())));
    for (qsizetype i = 0; i < issues.size(); ++i) {
        const drivercsv::ParseIssue &issue = issues.at(i);
        if (i < kListedIssues) {
            warn(in, QStringLiteral("• row %1, column '%2': \"%3\"")
                         .arg(issue.row)
                         .arg(issue.column, issue.text));
        }
        out.append(QJsonObject{{QStringLiteral("row"), issue.row},
                               {QStringLiteral("column"), issue.column},
                               {QStringLiteral("text"), issue.text}});
    }
    if (issues.size() > kListedIssues)
        warn(in, QStringLiteral("…and %1 more.").arg(issues.size() - kListedIssues));
    return out;
}

// Drivers whose values look mistyped; imported all the same.
QJsonArray flaggedJson(const QList<importcheck::FlaggedDriver> &flagged)
{
    QJsonArray out;
    for (const importcheck::FlaggedDriver &f : flagged)
        out.append(
            QJsonObject{{QStringLiteral("name"), f.name},
                        {QStringLiteral("warnings"), QJsonArray::fromStringList(f.warnings)}});
    return out;
}

int importDrivers(const QCommandLineParser &parser, const QString &in)
{
    QByteArray bytes;
    QString error;
    if (!readFile(in, bytes, &error))
        return fail(in, error);
    // A driver collection is XML; anything else is read as the program's own CSV.
    const drivercsv::ImportResult parsed = collectionxml::looksLikeXml(bytes)
                                               ? collectionxml::readCollection(bytes)
                                               : drivercsv::importCsv(QString::fromUtf8(bytes));
    if (!parsed.success)
        return fail(in, parsed.error);
    // Without rows there is nothing to add, and an overwrite would only empty the database.
    if (parsed.drivers.isEmpty())
        return fail(in, QStringLiteral("No valid driver rows found in the file."));

    std::unique_ptr<DriverDatabase> db = openStore(parser, true);
    if (!db)
        return kExitError;
    const QJsonArray issues = reportIssues(in, parsed.issues);
    QList<DriverRecord> drivers = parsed.drivers;
    const bool overwrite = parser.isSet(QStringLiteral("overwrite"));
    int stored = 0;
    if (overwrite) {
        // One transaction: on failure the old rows stay untouched.
        if (!db->replaceAllDrivers(drivers))
            return fail(db->path(), QStringLiteral("Import error: ") + db->lastError());
        stored = int(drivers.size());
    } else {
        stored = db->addDrivers(drivers);
        if (stored == 0)
            return fail(db->path(), QStringLiteral("Import error: ") + db->lastError());
    }
    const int failed = int(drivers.size()) - stored;
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("mode"), overwrite ? QStringLiteral("overwrite") : QStringLiteral("add")},
        {QStringLiteral("imported"), stored},
        {QStringLiteral("failed"), failed},
        {QStringLiteral("total"), db->driverCount()},
        {QStringLiteral("issues"), issues},
        {QStringLiteral("flagged"), flaggedJson(parsed.flagged)},
    }));
    if (failed > 0) {
        return fail(db->path(), QStringLiteral("%1 row%2 failed to save: %3")
                                    .arg(failed)
                                    .arg(plural(failed), db->lastError()));
    }
    return kExitOk;
}

// The number of arguments each action takes after its name.
int operandCount(const QString &action)
{
    if (action == QLatin1String("list"))
        return 0;
    if (action == QLatin1String("search") || action == QLatin1String("export") ||
        action == QLatin1String("import"))
        return 1;
    return -1;
}

} // namespace

int runDb(const QStringList &args)
{
    const QString command = QStringLiteral("db");
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("db"), QStringLiteral("Database file."), QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("overwrite"), QStringLiteral("Replace every stored driver.")});
    if (!parseArguments(parser, command, args))
        return kExitError;
    const QStringList pos = parser.positionalArguments();
    if (pos.isEmpty())
        return fail(command, QStringLiteral("missing action: list, search, export or import"));
    const QString action = pos.first();
    const int operands = operandCount(action);
    if (operands < 0)
        return fail(command, QStringLiteral("unknown action '%1'").arg(action));
    if (!expectPositional(parser, command + QLatin1Char(' ') + action, operands + 1,
                          action == QLatin1String("search") ? QStringLiteral("TEXT")
                                                            : QStringLiteral("FILE")))
        return kExitError;
    if (parser.isSet(QStringLiteral("overwrite")) && action != QLatin1String("import"))
        return fail(command, QStringLiteral("--overwrite applies only to import"));
    if (parser.isSet(QStringLiteral("db")) && parser.value(QStringLiteral("db")).isEmpty())
        return fail(command, QStringLiteral("--db needs a file path"));

    if (action == QLatin1String("import"))
        return importDrivers(parser, pos.at(1));

    std::unique_ptr<DriverDatabase> db = openStore(parser, false);
    if (!db)
        return kExitError;
    if (action == QLatin1String("list")) {
        printJson(QJsonDocument(driversJson(db->allDrivers())));
        return kExitOk;
    }
    if (action == QLatin1String("search")) {
        printJson(QJsonDocument(driversJson(db->searchDrivers(pos.at(1)))));
        return kExitOk;
    }
    return exportDrivers(*db, pos.at(1));
}

} // namespace cli
