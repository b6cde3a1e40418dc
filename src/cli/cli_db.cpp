#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/cliimportreport.h"
#include "cli/clirecord.h"

#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "db/driverstream.h"
#include "db/importcheck.h"
#include "engine/userfile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <optional>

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

// The drivers of `db list` (no search text) or `db search` on stdout, byte for byte the indented
// JSON array QJsonDocument writes, but formed one driver at a time as the rows are read, so that
// memory stays flat however large the store is. Each element is the text Qt writes for it inside
// an array: that of a one-element array without its brackets. A read that fails part-way ends the
// array early and the command with an error.
int streamDrivers(const DriverDatabase &db, const std::optional<QString> &search)
{
    // The rows go to a temporary file as they are read, so memory stays flat in the number of
    // drivers, and reach stdout only once the whole store was read: a read error must not
    // leave half a list on stdout that a script would take for the store's contents.
    QTemporaryFile spool;
    if (!spool.open())
        return fail(db.path(),
                    QStringLiteral("Cannot create a temporary file: ") + spool.errorString());
    spool.write("[\n");
    bool first = true;
    bool written = true;
    const auto write = [&first, &written, &spool](const DriverRecord &r) {
        const QByteArray one = QJsonDocument(QJsonArray{driverJson(r)}).toJson();
        // "[\n" + element + "\n]\n"
        const QByteArrayView element = QByteArrayView(one).sliced(2, one.size() - 5);
        if (!first)
            written = written && spool.write(",\n") == 2;
        written = written && spool.write(element.data(), element.size()) == element.size();
        first = false;
        return written;
    };
    QString why;
    const bool read = driverstream::forEachDriver(db.path(), search, write, &why);
    if (!read && written)
        return fail(db.path(), QStringLiteral("Database error: ") + why);
    written = written && spool.write(first ? "]\n" : "\n]\n") > 0 && spool.flush();
    if (!written)
        return fail(db.path(),
                    QStringLiteral("Cannot write a temporary file: ") + spool.errorString());
    spool.seek(0);
    while (!spool.atEnd()) {
        const QByteArray chunk = spool.read(1 << 16);
        std::fwrite(chunk.constData(), 1, size_t(chunk.size()), stdout);
    }
    std::fflush(stdout);
    return kExitOk;
}

int exportDrivers(DriverDatabase &db, const QString &out)
{
    bool read = false;
    const QList<DriverRecord> drivers = db.allDrivers(&read);
    // An unreadable store is not an empty one: writing its "contents" would replace a good
    // backup with a header-only file.
    if (!read)
        return fail(db.path(), QStringLiteral("Database error: ") + db.lastError());
    QString error;
    if (!userfile::writeAtomically(out, drivercsv::exportCsv(drivers).toUtf8(), &error, true))
        return fail(out, error);
    printJson(QJsonDocument(QJsonObject{{QStringLiteral("exported"), int(drivers.size())},
                                        {QStringLiteral("file"), out}}));
    return kExitOk;
}

// The cells that were read as 0, as the driver list names them before an import.
void reportIssues(const QString &in, const drivercsv::ImportResult &parsed)
{
    const qsizetype n = parsed.issueCount();
    if (n == 0)
        return;
    warn(in, QStringLiteral("%1 value%2 could not be read and were imported as 0:")
                 .arg(n)
                 .arg(plural(n)));
    for (qsizetype i = 0; i < parsed.issues.size() && i < kListedIssues; ++i) {
        const drivercsv::ParseIssue &issue = parsed.issues.at(i);
        warn(in, QStringLiteral("• row %1, column '%2': \"%3\"")
                     .arg(issue.row)
                     .arg(issue.column, issue.text));
    }
    if (n > kListedIssues)
        warn(in, QStringLiteral("…and %1 more.").arg(n - kListedIssues));
}

// Drivers of the file that the store already holds (importcheck::sameDriver): skipped (the
// default: nothing stored changes and nothing is doubled), written over the stored ones, or
// added again. The file's list keeps only the drivers still to be added.
struct DuplicateCounts
{
    int found = 0;
    int skipped = 0;
    int replaced = 0;
};

bool settleDuplicates(DriverDatabase &db, const QString &mode, QList<DriverRecord> &drivers,
                      DuplicateCounts &counts)
{
    bool read = false;
    const DriverSummaries stored = db.driverSummaries(&read);
    if (!read)
        return false;
    const QList<importcheck::Duplicate> dups = importcheck::findDuplicates(drivers, stored);
    counts.found = int(dups.size());
    if (dups.isEmpty() || mode == QLatin1String("keep"))
        return true;
    QList<DriverRecord> taken;
    for (qsizetype i = dups.size() - 1; i >= 0; --i) {
        DriverRecord r = drivers.takeAt(dups[i].index);
        r.id = dups[i].storedId;
        taken.prepend(std::move(r));
    }
    if (mode == QLatin1String("replace")) {
        if (!db.updateDrivers(taken))
            return false;
        counts.replaced = counts.found;
    } else {
        counts.skipped = counts.found;
    }
    return true;
}

int importDrivers(const QCommandLineParser &parser, const QString &in)
{
    QByteArray bytes;
    QString error;
    if (!readFile(in, bytes, &error))
        return fail(in, error);
    // A driver collection is XML (in UTF-8, UTF-16 or UTF-32); anything else is read as the
    // program's own CSV, decoded a slice at a time so that the text is never held whole beside
    // the bytes. The bytes go once parsed.
    drivercsv::ImportResult parsed = collectionxml::looksLikeXml(bytes)
                                         ? collectionxml::readCollection(bytes)
                                         : drivercsv::importCsvBytes(bytes);
    bytes = QByteArray();
    if (!parsed.success)
        return fail(in, parsed.error);
    // Without rows there is nothing to add, and an overwrite would only empty the database.
    if (parsed.drivers.isEmpty())
        return fail(in, QStringLiteral("No valid driver rows found in the file."));

    std::unique_ptr<DriverDatabase> db = openStore(parser, true);
    if (!db)
        return kExitError;
    reportIssues(in, parsed);
    // Moved, not copied: storing writes the new ids, which would detach a shared copy.
    QList<DriverRecord> drivers = std::move(parsed.drivers);
    const bool overwrite = parser.isSet(QStringLiteral("overwrite"));
    DuplicateCounts dups;
    int stored = 0;
    if (overwrite) {
        // One transaction: on failure the old rows stay untouched.
        if (!db->replaceAllDrivers(drivers))
            return fail(db->path(), QStringLiteral("Import error: ") + db->lastError());
        stored = int(drivers.size());
    } else {
        const QString mode = parser.value(QStringLiteral("duplicates"));
        if (!settleDuplicates(*db, mode, drivers, dups))
            return fail(db->path(), QStringLiteral("Import error: ") + db->lastError());
        if (dups.skipped > 0)
            warn(in, QStringLiteral("%1 driver%2 already in the database skipped (--duplicates "
                                    "replace or keep to change that).")
                         .arg(dups.skipped)
                         .arg(plural(dups.skipped)));
        stored = drivers.isEmpty() ? 0 : db->addDrivers(drivers);
        if (stored == 0 && !drivers.isEmpty())
            return fail(db->path(), QStringLiteral("Import error: ") + db->lastError());
    }
    const int failed = int(drivers.size()) - stored;
    // The write-ahead log holds every row written; folded into the file now, it does not stay
    // beside it as large as the import while another program keeps the file open.
    db->checkpoint();
    printImportReport({overwrite ? QStringLiteral("overwrite") : QStringLiteral("add"), stored,
                       failed, db->driverCount(), parsed.issues, parsed.unlistedIssues,
                       parsed.flagged, dups.found, dups.skipped, dups.replaced});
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
    parser.addOption({QStringLiteral("duplicates"),
                      QStringLiteral("Drivers already stored: skip, replace or keep."),
                      QStringLiteral("MODE"), QStringLiteral("skip")});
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
    if (parser.isSet(QStringLiteral("duplicates"))) {
        const QString mode = parser.value(QStringLiteral("duplicates"));
        if (action != QLatin1String("import") || parser.isSet(QStringLiteral("overwrite")))
            return fail(command,
                        QStringLiteral("--duplicates applies only to import without --overwrite"));
        if (mode != QLatin1String("skip") && mode != QLatin1String("replace") &&
            mode != QLatin1String("keep"))
            return fail(
                command,
                QStringLiteral("--duplicates must be skip, replace or keep, not '%1'").arg(mode));
    }
    if (parser.isSet(QStringLiteral("db")) && parser.value(QStringLiteral("db")).isEmpty())
        return fail(command, QStringLiteral("--db needs a file path"));

    if (action == QLatin1String("import"))
        return importDrivers(parser, pos.at(1));

    std::unique_ptr<DriverDatabase> db = openStore(parser, false);
    if (!db)
        return kExitError;
    if (action == QLatin1String("list"))
        return streamDrivers(*db, std::nullopt);
    if (action == QLatin1String("search"))
        return streamDrivers(*db, pos.at(1));
    return exportDrivers(*db, pos.at(1));
}

} // namespace cli
