#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/largesignal.h"
#include "engine/ported.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

BoxModel benchDriver()
{
    BoxModel m;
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
    return m;
}

BoxModel benchVented()
{
    BoxModel m = benchDriver();
    m.encType = BoxModel::Vented;
    m.volumeL = 60;
    m.fb = 30;
    return m;
}

BoxModel benchBandpass4()
{
    BoxModel m = benchDriver();
    m.encType = BoxModel::Bandpass4;
    m.volumeL = 40;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    return m;
}

// One solve per call, sweeping the frequency over the plots' 10 Hz - 1 kHz range so that
// the iteration count varies as it does on a real curve.
void sweepPorted(benchmark::State &state, double power)
{
    const BoxModel m = benchVented();
    int i = 0;
    for (auto _ : state) {
        const double f = 10.0 * std::pow(100.0, (i++ % 501) / 500.0);
        benchmark::DoNotOptimize(pp::portedSolve(m, f, power));
    }
}

void BM_PortedSolve_SmallSignal_Under150ns(benchmark::State &state)
{
    sweepPorted(state, 0.0);
}
BENCHMARK(BM_PortedSolve_SmallSignal_Under150ns);

void BM_PortedSolve_100W_Under3us(benchmark::State &state)
{
    sweepPorted(state, 100.0);
}
BENCHMARK(BM_PortedSolve_100W_Under3us);

void BM_BandpassSolve_100W(benchmark::State &state)
{
    const BoxModel m = benchBandpass4();
    int i = 0;
    for (auto _ : state) {
        const double f = 10.0 * std::pow(100.0, (i++ % 501) / 500.0);
        benchmark::DoNotOptimize(pp::bandpassSolve(m, f, 100.0));
    }
}
BENCHMARK(BM_BandpassSolve_100W);

void BM_BandpassMetrics_Under500us(benchmark::State &state)
{
    const BoxModel m = benchBandpass4();
    for (auto _ : state)
        benchmark::DoNotOptimize(bandpassMetrics(m));
}
BENCHMARK(BM_BandpassMetrics_Under500us)->Unit(benchmark::kMicrosecond);

void BM_MaxPowerAt_Vented(benchmark::State &state)
{
    BoxModel m = benchVented();
    m.portWidth_mm = 50;
    for (auto _ : state)
        benchmark::DoNotOptimize(maxPowerAt(m, 30.0));
}
BENCHMARK(BM_MaxPowerAt_Vented)->Unit(benchmark::kMicrosecond);

} // namespace
