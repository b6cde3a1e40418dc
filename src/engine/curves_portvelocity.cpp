/*
 * Turns models into the curves, limit lines, legend and cursor rows of the air velocity plot.
 * portCurves decides which curves a model has, and the plot and the cursor both fill them through
 * velocitiesAt, so they agree at the same frequency. Plot data is built in two steps:
 * portVelocityModelCurves solves one model over the grid, then portVelocityDataFromModels joins
 * the results, picks the range and adds the current model's limits. Values travel by position:
 * slot c of a velocity array belongs to curve c of the list from portCurves.
 */
#include "engine/curves_portvelocity.h"

#include "engine/bandpass.h"
#include "engine/largesignal.h"
#include "engine/modelcircuits.h"
#include "engine/ported.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace curves {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Velocities of all of a model's curves at f, solving the circuit once for both bandpass ports.
void velocitiesAt(const BoxModel &m, const ModelCircuits &circuit, double watts, double f,
                  const QList<PVCurve> &curves, double *out)
{
    // The circuit is solved at the power left after the high-pass filter, not by scaling the
    // velocity afterwards, because port compression makes velocity nonlinear in power.
    const double p = watts * hpfPowerScale(m, f);
    if (circuit.line) {
        out[0] = circuit.line->valid() ? limitedMouthVelocity(m, circuit.line->solve(f, p)) : kNaN;
        return;
    }
    // Line and vented models have a single curve, so only out[0] is written. What remains is taken
    // as bandpass without a test, so callers must first skip models that have no port curve.
    if (circuit.ported) {
        out[0] = circuit.ported->solve(f, p).portVelocity;
        return;
    }
    const BandpassResult r = circuit.bandpass->solve(f, p);
    // The port tag picks the result, not the position: a bandpass whose only curve is the rear
    // port has it in slot 0.
    for (int c = 0; c < curves.size(); ++c)
        out[c] = curves[c].port == PVCurve::Front ? r.frontPortVelocity : r.rearPortVelocity;
}

struct ModelCurves
{
    int modelIndex = -1;
    double watts = 0;
    QList<PVCurve> curves;
};

// Models without a port curve are dropped, so positions here differ from those in in.models;
// modelIndex leads back to the model.
QList<ModelCurves> collect(const PlotInput &in)
{
    QList<ModelCurves> out;
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        QList<PVCurve> c = portCurves(m, i);
        if (!c.isEmpty())
            out.append({i, modelPower(m, in.power, in.perDriverMode), std::move(c)});
    }
    return out;
}

plotaxis::Range autoRange(const QList<QList<PVCurve>> &perModel)
{
    // Starting at 1 m/s gives a usable range when there are no curves or only NaN values. The 15 %
    // headroom turns a peak of 20 m/s into 23 before rounding.
    double largest = 1.0;
    for (const QList<PVCurve> &curves : perModel) {
        for (const PVCurve &c : curves) {
            for (double v : c.y) {
                if (std::isfinite(v))
                    largest = std::max(largest, v);
            }
        }
    }
    return plotaxis::roundedRangeFromUnit(1.15 * largest);
}

} // namespace

QList<PVCurve> portCurves(const BoxModel &m, int modelIndex)
{
    // At most two curves come back, front before rear; the two-element velocity arrays of the
    // callers depend on that.
    QList<PVCurve> out;
    if (m.encType == BoxModel::Vented) {
        if (pp::hasVentedPortVelocityData(m))
            out.append({modelIndex, PVCurve::Vented, QString(), Pen::Solid, {}});
    } else if (isLine(m)) {
        // The air in a line's or horn's mouth moves where a box's port would.
        if (hasTypeData(m) && hasSensitivityData(m))
            out.append({modelIndex,
                        PVCurve::Mouth,
                        m.encType == BoxModel::MassLoadedLine ? QStringLiteral(" (mouth port)")
                                                              : QStringLiteral(" (mouth)"),
                        Pen::Solid,
                        {}});
    } else if (isBandpass(m)) {
        if (pp::hasBandpassPortVelocityData(m, true))
            out.append({modelIndex, PVCurve::Front, QStringLiteral(" (front)"), Pen::Solid, {}});
        if (pp::hasBandpassPortVelocityData(m, false))
            out.append({modelIndex, PVCurve::Rear, QStringLiteral(" (rear)"), Pen::Dash, {}});
    }
    return out;
}

double portLimit(const BoxModel &m, int port)
{
    if (port == PVCurve::Mouth)
        return mouthVelocityLimit(m);
    // Every kind other than Mouth and Front, so Vented as well as Rear, takes its flare from the
    // rear port.
    return portVelocityLimit(port == PVCurve::Front ? pp::frontChamberPort(m).flare
                                                    : pp::rearPort(m).flare);
}

QList<PVCurve> portVelocityModelCurves(const BoxModel &m, double watts)
{
    QList<PVCurve> curves = portCurves(m, -1);
    for (PVCurve &c : curves)
        c.y.resize(kGridPoints);
    // Leaving here keeps velocitiesAt from running on a model without a port circuit.
    if (curves.isEmpty())
        return curves;
    const ModelCircuits circuit(m);
    double v[2] = {0, 0};
    for (int k = 0; k < kGridPoints; ++k) {
        velocitiesAt(m, circuit, watts, gridFrequency(k, kGridPoints), curves, v);
        // Infinities become NaN too, so a reader of the curve has one marker for a missing point.
        for (int c = 0; c < curves.size(); ++c)
            curves[c].y[k] = std::isfinite(v[c]) ? v[c] : kNaN;
    }
    return curves;
}

PortVelocityData portVelocityDataFromModels(const PlotInput &in,
                                            const QList<QList<PVCurve>> &perModel)
{
    PortVelocityData d;
    d.freqs = frequencyGrid(kGridPoints);
    // The shorter list sets the count, so a surplus model or curve set is ignored throughout.
    const qsizetype n = std::min(in.models.size(), perModel.size());
    d.empty = std::all_of(perModel.begin(), perModel.begin() + n,
                          [](const QList<PVCurve> &c) { return c.isEmpty(); });

    // The range must be settled before the loop below, which drops limit lines outside it.
    const auto user = usableUserRange(in);
    d.yRange =
        user ? plotaxis::roundedUserRange(user->min, user->max) : autoRange(perModel.mid(0, n));
    d.yRange.ticks = plotaxis::ticks(d.yRange.min, d.yRange.min, d.yRange.max, d.yRange.step, 1e-9,
                                     plotaxis::Labels::OneDecimalBelowUnitStep);

    for (int i = 0; i < n; ++i) {
        const BoxModel &m = in.models[i];
        const bool cur = isCurrent(in, i);
        // Each curve is copied so that perModel stays untouched while the real model index
        // replaces the -1 it was computed with. The legend row reads the suffix before the curve
        // is moved away.
        for (PVCurve c : perModel[i]) {
            c.modelIndex = i;
            (c.port == PVCurve::Mouth ? d.mouths : d.ports) = true;
            d.legend.append({i, m.name + c.suffix, c.penStyle, cur, false});
            d.curves.append(std::move(c));
        }
        if (cur)
            d.levels = portLimitLines(m, i, d.yRange);
    }
    d.radiatorNote = radiatorNote(in.models.mid(0, n));
    return d;
}

QString portVelocityTitle(const PortVelocityData &d)
{
    if (d.mouths && d.ports)
        return QStringLiteral("Port / Mouth Air Velocity  (m/s peak)");
    return d.mouths ? QStringLiteral("Mouth Air Velocity  (m/s peak)")
                    : QStringLiteral("Port Air Velocity  (m/s peak)");
}

QString radiatorNote(const QList<BoxModel> &models)
{
    QStringList names;
    for (const BoxModel &m : models) {
        if (m.encType == BoxModel::PassiveRadiator)
            names.append(m.name.isEmpty() ? QStringLiteral("a model") : m.name);
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral("No port in %1: a passive radiator moves instead of port air; its "
                          "excursion is on the excursion plot.")
        .arg(names.join(QStringLiteral(", ")));
}

PortVelocityData portVelocityData(const PlotInput &in)
{
    QList<QList<PVCurve>> perModel;
    perModel.reserve(in.models.size());
    for (const BoxModel &m : in.models)
        perModel.append(portVelocityModelCurves(m, modelPower(m, in.power, in.perDriverMode)));
    return portVelocityDataFromModels(in, perModel);
}

QList<LevelLine> portLimitLines(const BoxModel &m, int index, const plotaxis::Range &range)
{
    // Each distinct limit of the model's ports once.
    QList<LevelLine> out;
    for (const PVCurve &c : portCurves(m, index)) {
        const double limit = portLimit(m, c.port);
        // Exact comparison is enough, since ports of equal flare get their limit from the same
        // calculation; a bandpass with two such ports shows one line.
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const LevelLine &l) { return l.value == limit; });
        // Both range ends count as inside. Only the label is rounded: a limit of 17.5 is drawn at
        // 17.5 and reads "18 m/s limit".
        if (!seen && limit >= range.min && limit <= range.max)
            out.append({LevelLine::PortLimit, index, limit,
                        QStringLiteral("%1 m/s limit").arg(std::llround(limit)), Pen::Dash});
    }
    return out;
}

QList<CursorRow> portVelocityCursor(const PlotInput &in, double f)
{
    QList<CursorRow> rows;
    // Written as a negation so that a NaN frequency is refused along with zero and negative ones.
    if (!(f > 0))
        return rows;
    for (const ModelCurves &mc : collect(in)) {
        const BoxModel &m = in.models[mc.modelIndex];
        if (mc.curves.isEmpty())
            continue;
        double v[2] = {0, 0};
        // The circuit is solved at the cursor's own frequency instead of interpolating between
        // grid points.
        velocitiesAt(m, ModelCircuits(m), mc.watts, f, mc.curves, v);
        for (int c = 0; c < mc.curves.size(); ++c) {
            if (std::isfinite(v[c]))
                rows.append({mc.modelIndex, m.name + mc.curves[c].suffix,
                             QStringLiteral("%1 m/s").arg(v[c], 0, 'f', 2), v[c],
                             isCurrent(in, mc.modelIndex), false});
        }
    }
    return rows;
}

} // namespace curves
