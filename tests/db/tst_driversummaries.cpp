/*
 * Checks the list of driver rows that driverSummaries() hands out and keeps for the next caller.
 * Each test works on its own store in a temporary folder, then looks at what the following
 * driverSummaries() call returns. The lists are implicitly shared, so isSharedWith() tells kept
 * rows from a fresh read. A change made through the same DriverDatabase must drop the kept rows by
 * itself, while a write by another connection needs forgetSummaries() first.
 */
#include "support/damagedstore.h"

#include "db/driverdb.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The driver rows the list and the enclosure page share: read once, read again after any change,
// never kept after a failed read, and with stored numbers that are not finite read as missing.
class TestDriverSummaries : public QObject
{
    Q_OBJECT
private slots:
    void carryWhatTheViewsShow();
    void readOnceUntilTheDriversChange_data();
    void readOnceUntilTheDriversChange();
    void nonFiniteNumbersReadAsMissing();
    void failedReadIsReportedAndNotKept();
};

namespace {

// Gives every number a different non-zero value, so that a column read into the wrong field or
// left out shows up in the comparison. The id stays unset here; the tests take it from the record
// after saveDriver().
DriverRecord driver(const QString &model)
{
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = model;
    r.measured_by = QStringLiteral("Bench");
    r.date_measured = QDate(2024, 3, 9);
    r.fs = 31.5;
    r.Qts = 0.38;
    r.Vas = 0.042;
    r.BL = 7.25;
    r.Re = 5.6;
    r.notes = QStringLiteral("not part of a summary");
    return r;
}

} // namespace

void TestDriverSummaries::carryWhatTheViewsShow()
{
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("d.db")));
    QVERIFY(db.open());
    DriverRecord r = driver(QStringLiteral("W8"));
    QVERIFY(db.saveDriver(r));
    bool ok = false;
    const DriverSummaries rows = db.driverSummaries(&ok);
    QVERIFY(ok);
    QCOMPARE(rows.size(), 1);
    const DriverSummary &s = rows.first();
    // Relies on saveDriver() having put the new row's id into r.
    QCOMPARE(s.id, r.id);
    QCOMPARE(s.make, r.make);
    QCOMPARE(s.model, r.model);
    QCOMPARE(s.measured_by, r.measured_by);
    QCOMPARE(s.date_measured, r.date_measured);
    QCOMPARE(s.fs, r.fs);
    QCOMPARE(s.Qts, r.Qts);
    QCOMPARE(s.Vas, r.Vas);
    QCOMPARE(s.BL, r.BL);
    QCOMPARE(s.Re, r.Re);
}

// Every row starts from the two drivers A and B: one more makes 3, one less 1, adding two makes 4,
// and forgetting changes no driver, so 2 remain.
void TestDriverSummaries::readOnceUntilTheDriversChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("save") << "save" << 3;
    QTest::newRow("delete") << "delete" << 1;
    QTest::newRow("clear") << "clear" << 0;
    QTest::newRow("add several") << "add" << 4;
    QTest::newRow("forget (another program wrote)") << "forget" << 2;
}

void TestDriverSummaries::readOnceUntilTheDriversChange()
{
    QFETCH(QString, change);
    QFETCH(int, rowsAfter);
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("d.db")));
    QVERIFY(db.open());
    DriverRecord a = driver(QStringLiteral("A"));
    DriverRecord b = driver(QStringLiteral("B"));
    QVERIFY(db.saveDriver(a));
    QVERIFY(db.saveDriver(b));

    // Held until the end of the test: while this list lives, its memory cannot be reused, so a
    // later list that shares it can only be the kept one.
    const DriverSummaries first = db.driverSummaries();
    // A second reader gets the same rows without a second read.
    QVERIFY(db.driverSummaries().isSharedWith(first));

    if (change == QLatin1String("save")) {
        DriverRecord c = driver(QStringLiteral("C"));
        QVERIFY(db.saveDriver(c));
    } else if (change == QLatin1String("delete")) {
        QVERIFY(db.deleteDriver(a.id));
    } else if (change == QLatin1String("clear")) {
        QVERIFY(db.clearAllDrivers());
    } else if (change == QLatin1String("add")) {
        QList<DriverRecord> more{driver(QStringLiteral("D")), driver(QStringLiteral("E"))};
        QCOMPARE(db.addDrivers(more), 2);
    } else {
        db.forgetSummaries();
    }
    const DriverSummaries after = db.driverSummaries();
    // With rows present, the list must come from a new read; after a clear only the emptiness
    // counts.
    QVERIFY(!after.isSharedWith(first) || after.isEmpty());
    QCOMPARE(after.size(), rowsAfter);
    QCOMPARE(first.size(), 2); // a reader's copy is never changed behind its back
}

void TestDriverSummaries::nonFiniteNumbersReadAsMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.db"));
    DriverDatabase db(path);
    QVERIFY(db.open());
    DriverRecord r = driver(QStringLiteral("W8"));
    QVERIFY(db.saveDriver(r));
    {
        // As another program may have written them.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // SQL has no literal for these values: 'nan' and 'inf' go in as text, and 9e999 is beyond
        // the range of a double, so SQLite makes it infinity.
        QVERIFY(q.exec(QStringLiteral("UPDATE drivers SET fs='nan', Qts=9e999, Re='inf'")));
        raw.close();
    }
    // The block above has ended, so raw and q are gone; Qt warns about a connection that is
    // removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    db.forgetSummaries();
    const DriverSummary s = db.driverSummaries().first();
    QCOMPARE(s.fs, 0.0);
    QCOMPARE(s.Qts, 0.0);
    QCOMPARE(s.Re, 0.0);
    // The UPDATE left Vas alone, so a bad number must not cost the row its good ones.
    QCOMPARE(s.Vas, r.Vas);
}

void TestDriverSummaries::failedReadIsReportedAndNotKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.db"));
    QVERIFY(faults::makeDamagedStore(path, 3000));
    DriverDatabase db(path);
    QVERIFY(db.open());
    // Starts as true, so that only a write by the call can make it false.
    bool ok = true;
    QVERIFY(db.driverSummaries(&ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(db.lastError().startsWith(QStringLiteral("Cannot read the driver database")));
    // Not remembered as an empty store: the next call reads (and fails) again.
    ok = true;
    db.driverSummaries(&ok);
    QVERIFY(!ok);

    DriverDatabase closed(dir.filePath(QStringLiteral("never-opened.db")));
    ok = true;
    QVERIFY(closed.driverSummaries(&ok).isEmpty());
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(TestDriverSummaries)
#include "tst_driversummaries.moc"
