#include "support/faults.h"

#include "db/driverdb.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

// A store that cannot be read must never pass for an empty one: every reader reports the
// failure, and a file that may only be read opens without writing anything beside it.
class TestDriverDbReadErrors : public QObject
{
    Q_OBJECT
private slots:
    void damagedFileIsAnErrorNotAnEmptyList();
    void fullTemporaryFolderIsAnError();
    void closedStoreIsAnError();
    void healthyReadsSayOk();
    void readOnlyFileInReadOnlyFolder();
};

namespace {

// n drivers with long notes, so that the rows fill many pages of the file.
void fill(const QString &path, int n)
{
    DriverDatabase db(path);
    QVERIFY(db.open());
    QList<DriverRecord> records;
    for (int i = 0; i < n; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Make%1").arg(i % 37);
        r.model = QStringLiteral("Model %1").arg(i);
        r.date_measured = QDate(2020, 1, 1).addDays(i % 900);
        r.notes = QString(200, QLatin1Char('n'));
        r.fs = 20 + i % 50;
        records.append(r);
    }
    QCOMPARE(db.addDrivers(records), n);
}

// 8 KB of garbage over the middle of the file, as a failing disk or a half-copied file leaves.
void damageMiddle(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(size > 64 * 1024);
    QByteArray garbage(8192, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 251);
    QVERIFY(f.seek(size / 2 - 4096));
    QCOMPARE(f.write(garbage), garbage.size());
}

void expectReadFailure(const DriverDatabase &db)
{
    bool ok = true;
    QVERIFY(db.allDrivers(&ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(!db.lastError().isEmpty());
    ok = true;
    QVERIFY(db.searchDrivers(QStringLiteral("Make"), &ok).isEmpty());
    QVERIFY(!ok);
}

} // namespace

void TestDriverDbReadErrors::damagedFileIsAnErrorNotAnEmptyList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.db"));
    fill(path, 3000);
    damageMiddle(path);
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    expectReadFailure(db);
    QVERIFY2(db.lastError().contains(QLatin1String("malformed")), qPrintable(db.lastError()));
}

void TestDriverDbReadErrors::fullTemporaryFolderIsAnError()
{
    // Sorting 10,000 rows spills to SQLite's temporary files; with the temporary folder full
    // (a file-size limit stands in for it) the sort fails part-way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.db"));
    fill(path, 10000);
    qputenv("SQLITE_TMPDIR", QFile::encodeName(dir.path()));
    DriverDatabase db(path);
    QVERIFY(db.open());
    bool ok = false;
    QCOMPARE(db.allDrivers(&ok).size(), 10000);
    QVERIFY(ok);
    {
        const faults::DiskFull full(16 * 1024);
        expectReadFailure(db);
    }
    QCOMPARE(db.allDrivers(&ok).size(), 10000);
    QVERIFY(ok);
}

void TestDriverDbReadErrors::closedStoreIsAnError()
{
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("never-opened.db")));
    expectReadFailure(db);
    bool ok = true;
    QCOMPARE(db.driverCount(&ok), 0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(db.loadDriver(1, &ok).id, -1);
    QVERIFY(!ok);
}

void TestDriverDbReadErrors::healthyReadsSayOk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.db"));
    DriverDatabase db(path);
    QVERIFY(db.open());
    bool ok = false;
    QVERIFY(db.allDrivers(&ok).isEmpty());
    QVERIFY(ok); // empty, and truly so
    ok = false;
    QCOMPARE(db.driverCount(&ok), 0);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(db.loadDriver(42, &ok).id, -1); // no such driver is not a failure
    QVERIFY(ok);
}

void TestDriverDbReadErrors::readOnlyFileInReadOnlyFolder()
{
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/drivers.db");
    fill(path, 50);
    QCOMPARE(faults::filesIn(folder), QStringList{QStringLiteral("drivers.db")});

    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    faults::makeReadOnly(folder);
    const QByteArray before = faults::digest(path);
    {
        DriverDatabase db(path);
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY(db.isReadOnly());
        bool ok = false;
        QCOMPARE(db.allDrivers(&ok).size(), 50);
        QVERIFY2(ok, qPrintable(db.lastError()));
        QCOMPARE(db.searchDrivers(QStringLiteral("Model 4"), &ok).size(), 11);
        QCOMPARE(db.driverCount(), 50);

        DriverRecord fresh;
        fresh.make = QStringLiteral("New");
        fresh.model = QStringLiteral("One");
        QVERIFY(!db.saveDriver(fresh));
        QVERIFY2(db.lastError().contains(QLatin1String("read-only")), qPrintable(db.lastError()));
        // Nothing was created beside the file: no shared-memory or log file.
        QCOMPARE(faults::filesIn(folder), QStringList{QStringLiteral("drivers.db")});
    }
    faults::makeWritable(folder);
    QCOMPARE(faults::digest(path), before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(TestDriverDbReadErrors)
#include "tst_driverdb_readerrors.moc"
