#include "db/drivercsv.h"
#include "db/driverdb.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The driver store and the CSV exchange with a collection of 10,000 drivers.

namespace {

constexpr int kDrivers = 10000;

QList<DriverRecord> sampleDrivers(int n)
{
    static const char *const makes[] = {"Acme",    "Borel",  "Cobalt",  "Dyna",
                                        "Fenwick", "Hollis", "Kestrel", "Lumen"};
    QList<DriverRecord> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        DriverRecord r;
        r.make = QString::fromLatin1(makes[i % 8]);
        r.model = QStringLiteral("W%1-%2").arg(6 + i % 10).arg(i);
        r.date_measured = QDate(2015, 1, 1).addDays(i % 3000);
        r.measured_by =
            (i % 3) ? QStringLiteral("Bench %1").arg(i % 7) : QStringLiteral("Datasheet");
        r.notes = (i % 5) ? QString() : QStringLiteral("pair, matched \"A\" grade");
        r.Re = 3.1 + (i % 50) * 0.05;
        r.fs = 18.0 + (i % 400) * 0.37;
        r.Zmax = 40.0 + i % 30;
        r.Qms = 2.0 + (i % 90) * 0.07;
        r.Qes = 0.25 + (i % 40) * 0.013;
        r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);
        r.mms = 0.005 + (i % 100) * 0.0011;
        r.BL = 4.0 + (i % 70) * 0.19;
        r.Cms = 0.0002 + (i % 60) * 0.00003;
        r.Sd = 0.005 + (i % 80) * 0.0007;
        r.Vas = 0.01 + (i % 120) * 0.0013;
        r.Le = 0.0002 + (i % 30) * 0.00005;
        r.Xmax = 2.0 + (i % 20) * 0.6;
        r.spl = 84 + (i % 10);
        r.field_origins = DriverRecord::MeasuredOrigins;
        r.user_entered_fields = DriverRecord::MeasuredUserEntered;
        out.append(r);
    }
    return out;
}

// One database file of 10,000 drivers, made once for every benchmark that reads.
struct FilledDatabase
{
    QTemporaryDir dir;
    QString path;
    FilledDatabase()
    {
        path = dir.filePath(QStringLiteral("drivers.db"));
        DriverDatabase db(path);
        QList<DriverRecord> drivers = sampleDrivers(kDrivers);
        if (!db.open() || !db.replaceAllDrivers(drivers))
            qFatal("cannot build the benchmark database: %s", qPrintable(db.lastError()));
    }
};

const QString &filledPath()
{
    static FilledDatabase filled;
    return filled.path;
}

void BM_DbOpen_10k_Under50ms(benchmark::State &state)
{
    const QString path = filledPath();
    for (auto _ : state) {
        DriverDatabase db(path);
        benchmark::DoNotOptimize(db.open());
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
    const QList<DriverRecord> drivers = sampleDrivers(kDrivers);
    for (auto _ : state) {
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
    const QString text = drivercsv::exportCsv(sampleDrivers(kDrivers));
    for (auto _ : state)
        benchmark::DoNotOptimize(drivercsv::importCsv(text));
}
BENCHMARK(BM_DbCsvImport_10k_Under200ms)->Unit(benchmark::kMillisecond);

void BM_DbCsvExport_10k_Under100ms(benchmark::State &state)
{
    const QList<DriverRecord> drivers = sampleDrivers(kDrivers);
    for (auto _ : state)
        benchmark::DoNotOptimize(drivercsv::exportCsv(drivers));
}
BENCHMARK(BM_DbCsvExport_10k_Under100ms)->Unit(benchmark::kMillisecond);

} // namespace
