#include "engine/curves_gd.h"

#include "engine/bandpass.h"
#include "engine/largesignal.h"
#include "engine/modelcircuits.h"
#include "engine/openbaffle.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/radiationload.h"
#include "engine/signalchainmodel.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>

namespace curves {

namespace {

using cd = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Radiated volume velocity per volt at small signal (a line's pressure at 1 W), with the model's
// circuit formed once for every frequency asked of it.
class OutputSolver
{
public:
    explicit OutputSolver(const BoxModel &m)
        : m(m)
        , circuits(m)
    {}

    cd operator()(double f) const
    {
        // A line's pressure carries the mouth's path as well as its flows; its circuit is
        // linear, so the drive (1 W) only scales it.
        if (circuits.line)
            return circuits.line->valid() ? circuits.line->solve(f, 1.0).pressure : cd(0.0);
        if (circuits.ported) {
            const PortedResult r = circuits.ported->solve(f, 0.0);
            return r.coneU - r.portU;
        }
        if (circuits.bandpass)
            return pp::bandpassOutputU(m, circuits.bandpass->solve(f, 0.0));
        const RadiatorResult r = pp::radiatorSolve(m, f);
        return r.coneU - r.radiatorU;
    }

private:
    // Held by reference: the model must outlive the solver.
    const BoxModel &m;
    ModelCircuits circuits;
};

// Central difference of the output's phase: tau = -d(phi)/d(omega).
double numericBoxDelayMs(const OutputSolver &outputU, double f)
{
    // The step is 0.2 % of f but at least 0.02 Hz: 0.2 Hz at 100 Hz, and the floor below 10 Hz.
    const double d = std::max(0.02, 0.002 * f);
    const cd up = outputU(f + d);
    const cd um = outputU(f - d);
    // An output this small has no usable phase; the delay is then 0, not NaN.
    if (std::abs(up) < 1e-100 || std::abs(um) < 1e-100)
        return 0.0;
    // The argument of up·conj(um) is the phase difference already wrapped to ±pi, so the two
    // phases need no unwrapping. The points lie 2d apart, which is 4·pi·d in rad/s: a phase
    // falling by 0.01 rad around 100 Hz (d = 0.2) gives about 3.98 ms.
    return -std::arg(up * std::conj(um)) / (4.0 * std::numbers::pi * d) * 1000.0;
}

// Group delay of a second-order high-pass with resonance fc and total Q qtc; with the piston's
// load on the cone, the central difference of the loaded response's phase.
double closedBoxDelayMs(const BoxModel &m, double f)
{
    if (radiationload::loadsClosedCone(m)) {
        const double d = std::max(0.02, 0.002 * f);
        const cd up = radiationload::closedResponse(m, f + d);
        const cd um = radiationload::closedResponse(m, f - d);
        if (std::abs(up) < 1e-100 || std::abs(um) < 1e-100)
            return kNaN;
        return -std::arg(up * std::conj(um)) / (4.0 * std::numbers::pi * d) * 1000.0;
    }
    const double v = f / m.fc;
    const double d = (1.0 - v * v) * (1.0 - v * v) + (v / m.qtc) * (v / m.qtc);
    if (!(d > 0))
        return kNaN;
    const double tau = 1000.0 / (2.0 * std::numbers::pi * m.fc) * (1.0 / m.qtc) * (v * v + 1.0) / d;
    return pp::hasCoilInductance(m) ? tau + pp::closedBoxCoilDelayMs(m, f) : tau;
}

// The types whose delay comes from a solved circuit rather than the closed-box form.
bool isCircuit(const BoxModel &m)
{
    return m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator ||
           isBandpass(m) || isLine(m);
}

} // namespace

bool groupDelayDrawable(const BoxModel &m)
{
    if (isCircuit(m))
        return hasTypeData(m);
    return m.fc > 0 && m.qtc > 0 && (m.encType != BoxModel::OpenBaffle || openbaffle::fits(m));
}

namespace {

// The model's delay at f: `circuit` is its output solver when the model is a circuit type; an
// open baffle's dipole (invalid for every other type) adds its own.
double delayMs(const BoxModel &m, const std::optional<OutputSolver> &circuit,
               const openbaffle::Dipole &dipole, double f)
{
    double box = circuit ? numericBoxDelayMs(*circuit, f) : closedBoxDelayMs(m, f);
    if (dipole.valid())
        box += openbaffle::delayMs(dipole, f, pp::g_C);
    if (m.hpfOrder >= 2 || signalchain::hasStages(m))
        return box + signalchain::delayMs(m, f);
    return box;
}

std::optional<OutputSolver> outputSolver(const BoxModel &m)
{
    return isCircuit(m) ? std::optional<OutputSolver>(std::in_place, m) : std::nullopt;
}

openbaffle::Dipole dipoleOf(const BoxModel &m)
{
    return m.encType == BoxModel::OpenBaffle ? openbaffle::forModel(m) : openbaffle::Dipole{};
}

} // namespace

double groupDelayMs(const BoxModel &m, double f)
{
    return delayMs(m, outputSolver(m), dipoleOf(m), f);
}

QList<double> groupDelayModelCurve(const BoxModel &m)
{
    QList<double> tau;
    if (!groupDelayDrawable(m))
        return tau;
    tau.resize(kGridPoints);
    const std::optional<OutputSolver> circuit = outputSolver(m);
    const openbaffle::Dipole dipole = dipoleOf(m);
    for (int k = 0; k < kGridPoints; ++k)
        tau[k] = delayMs(m, circuit, dipole, gridFrequency(k, kGridPoints));
    return tau;
}

GroupDelayData groupDelayDataFromModels(const PlotInput &in, const QList<QList<double>> &perModel)
{
    GroupDelayData d;
    d.freqs = frequencyGrid(kGridPoints);
    QList<int> drawable;
    for (int i = 0; i < in.models.size() && i < perModel.size(); ++i) {
        if (!perModel[i].isEmpty())
            drawable.append(i);
    }
    d.empty = drawable.isEmpty();

    if (const auto user = usableUserRange(in)) {
        d.yRange = plotaxis::roundedUserRange(user->min, user->max);
    } else {
        // The largest delay of the curves themselves, from a floor of 10 ms.
        double largest = 10.0;
        for (int i : drawable) {
            for (double tau : perModel[i]) {
                // The finite test keeps an infinite delay from blowing up the range.
                if (std::isfinite(tau) && tau > largest)
                    largest = tau;
            }
        }
        d.yRange = plotaxis::roundedRange(largest * 1.15);
    }
    d.yRange.ticks = plotaxis::ticks(0.0, d.yRange.min, d.yRange.max, d.yRange.step, 0.01,
                                     plotaxis::Labels::Integer);

    // Negative delays (phase wraps) and points above twice the maximum are skipped.
    const double cut = 2.0 * d.yRange.max;
    for (int i : drawable) {
        // The series gets its own copy of the curve, so the cut below leaves perModel unchanged.
        Series s{i, Role::Main, Pen::Solid, false, perModel[i]};
        for (double &tau : s.y) {
            // With a maximum of 20 ms, 30 ms stays in the data and 45 ms becomes NaN.
            if (!(tau >= 0 && tau <= cut))
                tau = kNaN;
        }
        d.series.append(std::move(s));
        d.legend.append({i, in.models[i].name, Pen::Solid, isCurrent(in, i), false});
    }
    return d;
}

GroupDelayData groupDelayData(const PlotInput &in)
{
    QList<QList<double>> perModel;
    perModel.reserve(in.models.size());
    for (const BoxModel &m : in.models)
        perModel.append(groupDelayModelCurve(m));
    return groupDelayDataFromModels(in, perModel);
}

QList<CursorRow> groupDelayCursor(const PlotInput &in, double f)
{
    QList<CursorRow> rows;
    if (!(f > 0))
        return rows;
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        if (!groupDelayDrawable(m))
            continue;
        const double tau = groupDelayMs(m, f);
        if (tau >= 0 && std::isfinite(tau))
            rows.append({i, m.name, QStringLiteral("%1 ms").arg(tau, 0, 'f', 2), tau,
                         isCurrent(in, i), false});
    }
    return rows;
}

} // namespace curves
