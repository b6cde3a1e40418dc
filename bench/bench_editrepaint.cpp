// A parameter edit as the user meets it: the enclosure page as a real top-level window with 10 or
// 100 models, one plot tab shown, the box volume of one vented model changed, and the event loop
// run until the window has repainted. Target: 16 ms with 10 models, 50 ms with 100, on every tab.

#include "bench_samples.h"
#include "enclosure/enclosurewidget.h"
#include "engine/boxmodelio.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMetaObject>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every enclosure type in turn (model 1 is vented), with a high-pass filter, several drivers or a
// flared port on some, as a project of the given size.
QList<BoxModel> pageModels(int count)
{
    const int types[] = {BoxModel::Sealed, BoxModel::Vented, BoxModel::Bandpass4,
                         BoxModel::Bandpass6, BoxModel::InfiniteBaffle};
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i) {
        BoxModel m = benchsamples::woofer(types[i % 5]);
        m.name = QStringLiteral("Model %1").arg(i + 1);
        m.autoName = false;
        m.fs += i % 7;
        m.volumeL += i % 11;
        if (i % 3 == 1) {
            m.hpfOrder = i % 2 ? BoxModel::Hpf24dB : BoxModel::Hpf12dB;
            m.hpfFreq = 22;
        }
        if (i % 4 == 3) {
            m.numDrivers = 2;
            m.wiringMode = BoxModel::Parallel;
            m.portFlare = BoxModel::OneEndFlared;
        }
        m.color = QColor::fromHsv((i * 37) % 360, 200, 220);
        storeResults(m, computeResults(m));
        models.append(m);
    }
    return models;
}

// The page shown as a window of its own with the project loaded through "Load Project".
struct ShownPage
{
    explicit ShownPage(int count)
    {
        const QString path = dir.filePath(QStringLiteral("edit.tsproj"));
        if (!boxmodelio::saveTsproj(path, pageModels(count)))
            return;
        page = std::make_unique<EnclosureWidget>(nullptr);
        page->resize(1400, 900);
        prompts::ScriptedPrompts answers;
        answers.answerText(path);
        QMetaObject::invokeMethod(page.get(), "onLoadProject");
        page->show();
        QApplication::processEvents();
    }

    bool loaded(int count) const { return page && page->modelList().size() == count; }

    QTemporaryDir dir;
    std::unique_ptr<EnclosureWidget> page;
};

void BM_EditRepaint(benchmark::State &state, int count)
{
    pp::g_C = 344.0;
    ShownPage shown(count);
    if (!shown.loaded(count)) {
        state.SkipWithError("project did not load");
        return;
    }
    auto *tabs = shown.page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"));
    auto *list = shown.page->findChild<QListWidget *>(QStringLiteral("encModelList"));
    auto *volume = shown.page->findChild<QDoubleSpinBox *>(QStringLiteral("encVolume"));
    if (!tabs || !list || !volume) {
        state.SkipWithError("page controls not found");
        return;
    }
    list->setCurrentRow(1);
    tabs->setCurrentIndex(int(state.range(0)));
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        volume->setValue(++i % 2 ? 70 : 71);
        QApplication::processEvents();
    }
    state.SetLabel(tabs->tabText(tabs->currentIndex()).toStdString());
}

// Tabs: 0 SPL, 1 group delay, 2 power / Z, 3 excursion, 4 port velocity, 5 max SPL.
void BM_EditRepaint_10Models_Under16ms(benchmark::State &state)
{
    BM_EditRepaint(state, 10);
}
BENCHMARK(BM_EditRepaint_10Models_Under16ms)
    ->DenseRange(0, 5)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_EditRepaint_100Models_Under50ms(benchmark::State &state)
{
    BM_EditRepaint(state, 100);
}
BENCHMARK(BM_EditRepaint_100Models_Under50ms)
    ->DenseRange(0, 5)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
