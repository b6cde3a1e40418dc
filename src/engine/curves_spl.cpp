#include "engine/curves_spl.h"

#include "engine/bandpass.h"
#include "engine/curves_line.h"
#include "engine/drive.h"
#include "engine/largesignal.h"
#include "engine/linecircuit.h"
#include "engine/openbaffle.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/signalchainmodel.h"
#include "engine/splterms.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace curves {

using namespace splterms;

namespace {

using cd = std::complex<double>;
using Cabin = std::optional<cabingain::CabinEnv>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The curves of one model on an n-point grid; `sub` holds the two sub-curves when asked for.
struct ModelCurves
{
    // Empty when the model has no curve. The sub-curves are also empty when they were not asked
    // for or the type has none.
    QList<double> main;
    QList<double> sub[2];
};

// Vented and bandpass: the absolute half-space level of each volume velocity at the constant
// drive voltage of the applied power, solved at the power that passes the high-pass filter so
// that port compression shows at the velocity the port actually reaches.
struct CircuitPoint
{
    // Complex, because the total depends on the phase between the parts; it cannot be recovered
    // from the two sub-curve levels.
    cd main;
    cd sub[2];
};

template <typename Solve>
ModelCurves circuitCurves(const BoxModel &m, double watts, const Cabin &cabin, int n, bool subs,
                          Solve solve)
{
    ModelCurves c;
    const double volts = pp::driveVoltage(m, watts);
    if (!(volts > 0))
        return c;
    c.main.resize(n);
    if (subs) {
        c.sub[0].resize(n);
        c.sub[1].resize(n);
    }
    for (int i = 0; i < n; ++i) {
        const double f = gridFrequency(i, n);
        const CircuitPoint pt = solve(f);
        const double w = kTwoPi * f;
        const double extra = extraDb(m, cabin, f);
        c.main[i] = pp::spaceSplDb(m, w * std::abs(pt.main), volts) + extra;
        if (subs) {
            c.sub[0][i] = pp::spaceSplDb(m, w * std::abs(pt.sub[0]), volts) + extra;
            c.sub[1][i] = pp::spaceSplDb(m, w * std::abs(pt.sub[1]), volts) + extra;
        }
    }
    return c;
}

// Vented: total, cone and port.
ModelCurves ventedCurves(const BoxModel &m, double watts, const Cabin &cabin, int n, bool subs)
{
    const pp::PortedCircuit circuit(m);
    return circuitCurves(m, watts, cabin, n, subs, [&](double f) {
        const PortedResult r = circuit.solve(f, watts * hpfPowerScale(m, f));
        return CircuitPoint{r.coneU - r.portU, {r.coneU, r.portU}};
    });
}

// Passive radiator: total, cone and radiators. The radiator moves linearly, so the drive level
// only scales the curves.
ModelCurves radiatorCurves(const BoxModel &m, double watts, const Cabin &cabin, int n, bool subs)
{
    return circuitCurves(m, watts, cabin, n, subs, [&](double f) {
        // The solve takes no power; watts act through the drive voltage in circuitCurves alone.
        const RadiatorResult r = pp::radiatorSolve(m, f);
        return CircuitPoint{r.coneU - r.radiatorU, {r.coneU, r.radiatorU}};
    });
}

// Bandpass: the radiated output; sub-curves front port, rear port (6th order only).
ModelCurves bandpassCurves(const BoxModel &m, double watts, const Cabin &cabin, int n, bool subs)
{
    if (!hasTypeData(m))
        return {};
    const pp::BandpassCircuit circuit(m);
    return circuitCurves(
        m, watts, cabin, n, subs && m.encType == BoxModel::Bandpass6, [&](double f) {
            const BandpassResult r = circuit.solve(f, watts * hpfPowerScale(m, f));
            return CircuitPoint{pp::bandpassOutputU(m, r), {r.frontPortU, r.rearPortU}};
        });
}

// Lines and horns: the cone's and the mouth's pressures summed with their paths (the main
// curve), and for a transmission or mass-loaded line, whose cone radiates too, the two alone.
ModelCurves lineCurves(const BoxModel &m, double watts, const Cabin &cabin, int n, bool subs)
{
    ModelCurves c;
    const LineCircuit circuit(m);
    if (!circuit.valid() || !(watts > 0))
        return c;
    subs = subs && linelevels::coneRadiates(m);
    c.main.resize(n);
    if (subs) {
        c.sub[0].resize(n);
        c.sub[1].resize(n);
    }
    for (int i = 0; i < n; ++i) {
        const double f = gridFrequency(i, n);
        const linelevels::Levels l = linelevels::levelsAt(m, circuit, watts, f);
        const double extra = extraDb(m, cabin, f);
        c.main[i] = l.total + extra;
        if (subs) {
            c.sub[0][i] = l.cone + extra;
            c.sub[1][i] = l.mouth + extra;
        }
    }
    return c;
}

bool lineHasCurve(const BoxModel &m)
{
    return hasTypeData(m) && (m.splRef > 0 || isRelativeLevel(m));
}

ModelCurves closedCurves(const BoxModel &m, double watts, const Cabin &cabin, int n)
{
    ModelCurves c;
    if (!closedHasCurve(m))
        return c;
    // An open baffle's cone radiates as on an infinite baffle; its dipole shapes what is heard.
    const bool open = m.encType == BoxModel::OpenBaffle;
    const openbaffle::Dipole dipole = open ? openbaffle::forModel(m) : openbaffle::Dipole{};
    if (open && !dipole.valid())
        return c;
    c.main.resize(n);
    const double offset = pp::closedReferenceDb(m) + powerDb(watts);
    for (int i = 0; i < n; ++i) {
        const double f = gridFrequency(i, n);
        c.main[i] = offset + extraDb(m, cabin, f) + closedShapeDb(m, f);
        if (open)
            c.main[i] += openbaffle::levelDb(dipole, f, pp::g_C);
    }
    return c;
}

ModelCurves modelCurves(const BoxModel &m, double watts, const Cabin &cabin, int n, bool subs)
{
    if (m.encType == BoxModel::Vented)
        return ventedHasCurve(m) ? ventedCurves(m, watts, cabin, n, subs) : ModelCurves{};
    if (m.encType == BoxModel::PassiveRadiator)
        return radiatorHasCurve(m) ? radiatorCurves(m, watts, cabin, n, subs) : ModelCurves{};
    if (isBandpass(m))
        return bandpassCurves(m, watts, cabin, n, subs);
    if (isLine(m))
        return lineHasCurve(m) ? lineCurves(m, watts, cabin, n, subs) : ModelCurves{};
    return closedCurves(m, watts, cabin, n);
}

bool hasFinite(const QList<double> &y)
{
    return std::any_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

// The range is taken from the main curves already computed: their lowest and highest finite
// levels with 3 dB of headroom; 70 ... 100 dB when there is none.
plotaxis::Range autoRange(const QList<SplModelCurves> &perModel, const QList<double> &chain)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    const auto include = [&](const QList<double> &curve) {
        for (double v : curve) {
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    };
    for (const SplModelCurves &c : perModel)
        include(c.main);
    include(chain);
    if (!(lo <= hi)) {
        plotaxis::Range r;
        r.min = 70.0;
        r.max = 100.0;
        r.step = 5.0;
        return r;
    }
    return plotaxis::levelRange(lo, hi);
}

// Whether a model gets a legend group: it has the data its curve needs and a known level, or
// a level relative to its pass band.
bool inLegend(const BoxModel &m)
{
    return hasSplCurve(m);
}

// Every curve of a model moved by `db`.
void shifted(SplModelCurves &c, double db)
{
    for (QList<double> *y : {&c.main, &c.sub[0], &c.sub[1]}) {
        for (double &v : *y)
            v += db;
    }
}

QString relativeTitle()
{
    return QStringLiteral("Relative level (no sensitivity data)  (dB re pass band)");
}

QString signedDb(double gain)
{
    // The number brings its own minus sign, so just the plus has to be added: 6 gives "+6", -3
    // gives "-3".
    return (gain >= 0 ? QStringLiteral("+") : QString()) + QString::number(gain, 'f', 0);
}

// The level the current model's chain is drawn around: its reference level at the applied
// power (a bandpass's peak), or where the plot puts a relative level's pass band; NaN when the
// model has no chain or no such level.
double chainReferenceDb(const PlotInput &in, int index)
{
    const BoxModel &m = in.models[index];
    if (!signalchain::isActive(m) || !hasSplCurve(m))
        return std::numeric_limits<double>::quiet_NaN();
    if (isRelativeLevel(m))
        return relativeAnchorDb(in);
    const double level = isBandpass(m) ? m.bpPeakSpl : m.splRef;
    return level > 0 ? level + powerDb(modelPower(m, in.power, in.perDriverMode))
                     : std::numeric_limits<double>::quiet_NaN();
}

QString chainLegendText()
{
    return QStringLiteral("Signal chain (re ref)");
}

QList<LegendRow> legendRows(const PlotInput &in, const Cabin &cabin, bool withChain)
{
    QList<LegendRow> rows;
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        if (!inLegend(m))
            continue;
        const bool cur = isCurrent(in, i);
        rows.append({i, m.name, Pen::Solid, cur, false});
        if (isRelativeLevel(m))
            rows.append({i, relativeLegendText(), Pen::None, cur, true});
        if (m.encType == BoxModel::Vented) {
            rows.append({i, QStringLiteral("Cone"), Pen::Dash, cur, true});
            rows.append({i, QStringLiteral("Port"), Pen::Dot, cur, true});
        } else if (m.encType == BoxModel::PassiveRadiator) {
            rows.append({i, QStringLiteral("Cone"), Pen::Dash, cur, true});
            rows.append({i, QStringLiteral("Radiator"), Pen::Dot, cur, true});
        } else if (m.encType == BoxModel::Bandpass6) {
            rows.append({i, QStringLiteral("Front port"), Pen::Dot, cur, true});
            rows.append({i, QStringLiteral("Rear port"), Pen::Dash, cur, true});
        } else if (m.encType == BoxModel::TransmissionLine ||
                   m.encType == BoxModel::MassLoadedLine) {
            rows.append({i, QStringLiteral("Cone"), Pen::Dash, cur, true});
            rows.append({i,
                         m.encType == BoxModel::MassLoadedLine ? QStringLiteral("Port (mouth)")
                                                               : QStringLiteral("Mouth"),
                         Pen::Dot, cur, true});
        }
        if (cur && withChain && std::isfinite(chainReferenceDb(in, i)))
            rows.append({i, chainLegendText(), Pen::DashDot, cur, true});
    }
    if (cabin && !rows.isEmpty()) {
        rows.append({-1,
                     QStringLiteral("in-cabin  f0=%1 Hz  Q=%2  %3 dB")
                         .arg(QString::number(cabin->f0, 'f', 0), QString::number(cabin->Q, 'f', 1),
                              signedDb(cabin->gain)),
                     Pen::Dot, true, true});
    }
    return rows;
}

} // namespace

double hpfTermDb(const BoxModel &m, double f)
{
    return signalchain::levelDb(m, f);
}

SplModelCurves splModelCurves(const BoxModel &m, double watts, const Cabin &cabin)
{
    // A level relative to the pass band does not grow with the power.
    ModelCurves c = modelCurves(m, relativeWatts(m, watts), cabin, kGridPoints, true);
    SplModelCurves out{std::move(c.main), {std::move(c.sub[0]), std::move(c.sub[1])}};
    shifted(out, relativeShiftDb(m));
    return out;
}

SplData splDataFromModels(const PlotInput &in, const Cabin &cabin,
                          const QList<SplModelCurves> &perModel, bool withChain)
{
    SplData d;
    d.freqs = frequencyGrid(kGridPoints);
    const qsizetype n = std::min(in.models.size(), perModel.size());
    // Relative levels sit with their pass band at the level of an absolute one, if any.
    QList<SplModelCurves> placed = perModel.mid(0, n);
    const double anchor = relativeAnchorDb(in);
    bool allRelative = true;
    for (int i = 0; i < n; ++i) {
        const BoxModel &m = in.models[i];
        SplModelCurves &c = placed[i];
        if (c.main.isEmpty())
            continue;
        if (isRelativeLevel(m))
            shifted(c, anchor);
        else
            allRelative = false;
        d.empty = d.empty && !hasFinite(c.main);
        d.series.append({i, Role::Main, Pen::Solid, false, c.main});
        if (m.encType == BoxModel::Vented && !c.sub[0].isEmpty()) {
            d.series.append({i, Role::Cone, Pen::Dash, true, c.sub[0]});
            d.series.append({i, Role::Port, Pen::Dot, true, c.sub[1]});
        } else if (m.encType == BoxModel::PassiveRadiator && !c.sub[0].isEmpty()) {
            d.series.append({i, Role::Cone, Pen::Dash, true, c.sub[0]});
            d.series.append({i, Role::Radiator, Pen::Dot, true, c.sub[1]});
        } else if (m.encType == BoxModel::Bandpass6 && !c.sub[0].isEmpty()) {
            d.series.append({i, Role::FrontPort, Pen::Dot, true, c.sub[0]});
            d.series.append({i, Role::RearPort, Pen::Dash, true, c.sub[1]});
        } else if (isLine(m) && !c.sub[0].isEmpty()) {
            d.series.append({i, Role::Cone, Pen::Dash, true, c.sub[0]});
            d.series.append({i, Role::Mouth, Pen::Dot, true, c.sub[1]});
        }
    }

    // The current model's chain on its own, dash-dotted around its reference level.
    const int cur = in.currentIndex;
    QList<double> chain;
    if (withChain && cur >= 0 && cur < n && !placed[cur].main.isEmpty()) {
        const double ref = chainReferenceDb(in, cur);
        if (std::isfinite(ref)) {
            chain.resize(kGridPoints);
            for (int k = 0; k < kGridPoints; ++k)
                chain[k] = ref + signalchain::levelDb(in.models[cur], d.freqs[k]);
            d.series.append({cur, Role::Chain, Pen::DashDot, true, chain});
        }
    }

    if (const auto user = usableUserRange(in)) {
        d.yRange.min = user->min;
        d.yRange.max = user->max;
        d.yRange.step = 5.0;
    } else {
        d.yRange = autoRange(placed, chain);
    }
    d.yRange.ticks = plotaxis::ticks(d.yRange.min, d.yRange.min, d.yRange.max, 5.0, 0.01,
                                     plotaxis::Labels::Integer);

    d.yTitle = !d.empty && allRelative
                   ? relativeTitle()
                   : QStringLiteral("SPL  (dB, %1 %2 / 1 m%3)")
                         .arg(QString::number(in.power, 'g', 3),
                              in.perDriverMode ? QStringLiteral("W/driver") : QStringLiteral("W"),
                              in.freeStanding ? QString() : spaceTitleSuffix(in.models));
    if (d.empty)
        return d;
    d.legend = legendRows(in, cabin, withChain);
    if (in.currentIndex >= 0 && in.currentIndex < in.models.size()) {
        d.markers = splFreqMarkers(in.models[in.currentIndex]);
        d.levels = splLevelLines(in, in.currentIndex, d.yRange);
    }
    return d;
}

SplData splData(const PlotInput &in, const Cabin &cabin, bool withChain)
{
    QList<SplModelCurves> perModel;
    perModel.reserve(in.models.size());
    for (const BoxModel &m : in.models)
        perModel.append(splModelCurves(m, modelPower(m, in.power, in.perDriverMode), cabin));
    return splDataFromModels(in, cabin, perModel, withChain);
}

} // namespace curves
