/*
 * Gives the driver store truncated files, files locked by a second connection, non-finite numbers
 * and text in number columns, and checks that it reports an error or reads a defined value.
 * makeDatabase builds a complete store in a single file, which a test then cuts or locks. digest
 * compares the bytes before and after, to show that a refused open wrote nothing. The second
 * connections use QSqlDatabase directly under their own names, and are closed and removed before
 * the final checks on the file.
 */
#include "db/driverdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// The driver store against files and values it did not write itself: damaged or locked files,
// and numbers no driver has. (Files that are not databases, read-only files and failed
// upgrades are covered by tst_driverdb_open.)
class TestDriverDbHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void truncatedFileIsRefusedUntouched_data();
    void truncatedFileIsRefusedUntouched();
    void fileLockedByAnotherConnection();
    void writeWhileAnotherConnectionHoldsTheLock();
    void absurdNumbersRoundTrip_data();
    void absurdNumbersRoundTrip();
    void foreignValuesInRealColumnsReadAsMissing();

private:
    QString file(const QString &name) const { return tmp->filePath(name); }
    std::unique_ptr<QTemporaryDir> tmp;
};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An unreadable file gives an empty array, which cannot equal the 32 bytes of a real hash.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A store file with a few drivers, closed again; rollback journal so that everything is in the
// one file.
void makeDatabase(const QString &path, int drivers)
{
    DriverDatabase db(path);
    if (!db.open())
        qFatal("cannot create %s", qPrintable(path));
    for (int i = 0; i < drivers; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Make %1").arg(i);
        r.model = QStringLiteral("Model with a long name to fill pages %1").arg(i);
        // The padding spreads the rows over several pages: with 60 drivers the notes alone come to
        // 12000 characters.
        r.notes = QString(200, QLatin1Char('n'));
        r.fs = 20 + i;
        db.saveDriver(r);
    }
    // The store has to let go of the file first, because SQLite cannot leave WAL mode while
    // another connection is using it.
    db.close();
    // Fold the write-ahead log back into the file.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal"));
    raw.setDatabaseName(path);
    raw.open();
    QSqlQuery(raw).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    raw.close();
    // Assigning an empty handle drops the last reference to the connection, so that removeDatabase
    // does not find it in use.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("wal"));
}

} // namespace

void TestDriverDbHostile::initTestCase()
{
    // Points QStandardPaths at test locations for the whole run, away from the user's real
    // folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverDbHostile::init()
{
    // init also runs before each data row, so no row sees the file of the one before. The
    // assignment destroys the previous QTemporaryDir, and its files go with it.
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
}

void TestDriverDbHostile::truncatedFileIsRefusedUntouched_data()
{
    // A positive keep is the size to cut the file to; a negative one is the number of bytes to
    // take off its end.
    QTest::addColumn<qint64>("keep");
    QTest::newRow("signature only") << qint64(16);
    QTest::newRow("header only") << qint64(100);
    QTest::newRow("first page") << qint64(4096);
    // With SQLite's default page size of 4096, these 5596 bytes end inside the second page.
    QTest::newRow("cut mid-page") << qint64(4096 + 1500);
    QTest::newRow("last page missing") << qint64(-4096);
}

void TestDriverDbHostile::truncatedFileIsRefusedUntouched()
{
    QFETCH(qint64, keep);
    const QString path = file(QStringLiteral("cut.db"));
    makeDatabase(path, 60);
    {
        QFile f(path);
        // Guarantees that the cuts really shorten the file: the largest fixed size is 5596, well
        // below 12288.
        QVERIFY(f.size() > 3 * 4096);
        // With keep at -4096, a file of 20480 bytes is cut to 16384.
        QVERIFY(f.resize(keep > 0 ? keep : f.size() + keep));
    }
    // Taken after the cut, so it describes the damaged file and not the complete one.
    const QByteArray before = digest(path);

    DriverDatabase db(path);
    const bool opened = db.open();
    // A cut file either fails to open with SQLite's own words, or opens and reads what is
    // still there; it is never repaired, recreated or emptied behind the user's back.
    if (!opened) {
        QVERIFY(!db.isOpen());
        QVERIFY(!db.lastError().isEmpty());
        QCOMPARE(digest(path), before);
    } else {
        // Drivers may be lost with the missing pages, but no more than the 60 saved may be
        // counted.
        QVERIFY(db.driverCount() <= 60);
        // The result is not looked at: the read just has to get through the damage without
        // crashing.
        db.allDrivers();
    }
    DriverRecord r;
    r.make = r.model = QStringLiteral("X");
    // A store that failed to open must refuse writes as well. After a successful open either
    // outcome of the save is accepted.
    if (!opened)
        QVERIFY(!db.saveDriver(r));
}

void TestDriverDbHostile::fileLockedByAnotherConnection()
{
    const QString path = file(QStringLiteral("locked.db"));
    makeDatabase(path, 3);
    const QByteArray before = digest(path);
    {
        // Another program holds an exclusive lock for as long as the store tries to open.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // In a rollback-journal file, as makeDatabase leaves it, an exclusive lock shuts out
        // readers too. In WAL mode other connections could still read.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        DriverDatabase db(path);
        QVERIFY(!db.open());
        QVERIFY(!db.isOpen());
        QVERIFY2(db.lastError().contains(QStringLiteral("locked")), qPrintable(db.lastError()));
        // Reading from a store that is not open gives an empty list.
        QVERIFY(db.allDrivers().isEmpty());

        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Hashed once the lock is gone, as the lock could also block a plain read on some platforms.
    QCOMPARE(digest(path), before);

    // Once the other program lets go, the file opens with its drivers.
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.driverCount(), 3);
}

void TestDriverDbHostile::writeWhileAnotherConnectionHoldsTheLock()
{
    const QString path = file(QStringLiteral("busy.db"));
    DriverDatabase db(path);
    QVERIFY(db.open());
    DriverRecord kept;
    kept.make = QStringLiteral("Kept");
    kept.model = QStringLiteral("One");
    QVERIFY(db.saveDriver(kept));
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // BEGIN IMMEDIATE takes the write lock at once but lets readers carry on. The store is
        // already open here, so it is the write itself that has to fail.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

        // Every write fails with a message instead of pretending to have stored anything.
        DriverRecord fresh;
        fresh.make = QStringLiteral("New");
        fresh.model = QStringLiteral("Two");
        QVERIFY(!db.saveDriver(fresh));
        QCOMPARE(fresh.id, -1);
        QVERIFY2(db.lastError().contains(QStringLiteral("locked")), qPrintable(db.lastError()));
        // fresh still has id -1 after its failed save, so the check below shows that the failed
        // replacement assigned none either.
        QList<DriverRecord> list{fresh};
        QVERIFY(!db.replaceAllDrivers(list));
        QCOMPARE(list.first().id, -1);

        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // A replacement that deleted first and failed later would show up here as a missing driver.
    QCOMPARE(db.driverCount(), 1);
    QCOMPARE(db.loadDriver(kept.id).make, QStringLiteral("Kept"));
}

void TestDriverDbHostile::absurdNumbersRoundTrip_data()
{
    // value goes into the record and loaded is what must come back. Non-finite numbers return as
    // 0.0, while extreme but finite ones survive unchanged.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("loaded");
    QTest::newRow("NaN") << kNaN << 0.0;
    QTest::newRow("+inf") << kInf << 0.0;
    QTest::newRow("-inf") << -kInf << 0.0;
    // 1e308 lies just below the largest double, about 1.8e308, and 4.9e-324 further down is the
    // smallest positive one.
    QTest::newRow("1e308") << 1e308 << 1e308;
    QTest::newRow("-1e308") << -1e308 << -1e308;
    QTest::newRow("denormal") << 4.9e-324 << 4.9e-324;
}

void TestDriverDbHostile::absurdNumbersRoundTrip()
{
    QFETCH(double, value);
    QFETCH(double, loaded);
    DriverDatabase db(file(QStringLiteral("n.db")));
    QVERIFY(db.open());
    DriverRecord r;
    r.make = QStringLiteral("Odd");
    r.model = QStringLiteral("Numbers");
    // The list holds pointers so that the assignment reaches the fields of r and not copies of
    // them.
    for (double *field : {&r.Re, &r.fs, &r.Qts, &r.Vas, &r.Sd, &r.Xmax, &r.spl, &r.v_meas})
        *field = value;
    // The save must succeed even for NaN and infinity: an odd number costs its own field, not the
    // whole record.
    QVERIFY2(db.saveDriver(r), qPrintable(db.lastError()));
    const DriverRecord back = db.loadDriver(r.id);
    QCOMPARE(back.make, QStringLiteral("Odd"));
    for (double v :
         {back.Re, back.fs, back.Qts, back.Vas, back.Sd, back.Xmax, back.spl, back.v_meas})
        QCOMPARE(v, loaded);
}

void TestDriverDbHostile::foreignValuesInRealColumnsReadAsMissing()
{
    // Another program wrote infinities and text into number columns.
    const QString path = file(QStringLiteral("foreign.db"));
    {
        // Opening a store on a new path is enough to create the file and its drivers table.
        DriverDatabase db(path);
        QVERIFY(db.open());
    }
    {
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // 9e999 is beyond the range of a double, so SQLite stores it as infinity. The quoted words
        // cannot be converted to numbers, so a REAL column keeps them as text.
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO drivers (make, model, fs, Qts, Vas, Re, r_series, Xmax) VALUES "
            "('A', 'B', 9e999, -9e999, 'nan', 'inf', 9e999, 'twelve')")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    DriverDatabase db(path);
    QVERIFY(db.open());
    const QList<DriverRecord> all = db.allDrivers();
    QCOMPARE(all.size(), 1);
    const DriverRecord &r = all.first();
    QCOMPARE(r.fs, 0.0);
    QCOMPARE(r.Qts, 0.0);
    QCOMPARE(r.Vas, 0.0);
    QCOMPARE(r.Re, 0.0);
    // r_series falls back to 50.0 where the other fields here fall back to 0.0.
    QCOMPARE(r.r_series, 50.0);
    QCOMPARE(r.Xmax, 0.0);
}

QTEST_GUILESS_MAIN(TestDriverDbHostile)
#include "tst_driverdb_hostile.moc"
