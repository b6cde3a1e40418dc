/*
 * Times the vented and 4th-order bandpass solvers in three forms: the reference kernel, a circuit
 * prepared once, and the one-call function that is given the model each time. Helpers turn a
 * BoxModel into the SI constants the kernel takes. A reference run first compares its results with
 * the engine's over the whole grid and reports an error instead of a time if they differ. Each
 * solver loop draws its frequencies from a Sweep of its own, so the forms see the same sequence
 * from the same start. The last benchmarks time the bandpass metrics and the maximum-power search.
 */
#include "solver_reference.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/largesignal.h"
#include "engine/ported.h"
#include "support/woofers.h"

#include <benchmark/benchmark.h>

#include <QList>

#include <cmath>

// The circuit solvers as the plots use them: one model, one solve per frequency of the plots'
// 501-point grid (so that the iteration count varies as it does on a real curve), the grid
// formed beforehand as the curves form it once. Each solver runs beside the straightforward
// reference kernel of the same circuit in the same run; compare their medians.
namespace {

BoxModel benchDriver()
{
    BoxModel m = testdrivers::driver12();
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

const QList<double> &grid()
{
    // Built on the first call and kept. The solver runs touch it first inside their timed loop
    // unless an earlier check has already formed it.
    static const QList<double> g = curves::frequencyGrid(curves::kGridPoints);
    return g;
}

// Steps through the grid, one frequency per benchmark iteration.
class Sweep
{
public:
    double next()
    {
        const double f = grid()[i];
        // Wraps after the last point: with 501 points, index 500 is followed by 0, so a run of any
        // length stays inside the grid.
        i = i + 1 == grid().size() ? 0 : i + 1;
        return f;
    }

private:
    int i = 0;
};

// Acoustic compliance V / (rho c²) of a chamber, with litres turned into m³ (60 L is 0.06). It
// reads pp::g_C at each call, so a reference constant holds only while that value stays as it was.
double cabOf(double litres)
{
    return litres * 1e-3 / (pp::kRho0 * pp::g_C * pp::g_C);
}

// The suspension's compliance and loss are derived from fs, the moving mass and Qms: Cms = 1 /
// (ws² M) and Rms = ws M / Qms. The values go in unscaled, so the model must describe a single
// driver. The braces fill the fields by position, in the order sd, bl, re, mass, cm, rm.
reference::Driver referenceDriver(const BoxModel &m)
{
    const double ws = 2.0 * std::numbers::pi * m.fs;
    const double mass = m.mms_g * 1e-3;
    return {m.Sd_cm2 * 1e-4, m.BL, m.Re, mass, 1.0 / (ws * ws * mass), ws * mass / m.Qms};
}

reference::Port referencePort(double litres, double fb, double ql, const pp::PortFields &p)
{
    const double wb = 2.0 * std::numbers::pi * fb;
    const double cab = cabOf(litres);
    // The port's mass comes from the tuning, not from its length: it resonates with the chamber at
    // fb, where wb² · map · cab = 1.
    const double map = 1.0 / (wb * wb * cab);
    const double area = pp::totalPortArea(p);
    // The floor on ql keeps the loss finite: a ql of 0 counts as 0.1, which gives a resistance of
    // 10 · wb · map.
    return {cab, map, wb * map / std::max(0.1, ql), pp::portLossK(p.flare) / area, area};
}

// The tolerance is relative to b, so a zero b demands an exact zero, as for the port velocity
// without drive. A NaN on either side compares false and counts as a mismatch.
bool agrees(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::abs(b);
}

// The reference must be the engine's circuit: check both on the grid before timing.
bool referenceMatchesVented(const BoxModel &m, double power)
{
    const reference::Driver d = referenceDriver(m);
    const reference::Port p = referencePort(m.volumeL, m.fb, m.QL, pp::rearPort(m));
    for (double f : grid()) {
        double v = 0;
        const reference::Flows r = reference::vented(d, p, f, pp::driveVoltage(m, power), v);
        const PortedResult e = pp::portedSolve(m, f, power);
        // Cone minus port flow is a complex difference, so a phase error in either one shows up
        // here even if its magnitude is right.
        if (!agrees(r.zin, e.zin) ||
            !agrees(std::abs(r.cone - r.port), std::abs(e.coneU - e.portU)) ||
            !agrees(v, e.portVelocity))
            return false;
    }
    return true;
}

// The rear chamber is sealed and enters as a bare compliance; only the front port's flow leaves
// the box, so that flow is compared without the cone's.
bool referenceMatchesBandpass4(const BoxModel &m, double power)
{
    const reference::Driver d = referenceDriver(m);
    const reference::Port p =
        referencePort(m.volumeFront_L, m.fbFront, m.QLFront, pp::frontChamberPort(m));
    for (double f : grid()) {
        double v = 0;
        const reference::Flows r =
            reference::bandpass4(d, cabOf(m.volumeL), p, f, pp::driveVoltage(m, power), v);
        const BandpassResult e = pp::bandpassSolve(m, f, power);
        if (!agrees(r.zin, e.zin) || !agrees(std::abs(r.port), std::abs(e.frontPortU)) ||
            !agrees(v, e.frontPortVelocity))
            return false;
    }
    return true;
}

void portedReference(benchmark::State &state, double power)
{
    const BoxModel m = benchVented();
    if (!referenceMatchesVented(m, power)) {
        state.SkipWithError("the reference kernel does not solve the engine's circuit");
        return;
    }
    // Everything that depends on the model alone is formed before the loop, so the timing covers
    // just the solve at each frequency.
    const reference::Driver d = referenceDriver(m);
    const reference::Port p = referencePort(m.volumeL, m.fb, m.QL, pp::rearPort(m));
    const double volts = pp::driveVoltage(m, power);
    Sweep sweep;
    for (auto _ : state) {
        double v = 0;
        benchmark::DoNotOptimize(reference::vented(d, p, sweep.next(), volts, v));
        // The velocity comes back through a reference parameter, so it needs its own guard against
        // being optimised away.
        benchmark::DoNotOptimize(v);
    }
}

void portedCircuit(benchmark::State &state, double power)
{
    // Prepared once outside the loop, which is the difference from portedSolve() below.
    const pp::PortedCircuit c(benchVented());
    Sweep sweep;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.solve(sweep.next(), power));
}

void portedSolve(benchmark::State &state, double power)
{
    const BoxModel m = benchVented();
    Sweep sweep;
    for (auto _ : state)
        benchmark::DoNotOptimize(pp::portedSolve(m, sweep.next(), power));
}

// At zero volts the kernel skips its velocity iteration and evaluates the circuit once; the 100 W
// runs include the iteration.
void BM_PortedReference_SmallSignal(benchmark::State &state)
{
    portedReference(state, 0.0);
}
BENCHMARK(BM_PortedReference_SmallSignal);

// The prepared circuit, as the curves and power searches call it: at most 1.3x the reference.
void BM_PortedCircuit_SmallSignal_Within1_3xReference(benchmark::State &state)
{
    portedCircuit(state, 0.0);
}
BENCHMARK(BM_PortedCircuit_SmallSignal_Within1_3xReference);

// The one-call function, which prepares the circuit every time.
void BM_PortedSolve_SmallSignal(benchmark::State &state)
{
    portedSolve(state, 0.0);
}
BENCHMARK(BM_PortedSolve_SmallSignal);

void BM_PortedReference_100W(benchmark::State &state)
{
    portedReference(state, 100.0);
}
BENCHMARK(BM_PortedReference_100W);

void BM_PortedCircuit_100W_Within1_3xReference(benchmark::State &state)
{
    portedCircuit(state, 100.0);
}
BENCHMARK(BM_PortedCircuit_100W_Within1_3xReference);

void BM_PortedSolve_100W(benchmark::State &state)
{
    portedSolve(state, 100.0);
}
BENCHMARK(BM_PortedSolve_100W);

void BM_BandpassReference_100W(benchmark::State &state)
{
    const BoxModel m = benchBandpass4();
    if (!referenceMatchesBandpass4(m, 100.0)) {
        state.SkipWithError("the reference kernel does not solve the engine's circuit");
        return;
    }
    const reference::Driver d = referenceDriver(m);
    const reference::Port p =
        referencePort(m.volumeFront_L, m.fbFront, m.QLFront, pp::frontChamberPort(m));
    const double rearCab = cabOf(m.volumeL);
    const double volts = pp::driveVoltage(m, 100.0);
    Sweep sweep;
    for (auto _ : state) {
        double v = 0;
        benchmark::DoNotOptimize(reference::bandpass4(d, rearCab, p, sweep.next(), volts, v));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_BandpassReference_100W);

void BM_BandpassCircuit_100W_Within1_3xReference(benchmark::State &state)
{
    const pp::BandpassCircuit c(benchBandpass4());
    Sweep sweep;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.solve(sweep.next(), 100.0));
}
BENCHMARK(BM_BandpassCircuit_100W_Within1_3xReference);

void BM_BandpassSolve_100W(benchmark::State &state)
{
    const BoxModel m = benchBandpass4();
    Sweep sweep;
    for (auto _ : state)
        benchmark::DoNotOptimize(pp::bandpassSolve(m, sweep.next(), 100.0));
}
BENCHMARK(BM_BandpassSolve_100W);

void BM_BandpassMetrics_Under500us(benchmark::State &state)
{
    const BoxModel m = benchBandpass4();
    for (auto _ : state)
        benchmark::DoNotOptimize(bandpassMetrics(m));
}
BENCHMARK(BM_BandpassMetrics_Under500us)->Unit(benchmark::kMicrosecond);

// The maximum-SPL plot's power search at one frequency: about 44 large-signal solves per port.
void BM_MaxPowerAt_Vented(benchmark::State &state)
{
    BoxModel m = benchVented();
    // Replaces the port width for this search, which runs at 30 Hz, the box's own tuning; the
    // bandpass run likewise uses its front tuning of 60 Hz.
    m.portWidth_mm = 50;
    for (auto _ : state)
        benchmark::DoNotOptimize(maxPowerAt(m, 30.0));
}
BENCHMARK(BM_MaxPowerAt_Vented)->Unit(benchmark::kMicrosecond);

void BM_MaxPowerAt_Bandpass4(benchmark::State &state)
{
    BoxModel m = benchBandpass4();
    m.portWidth_mm = 50;
    for (auto _ : state)
        benchmark::DoNotOptimize(maxPowerAt(m, 60.0));
}
BENCHMARK(BM_MaxPowerAt_Bandpass4)->Unit(benchmark::kMicrosecond);

} // namespace
