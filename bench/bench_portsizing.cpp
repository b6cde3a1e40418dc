#include "engine/boxmodel.h"
#include "engine/ported.h"
#include "engine/portsizing.h"
#include "support/woofers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The tests' 12-inch woofer in 60 L tuned to 30 Hz behind a 24 Hz high-pass, Xmax 9 mm.
BoxModel benchVented()
{
    BoxModel m = testdrivers::woofer12(BoxModel::Vented);
    m.xlim_mm = 0;
    m.pe_W = 0;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 24;
    return m;
}

// The one-click sizing runs on the GUI thread: it should stay well under half a second.
void BM_SizePortForXmax_Under500ms(benchmark::State &state)
{
    const BoxModel m = benchVented();
    for (auto _ : state)
        benchmark::DoNotOptimize(portsizing::sizeForExcursion(m, {BoxModel::Round, 0, false}));
}
BENCHMARK(BM_SizePortForXmax_Under500ms)->Unit(benchmark::kMillisecond);

// The vented solve with a voice-coil inductance, beside the resistive one of the solver set.
void BM_PortedSolve_100W_WithLe(benchmark::State &state)
{
    BoxModel m = benchVented();
    m.Le_mH = 1.2;
    int i = 0;
    for (auto _ : state) {
        const double f = 10.0 * std::pow(100.0, (i++ % 501) / 500.0);
        benchmark::DoNotOptimize(pp::portedSolve(m, f, 100.0));
    }
}
BENCHMARK(BM_PortedSolve_100W_WithLe);

} // namespace
