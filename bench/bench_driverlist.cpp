#include "bench_drivers.h"
#include "benchfixtures.h"
#include "db/driverdb.h"
#include "screens/comparedialog.h"
#include "screens/driverlistwidget.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The driver list page over a database of 10,000 drivers: a full re-read of the store, one
// keystroke in the search box, and opening the comparison of four drivers.

namespace {

constexpr int kListDrivers = 10000;

// One filled database and one page on it, shared by the three benchmarks.
struct ListFixture
{
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DriverListWidget> page;
    ListFixture()
    {
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        QList<DriverRecord> drivers = benchsamples::drivers(kListDrivers);
        if (!db->open() || !db->replaceAllDrivers(drivers))
            qFatal("cannot build the benchmark database: %s", qPrintable(db->lastError()));
        page = std::make_unique<DriverListWidget>(db.get());
        page->resize(1400, 800);
        page->show();
    }
};

// Made on first use and torn down with the other fixtures while the application still exists:
// the page is a widget.
ListFixture &listFixture()
{
    static ListFixture *f = nullptr;
    if (!f) {
        f = new ListFixture;
        benchfixtures::atTeardown([] {
            delete f;
            f = nullptr;
        });
    }
    return *f;
}

void BM_DriverListRefresh_10kDrivers(benchmark::State &state)
{
    ListFixture &f = listFixture();
    f.page->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->clear();
    for (auto _ : state) {
        // As after another program changed the file: the rows are read again, not reused.
        f.db->forgetSummaries();
        f.page->refresh();
    }
    state.counters["rows"] =
        f.page->findChild<QTableView *>(QStringLiteral("driverTable"))->model()->rowCount();
}
BENCHMARK(BM_DriverListRefresh_10kDrivers)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The worst keystroke: typing "W", which every model contains, and erasing it again; each one
// filters the list over all 10,000 drivers.
void BM_DriverListSearchKeystroke_10kDrivers(benchmark::State &state)
{
    ListFixture &f = listFixture();
    auto *search = f.page->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    search->clear();
    bool longer = true;
    for (auto _ : state) {
        search->setText(longer ? QStringLiteral("W") : QString());
        longer = !longer;
    }
    search->clear();
}
BENCHMARK(BM_DriverListSearchKeystroke_10kDrivers)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_CompareDialogOpen_4Drivers(benchmark::State &state)
{
    ListFixture &f = listFixture();
    f.page->refresh();
    auto *table = f.page->findChild<QTableView *>(QStringLiteral("driverTable"));
    for (int row : {0, 10, 20, 30})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (auto _ : state) {
        f.page->onCompareClicked();
        state.PauseTiming();
        delete f.page->findChild<CompareDialog *>();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompareDialogOpen_4Drivers)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
