#include "db/driverdb.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Bulk writes that report their progress and can be stopped part-way, and the log they leave:
// a stopped write changes nothing, and a checkpoint leaves no log beside the file.
class TestDriverDbBulkProgress : public QObject
{
    Q_OBJECT
private slots:
    void stoppedWriteChangesNothing_data();
    void stoppedWriteChangesNothing();
    void checkpointEmptiesTheLog();
};

namespace {

QList<DriverRecord> drivers(int n, const QString &make)
{
    QList<DriverRecord> out;
    for (int i = 0; i < n; ++i) {
        DriverRecord r;
        r.make = make;
        r.model = QStringLiteral("M%1").arg(i);
        r.fs = 30 + i % 50;
        out.append(r);
    }
    return out;
}

QStringList makesIn(const DriverDatabase &db)
{
    QStringList makes;
    for (const DriverRecord &r : db.allDrivers())
        makes << r.make;
    makes.removeDuplicates();
    return makes;
}

} // namespace

void TestDriverDbBulkProgress::stoppedWriteChangesNothing_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("stopAt"); // records written when told to stop; 0: never
    QTest::newRow("add, stopped") << false << 1024;
    QTest::newRow("overwrite, stopped") << true << 1024;
    QTest::newRow("add, to the end") << false << 0;
    QTest::newRow("overwrite, to the end") << true << 0;
}

void TestDriverDbBulkProgress::stoppedWriteChangesNothing()
{
    QFETCH(bool, overwrite);
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    QList<DriverRecord> old = drivers(3, QStringLiteral("Old"));
    QCOMPARE(db.addDrivers(old), 3);

    QList<DriverRecord> incoming = drivers(3000, QStringLiteral("New"));
    QList<qsizetype> heard;
    const DriverDatabase::WriteProgress progress = [&heard, stopAt](qsizetype written) {
        heard.append(written);
        return stopAt == 0 || written < stopAt;
    };
    const bool stored = overwrite ? db.replaceAllDrivers(incoming, progress)
                                  : db.addDrivers(incoming, progress) == 3000;
    if (stopAt > 0) {
        QVERIFY(!stored);
        QCOMPARE(heard.last(), qsizetype(stopAt));
        QCOMPARE(makesIn(db), QStringList{QStringLiteral("Old")});
        QCOMPARE(db.driverCount(), 3);
        for (const DriverRecord &r : std::as_const(incoming))
            QCOMPARE(r.id, -1); // no id of a row that was undone
        // The old rows keep their ids, and the next insert continues after them.
        for (const DriverRecord &r : std::as_const(old))
            QCOMPARE(db.loadDriver(r.id).model, r.model);
        DriverRecord next = drivers(1, QStringLiteral("Next")).first();
        QVERIFY(db.saveDriver(next));
        QCOMPARE(next.id, old.last().id + 1);
    } else {
        QVERIFY(stored);
        QCOMPARE(heard.size(), 3000 / 512);
        QCOMPARE(db.driverCount(), overwrite ? 3000 : 3003);
    }
}

// Another connection that stays open (another window, the CLI) keeps SQLite from removing the
// log when the writer closes; the checkpoint empties it all the same.
void TestDriverDbBulkProgress::checkpointEmptiesTheLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers.db"));
    DriverDatabase reader(path);
    QVERIFY(reader.open());
    QCOMPARE(reader.driverCount(), 0);
    {
        DriverDatabase writer(path);
        QVERIFY(writer.open());
        QList<DriverRecord> many = drivers(5000, QStringLiteral("New"));
        QCOMPARE(writer.addDrivers(many), 5000);
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 100000);
        QVERIFY2(writer.checkpoint(), qPrintable(writer.lastError()));
    }
    QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    QCOMPARE(reader.driverCount(), 5000);
}

QTEST_GUILESS_MAIN(TestDriverDbBulkProgress)
#include "tst_driverdb_bulkprogress.moc"
