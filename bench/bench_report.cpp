#include "widgets/prompts.h"
#include "enclosure/enclosurewidget.h"
#include "engine/boxmodelio.h"
#include "engine/metrics.h"
#include "report/pdfreport.h"

#include <QMetaObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The PDF report and loading a project onto the enclosure page. Targets: a 10-model report is
// written in under 5 s; a 50-model project is on the page (results, list, plots) in under 300 ms.

namespace {

// One of each enclosure type in turn, with a complete driver and ports, results computed as the
// page keeps them.
BoxModel reportModel(int i)
{
    BoxModel m;
    m.name = QStringLiteral("Woofer %1").arg(i);
    m.fs = 28 + i;
    m.Qms = 4.1;
    m.Qes = 0.42;
    m.Qts = 0.38;
    m.Vas_L = 62;
    m.Re = 3.4;
    m.mms_g = 95;
    m.BL = 12.8;
    m.Sd_cm2 = 330;
    m.xmax_mm = 12.5;
    m.xlim_mm = 18;
    m.pe_W = 400;
    m.encType = i % 5;
    m.volumeL = 50;
    m.fb = 32;
    m.volumeFront_L = 25;
    m.fbFront = 65;
    m.portWidth_mm = 100;
    m.portFrontWidth_mm = 110;
    m.mounting = (i % 3 == 0) ? BoxModel::Isobaric : BoxModel::Normal;
    m.color = QColor::fromHsv((i * 37) % 360, 200, 220);
    storeResults(m, computeResults(m));
    return m;
}

QList<BoxModel> reportModels(int count)
{
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i)
        models.append(reportModel(i));
    return models;
}

// Everything after the user confirmed the file name: five plots rendered off-screen, the
// document laid out and printed, the file committed.
void BM_PdfReport_10Models_Under5s(benchmark::State &state)
{
    pp::g_C = 344.0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const QList<BoxModel> models = reportModels(10);
    PdfReportOptions options;
    options.baseName = QStringLiteral("10x_Bench");
    options.appliedPower = 100;
    options.perDriver = true;
    for (auto _ : state) {
        if (!PdfReport::writeFile(path, models, options))
            state.SkipWithError("report not written");
    }
}
BENCHMARK(BM_PdfReport_10Models_Under5s)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Load Project" on the page from the file chosen to the plots updated.
void BM_PageLoadProject_50Models_Under300ms(benchmark::State &state)
{
    pp::g_C = 344.0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifty.tsproj"));
    if (!boxmodelio::saveTsproj(path, reportModels(50))) {
        state.SkipWithError("cannot write the project");
        return;
    }
    EnclosureWidget page(nullptr);
    page.resize(1280, 800);
    prompts::ScriptedPrompts prompts;
    for (auto _ : state) {
        prompts.answerText(path);
        QMetaObject::invokeMethod(&page, "onLoadProject");
        if (page.modelList().size() != 50)
            state.SkipWithError("project did not load");
    }
}
BENCHMARK(BM_PageLoadProject_50Models_Under300ms)->Unit(benchmark::kMillisecond);

} // namespace
