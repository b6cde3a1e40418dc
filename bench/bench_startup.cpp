#include "startupprobe.h"

#include "app/mainwindow.h"
#include "db/driverdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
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

// One start of the program as a fresh process, from the spawn to the first paint of its main
// window, in seconds; negative when the probe failed.
double timeFreshStart(const QString &databasePath)
{
    QProcess probe;
    probe.setProgram(QCoreApplication::applicationFilePath());
    probe.setArguments({QString::fromLatin1(startupprobe::kFlag), databasePath});
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    bool painted = false;
    while (!painted && probe.waitForReadyRead(60000))
        painted = probe.readAllStandardOutput().contains("painted");
    const double seconds = clock.nsecsElapsed() * 1e-9;
    probe.waitForFinished(60000);
    return painted && probe.exitCode() == 0 ? seconds : -1.0;
}

} // namespace

// What the user waits for after launching the program: a fresh process (libraries loaded, Qt
// and the theme set up, the database opened, the pages built) until its main window is painted,
// over a database of 0, 10,000 and 100,000 drivers. Target: 500 ms whatever the database size.
static void BM_StartupFreshProcess_Under500ms(benchmark::State &state)
{
    const QString path = populatedDatabase(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("cannot create the driver database");
        return;
    }
    for (auto _ : state) {
        const double seconds = timeFreshStart(path);
        if (seconds < 0) {
            state.SkipWithError("the start-up probe did not paint its window");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupFreshProcess_Under500ms)
    ->ArgName("drivers")
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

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
