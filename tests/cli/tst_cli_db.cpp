/*
 * Drives the command-line program's db command against throwaway SQLite files and checks the exit
 * code, the JSON on stdout, the text on stderr and the files left behind. QtTest calls init()
 * before each test function and again before each data row, so a test starts from a fresh database
 * filled by a real import of the two-driver fixture. Most tests then go through db(), which aims
 * the program at that database, and through list(), which reads the stored state back. Where the
 * program's own output is not proof enough, a test opens the database or the written file itself.
 * The temporary directory is shared by the whole run, so files with fixed names can meet leftovers
 * from an earlier row.
 */
#include "tst_cli_support.h"

#include "support/damagedstore.h"

#include "db/drivercsv.h"
#include "db/driverdb.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// QtTest runs the private slots in the order they are declared, and pairs a slot named x_data with
// x by name. Renaming one without the other leaves the test without its rows.
class TestCliDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void importListSearch();
    void listingsAreIndentedJsonDocuments_data();
    void listingsAreIndentedJsonDocuments();
    void addAgainThenOverwrite();
    void importAgainSettlesDuplicates_data();
    void importAgainSettlesDuplicates();
    void exportWritesTheStoredDrivers();
    void idsBeyond32BitsAreWrittenExactly();
    void unreadableCellsAreReported();
    void collectionRecognisedByContent();
    void unicodeCollectionIsACollection();
    void importReportIsIndentedJson_data();
    void importReportIsIndentedJson();
    void bulkImportLeavesNoLogBesideAnOpenReader();
    void errorsLeaveTheDatabaseAlone_data();
    void errorsLeaveTheDatabaseAlone();
    void readOnlyDatabaseRefusesOverwrite();
    void readingNeverCreatesOrHarmsAFile_data();
    void readingNeverCreatesOrHarmsAFile();
    void damagedDatabaseIsAnErrorAndExportsNothing();

private:
    // Returns the finished run whatever its exit code; callers must check exitCode themselves.
    CliRun db(const QStringList &args) const;
    QJsonArray list() const;
    // Lives as long as the test object, and its destructor deletes the directory with the
    // databases and exports in it.
    QTemporaryDir tmp;
    // Set again by init() for each test and data row, so a path derived from it holds only within
    // one test.
    QString dbPath;
};

void TestCliDb::initTestCase()
{
    // A failure in initTestCase() skips all the tests, so a missing program gives one clear
    // message rather than a failure in each test.
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
}

// Every test starts from a database holding the two drivers of the fixture.
void TestCliDb::init()
{
    // The counter is static so that each call gets an unused name: drivers1.db, drivers2.db and so
    // on. Reusing a name would add the fixture to the rows of the test before.
    static int n = 0;
    dbPath = tmp.filePath(QStringLiteral("drivers%1.db").arg(++n));
    // The file does not exist yet, so this import also creates the database. If it fails, QtTest
    // skips the test itself and the CLI's stderr is shown as the reason.
    const CliRun r = db({QStringLiteral("import"), cliFixture("two_drivers.csv")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
}

CliRun TestCliDb::db(const QStringList &args) const
{
    // The database option goes before the action, so args starts with the action, such as list or
    // import. Tests that need another database call runCli() directly.
    return runCli(QStringList{QStringLiteral("db"), QStringLiteral("--db"), dbPath} + args);
}

QJsonArray TestCliDb::list() const
{
    // The exit code is not looked at here. array() of a document that holds no array is empty, so
    // a listing that failed shows up as a wrong size in the caller.
    return outputJson(db({QStringLiteral("list")})).array();
}

void TestCliDb::importListSearch()
{
    const QJsonArray drivers = list();
    QCOMPARE(drivers.size(), 2);
    // Newest date first.
    const QJsonObject borel = drivers.at(0).toObject();
    const QJsonObject acme = drivers.at(1).toObject();
    QCOMPARE(borel.value("make").toString(), QStringLiteral("Borel"));
    QCOMPARE(acme.value("model").toString(), QStringLiteral("W8"));
    QCOMPARE(acme.value("date_measured").toString(), QStringLiteral("2021-03-04"));
    // QCOMPARE compares doubles with a relative tolerance, so a value such as 32.5 or 0.0765 need
    // not survive the trip through CSV, SQLite and JSON bit for bit.
    QCOMPARE(acme.value("fs").toDouble(), 32.5);
    QCOMPARE(acme.value("Vas").toDouble(), 0.0765);
    QCOMPARE(acme.value("Xmax").toDouble(), 6.5);
    // This text has a comma, a semicolon and double quotes, so it comes back whole only if the CSV
    // quoting and the JSON escaping both work.
    QCOMPARE(acme.value("notes").toString(), QStringLiteral("Cone, paper; \"stiff\""));
    QVERIFY(acme.value("id").toInt() > 0);

    // The stored make is "Acme"; the lower-case search text shows that matching ignores case.
    const CliRun r = db({QStringLiteral("search"), QStringLiteral("acme")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray found = outputJson(r).array();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).toObject().value("model").toString(), QStringLiteral("W8"));
    QCOMPARE(outputJson(db({QStringLiteral("search"), QStringLiteral("nobody")})).array().size(),
             0);
}

// The listings are written a driver at a time; the bytes must still be exactly the indented
// document Qt writes for the same array.
void TestCliDb::listingsAreIndentedJsonDocuments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("count");
    QTest::newRow("list of two") << QStringList{"list"} << 2;
    QTest::newRow("search, one found") << QStringList{"search", "acme"} << 1;
    // A search that finds nothing is still a success: exit code 0 and an empty array, not an
    // error.
    QTest::newRow("search, none found") << QStringList{"search", "nobody"} << 0;
}

void TestCliDb::listingsAreIndentedJsonDocuments()
{
    QFETCH(QStringList, args);
    QFETCH(int, count);
    const CliRun r = db(args);
    QCOMPARE(r.exitCode, 0);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    QCOMPARE(doc.array().size(), count);
    // Parsing and writing again gives Qt's own layout with the object keys sorted, so differing
    // indentation, key order, number format or final newline in the program's output fails here.
    QCOMPARE(r.out, doc.toJson(QJsonDocument::Indented));
}

// The same file again: its drivers are already stored. Without a word they are skipped and
// counted, never doubled; replace writes the file over them in place.
void TestCliDb::importAgainSettlesDuplicates_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("total");
    // The counts assume the two drivers init() stored. Only keep adds rows, 2 + 2 = 4; skip and
    // replace stay at 2, and giving no option must behave as skip.
    QTest::newRow("default") << QStringList{} << 0 << 2 << 0 << 2;
    QTest::newRow("skip") << QStringList{"--duplicates", "skip"} << 0 << 2 << 0 << 2;
    QTest::newRow("replace") << QStringList{"--duplicates", "replace"} << 0 << 0 << 2 << 2;
    QTest::newRow("keep") << QStringList{"--duplicates", "keep"} << 2 << 0 << 0 << 4;
}

void TestCliDb::importAgainSettlesDuplicates()
{
    QFETCH(QStringList, option);
    QFETCH(int, imported);
    QFETCH(int, skipped);
    QFETCH(int, replaced);
    QFETCH(int, total);
    // Taken before the second import, while the ids are still those of the first. The lambda is
    // called on the spot so that the list can be const.
    const QList<int> idsBefore = [this] {
        QList<int> ids;
        for (const QJsonValue &d : list())
            ids.append(d.toObject().value("id").toInt());
        return ids;
    }();
    const CliRun r =
        db(QStringList{QStringLiteral("import"), cliFixture("two_drivers.csv")} + option);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = outputJson(r).object();
    QCOMPARE(o.value("duplicates").toInt(), 2);
    QCOMPARE(o.value("imported").toInt(), imported);
    QCOMPARE(o.value("skipped").toInt(), skipped);
    QCOMPARE(o.value("replaced").toInt(), replaced);
    QCOMPARE(o.value("total").toInt(), total);
    // Checks both directions: the message must appear when drivers were skipped and must be absent
    // when none were, as with replace and keep.
    QCOMPARE(r.errText().contains(QStringLiteral("2 drivers already in the database skipped")),
             skipped > 0);
    // With keep there are four rows and two new ids, so the comparison makes sense only for the
    // modes that add nothing. For replace, equal ids show that the rows were updated rather than
    // deleted and inserted again.
    if (total == 2) {
        QList<int> ids;
        for (const QJsonValue &d : list())
            ids.append(d.toObject().value("id").toInt());
        QCOMPARE(ids, idsBefore);
    }
}

void TestCliDb::addAgainThenOverwrite()
{
    // Doubling the rows to four first lets the overwrite below prove that it clears the table: the
    // total must be the file's 2, not 4 + 2 = 6.
    const CliRun added = db({QStringLiteral("import"), cliFixture("two_drivers.csv"),
                             QStringLiteral("--duplicates"), QStringLiteral("keep")});
    QCOMPARE(added.exitCode, 0);
    const QJsonObject a = outputJson(added).object();
    QCOMPARE(a.value("mode").toString(), QStringLiteral("add"));
    QCOMPARE(a.value("imported").toInt(), 2);
    QCOMPARE(a.value("total").toInt(), 4);

    const CliRun replaced =
        db({QStringLiteral("import"), cliFixture("bad_cells.csv"), QStringLiteral("--overwrite")});
    QCOMPARE(replaced.exitCode, 0);
    const QJsonObject o = outputJson(replaced).object();
    QCOMPARE(o.value("mode").toString(), QStringLiteral("overwrite"));
    QCOMPARE(o.value("total").toInt(), 2);
    QStringList models;
    for (const QJsonValue &d : list())
        models.append(d.toObject().value("model").toString());
    // Sorted because the listing is ordered by date, which is not what this test is about.
    models.sort();
    QCOMPARE(models, (QStringList{"T30", "W10"}));
}

void TestCliDb::exportWritesTheStoredDrivers()
{
    const QString out = tmp.filePath(QStringLiteral("export.csv"));
    const CliRun r = db({QStringLiteral("export"), out});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(outputJson(r).object().value("exported").toInt(), 2);

    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(drivercsv::header() + QLatin1Char('\n')));
    // Reads the same database in this process and formats it with the shared CSV writer. The
    // exported file must match that text in full, so a driver that is missing, reordered or
    // formatted otherwise fails.
    DriverDatabase store(dbPath);
    QVERIFY(store.open());
    QCOMPARE(text, drivercsv::exportCsv(store.allDrivers()));
}

// SQLite's row ids are 64-bit; one cut to 32 bits would name another driver in a script.
void TestCliDb::idsBeyond32BitsAreWrittenExactly()
{
    // Cut to 32 bits this becomes 2^32 - 128, which is -128 as a signed int, so a narrowing
    // anywhere on the way gives a plainly different id. It is below 2^53, so a double could still
    // hold it exactly.
    const qint64 big = 4398046510976; // 2^42 - 128
    {
        // The extra scope matters: the query and the connection object must be destroyed before
        // removeDatabase(), or Qt warns that the connection is still in use. It also closes the
        // file before the CLI opens it.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_big_id"));
        raw.setDatabaseName(dbPath);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        q.prepare(QStringLiteral("UPDATE drivers SET id=:big WHERE make='Acme'"));
        q.bindValue(QStringLiteral(":big"), big);
        QVERIFY(q.exec());
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_big_id"));

    QList<qint64> ids;
    // toInteger() keeps 64 bits; toInt(), used by the other tests, would not return this id.
    for (const QJsonValue &v : list())
        ids << v.toObject().value("id").toInteger();
    // On failure the first id listed is printed, or 0 if the list is empty, since value() returns
    // a default out of range.
    QVERIFY2(ids.contains(big), qPrintable(QString::number(ids.value(0))));
    const QString out = tmp.filePath(QStringLiteral("big.csv"));
    QCOMPARE(db({QStringLiteral("export"), out}).exitCode, 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The leading line break ties the match to the start of a row, so the id must be the first
    // column and written in plain digits, without an exponent.
    QVERIFY(f.readAll().contains("\n4398046510976,Acme,W8,"));
}

// Imported as 0, named on stderr the way the driver list names them, and listed in the JSON.
void TestCliDb::unreadableCellsAreReported()
{
    const CliRun r = db({QStringLiteral("import"), cliFixture("bad_cells.csv")});
    // Cells that cannot be read do not fail the import. Both drivers are stored, which with the
    // fixture's two makes the four counted at the end.
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.errText().contains("2 values could not be read and were imported as 0:"),
             r.err.constData());
    QVERIFY2(r.errText().contains("• row 1, column 'date': \"04/03/2021\""), r.err.constData());
    QVERIFY2(r.errText().contains("• row 1, column 'fs': \"12,5\""), r.err.constData());
    const QJsonObject o = outputJson(r).object();
    QCOMPARE(o.value("imported").toInt(), 2);
    QCOMPARE(o.value("issues").toArray().size(), 2);
    QCOMPARE(list().size(), 4);
}

// A collection imports whatever its file name says, and its implausible drivers are listed.
void TestCliDb::collectionRecognisedByContent()
{
    // The name ends in .csv although the content is XML, so an import that went by the extension
    // would try to read it as CSV and fail.
    const QString copy = tmp.filePath(QStringLiteral("collection.csv"));
    // QFile::copy() refuses to replace an existing file, so a leftover copy has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(dataFixture("collection_three_speakers.xml"), copy));
    const CliRun r = db({QStringLiteral("import"), copy});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = outputJson(r).object();
    QCOMPARE(o.value("imported").toInt(), 3);
    const QJsonArray flagged = o.value("flagged").toArray();
    // Flagged drivers are imported all the same: three are stored and one of them is listed with
    // its two warnings. The total is 2 + 3 = 5.
    QCOMPARE(flagged.size(), 1);
    QCOMPARE(flagged[0].toObject().value("name").toString(), QStringLiteral("Bolt & Co 15\" sub"));
    QCOMPARE(flagged[0].toObject().value("warnings").toArray().size(), 2);
    QCOMPARE(list().size(), 5);
}

// Saved as UTF-16 by an editor, the collection is still a collection, not a CSV of NULs.
void TestCliDb::unicodeCollectionIsACollection()
{
    QFile in(dataFixture("collection_three_speakers.xml"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The encoding named in the XML declaration is changed along with the bytes, so that the two
    // agree.
    const QString text =
        QString::fromUtf8(in.readAll()).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
    // FF FE is the byte order mark of little-endian UTF-16, so each code unit follows with its low
    // byte first: '<', U+003C, becomes 3C 00.
    QByteArray wide("\xFF\xFE", 2);
    for (const QChar c : text) {
        wide += char(c.unicode() & 0xFF);
        wide += char(c.unicode() >> 8);
    }
    const QString copy = tmp.filePath(QStringLiteral("collection16.xml"));
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(wide) == wide.size());
    // Closing flushes the buffered bytes; the CLI must find the whole file on disk.
    out.close();
    const CliRun r = db({QStringLiteral("import"), copy});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(outputJson(r).object().value("imported").toInt(), 3);
    QCOMPARE(list().size(), 5);
}

// The report is written a list element at a time; scripts get the document Qt would write.
void TestCliDb::importReportIsIndentedJson_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("issues");
    QTest::addColumn<int>("flagged");
    // A flagged count of -1 means the row does not check that list.
    QTest::newRow("unreadable cells") << cliFixture("bad_cells.csv") << 2 << -1;
    QTest::newRow("flagged drivers") << dataFixture("collection_three_speakers.xml") << 0 << 1;
}

void TestCliDb::importReportIsIndentedJson()
{
    QFETCH(QString, file);
    QFETCH(int, issues);
    QFETCH(int, flagged);
    const CliRun r = db({QStringLiteral("import"), file});
    QCOMPARE(r.exitCode, 0);
    const QJsonDocument doc = outputJson(r);
    QVERIFY2(doc.isObject(), r.out.constData());
    QCOMPARE(r.out, doc.toJson(QJsonDocument::Indented));
    const QJsonObject o = doc.object();
    // keys() returns the names sorted, so this pins the exact set of fields. Adding or removing a
    // field in the report means changing this list.
    QCOMPARE(o.keys(), (QStringList{"duplicates", "failed", "flagged", "imported", "issues", "mode",
                                    "replaced", "skipped", "total"}));
    QCOMPARE(o.value("issues").toArray().size(), issues);
    if (flagged >= 0)
        QCOMPARE(o.value("flagged").toArray().size(), flagged);
    QCOMPARE(o.value("mode").toString(), QStringLiteral("add"));
    // The 2 are the drivers from init(); neither file holds one of them, so each imported driver
    // adds to the total.
    QCOMPARE(o.value("total").toInt(), 2 + o.value("imported").toInt());
}

// The window keeps its connection open: without a checkpoint the log of an import stays beside
// the file as large as the rows written.
void TestCliDb::bulkImportLeavesNoLogBesideAnOpenReader()
{
    // Must stay open while the CLI runs. SQLite removes the log when the last connection closes,
    // so without this reader the check below would pass even with no checkpoint.
    DriverDatabase window(dbPath);
    QVERIFY(window.open());
    // SQLite puts off reading the file until the first query, so this count also makes the
    // connection really use the database before the import.
    QCOMPARE(window.driverCount(), 2);
    QString csv = QStringLiteral("make,model,re,fs,qts\n");
    // The model numbers run from M0 to M4999, so no two rows are the same driver. The fs values go
    // from 20 to 319 and start again: i = 299 gives 319, i = 300 gives 20.
    for (int i = 0; i < 5000; ++i)
        csv += QStringLiteral("Bulk,M%1,6.1,%2,0.35\n").arg(i).arg(20 + i % 300);
    const QString path = tmp.filePath(QStringLiteral("bulk.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(csv.toUtf8()) > 0);
    f.close();
    const CliRun r = db({QStringLiteral("import"), path});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // QFileInfo gives size 0 for a missing file too, so either an emptied log or none at all is
    // accepted.
    QCOMPARE(QFileInfo(dbPath + QStringLiteral("-wal")).size(), 0);
    // The connection opened before the import must see what the other process committed: 2 + 5000.
    QCOMPARE(window.driverCount(), 5002);
}

void TestCliDb::errorsLeaveTheDatabaseAlone_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString missingDir = QStringLiteral("/nonexistent/dir/out.csv");
    // The rows with --overwrite and an unusable file matter most: the old drivers must still be
    // there after the failure, so they may not be cleared before the new file has proved readable.
    QTest::newRow("header only") << QStringList{"import", cliFixture("header_only.csv"),
                                                "--overwrite"}
                                 << "No valid driver rows found in the file.";
    QTest::newRow("missing column") << QStringList{"import", dataFixture("rew_nearfield.txt")}
                                    << "Column 'make' not found in CSV header.";
    QTest::newRow("damaged collection")
        << QStringList{"import", dataFixture("collection_cut_off.xml"), "--overwrite"}
        << "The collection could not be read:";
    QTest::newRow("missing CSV") << QStringList{"import", "/nonexistent/in.csv"}
                                 << "Cannot open file.";
    QTest::newRow("export to a missing folder")
        << QStringList{"export", missingDir} << "Cannot open file for writing.";
    QTest::newRow("overwrite on list")
        << QStringList{"list", "--overwrite"} << "--overwrite applies only to import";
    // The options contradict each other: --duplicates settles clashes with stored drivers, and
    // --overwrite leaves none to clash with.
    QTest::newRow("duplicates with overwrite")
        << QStringList{"import", cliFixture("two_drivers.csv"), "--overwrite", "--duplicates",
                       "keep"}
        << "--duplicates applies only to import without --overwrite";
    QTest::newRow("unknown duplicates mode")
        << QStringList{"import", cliFixture("two_drivers.csv"), "--duplicates", "merge"}
        << "--duplicates must be skip, replace or keep, not 'merge'";
    QTest::newRow("unknown action") << QStringList{"drop"} << "unknown action 'drop'";
    QTest::newRow("no action") << QStringList{} << "missing action";
    QTest::newRow("search without text") << QStringList{"search"} << "missing TEXT";
    QTest::newRow("list with extra") << QStringList{"list", "x"} << "unexpected argument 'x'";
}

void TestCliDb::errorsLeaveTheDatabaseAlone()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = db(args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    // Errors go to stderr only, so a script reading stdout never takes an error message or half a
    // document for a result.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    // Only part of the line is compared, which leaves room for a prefix or for detail after the
    // message, as with the damaged collection.
    QVERIFY2(r.errText().contains(message), r.err.constData());
    QCOMPARE(list().size(), 2);
}

void TestCliDb::readOnlyDatabaseRefusesOverwrite()
{
    // Done after init() has written the drivers. Reading stays allowed, which the final list()
    // relies on.
    QVERIFY(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const CliRun r =
        db({QStringLiteral("import"), cliFixture("bad_cells.csv"), QStringLiteral("--overwrite")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().contains("Import error: "), r.err.constData());
    QCOMPARE(list().size(), 2);
}

void TestCliDb::readingNeverCreatesOrHarmsAFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("list, no file") << "list" << QByteArray() << "No such database file.";
    QTest::newRow("export, no file") << "export" << QByteArray() << "No such database file.";
    QTest::newRow("list, not a database")
        << "list" << QByteArray("make,model\n") << "is not an SQLite database.";
}

void TestCliDb::readingNeverCreatesOrHarmsAFile()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = tmp.filePath(QStringLiteral("other.db"));
    // All the rows share this path, so a file left by an earlier row would spoil the cases that
    // need none.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeBytes(path, content));
    // Built by hand because db() would aim at the valid database that init() made.
    QStringList args{QStringLiteral("db"), QStringLiteral("--db"), path, action};
    if (action == QLatin1String("export"))
        args.append(tmp.filePath(QStringLiteral("never.csv")));
    const CliRun r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(path + ": ") && r.errText().contains(message), r.err.constData());
    if (content.isEmpty()) {
        // SQLite by default creates a missing file when it opens one, so a mistyped path could
        // leave an empty database behind; a reading action must not do that.
        QVERIFY(!QFile::exists(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte for byte the same: a file that is not a database is refused without being written
        // to.
        QCOMPARE(f.readAll(), content);
    }
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("never.csv"))));
}

void TestCliDb::damagedDatabaseIsAnErrorAndExportsNothing()
{
    const QString damaged = tmp.filePath(QStringLiteral("damaged.db"));
    QVERIFY(faults::makeDamagedStore(damaged, 3000));
    const QString backup = tmp.filePath(QStringLiteral("backup.csv"));
    // The export target already holds a good file. A failed export has to leave it as it was, so
    // the target may not be truncated before the drivers have been read.
    QVERIFY(QFile::copy(cliFixture(QStringLiteral("two_drivers.csv")), backup));
    QFile before(backup);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray good = before.readAll();

    // Covers the three actions that read drivers. The same damaged file serves them all, so none
    // of them may alter it in a way that hides the damage from the next.
    for (const QStringList &args :
         {QStringList{QStringLiteral("list")}, QStringList{QStringLiteral("search"), "Make"},
          QStringList{QStringLiteral("export"), backup}}) {
        const CliRun r =
            runCli(QStringList{QStringLiteral("db"), QStringLiteral("--db"), damaged} + args);
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.out.isEmpty(), r.out.constData()); // no "[]", no "exported": 0
        QVERIFY2(r.oneErrorLine(), r.err.constData());
        QVERIFY2(r.errText().contains(QLatin1String("Database error: Cannot read")),
                 r.err.constData());
    }
    QFile after(backup);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), good);
}

QTEST_GUILESS_MAIN(TestCliDb)
#include "tst_cli_db.moc"
