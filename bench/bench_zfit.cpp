#include "driver/impedance_samples.h"
#include "driver/impedancecurve.h"
#include "driver/impedancefit.h"
#include "driver/jointfit.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// A woofer's impedance (Re 6 Ω, fs ≈ 38 Hz, lossy coil 0.025·(jω)^0.68) from 10 Hz to 20 kHz
// in `points` log-spaced steps, with a deterministic 1 % ripple as "f |Z| phase" lines.
QByteArray sweep(int points)
{
    constexpr double pi = std::numbers::pi;
    QByteArray text = "* Freq(Hz) Z(ohm) Phase(deg)\n";
    for (int i = 0; i < points; ++i) {
        const double f = 10.0 * std::pow(2000.0, double(i) / (points - 1));
        const std::complex<double> jw(0, 2 * pi * f);
        const std::complex<double> mech = 1.2 + jw * 0.022 + 1.0 / (jw * 0.8e-3);
        const std::complex<double> z = 6.0 + 0.025 * std::pow(jw, 0.68) + 56.25 / mech;
        const double wobble = 1.0 + 0.01 * std::sin(7.3 * i);
        text += QByteArray::number(f, 'g', 8) + ' ' + QByteArray::number(std::abs(z) * wobble) +
                ' ' + QByteArray::number(std::arg(z) * 180 / pi) + '\n';
    }
    return text;
}

// Both inductance models fitted to a 1,000-point curve (target: median under 50 ms).
void BM_ImpedanceFit_1000Points_Under50ms(benchmark::State &state)
{
    const ImpedanceCurve curve = impedancecurve::parse(sweep(1000)).curve;
    for (auto _ : state) {
        const impedancefit::Result fit = impedancefit::fit(curve);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_ImpedanceFit_1000Points_Under50ms)->Unit(benchmark::kMillisecond)->Repetitions(5);

// One driver fitted from three curves of 1,000 points each (10 Hz–20 kHz): free air, 15 g on
// the cone and a 10 L test box, with 1 % noise and 0.5 dB of ripple, choosing among the four
// coil forms with and without creep (target: median under 200 ms).
void BM_JointFit_3Curves1000Points_ModelSelection_Under200ms(benchmark::State &state)
{
    const samples::Driver d = samples::lr2Coil();
    auto sweep = [](const samples::Driver &driver, unsigned seed) {
        samples::SweepOptions o;
        o.perOctave = 91; // 999 points over the 11 octaves
        o.noise = 0.01;
        o.rippleDb = 0.5;
        o.seed = seed;
        return impedancecurve::parse(samples::sweep(driver, o)).curve;
    };
    const QList<jointfit::CurveInput> curves{
        {sweep(d, 1), jointfit::Role::FreeAir, 0, 0, {}},
        {sweep(d.withMass(0.015), 2), jointfit::Role::AddedMass, 15, 0, {}},
        {sweep(d.inBox(0.010), 3), jointfit::Role::TestBox, 0, 10, {}},
    };
    jointfit::Options options;
    options.Sd = d.Sd;
    for (auto _ : state) {
        const jointfit::Result r = jointfit::fit(curves, options);
        if (!r.ok || r.candidates.size() != 8)
            state.SkipWithError("the joint fit failed");
        benchmark::DoNotOptimize(r);
    }
    state.counters["points"] = double(curves[0].curve.size());
}
BENCHMARK(BM_JointFit_3Curves1000Points_ModelSelection_Under200ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reading the largest export accepted, 100,000 lines.
void BM_ImpedanceRead_100000Lines(benchmark::State &state)
{
    const QByteArray text = sweep(100000);
    for (auto _ : state) {
        const ImpedanceReadResult r = impedancecurve::parse(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ImpedanceRead_100000Lines)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
