#include "engine/alignments.h"
#include "engine/boxmodel.h"

#include <benchmark/benchmark.h>

namespace {

// A 12-inch woofer with a complete parameter set, at the default speed of sound.
BoxModel benchWoofer(int encType)
{
    pp::g_C = 344.0;
    BoxModel m;
    m.fs = 30;
    m.Qms = 2.8;
    m.Qes = 0.4;
    m.Qts = 0.35;
    m.Vas_L = 50;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 9;
    m.Sd_cm2 = 220;
    m.encType = encType;
    return effectiveModel(m);
}

// Target: the whole 6th-order search (4 passes of two 28-point golden-section searches)
// well under a second on the GUI thread; budget 100 ms.
void BM_BP6FlatSearch_Under100ms(benchmark::State &state)
{
    const BoxModel eff = benchWoofer(BoxModel::Bandpass6);
    for (auto _ : state)
        benchmark::DoNotOptimize(alignBP6Flat(eff));
}
BENCHMARK(BM_BP6FlatSearch_Under100ms)->Unit(benchmark::kMillisecond);

void BM_BP4FlatSearch(benchmark::State &state)
{
    const BoxModel eff = benchWoofer(BoxModel::Bandpass4);
    for (auto _ : state)
        benchmark::DoNotOptimize(alignBP4Flat(eff));
}
BENCHMARK(BM_BP4FlatSearch)->Unit(benchmark::kMillisecond);

} // namespace
