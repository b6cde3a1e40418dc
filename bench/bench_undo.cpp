// The cost of keeping the user's work: writing the recovery file of a large project (target
// 20 ms for 50 models), and one undoable parameter edit, or its undo, on the shown enclosure
// page with 10 models until the window has repainted (target 60 ms).

#include "bench_samples.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget.h"
#include "enclosure/sessionrecovery.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QList<BoxModel> projectOf(int count)
{
    const int types[] = {BoxModel::Sealed, BoxModel::Vented, BoxModel::Bandpass4,
                         BoxModel::Bandpass6, BoxModel::InfiniteBaffle};
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i) {
        BoxModel m = benchsamples::woofer(types[i % 5]);
        m.name = QStringLiteral("Model %1").arg(i + 1);
        m.autoName = false;
        m.volumeL += i % 11;
        m.color = QColor::fromHsv((i * 37) % 360, 200, 220);
        models.append(m);
    }
    return models;
}

void BM_RecoveryWrite_50Models_Under20ms(benchmark::State &state)
{
    pp::g_C = 344.0;
    EnclosureDocument doc;
    doc.resetModels(projectOf(50), 0);
    doc.clearHistory(true); // unsaved: the file is written
    SessionRecovery recovery(&doc);
    for (auto _ : state) {
        if (!recovery.writeNow()) {
            state.SkipWithError("recovery file not written");
            return;
        }
    }
}
BENCHMARK(BM_RecoveryWrite_50Models_Under20ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

struct ShownPage
{
    ShownPage()
    {
        page = std::make_unique<EnclosureWidget>(nullptr);
        page->resize(1400, 900);
        page->document()->resetModels(projectOf(10), 1);
        page->show();
        QApplication::processEvents();
        volume = page->findChild<QDoubleSpinBox *>(QStringLiteral("encVolume"));
        fb = page->findChild<QDoubleSpinBox *>(QStringLiteral("encChFb"));
    }

    std::unique_ptr<EnclosureWidget> page;
    QDoubleSpinBox *volume = nullptr;
    QDoubleSpinBox *fb = nullptr;
};

// Each iteration edits another field than the one before, so every edit is a step of its own.
void BM_UndoableEdit_10Models_Under60ms(benchmark::State &state)
{
    pp::g_C = 344.0;
    ShownPage shown;
    if (!shown.volume || !shown.fb) {
        state.SkipWithError("page controls not found");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        ++i;
        if (i % 2)
            shown.volume->setValue(60 + i % 20);
        else
            shown.fb->setValue(30 + i % 10);
        QApplication::processEvents();
    }
    state.counters["steps"] = double(shown.page->document()->undoStack()->count());
}
BENCHMARK(BM_UndoableEdit_10Models_Under60ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Undo and redo in turn: the model restored, recomputed and every plot redrawn.
void BM_UndoRedo_10Models_Under60ms(benchmark::State &state)
{
    pp::g_C = 344.0;
    ShownPage shown;
    if (!shown.volume) {
        state.SkipWithError("page controls not found");
        return;
    }
    shown.volume->setValue(75);
    QApplication::processEvents();
    QUndoStack *stack = shown.page->document()->undoStack();
    for (auto _ : state) {
        if (stack->canUndo())
            stack->undo();
        else
            stack->redo();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_UndoRedo_10Models_Under60ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
