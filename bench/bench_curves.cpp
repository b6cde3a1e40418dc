#include "engine/boxmodel.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/metrics.h"

#include <benchmark/benchmark.h>

namespace {

BoxModel curvesDriver(int encType)
{
    BoxModel m;
    m.name = QStringLiteral("bench");
    m.fs = 28;
    m.Vas_L = 90;
    m.Qts = 0.442;
    m.Qes = 0.49;
    m.Qms = 4.5;
    m.Re = 5.6;
    m.mms_g = 60;
    m.BL = 11;
    m.Sd_cm2 = 340;
    m.xmax_mm = 8;
    m.xlim_mm = 14;
    m.pe_W = 300;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    if (encType == BoxModel::Bandpass4)
        m.volumeL = 40;
    if (encType == BoxModel::Bandpass6) {
        m.fb = 40;
        m.fbFront = 70;
    }
    return m;
}

// Ten models of every type, some with a subsonic filter, several drivers or a flared port, as
// the plots receive them: results computed, effective.
QList<BoxModel> mixedModels()
{
    const int types[] = {BoxModel::Vented,    BoxModel::Sealed,         BoxModel::Bandpass4,
                         BoxModel::Bandpass6, BoxModel::InfiniteBaffle, BoxModel::Vented,
                         BoxModel::Sealed,    BoxModel::Bandpass4,      BoxModel::Bandpass6,
                         BoxModel::Vented};
    QList<BoxModel> models;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = curvesDriver(types[i]);
        if (i % 3 == 1) {
            m.hpfOrder = i % 2 ? BoxModel::Hpf24dB : BoxModel::Hpf12dB;
            m.hpfFreq = 22;
        }
        if (i >= 5) {
            m.numDrivers = 2;
            m.wiringMode = BoxModel::Parallel;
            m.portFlare = BoxModel::OneEndFlared;
        }
        storeResults(m, computeResults(m));
        models.append(effectiveModel(m));
    }
    return models;
}

// Every curve, range, legend and marker the six plots need for ten models: what the plots
// recompute after a change of models, power or speed of sound.
void BM_PlotCurves_10Models_Under400ms(benchmark::State &state)
{
    curves::PlotInput in;
    in.models = mixedModels();
    in.currentIndex = 3;
    in.power = 100;
    in.perDriverMode = true;
    const cabingain::CabinEnv cabin{30, 3, 6};
    for (auto _ : state) {
        benchmark::DoNotOptimize(curves::splData(in, cabin));
        benchmark::DoNotOptimize(curves::groupDelayData(in));
        benchmark::DoNotOptimize(curves::voltageData(in));
        benchmark::DoNotOptimize(curves::excursionData(in));
        benchmark::DoNotOptimize(curves::portVelocityData(in));
        benchmark::DoNotOptimize(curves::maxSplData(in));
    }
}
BENCHMARK(BM_PlotCurves_10Models_Under400ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The max SPL curves alone: about 44 large-signal solves per frequency and port.
void BM_MaxSplCurves_10Models(benchmark::State &state)
{
    curves::PlotInput in;
    in.models = mixedModels();
    for (auto _ : state)
        benchmark::DoNotOptimize(curves::maxSplData(in));
}
BENCHMARK(BM_MaxSplCurves_10Models)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Cursor read-outs of all six plots at one frequency: what a mouse move costs.
void BM_PlotCursors_10Models(benchmark::State &state)
{
    curves::PlotInput in;
    in.models = mixedModels();
    in.power = 100;
    const cabingain::CabinEnv cabin{30, 3, 6};
    double f = 10;
    for (auto _ : state) {
        f = f > 900 ? 10 : f * 1.01;
        benchmark::DoNotOptimize(curves::splCursor(in, cabin, f));
        benchmark::DoNotOptimize(curves::groupDelayCursor(in, f));
        benchmark::DoNotOptimize(curves::voltageCursor(in, f));
        benchmark::DoNotOptimize(curves::excursionCursor(in, f));
        benchmark::DoNotOptimize(curves::portVelocityCursor(in, f));
        benchmark::DoNotOptimize(curves::maxSplCursor(in, f));
    }
}
BENCHMARK(BM_PlotCursors_10Models)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
