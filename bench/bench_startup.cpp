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

struct FreshStart
{
    double seconds = -1;   // from the spawn to the first paint; negative when the probe failed
    double cpuSeconds = 0; // the probe's own CPU time until then
};

// One start of the program as a fresh process.
FreshStart timeFreshStart(const QString &databasePath)
{
    QProcess probe;
    probe.setProgram(QCoreApplication::applicationFilePath());
    probe.setArguments({QString::fromLatin1(startupprobe::kFlag), databasePath});
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    QByteArray said;
    while (!said.contains('\n') && probe.waitForReadyRead(600000))
        said += probe.readAllStandardOutput();
    FreshStart start;
    start.seconds = clock.nsecsElapsed() * 1e-9;
    probe.waitForFinished(600000);
    const QList<QByteArray> words = said.trimmed().split(' ');
    if (words.size() != 2 || words[0] != "painted" || probe.exitCode() != 0)
        start.seconds = -1;
    else
        start.cpuSeconds = words[1].toDouble();
    return start;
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
    double cpu = 0;
    for (auto _ : state) {
        const FreshStart start = timeFreshStart(path);
        if (start.seconds < 0) {
            state.SkipWithError("the start-up probe did not paint its window");
            return;
        }
        state.SetIterationTime(start.seconds);
        cpu += start.cpuSeconds;
    }
    state.counters["probe_cpu_ms"] =
        benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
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
