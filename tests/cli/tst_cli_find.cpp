// `qarvel-cli find` on a small stored collection whose best drivers are known by construction.

#include "db/driverdb.h"
#include "support/finderdrivers.h"
#include "tst_cli_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Stores a small collection in a temporary database, then runs the `find` command on it and checks
// the ranked JSON, the CSV text and the refusals. Qt Test calls initTestCase() first, and it sets
// the dbPath that the later tests pass as `--db`. Each `_data` function fills the table whose rows
// its namesake test fetches one at a time. The stored drivers are shared by every test, so
// changing the collection changes the expected winners and row counts.
class TestCliFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ranksByGoal_data();
    void ranksByGoal();
    void csvQuotesDriverNames();
    void badArguments_data();
    void badArguments();

private:
    QTemporaryDir dir;
    QString dbPath;
};

void TestCliFind::initTestCase()
{
    QVERIFY(dir.isValid());
    dbPath = dir.filePath(QStringLiteral("drivers.db"));
    DriverDatabase db(dbPath);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    // Index 2 is the "Loud" driver, which both the ranking and the CSV test look for by name.
    QList<DriverRecord> records = finderdrivers::collection();
    // A maker's name with a comma and a quote, as people type them.
    records[2].make = QStringLiteral("Big \"Cone\", Inc.");
    // A partly stored collection would upset the row counts below, so it stops the run here.
    QCOMPARE(db.addDrivers(records), records.size());
}

void TestCliFind::ranksByGoal_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("best");
    QTest::addColumn<int>("rows");

    const QStringList common{"--max-volume-l", "40", "--power", "1000"};
    // Without `--top` all four stored drivers are listed, even the one that has no figures.
    QTest::newRow("f3, sealed") << (common + QStringList{"--type", "sealed", "--goal", "f3"})
                                << "Deep" << 4;
    // Two box types, yet `--top 2` leaves two rows in total, so the last-row checks are skipped.
    QTest::newRow("maxspl@40, top 2")
        << (common + QStringList{"--type", "sealed,vented", "--goal", "maxspl@40", "--top", "2"})
        << "Loud" << 2;
    // The winner differs from the f3 row's on the same arguments, which shows that the goal
    // decides the order.
    QTest::newRow("smallest-for-f3=80")
        << (common + QStringList{"--type", "sealed", "--goal", "smallest-for-f3=80"}) << "Loud"
        << 4;
}

void TestCliFind::ranksByGoal()
{
    QFETCH(QStringList, args);
    QFETCH(QString, best);
    QFETCH(int, rows);

    const CliRun r = runCli(QStringList{"find", "--db", dbPath} + args);
    QVERIFY(r.started && !r.crashed);
    QCOMPARE(r.exitCode, 0);
    const QJsonArray table = outputJson(r).array();
    QCOMPARE(table.size(), rows);
    const QJsonObject first = table.first().toObject();
    QVERIFY2(first.value("driver").toString().endsWith(best), r.out.constData());
    QCOMPARE(first.value("rank").toInt(), 1);
    QVERIFY(first.value("volumeL").toDouble() <= 40.0);
    QVERIFY(first.value("f3Hz").toDouble() > 0);
    // The driver that cannot be modelled ranks last, its figures null, with a warning.
    if (rows == 4) {
        const QJsonObject last = table.last().toObject();
        QVERIFY(last.value("driver").toString().endsWith(QStringLiteral("Blank")));
        // isNull() is false for an absent key: the field must be present and hold null.
        QVERIFY(last.value("f3Hz").isNull());
        QVERIFY(last.value("warning").toString().contains(QStringLiteral("missing")));
    }
}

void TestCliFind::csvQuotesDriverNames()
{
    const CliRun r = runCli({"find", "--db", dbPath, "--type", "sealed", "--format", "csv"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    // The header and four drivers; the empty piece after a final newline is skipped.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.first().startsWith(QStringLiteral("rank,driver,type,")));
    // A field with a comma or quote is wrapped in quotes and its own quotes are doubled: Big
    // "Cone" becomes "Big ""Cone"" inside the field.
    QVERIFY2(r.out.contains("\"Big \"\"Cone\"\", Inc. Loud\",sealed,"), r.out.constData());
}

void TestCliFind::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    // A fragment that the error line must contain, usually the option or value at fault.
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown goal") << QStringList{"--goal", "loudest"} << "--goal";
    QTest::newRow("goal frequency missing") << QStringList{"--goal", "maxspl@"} << "--goal";
    QTest::newRow("unknown type") << QStringList{"--type", "sealed,horn"} << "'horn'";
    // A line or horn is refused by name, never ranked as a box.
    QTest::newRow("tapped horn") << QStringList{"--type", "sealed,tappedHorn"}
                                 << "'tappedHorn' is a line or horn";
    QTest::newRow("quarter-wave line") << QStringList{"--type", "TL"} << "'TL' is a line or horn";
    QTest::newRow("negative volume") << QStringList{"--max-volume-l", "-5"} << "--max-volume-l";
    QTest::newRow("zero drivers") << QStringList{"--drivers", "0"} << "--drivers";
    // The message must name the option that is absent, not the one given.
    QTest::newRow("tuning without volume") << QStringList{"--tuning-hz", "30"} << "--volume-l";
    QTest::newRow("bad weight") << QStringList{"--goal", "mix", "--weights", "bass=2"}
                                << "'bass=2'";
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << "--format";
    QTest::newRow("missing database")
        << QStringList{"--db", "/nonexistent/drivers.db"} << "No such database file";
}

void TestCliFind::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    QStringList all{"find"};
    // The missing-database row brings its own `--db`; the others get the stored collection, so
    // only their bad argument can fail.
    if (!args.contains(QStringLiteral("--db")))
        all << "--db" << dbPath;
    const CliRun r = runCli(all + args);
    QVERIFY(r.started && !r.crashed);
    QCOMPARE(r.exitCode, 2);
    // A refusal leaves standard output empty, so a script reading it gets no partial table.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliFind)
#include "tst_cli_find.moc"
