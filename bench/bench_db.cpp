/*
 * Times the driver database and the CSV reader and writer on the same generated collection. The
 * benchmarks that open, read, search and count share one database file, which is filled on first
 * use and then only read, so they can run in any order. The replace benchmark writes to a database
 * of its own, and the CSV ones work on text and lists in memory. Input is prepared before each
 * timed loop.
 */
#include "bench_drivers.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The driver store and the CSV exchange with a collection of 10,000 drivers.

namespace {

constexpr int kDrivers = 10000;

// One database file of 10,000 drivers, made once for every benchmark that reads.
struct FilledDatabase
{
    // Deleting a QTemporaryDir removes its folder, so it has to live as long as anyone uses the
    // path.
    QTemporaryDir dir;
    QString path;
    FilledDatabase()
    {
        path = dir.filePath(QStringLiteral("drivers.db"));
        DriverDatabase db(path);
        QList<DriverRecord> drivers = benchsamples::drivers(kDrivers);
        if (!db.open() || !db.replaceAllDrivers(drivers))
            qFatal("cannot build the benchmark database: %s", qPrintable(db.lastError()));
    }
};

const QString &filledPath()
{
    // Built on the first call, which callers make ahead of their timed loop, and kept until the
    // program exits.
    static FilledDatabase filled;
    return filled.path;
}

void BM_DbOpen_10k_Under50ms(benchmark::State &state)
{
    const QString path = filledPath();
    for (auto _ : state) {
        DriverDatabase db(path);
        benchmark::DoNotOptimize(db.open());
        // Closing is left out of the figure; constructing and destroying the object are still
        // counted.
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DbOpen_10k_Under50ms)->Unit(benchmark::kMillisecond);

void BM_DbAllDrivers_10k_Under150ms(benchmark::State &state)
{
    DriverDatabase db(filledPath());
    db.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.allDrivers());
    // Checked once after the loop, so a failed open or a short read cannot pass as a fast result.
    if (db.allDrivers().size() != kDrivers)
        state.SkipWithError("wrong row count");
}
BENCHMARK(BM_DbAllDrivers_10k_Under150ms)->Unit(benchmark::kMillisecond);

void BM_DbSearch_10k_Under150ms(benchmark::State &state)
{
    DriverDatabase db(filledPath());
    db.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.searchDrivers(QStringLiteral("a")));
}
BENCHMARK(BM_DbSearch_10k_Under150ms)->Unit(benchmark::kMillisecond);

void BM_DbCount_10k_Under5ms(benchmark::State &state)
{
    DriverDatabase db(filledPath());
    db.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.driverCount());
}
BENCHMARK(BM_DbCount_10k_Under5ms)->Unit(benchmark::kMillisecond);

void BM_DbReplaceAll_10k_Under1s(benchmark::State &state)
{
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("replace.db")));
    db.open();
    const QList<DriverRecord> drivers = benchsamples::drivers(kDrivers);
    for (auto _ : state) {
        // QList is implicitly shared, so this copy is cheap and keeps the source list unchanged
        // between passes. Only the first pass fills an empty store; later ones replace the
        // previous rows.
        state.PauseTiming();
        QList<DriverRecord> copy = drivers;
        state.ResumeTiming();
        if (!db.replaceAllDrivers(copy))
            state.SkipWithError("replace failed");
    }
}
BENCHMARK(BM_DbReplaceAll_10k_Under1s)->Unit(benchmark::kMillisecond);

void BM_DbCsvImport_10k_Under200ms(benchmark::State &state)
{
    const QString text = drivercsv::exportCsv(benchsamples::drivers(kDrivers));
    for (auto _ : state)
        benchmark::DoNotOptimize(drivercsv::importCsv(text));
}
BENCHMARK(BM_DbCsvImport_10k_Under200ms)->Unit(benchmark::kMillisecond);

void BM_DbCsvExport_10k_Under100ms(benchmark::State &state)
{
    const QList<DriverRecord> drivers = benchsamples::drivers(kDrivers);
    for (auto _ : state)
        benchmark::DoNotOptimize(drivercsv::exportCsv(drivers));
}
BENCHMARK(BM_DbCsvExport_10k_Under100ms)->Unit(benchmark::kMillisecond);

} // namespace
