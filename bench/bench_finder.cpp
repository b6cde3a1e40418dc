#include "bench_drivers.h"

#include "engine/boxmodel.h"
#include "engine/finderranking.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

// Target: the finder ranks a collection of 10,000 drivers for one enclosure type and goal in
// under 2 s of wall time, spread over every core of the global thread pool.
void BM_FinderRank_10000Drivers_Under2s(benchmark::State &state)
{
    pp::g_C = 344.0;
    const QList<DriverRecord> drivers = benchsamples::drivers(int(state.range(1)));
    finder::Constraints c;
    c.types = unsigned(state.range(0));
    c.maxVolumeL = 50;
    c.powerW = 100;
    c.goal = finder::Goal::LowestF3;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder::rankDrivers(drivers, c));
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_FinderRank_10000Drivers_Under2s)
    ->ArgNames({"type", "drivers"})
    ->Args({finder::SealedBit, 10000})
    ->Args({finder::VentedBit, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
