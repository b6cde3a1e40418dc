#include "bench_samples.h"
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

// Every curve, range, legend and marker the six plots need for ten models: what the plots
// recompute after a change of models, power or speed of sound.
void BM_PlotCurves_10Models_Under400ms(benchmark::State &state)
{
    curves::PlotInput in;
    in.models = benchsamples::mixedModels();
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

// The same with every model's cone and ports carrying the piston's radiation impedance in a
// quarter space: two Bessel/Struve evaluations more per circuit point.
void BM_PlotCurves_10Models_RadiationLoad_Under400ms(benchmark::State &state)
{
    curves::PlotInput in;
    in.models = benchsamples::mixedModels();
    for (BoxModel &m : in.models) {
        m.radiationSpace = BoxModel::QuarterSpace;
        m.radiationLoad = true;
    }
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
BENCHMARK(BM_PlotCurves_10Models_RadiationLoad_Under400ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The max SPL curves alone: about 44 large-signal solves per frequency and port.
void BM_MaxSplCurves_10Models(benchmark::State &state)
{
    curves::PlotInput in;
    in.models = benchsamples::mixedModels();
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
    in.models = benchsamples::mixedModels();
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
