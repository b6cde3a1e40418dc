#include "app/mainwindow.h"
#include "db/driverdb.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A database of n plausible drivers in a temporary folder, written once per process.
QString populatedDatabase(int n)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers_%1.db").arg(n));
    if (QFile::exists(path))
        return path;
    DriverDatabase db(path);
    if (!db.open())
        return QString();
    QList<DriverRecord> drivers;
    drivers.reserve(n);
    for (int i = 0; i < n; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Make %1").arg(i % 97);
        r.model = QStringLiteral("Model %1").arg(i);
        r.date_measured = QDate(2020, 1, 1).addDays(i % 1500);
        r.Re = 5.6;
        r.fs = 20.0 + i % 80;
        r.Qts = 0.35;
        r.Vas = 0.04;
        drivers.append(r);
    }
    db.addDrivers(drivers);
    return path;
}

} // namespace

// From nothing to a main window on screen: open the database, build the pages and the sidebar,
// restore the window state, show and paint once.
static void BM_Startup_ShownMainWindow_10000Drivers(benchmark::State &state)
{
    const QString path = populatedDatabase(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("cannot create the driver database");
        return;
    }
    for (auto _ : state) {
        MainWindow window(path);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(BM_Startup_ShownMainWindow_10000Drivers)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
