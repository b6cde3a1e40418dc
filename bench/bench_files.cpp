/*
 * Times loading and saving a project of generated models through boxmodelio. One load benchmark
 * starts from bytes already in memory and the other from a file, so the difference between them
 * shows the cost of file access. The save benchmark covers both building the document and writing
 * it. Each load is checked for success and model count, so a broken reader cannot look fast.
 */
#include "engine/boxmodelio.h"

#include <QJsonDocument>
#include <QList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Model and project files. Target: a 50-model project loads in well under 300 ms.

namespace {

// A realistic model: a 6th-order bandpass with both ports set, so that every key carries a
// value away from its default.
BoxModel busyModel(int i)
{
    // Only the name, the autoName flag, the driver id, fs and the colour depend on the index;
    // everything else is the same in each model.
    BoxModel m;
    m.name = QStringLiteral("Model %1 / 62 L / bandpass6").arg(i);
    m.autoName = (i % 2) == 0;
    m.driverId = 100 + i;
    m.fs = 27.5 + i * 0.1;
    m.Vas_L = 81.5;
    m.Qts = 0.38;
    m.Qes = 0.41;
    m.Qms = 4.6;
    m.Re = 3.2;
    m.mms_g = 101.3;
    m.BL = 14.2;
    m.Sd_cm2 = 338;
    m.encType = BoxModel::Bandpass6;
    m.volumeL = 62.5;
    m.fb = 29.5;
    m.volumeFront_L = 21.75;
    m.fbFront = 71;
    m.portFrontShape = BoxModel::Rectangular;
    m.portFrontWidth_mm = 180;
    m.numPortsFront = 2;
    m.portWidth_mm = 110;
    m.portWalls = 1;
    m.numDrivers = 2;
    m.xmax_mm = 12.7;
    m.pe_W = 600;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 18;
    // Steps of 37 degrees set neighbours well apart, and since 37 and 360 share no factor, hues
    // repeat only after 360 models. Model 10 gets 370 % 360 = 10.
    m.color = QColor::fromHsv((i * 37) % 360, 200, 220);
    return m;
}

QList<BoxModel> project(int count)
{
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i)
        models.append(busyModel(i));
    return models;
}

void BM_LoadProject_50Models(benchmark::State &state)
{
    // Serialised once ahead of the loop, so only parsing and model building are timed.
    const QByteArray bytes = QJsonDocument(boxmodelio::tsprojDocument(project(50))).toJson();
    for (auto _ : state) {
        const boxmodelio::LoadResult r = boxmodelio::loadTsproj(bytes);
        if (!r.ok || r.models.size() != 50)
            state.SkipWithError("project did not load");
        benchmark::DoNotOptimize(r.models.constData());
    }
    // Lets the report show throughput in bytes per second beside the time per load.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadProject_50Models)->Unit(benchmark::kMillisecond);

// The same, starting from the file on disk as the page does.
void BM_LoadProjectFile_50Models(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifty.tsproj"));
    // The file must exist before the loop, which then reads the same path on each pass.
    if (!boxmodelio::saveTsproj(path, project(50))) {
        state.SkipWithError("cannot write the project");
        return;
    }
    for (auto _ : state) {
        const boxmodelio::LoadResult r = boxmodelio::loadTsprojFile(path);
        if (!r.ok || r.models.size() != 50)
            state.SkipWithError("project did not load");
        benchmark::DoNotOptimize(r.models.constData());
    }
}
BENCHMARK(BM_LoadProjectFile_50Models)->Unit(benchmark::kMillisecond);

void BM_SaveProjectFile_50Models(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifty.tsproj"));
    const QList<BoxModel> models = project(50);
    for (auto _ : state) {
        // The first pass creates the file and later passes save over it.
        if (!boxmodelio::saveTsproj(path, models))
            state.SkipWithError("cannot write the project");
    }
}
BENCHMARK(BM_SaveProjectFile_50Models)->Unit(benchmark::kMillisecond);

} // namespace
