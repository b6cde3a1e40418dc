#include "engine/cabingain.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A REW-style text export from fromHz to toHz at 1/48 octave (or a fixed linear step), with a
// frequency, level and phase column per line.
QString makeExport(double fromHz, double toHz, double linearStep, double plateau)
{
    QString text = QStringLiteral("* Measurement data measured by REW\n* Freq(Hz) SPL(dB) "
                                  "Phase(degrees)\n");
    for (double f = fromHz; f <= toHz;
         f = linearStep > 0 ? f + linearStep : f * std::pow(2.0, 1.0 / 48.0)) {
        const double x = f / 42.0;
        const double cabin =
            f < 100 ? plateau - 10 * std::log10((1 - x * x) * (1 - x * x) + x * x / 3.2) : 0.0;
        const double level = 85.0 + cabin + 3.0 * std::sin(std::log(f));
        text += QStringLiteral("%1 %2 %3\n")
                    .arg(f, 0, 'f', 6)
                    .arg(level, 0, 'f', 3)
                    .arg(std::fmod(f, 360.0) - 180.0, 0, 'f', 4);
    }
    return text;
}

// The whole fit from a nearfield and a listening-position export (target: under 100 ms).
void BM_FitFromSweepPair_Under100ms(benchmark::State &state)
{
    const QString nearfield = makeExport(2.0, 20000.0, 0.0, 0.0);
    const QString listening = makeExport(2.0, 20000.0, 0.0, 11.0);
    for (auto _ : state) {
        const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitFromSweepPair_Under100ms)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same with full-resolution linear exports (0.366 Hz steps up to 24 kHz, 65 k lines each).
void BM_FitFromSweepPair_LinearExports_Under100ms(benchmark::State &state)
{
    const QString nearfield = makeExport(0.366, 24000.0, 0.366, 0.0);
    const QString listening = makeExport(0.366, 24000.0, 0.366, 11.0);
    for (auto _ : state) {
        const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitFromSweepPair_LinearExports_Under100ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

} // namespace
