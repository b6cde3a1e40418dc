#include "measure/impedanceanalysis.h"
#include "measure/sweep.h"
#include "support/jigsimulation.h"

#include <benchmark/benchmark.h>

namespace {

// The analysis of a 10 s two-channel recording at 96 kHz (a 9.2 s log sweep with its silences,
// a woofer behind 10 Ω, 24-bit noise floor), with the latency found from the stimulus, as the
// live measurement runs it (target: median under 0.5 s).
void BM_ZMeasure_Analyse_10s_96k(benchmark::State &state)
{
    const int rate = 96000;
    sweep::Settings s;
    s.seconds = 9.2;
    const std::vector<float> stimulus = sweep::logSweep(s, rate);
    jigsim::Jig jig;
    jig.latency = 2400.5;
    jig.noiseRms = 1e-6;
    lumped::Driver d;
    d.Le = 0.5e-3;
    const StereoRecording rec = jigsim::record(jig, d, stimulus, stimulus.size(), rate);
    for (auto _ : state) {
        const zmeasure::Measurement m = zmeasure::analyse(rec, {}, nullptr, {}, stimulus);
        if (!m.ok)
            state.SkipWithError(qPrintable(m.error));
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ZMeasure_Analyse_10s_96k)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
