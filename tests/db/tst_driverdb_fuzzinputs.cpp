#include "db/driverdb.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Database files that once broke the store's readers, kept in tests/data/fuzz/driverdb/. Each is
// opened and read the way the fuzz target reads it and must keep its invariants: every reader
// succeeds or says so, and a driver opened by its listed id is never another row (in a sound
// file, it is exactly the listed row).
class TestDriverDbFuzzInputs : public QObject
{
    Q_OBJECT
private slots:
    void keptInputsKeepTheReadersInvariants_data();
    void keptInputsKeepTheReadersInvariants();
};

namespace {

bool isSound(const QString &path)
{
    bool sound = false;
    {
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_sound"));
        raw.setDatabaseName(path);
        raw.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (raw.open()) {
            QSqlQuery q(raw);
            sound = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                    q.value(0).toString() == QLatin1String("ok") && !q.next();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_sound"));
    return sound;
}

} // namespace

void TestDriverDbFuzzInputs::keptInputsKeepTheReadersInvariants_data()
{
    QTest::addColumn<QString>("input");
    const QDir dir(QStringLiteral(QARVEL_TEST_DATA "/fuzz/driverdb"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestDriverDbFuzzInputs::keptInputsKeepTheReadersInvariants()
{
    QFETCH(QString, input);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("drivers.db"));
    QVERIFY(QFile::copy(input, path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const bool sound = isSound(path);

    DriverDatabase db(path);
    if (!db.open()) {
        QVERIFY(!db.lastError().isEmpty());
        return;
    }
    bool listed = false;
    const QList<DriverRecord> all = db.allDrivers(&listed);
    QVERIFY(listed || (all.isEmpty() && !db.lastError().isEmpty()));
    bool counted = false;
    const int n = db.driverCount(&counted);
    if (listed && counted)
        QCOMPARE(n, all.size());
    for (const DriverRecord &r : all) {
        bool loaded = false;
        const DriverRecord back = db.loadDriver(r.id, &loaded);
        QVERIFY(!loaded || back == r || (!sound && back.id < 0));
    }
    bool summarised = false;
    const DriverSummaries rows = db.driverSummaries(&summarised);
    if (listed && summarised) {
        QList<qint64> listedIds, sharedIds;
        for (const DriverRecord &r : all)
            listedIds << r.id;
        for (const DriverSummary &s : rows)
            sharedIds << s.id;
        std::sort(listedIds.begin(), listedIds.end());
        std::sort(sharedIds.begin(), sharedIds.end());
        QCOMPARE(sharedIds, listedIds);
    }
}

QTEST_GUILESS_MAIN(TestDriverDbFuzzInputs)
#include "tst_driverdb_fuzzinputs.moc"
