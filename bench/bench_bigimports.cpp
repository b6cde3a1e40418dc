// Imports far larger than a driver collection ever is: a spreadsheet whose one line has tens of
// thousands of columns, a collection speaker with hundreds of thousands of attributes, and a
// million drivers through the window and through the command line. Each reports its time, the
// memory it took above what the process held before (MiB, resident), and where it applies the
// longest time the window's event loop was held up and the write-ahead log left behind.

#include "memoryprobe.h"

#include "bench_drivers.h"
#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "screens/sheetmappingdialog.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QApplication>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <vector>

extern char **environ;

namespace {

// Handles events until done() holds; false when it does not within the limit.
bool pumpUntil(const std::function<bool()> &done, qint64 limitMs = 600000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The longest gap between two turns of the event loop while it lives, in milliseconds: how long
// the window could not repaint or answer a click.
class StallMeter
{
public:
    StallMeter()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, &timer,
                         [this] { longest = std::max(longest, clock.restart()); });
        clock.start();
        timer.start();
    }
    qint64 longestMs() const { return std::max(longest, clock.elapsed()); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A spreadsheet of one header line naming `columns` columns that the program does not know.
QString wideSheet(const QTemporaryDir &dir, int columns)
{
    QByteArray line;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            line += ',';
        line += "Column " + QByteArray::number(c + 1);
    }
    const QString path = dir.filePath(QStringLiteral("wide_%1.csv").arg(columns));
    writeFile(path, line + '\n');
    return path;
}

SheetMappingDialog *openDialog(const DriverListWidget &page)
{
    for (SheetMappingDialog *d : page.findChildren<SheetMappingDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// From choosing the file to the mapping dialog on screen with its columns; the dialog is then
// cancelled, and what the process still holds after that is reported as well.
void BM_ImportWideSheet(benchmark::State &state)
{
    const int columns = int(state.range(0));
    QTemporaryDir dir;
    const QString path = wideSheet(dir, columns);
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    if (!db.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Dressed as in the program: the style sheet makes every widget's first layout dearer.
    const QString formerSheet = qApp->styleSheet();
    Theme::instance()->applyToApplication(qApp);
    DriverListWidget page(&db);
    double peak = 0;
    double retained = 0;
    int shown = 0;
    for (auto _ : state) {
        auto probe = std::make_unique<MemoryProbe>();
        prompts::ScriptedPrompts prompts;
        prompts.answerText(path);
        page.onImportCsv();
        SheetMappingDialog *dialog = nullptr;
        if (!pumpUntil([&] { return (dialog = openDialog(page)) != nullptr; })) {
            state.SkipWithError("the mapping dialog did not open");
            break;
        }
        // Laid out and painted once, as on screen.
        benchmark::DoNotOptimize(dialog->grab());
        state.PauseTiming();
        shown = dialog->mapping().columns.size();
        peak = std::max(peak, probe->peakGrowthMiB());
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        retained = probe->currentGrowthMiB();
        state.ResumeTiming();
    }
    qApp->setStyleSheet(formerSheet);
    state.counters["columns_mapped"] = shown;
    state.counters["peak_MiB"] = peak;
    state.counters["after_cancel_MiB"] = retained;
}
BENCHMARK(BM_ImportWideSheet)
    ->ArgName("columns")
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// One speaker with `attributes` attributes the collection format does not define, besides its
// five own (990 keeps it within what a collection may have).
QByteArray wideSpeaker(int attributes)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<speakers>\n<speaker vendor=\"Acme\" "
                     "model=\"W8\" fs=\"35\" qts=\"0.4\" re=\"5.6\"";
    for (int a = 0; a < attributes; ++a)
        xml += " x" + QByteArray::number(a) + "=\"1\"";
    return xml + "/>\n</speakers>\n";
}

void BM_ImportCollection(benchmark::State &state)
{
    const QByteArray xml = wideSpeaker(int(state.range(0)));
    double peak = 0;
    qsizetype drivers = 0;
    for (auto _ : state) {
        MemoryProbe probe;
        const drivercsv::ImportResult r = collectionxml::readCollection(xml);
        drivers = r.drivers.size();
        peak = std::max(peak, probe.peakGrowthMiB());
    }
    state.counters["drivers"] = double(drivers);
    state.counters["file_MiB"] = double(xml.size()) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_ImportCollection)
    ->ArgName("attributes")
    ->Arg(990)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

constexpr int kMillion = 1000000;

// The program's own CSV of a million distinct drivers, written once per run in slices so that
// building it does not leave the process holding a million records.
const QString &millionDriverCsv()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("million.csv"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the million-driver file");
        constexpr int kSlice = 10000;
        QList<DriverRecord> slice = benchsamples::drivers(kSlice);
        for (int first = 0; first < kMillion; first += kSlice) {
            for (int i = 0; i < kSlice; ++i)
                slice[i].model = QStringLiteral("W%1").arg(first + i);
            QByteArray text = drivercsv::exportCsv(slice).toUtf8();
            if (first > 0)
                text.remove(0, text.indexOf('\n') + 1); // one header line only
            f.write(text);
        }
        return p;
    }();
    return path;
}

double fileMiB(const QString &path)
{
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

const prompts::Request *asked(const prompts::ScriptedPrompts &prompts, const QString &title)
{
    for (const prompts::Request &r : prompts.asked())
        if (r.title == title)
            return &r;
    return nullptr;
}

// The whole import in the window, from the chosen file to "Import complete", added to an
// empty database.
void BM_Import_1M_Drivers(benchmark::State &state)
{
    const QString csv = millionDriverCsv();
    double peak = 0;
    double wal = 0;
    qint64 stall = 0;
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString dbPath = dir.filePath(QStringLiteral("drivers.db"));
        auto db = std::make_unique<DriverDatabase>(dbPath);
        db->open();
        auto page = std::make_unique<DriverListWidget>(db.get());
        prompts::ScriptedPrompts prompts;
        prompts.answerText(csv);
        prompts.answerText(QStringLiteral("Add to database"));
        auto probe = std::make_unique<MemoryProbe>();
        state.ResumeTiming();

        StallMeter meter;
        page->onImportCsv();
        if (!pumpUntil([&] {
                return asked(prompts, QStringLiteral("Import complete")) ||
                       asked(prompts, QStringLiteral("Import error"));
            })) {
            state.SkipWithError("the import did not end");
            return;
        }
        stall = meter.longestMs();

        state.PauseTiming();
        peak = probe->peakGrowthMiB();
        wal = fileMiB(dbPath + QStringLiteral("-wal"));
        stored = db->driverCount();
        page.reset();
        db.reset();
        state.ResumeTiming();
    }
    if (stored != kMillion)
        state.SkipWithError("not every driver was stored");
    state.counters["file_MiB"] = fileMiB(csv);
    state.counters["peak_MiB"] = peak;
    state.counters["gui_stall_ms"] = double(stall);
    state.counters["wal_MiB"] = wal;
}
BENCHMARK(BM_Import_1M_Drivers)->Unit(benchmark::kMillisecond)->Iterations(1);

// qarvel-cli db import of the same file into an empty database, as its own process; its peak
// resident memory comes from the system's account of the child.
void BM_CliImport_1M_Drivers(benchmark::State &state)
{
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/qarvel-cli");
    const QString csv = millionDriverCsv();
    long peakKiB = 0;
    double wal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QByteArray dbPath = QFile::encodeName(dir.filePath(QStringLiteral("drivers.db")));
        const QByteArray program = QFile::encodeName(cli);
        const QByteArray file = QFile::encodeName(csv);
        std::vector<char *> argv{const_cast<char *>(program.constData()),
                                 const_cast<char *>("db"),
                                 const_cast<char *>("import"),
                                 const_cast<char *>("--db"),
                                 const_cast<char *>(dbPath.constData()),
                                 const_cast<char *>(file.constData()),
                                 nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();

        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start qarvel-cli");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);

        state.PauseTiming();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("qarvel-cli db import failed");
            return;
        }
        peakKiB = usage.ru_maxrss;
        wal = fileMiB(QFile::decodeName(dbPath) + QStringLiteral("-wal"));
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = fileMiB(csv);
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
    state.counters["wal_MiB"] = wal;
}
BENCHMARK(BM_CliImport_1M_Drivers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
