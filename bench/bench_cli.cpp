// The headless curve output as a user runs it: qarvel-cli as a process on a project of 500
// models, one plot kind at a time. Target: under 2 s for every plot; the time must grow linearly
// with the number of models.

#include "bench_samples.h"
#include "engine/boxmodelio.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const char *const kPlots[] = {"spl", "gd", "volt", "exc", "pv", "maxspl"};

// A project of `count` models of every type, written once per size.
QString projectFile(int count)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cli_%1.tsproj").arg(count));
    if (QFile::exists(path))
        return path;
    const int types[] = {BoxModel::Vented, BoxModel::Sealed, BoxModel::Bandpass4,
                         BoxModel::Bandpass6, BoxModel::InfiniteBaffle};
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i) {
        BoxModel m = benchsamples::woofer(types[i % 5]);
        m.name = QStringLiteral("Model %1").arg(i + 1);
        m.volumeL += i % 13;
        models.append(m);
    }
    return boxmodelio::saveTsproj(path, models) ? path : QString();
}

void BM_CliCurves_500Models_Under2s(benchmark::State &state)
{
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/qarvel-cli");
    const QString project = projectFile(int(state.range(1)));
    if (!QFile::exists(cli) || project.isEmpty()) {
        state.SkipWithError("qarvel-cli or the project file is missing");
        return;
    }
    const QString plot = QString::fromLatin1(kPlots[state.range(0)]);
    for (auto _ : state) {
        QProcess run;
        run.setStandardOutputFile(QProcess::nullDevice());
        run.start(cli, {QStringLiteral("curves"), QStringLiteral("--plot"), plot, project});
        if (!run.waitForFinished(600000) || run.exitCode() != 0) {
            state.SkipWithError("qarvel-cli curves failed");
            return;
        }
    }
    state.SetLabel(plot.toStdString());
}
BENCHMARK(BM_CliCurves_500Models_Under2s)
    ->ArgNames({"plot", "models"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {100, 500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
