#include "db/driverdb.h"
#include "db/driverfilewatch.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A driver id is only the position of a row in one file: the store reads the full 64-bit ids
// SQLite gives, and a write by id acts only on the row the caller read, whatever another
// connection (another window, the command line) did to the file in between.
class TestDriverDbRowIds : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void idsBeyond32BitsNameTheirOwnRows_data();
    void idsBeyond32BitsNameTheirOwnRows();
    void writesByIdCheckTheRow_data();
    void writesByIdCheckTheRow();
    void outsideChangesAreSeenOnce();
    void watcherFollowsTheFileAndItsLog();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString path;
};

namespace {

using RowCheck = DriverDatabase::RowCheck;

DriverRecord driver(const QString &make, const QString &model, double fs)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.date_measured = QDate(2023, 5, 17);
    r.fs = fs;
    r.Qts = 0.4;
    r.Vas = 0.05;
    r.notes = QStringLiteral("measured by hand");
    return r;
}

// Sets a row's id in SQL, as another program may have written it.
void setRowId(const QString &path, qint64 from, qint64 to)
{
    {
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_rowids_raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        q.prepare(QStringLiteral("UPDATE drivers SET id=:to WHERE id=:from"));
        q.bindValue(QStringLiteral(":to"), to);
        q.bindValue(QStringLiteral(":from"), from);
        QVERIFY(q.exec());
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_rowids_raw"));
}

} // namespace

void TestDriverDbRowIds::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    path = tmp->filePath(QStringLiteral("drivers.db"));
}

void TestDriverDbRowIds::cleanup()
{
    tmp.reset();
}

void TestDriverDbRowIds::idsBeyond32BitsNameTheirOwnRows_data()
{
    QTest::addColumn<qint64>("bigId");
    QTest::addColumn<qint64>("smallId");
    // Cut to 32 bits, 2^32 + 7 would be 7: the other row.
    QTest::newRow("2^32 + 7 beside 7") << qint64(4294967303) << qint64(7);
    QTest::newRow("2^42 - 128 beside 1") << qint64(4398046510976) << qint64(1);
}

void TestDriverDbRowIds::idsBeyond32BitsNameTheirOwnRows()
{
    QFETCH(qint64, bigId);
    QFETCH(qint64, smallId);
    {
        DriverDatabase db(path);
        QVERIFY(db.open());
        DriverRecord small = driver(QStringLiteral("Small"), QStringLiteral("S7"), 40);
        DriverRecord big = driver(QStringLiteral("Big"), QStringLiteral("B1"), 20);
        QVERIFY(db.saveDriver(small));
        QVERIFY(db.saveDriver(big));
        db.close();
        setRowId(path, small.id, smallId);
        setRowId(path, big.id, bigId);
    }
    DriverDatabase db(path);
    QVERIFY(db.open());
    QList<qint64> listed;
    for (const DriverRecord &r : db.allDrivers())
        listed << r.id;
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (QList<qint64>{smallId, bigId}));
    QList<qint64> summarised;
    for (const DriverSummary &s : db.driverSummaries())
        summarised << s.id;
    std::sort(summarised.begin(), summarised.end());
    QCOMPARE(summarised, listed);

    // Opening, editing and deleting the big row act on it alone.
    DriverRecord big = db.loadDriver(bigId);
    QCOMPARE(big.id, bigId);
    QCOMPARE(big.make, QStringLiteral("Big"));
    const DriverRecord readAs = big;
    big.notes = QStringLiteral("edited");
    QCOMPARE(db.updateDriverIfUnchanged(big, readAs), RowCheck::Done);
    QCOMPARE(db.loadDriver(bigId).notes, QStringLiteral("edited"));
    QCOMPARE(db.loadDriver(smallId).notes, QStringLiteral("measured by hand"));
    // New drivers get ids above the largest: beyond 32 bits too.
    DriverRecord next = driver(QStringLiteral("Next"), QStringLiteral("N1"), 50);
    QVERIFY(db.saveDriver(next));
    QCOMPARE(next.id, bigId + 1);
    QCOMPARE(db.loadDriver(bigId + 1).make, QStringLiteral("Next"));

    QCOMPARE(db.deleteDriverIfUnchanged(db.loadDriver(bigId)), RowCheck::Done);
    QCOMPARE(db.driverCount(), 2);
    QCOMPARE(db.loadDriver(smallId).make, QStringLiteral("Small"));
    QCOMPARE(db.loadDriver(bigId + 1).make, QStringLiteral("Next"));
}

void TestDriverDbRowIds::writesByIdCheckTheRow_data()
{
    QTest::addColumn<bool>("deleting");     // otherwise updating the notes
    QTest::addColumn<QString>("meanwhile"); // what another connection did after the read
    QTest::addColumn<int>("expected");      // RowCheck
    QTest::addColumn<qint64>("copyAt");     // where the row as read is found afterwards, or -1

    for (const bool deleting : {false, true}) {
        const char *action = deleting ? "delete" : "update";
        QTest::addRow("%s, untouched", action)
            << deleting << "nothing" << int(RowCheck::Done) << qint64(-1);
        QTest::addRow("%s, edited elsewhere", action)
            << deleting << "edit" << int(RowCheck::Changed) << qint64(-1);
        QTest::addRow("%s, deleted elsewhere", action)
            << deleting << "delete" << int(RowCheck::Gone) << qint64(-1);
        // An overwriting import gives id 1 to another driver and the one read to id 2.
        QTest::addRow("%s, renumbered by an import", action)
            << deleting << "renumber" << int(RowCheck::Changed) << qint64(2);
    }
}

void TestDriverDbRowIds::writesByIdCheckTheRow()
{
    QFETCH(bool, deleting);
    QFETCH(QString, meanwhile);
    QFETCH(int, expected);
    QFETCH(qint64, copyAt);

    DriverDatabase mine(path);
    QVERIFY(mine.open());
    DriverRecord alpha = driver(QStringLiteral("Alpha"), QStringLiteral("A1"), 30);
    DriverRecord beta = driver(QStringLiteral("Beta"), QStringLiteral("B2"), 45);
    QVERIFY(mine.saveDriver(alpha));
    QVERIFY(mine.saveDriver(beta));
    const DriverRecord readAs = mine.loadDriver(alpha.id);

    DriverDatabase other(path);
    QVERIFY(other.open());
    if (meanwhile == QLatin1String("edit")) {
        DriverRecord r = other.loadDriver(alpha.id);
        r.fs = 31;
        QVERIFY(other.saveDriver(r));
    } else if (meanwhile == QLatin1String("delete")) {
        QVERIFY(other.deleteDriver(alpha.id));
    } else if (meanwhile == QLatin1String("renumber")) {
        QList<DriverRecord> imported = {
            driver(QStringLiteral("Precious"), QStringLiteral("P1"), 25), other.loadDriver(1),
            other.loadDriver(2)};
        QVERIFY(other.replaceAllDrivers(imported));
        QCOMPARE(imported.at(0).id, 1);
    }
    const QList<DriverRecord> before = other.allDrivers();

    DriverRecord now;
    RowCheck found;
    if (deleting) {
        found = mine.deleteDriverIfUnchanged(readAs, &now);
    } else {
        DriverRecord edited = readAs;
        edited.notes = QStringLiteral("my edit");
        found = mine.updateDriverIfUnchanged(edited, readAs, &now);
    }
    QCOMPARE(int(found), expected);
    if (found == RowCheck::Done) {
        QCOMPARE(other.driverCount(), deleting ? 1 : 2);
        if (!deleting)
            QCOMPARE(now.notes, QStringLiteral("my edit"));
        return;
    }
    // Nothing was written: every row is as the other connection left it.
    QCOMPARE(other.allDrivers(), before);
    if (found == RowCheck::Changed)
        QCOMPARE(now, other.loadDriver(readAs.id));
    QCOMPARE(mine.findStoredCopy(readAs), copyAt);
}

void TestDriverDbRowIds::outsideChangesAreSeenOnce()
{
    DriverDatabase mine(path);
    QVERIFY(mine.open());
    QSignalSpy changed(&mine, &DriverDatabase::driversChanged);
    QSignalSpy elsewhere(&mine, &DriverDatabase::changedElsewhere);
    QVERIFY(!mine.checkForOutsideChanges());

    // Its own writes are not news to it.
    DriverRecord own = driver(QStringLiteral("Own"), QStringLiteral("O1"), 30);
    QVERIFY(mine.saveDriver(own));
    QCOMPARE(mine.driverSummaries().size(), 1);
    QVERIFY(!mine.checkForOutsideChanges());
    QCOMPARE(elsewhere.size(), 0);

    {
        DriverDatabase other(path);
        QVERIFY(other.open());
        DriverRecord theirs = driver(QStringLiteral("Theirs"), QStringLiteral("T1"), 40);
        QVERIFY(other.saveDriver(theirs));
    }
    changed.clear();
    QVERIFY(mine.checkForOutsideChanges());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(elsewhere.size(), 1);
    // The shared rows were read again.
    QCOMPARE(mine.driverSummaries().size(), 2);
    QVERIFY(!mine.checkForOutsideChanges());
    QCOMPARE(elsewhere.size(), 1);
}

void TestDriverDbRowIds::watcherFollowsTheFileAndItsLog()
{
    DriverDatabase db(path);
    QVERIFY(db.open());
    DriverRecord r = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 30);
    QVERIFY(db.saveDriver(r));
    const DriverFileWatch watch(&db);
    // The log is where other connections' commits land; the folder tells when the log comes and
    // goes.
    QVERIFY(watch.watchedFiles().contains(path));
    QVERIFY(watch.watchedFiles().contains(path + QStringLiteral("-wal")));
    QVERIFY(watch.watchedFolders().contains(tmp->path()));
}

QTEST_GUILESS_MAIN(TestDriverDbRowIds)
#include "tst_driverdb_rowids.moc"
