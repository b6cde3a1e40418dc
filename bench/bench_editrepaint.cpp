// A parameter edit as the user meets it: the enclosure page as a real top-level window with 10 or
// 100 models, one plot tab shown, the box volume of one vented model changed, and the event loop
// run until the window has repainted. Target: 16 ms with 10 models, 50 ms with 100, on every tab.
// The same with every one of 10 models behind a six-stage signal chain and an amplifier, one
// stage's frequency edited as one undoable step: 16 ms on every tab.

#include "bench_samples.h"
#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosurewidget.h"
#include "engine/boxmodelio.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMetaObject>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>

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

// Six stages of every kind a subwoofer chain has: a protective Linkwitz-Riley high-pass, a
// Linkwitz transform, a peak, a low shelf, a low-pass and a delay; and an amplifier with both
// limits.
QList<BoxModel> chainedModels(int count)
{
    QList<BoxModel> models = pageModels(count);
    for (BoxModel &m : models) {
        SignalStage hp;
        hp.alignment = SignalStage::LinkwitzRiley;
        hp.order = 4;
        hp.freq_Hz = 18;
        SignalStage lt;
        lt.kind = SignalStage::LinkwitzTransform;
        lt.f0_Hz = 40;
        lt.q0 = 0.8;
        lt.fp_Hz = 25;
        lt.qp = 0.6;
        SignalStage peak;
        peak.kind = SignalStage::Peaking;
        peak.freq_Hz = 45;
        peak.gain_dB = 3;
        peak.q = 2;
        SignalStage shelf;
        shelf.kind = SignalStage::LowShelf;
        shelf.freq_Hz = 60;
        shelf.gain_dB = 2;
        SignalStage lp;
        lp.kind = SignalStage::LowPass;
        lp.alignment = SignalStage::Bessel;
        lp.order = 4;
        lp.freq_Hz = 90;
        SignalStage delay;
        delay.kind = SignalStage::Delay;
        delay.delay_ms = 2;
        m.chain = {hp, lt, peak, shelf, lp, delay};
        m.amplifier = {500, 4, 0, 30};
    }
    return models;
}

// The page shown as a window of its own with the project loaded through "Load Project".
struct ShownPage
{
    explicit ShownPage(int count, bool chains = false)
    {
        const QString path = dir.filePath(QStringLiteral("edit.tsproj"));
        if (!boxmodelio::saveTsproj(path, chains ? chainedModels(count) : pageModels(count)))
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

// One stage of the current model's chain edited (the peak's frequency), stored as an undoable
// step as the page stores every edit, and the window repainted.
void BM_EditRepaint_10Models6StageChain_Under16ms(benchmark::State &state)
{
    pp::g_C = 344.0;
    ShownPage shown(10, true);
    if (!shown.loaded(10)) {
        state.SkipWithError("project did not load");
        return;
    }
    auto *tabs = shown.page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"));
    auto *list = shown.page->findChild<QListWidget *>(QStringLiteral("encModelList"));
    if (!tabs || !list) {
        state.SkipWithError("page controls not found");
        return;
    }
    list->setCurrentRow(1);
    tabs->setCurrentIndex(int(state.range(0)));
    QApplication::processEvents();
    EnclosureDocument *doc = shown.page->document();
    int i = 0;
    for (auto _ : state) {
        BoxModel m = doc->at(1);
        m.chain[2].freq_Hz = ++i % 2 ? 45 : 46;
        doc->undoStack()->push(new EditModelCommand(doc, 1, m, QStringLiteral("signal chain")));
        QApplication::processEvents();
    }
    state.SetLabel(tabs->tabText(tabs->currentIndex()).toStdString());
}
BENCHMARK(BM_EditRepaint_10Models6StageChain_Under16ms)
    ->DenseRange(0, 5)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
