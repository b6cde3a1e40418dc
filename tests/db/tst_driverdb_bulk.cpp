/*
 * Checks what the store's bulk replace, add and update do to rows, ids and error text, above all
 * when one record in the middle fails. Every test starts on a new database in its own temporary
 * folder, usually seeds it one saveDriver at a time, then compares the bulk call's result with
 * what is read back. Failures come from a trigger put into the same file over a second connection,
 * which has to happen before the bulk call under test. Replace and update are held to all or
 * nothing, while add keeps the rows that succeed.
 */
#include "db/driverdb.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Replacing and adding many drivers at once, with a failure injected half-way by a trigger
// that refuses one make.
class TestDriverDbBulk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void replaceSwapsTheWholeTable();
    void replaceRollsBackOnFailure();
    void replaceWithNothingEmptiesTheTable();
    void addKeepsGoodRowsAndReportsBadOnes();
    void addOfNothingIsNoError();
    void updateRewritesStoredRowsInPlace();
    void updateChangesNothingWhenARowIsGone();

private:
    QList<DriverRecord> seedOld(int n);
    void refuseMake(const QString &make);

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
    QString path;
};

namespace {

// The fields follow from n, so a row read back tells which record it was: n = 2 gives model M2,
// measured on 2020-01-03, with fs 22.
DriverRecord driver(const QString &make, int n)
{
    DriverRecord r;
    r.make = make;
    r.model = QStringLiteral("M%1").arg(n);
    r.date_measured = QDate(2020, 1, 1).addDays(n);
    r.fs = 20 + n;
    r.Qts = 0.3;
    return r;
}

// The default brokenAt of -1 matches no index, so the whole batch is New; batch(6, 3) makes the
// fourth record Broken M3.
QList<DriverRecord> batch(int n, int brokenAt = -1)
{
    QList<DriverRecord> out;
    for (int i = 0; i < n; ++i)
        out << driver(i == brokenAt ? QStringLiteral("Broken") : QStringLiteral("New"), i);
    return out;
}

QList<int> idsOf(const QList<DriverRecord> &records)
{
    QList<int> ids;
    for (const DriverRecord &r : records)
        ids << r.id;
    return ids;
}

} // namespace

void TestDriverDbBulk::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    path = tmp->filePath(QStringLiteral("drivers.db"));
    db = std::make_unique<DriverDatabase>(path);
    QVERIFY2(db->open(), qPrintable(db->lastError()));
}

void TestDriverDbBulk::cleanup()
{
    // The database goes before the folder, so that no open file stands in the way of deleting it.
    db.reset();
    tmp.reset();
}

// Records are appended after their save, so the returned list carries the ids the store gave. A
// failure only warns, because QVERIFY returns without a value and cannot be used in a function
// that returns a list.
QList<DriverRecord> TestDriverDbBulk::seedOld(int n)
{
    QList<DriverRecord> out;
    for (int i = 0; i < n; ++i) {
        DriverRecord r = driver(QStringLiteral("Old"), i);
        if (!db->saveDriver(r))
            qWarning("seed failed: %s", qPrintable(db->lastError()));
        out << r;
    }
    return out;
}

// A real SQLite trigger makes every insert of this make fail, as a full disk or a constraint
// would, in the middle of a bulk operation.
void TestDriverDbBulk::refuseMake(const QString &make)
{
    {
        // The inner block destroys the handle and the query before removeDatabase, which otherwise
        // complains that the connection is still in use.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // ABORT undoes only the refused statement and leaves an open transaction standing, so
        // undoing the earlier rows is left to the bulk call. The make is pasted into the SQL as it
        // is and must not contain a quote.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON drivers "
                                      "WHEN NEW.make = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'driver refused'); END")
                           .arg(make)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_raw"));
}

void TestDriverDbBulk::replaceSwapsTheWholeTable()
{
    seedOld(5);
    QList<DriverRecord> incoming = batch(3);
    incoming[1].id = 77; // an id from the file is not kept: every record becomes new
    QVERIFY2(db->replaceAllDrivers(incoming), qPrintable(db->lastError()));
    // Ids start again at 1 although the five old rows had used 1 to 5, so the id counter is reset
    // along with the rows.
    QCOMPARE(idsOf(incoming), QList<int>({1, 2, 3}));
    QCOMPARE(db->driverCount(), 3);
    QCOMPARE(db->loadDriver(2).model, QStringLiteral("M1"));
    QVERIFY(db->searchDrivers(QStringLiteral("Old")).isEmpty());
}

void TestDriverDbBulk::replaceRollsBackOnFailure()
{
    const QList<DriverRecord> old = seedOld(4);
    QVERIFY(db->deleteDriver(old.last().id)); // the id counter now stands at 4 with 3 rows
    refuseMake(QStringLiteral("Broken"));

    QList<DriverRecord> incoming = batch(50, 37);
    QVERIFY(!db->replaceAllDrivers(incoming));
    QVERIFY2(db->lastError().contains(QStringLiteral("driver refused")),
             qPrintable(db->lastError()));
    QVERIFY(db->lastError().contains(QStringLiteral("Broken M37")));

    // The user's drivers are all still there, and no record claims an id.
    QCOMPARE(db->driverCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(db->loadDriver(old[i].id).model, old[i].model);
    QCOMPARE(idsOf(incoming), QList<int>(50, -1));
    // The id counter was not reset either.
    DriverRecord next = driver(QStringLiteral("After"), 1);
    QVERIFY(db->saveDriver(next));
    // Ids 1 to 4 were given out and 4 was deleted. A counter lost in the failed replace would hand
    // out 4 again, one above the highest remaining row.
    QCOMPARE(next.id, 5);
}

void TestDriverDbBulk::replaceWithNothingEmptiesTheTable()
{
    seedOld(3);
    QList<DriverRecord> none;
    QVERIFY(db->replaceAllDrivers(none));
    QCOMPARE(db->driverCount(), 0);
    DriverRecord next = driver(QStringLiteral("First"), 0);
    QVERIFY(db->saveDriver(next));
    QCOMPARE(next.id, 1);
}

void TestDriverDbBulk::addKeepsGoodRowsAndReportsBadOnes()
{
    seedOld(2);
    refuseMake(QStringLiteral("Broken"));
    QList<DriverRecord> incoming = batch(6, 3);
    QCOMPARE(db->addDrivers(incoming), 5);
    // The two seeded rows hold 1 and 2. The refused record stays at -1 and uses up no id, so the
    // one after it gets 6.
    QCOMPARE(idsOf(incoming), QList<int>({3, 4, 5, -1, 6, 7}));
    QVERIFY2(db->lastError().contains(QStringLiteral("Broken M3")), qPrintable(db->lastError()));
    QCOMPARE(db->driverCount(), 7);
    QCOMPARE(db->loadDriver(7).model, QStringLiteral("M5"));
}

void TestDriverDbBulk::addOfNothingIsNoError()
{
    QList<DriverRecord> none;
    QCOMPARE(db->addDrivers(none), 0);
    QVERIFY(db->lastError().isEmpty());
}

void TestDriverDbBulk::updateRewritesStoredRowsInPlace()
{
    QList<DriverRecord> stored = seedOld(3);
    stored[0].fs = 41;
    stored[2].model = QStringLiteral("M2 rev B");
    const QList<DriverRecord> changed = {stored[0], stored[2]};
    QVERIFY2(db->updateDrivers(changed), qPrintable(db->lastError()));
    QCOMPARE(db->driverCount(), 3);
    QCOMPARE(db->loadDriver(stored[0].id).fs, 41.0);
    QCOMPARE(db->loadDriver(stored[1].id).fs, 21.0);
    QCOMPARE(db->loadDriver(stored[2].id).model, QStringLiteral("M2 rev B"));
}

// A driver deleted meanwhile: the other rows of the call are not written either.
void TestDriverDbBulk::updateChangesNothingWhenARowIsGone()
{
    // The missing row is the middle one, so a write that stopped there would show in the first row
    // and one that skipped it in the last.
    QList<DriverRecord> stored = seedOld(3);
    QVERIFY(db->deleteDriver(stored[1].id));
    for (DriverRecord &r : stored)
        r.fs = 99;
    QVERIFY(!db->updateDrivers(stored));
    QVERIFY2(db->lastError().contains(QStringLiteral("no longer exists")),
             qPrintable(db->lastError()));
    QCOMPARE(db->loadDriver(stored[0].id).fs, 20.0);
    QCOMPARE(db->loadDriver(stored[2].id).fs, 22.0);
}

QTEST_GUILESS_MAIN(TestDriverDbBulk)
#include "tst_driverdb_bulk.moc"
