// The driver database file itself: any bytes as the file, opened (signature check, schema set-up
// and migration) and read through every reader, as the window and the command line do.

#include "db/driverdb.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Every reader either succeeds or says so: an unreadable file is never an empty list.
void checkReaders(const DriverDatabase &db)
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
    if (!all.isEmpty()) {
        bool loaded = false;
        const DriverRecord r = db.loadDriver(all.first().id, &loaded);
        FUZZ_CHECK(!loaded || r.id == all.first().id);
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
    DriverDatabase db(path);
    if (db.open())
        checkReaders(db);
    else
        FUZZ_CHECK(!db.lastError().isEmpty());
    return 0;
}
