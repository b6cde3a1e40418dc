// The driver database file itself: any bytes as the file, opened (signature check, schema set-up
// and migration) and read through every reader, as the window and the command line do.

#include "db/driverdb.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Whether SQLite finds the file's structure sound. In a damaged file a scan may show a row that a
// lookup by its id cannot reach; in a sound one every listed row must be found.
bool isSound(const QString &path)
{
    bool sound = false;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                     QStringLiteral("fuzz_driverdb_check"));
        raw.setDatabaseName(path);
        raw.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (raw.open()) {
            QSqlQuery q(raw);
            sound = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                    q.value(0).toString() == QLatin1String("ok") && !q.next();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzz_driverdb_check"));
    return sound;
}

// Every reader either succeeds or says so: an unreadable file is never an empty list.
void checkReaders(const DriverDatabase &db, bool sound)
{
    bool listed = false;
    const QList<DriverRecord> all = db.allDrivers(&listed);
    FUZZ_CHECK(listed || (all.isEmpty() && !db.lastError().isEmpty()));
    bool found = false;
    const QList<DriverRecord> some = db.searchDrivers(QStringLiteral("a"), &found);
    FUZZ_CHECK(found || (some.isEmpty() && !db.lastError().isEmpty()));
    bool counted = false;
    const int n = db.driverCount(&counted);
    FUZZ_CHECK(counted || n == 0);
    if (listed && counted)
        FUZZ_CHECK(n == all.size());
    if (listed && found)
        FUZZ_CHECK(some.size() <= all.size());
    // Opening a listed driver by its id never gives another row (an id cut to 32 bits did), and
    // in a sound file it gives that very row. The rows the list and the driver choice share
    // carry the same ids.
    for (qsizetype i = 0; i < all.size() && i < 16; ++i) {
        bool loaded = false;
        const DriverRecord r = db.loadDriver(all.at(i).id, &loaded);
        FUZZ_CHECK(!loaded || r == all.at(i) || (!sound && r.id < 0));
    }
    bool summarised = false;
    const DriverSummaries rows = db.driverSummaries(&summarised);
    if (listed && summarised) {
        FUZZ_CHECK(rows.size() == all.size());
        QList<qint64> listedIds, sharedIds;
        for (const DriverRecord &r : all)
            listedIds.append(r.id);
        for (const DriverSummary &s : rows)
            sharedIds.append(s.id);
        std::sort(listedIds.begin(), listedIds.end());
        std::sort(sharedIds.begin(), sharedIds.end());
        FUZZ_CHECK(listedIds == sharedIds);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_driverdb";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // the SQL drivers are plugins found through it
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers.db"));
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const bool sound = isSound(path);
    DriverDatabase db(path);
    if (db.open())
        checkReaders(db, sound);
    else
        FUZZ_CHECK(!db.lastError().isEmpty());
    return 0;
}
