#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/linecircuit.h"
#include "support/woofers.h"

#include <benchmark/benchmark.h>

#include <QList>

// A tapped horn of ten segments, as heavy a line as a user builds: every plot of it solves the
// line circuit once per point of the plots' grid. Six plots (SPL, group delay from the SPL's
// phase, impedance, excursion, mouth velocity, maximum SPL from the excursion and velocity,
// which scale with the root of the power) are six sweeps of the grid, the circuit formed once
// per model as a repaint forms it.
namespace {

BoxModel tappedHorn10()
{
    BoxModel m = testdrivers::driver12();
    m.xmax_mm = 9;
    m.encType = BoxModel::TappedHorn;
    const int profiles[] = {LineSegment::Cylindrical, LineSegment::Conical,
                            LineSegment::Exponential, LineSegment::Hyperbolic};
    double area = 300;
    for (int i = 0; i < 10; ++i) {
        LineSegment s;
        s.profile = profiles[i % 4];
        s.area1_cm2 = area;
        area *= 1.35;
        s.area2_cm2 = area;
        s.length_cm = 35;
        s.flareT = 0.6;
        s.stuffing_kgm3 = i < 2 ? 4 : 0;
        m.line.segments.append(s);
    }
    m.line.driverTap_cm = 25;
    m.line.driverTap2_cm = 160;
    return effectiveModel(m);
}

void BM_TappedHorn10_SixPlots(benchmark::State &state)
{
    const BoxModel m = tappedHorn10();
    const QList<double> grid = curves::frequencyGrid(curves::kGridPoints);
    for (auto _ : state) {
        const LineCircuit lc(m);
        double sum = 0;
        for (int plot = 0; plot < 6; ++plot)
            for (double f : grid)
                sum += lc.solve(f, 1.0).coneExcursion_mm;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["solves"] = 6.0 * grid.size();
}
BENCHMARK(BM_TappedHorn10_SixPlots)->Unit(benchmark::kMillisecond);

// The line's figures: its first resonance is a scan of the line's impedance.
void BM_TappedHorn10_Figures(benchmark::State &state)
{
    const BoxModel m = tappedHorn10();
    for (auto _ : state)
        benchmark::DoNotOptimize(lineFigures(m));
}
BENCHMARK(BM_TappedHorn10_Figures)->Unit(benchmark::kMillisecond);

} // namespace
