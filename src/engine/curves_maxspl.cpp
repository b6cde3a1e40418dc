/*
 * Works out the loudest level a model reaches over frequency and which limit holds it there. Each
 * limit is first expressed as a power at the drivers, then turned into a level by levelAtPowerDb,
 * which the curves and the cursor share. maxSplModelCurves keeps the ceiling, the thermal rating
 * and the two amplifier limits as separate curves, while ceilingAt merges them into the lowest
 * power for the cursor. NaN stands for a missing level, and 0 W for a limit that is not set.
 */
#include "engine/curves_maxspl.h"

#include "engine/amplifier.h"
#include "engine/amplifierlimits.h"
#include "engine/bandpass.h"
#include "engine/drive.h"
#include "engine/largesignal.h"
#include "engine/modelcircuits.h"
#include "engine/ported.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace curves {

namespace {

using cd = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Levels below this are not worth drawing (a ceiling at almost no power).
constexpr double kFloorDb = -20.0;

// Non-finite and under-floor levels become NaN, which the range search in maxSplDataFromModels
// passes over, so a point at almost no power cannot pull the axis down.
double keptLevel(double level)
{
    return std::isfinite(level) && level >= kFloorDb ? level : kNaN;
}

QString wattsText(double w)
{
    return w >= 100 ? QString::number(std::llround(w)) : QString::number(w, 'f', 1);
}

QString ampVoltageLegend(const BoxModel &m)
{
    return QStringLiteral("Amp %1 V RMS (full input)")
        .arg(QString::number(amplifier::voltageLimit(m.amplifier), 'f', 1));
}

QString ampCurrentLegend(const BoxModel &m)
{
    return QStringLiteral("Amp %1 A RMS (current)")
        .arg(QString::number(amplifier::currentLimit(m.amplifier), 'f', 1));
}

// Shows the rating per driver, not the total behind the curve: two drivers of 150 W read "Pe 2×150
// W (thermal)" while thermalPower gives 300 W.
QString thermalLegend(const BoxModel &m)
{
    const QString pe = QString::number(m.pe_W, 'f', 0);
    if (m.numDrivers >= 2)
        return QStringLiteral("Pe %1×%2 W (thermal)").arg(m.numDrivers).arg(pe);
    return QStringLiteral("Pe %1 W (thermal)").arg(pe);
}

} // namespace

// Without an Xmax a model takes no part at all, even if its thermal rating or amplifier limits are
// known: its curves stay empty and the cursor skips it.
bool maxSplContributes(const BoxModel &m)
{
    return hasExcursionData(m) && m.xmax_mm > 0;
}

// Returns 0 for no rating, which callers test for; a driver count below one is taken as one.
double thermalPower(const BoxModel &m)
{
    return m.pe_W > 0 ? std::max(1, m.numDrivers) * m.pe_W : 0.0;
}

// Forms the circuits anew on each call, so it suits a single query; a loop over frequencies should
// form them once and use the overload below.
double levelAtPowerDb(const BoxModel &m, double f, double watts)
{
    return levelAtPowerDb(m, ModelCircuits(m), f, watts);
}

double levelAtPowerDb(const BoxModel &m, const ModelCircuits &c, double f, double watts)
{
    if (!(watts > 0) || !(f > 0))
        return kNaN;
    // A port's losses grow with its air velocity: the circuit is solved at the power itself,
    // and its volume velocity radiates at that power's drive voltage.
    // A line radiates from its cone and its mouth together, in its own radiation space.
    if (c.line) {
        if (!c.line->valid())
            return kNaN;
        const double p = std::abs(c.line->solve(f, watts).pressure);
        return p > 0 ? 20.0 * std::log10(p / 20e-6) : kNaN;
    }
    const bool circuit = (c.ported && c.ported->valid()) || (c.bandpass && c.bandpass->valid());
    if (circuit) {
        cd u;
        if (c.ported) {
            const PortedResult r = c.ported->solve(f, watts);
            u = r.coneU - r.portU;
        } else {
            u = pp::bandpassOutputU(m, c.bandpass->solve(f, watts));
        }
        return pp::spaceSplDb(m, kTwoPi * f * std::abs(u), pp::driveVoltage(m, watts));
    }
    // A ported or bandpass circuit that is present but not valid must stop here; otherwise the
    // model would fall through to the small-signal formula and show a level for a box that could
    // not be solved.
    if (c.ported || c.bandpass)
        return kNaN;
    const double dipole = c.dipole.valid() ? openbaffle::levelDb(c.dipole, f, pp::g_C) : 0.0;
    if (m.encType == BoxModel::OpenBaffle && !c.dipole.valid())
        return kNaN;
    // The small-signal level belongs to 1 W and grows by 10 dB per tenfold power, so 200 W adds
    // 23.0 dB. The dipole term is 0 dB for types without a baffle dipole.
    return splSmallSignalDb(m, makeSplContext(m), f) + 10.0 * std::log10(watts) + dipole;
}

namespace {

// The levels at the amplifier's two limits on the grid; empty for a limit that is open.
void addAmplifierCurves(const BoxModel &m, const ModelCircuits &circuits, MaxSplModelCurves &c)
{
    // A limit that is set gets a full-length curve even if its points all stay NaN; an open one
    // leaves its list empty, which tells maxSplDataFromModels to add neither series nor legend
    // row.
    const bool voltage = amplifier::voltageLimit(m.amplifier) > 0;
    const bool current = amplifier::currentLimit(m.amplifier) > 0;
    if (voltage)
        c.ampVoltage = QList<double>(kMaxSplPoints, kNaN);
    if (current)
        c.ampCurrent = QList<double>(kMaxSplPoints, kNaN);
    for (int k = 0; k < kMaxSplPoints && (voltage || current); ++k) {
        const double f = gridFrequency(k, kMaxSplPoints);
        const double pv = voltage ? amplifier::fullDrivePower(m, f) : 0.0;
        if (pv > 0)
            c.ampVoltage[k] = keptLevel(levelAtPowerDb(m, circuits, f, pv));
        const double pi = current ? amplifier::currentLimitedPower(m, circuits, f) : 0.0;
        if (pi > 0)
            c.ampCurrent[k] = keptLevel(levelAtPowerDb(m, circuits, f, pi));
    }
}

} // namespace

MaxSplModelCurves maxSplModelCurves(const BoxModel &m)
{
    MaxSplModelCurves c;
    if (!maxSplContributes(m))
        return c;
    const double thermal = thermalPower(m);
    c.ceiling = QList<double>(kMaxSplPoints, kNaN);
    // Collected aside and handed over only if at least one point is finite, so a rating that
    // yields no level anywhere adds no series or legend row.
    QList<double> rated(kMaxSplPoints, kNaN);
    bool anyThermal = false;
    const ModelCircuits circuits(m);
    for (int k = 0; k < kMaxSplPoints; ++k) {
        const double f = gridFrequency(k, kMaxSplPoints);
        const MaxPower mp = maxPowerAt(m, circuits, f);
        if (mp.watts > 0)
            c.ceiling[k] = keptLevel(levelAtPowerDb(m, circuits, f, mp.watts));
        if (thermal > 0) {
            rated[k] = keptLevel(levelAtPowerDb(m, circuits, f, thermal));
            anyThermal = anyThermal || std::isfinite(rated[k]);
        }
    }
    if (anyThermal)
        c.thermal = std::move(rated);
    addAmplifierCurves(m, circuits, c);
    return c;
}

// Starts from the power maxPowerAt allows and lets the thermal rating, the amplifier's voltage and
// its current lower it in turn. From 400 W, with 300 W thermal, 180 W at full drive and 250 W by
// current, the result is 180 W under the full-drive limit's name. The comparison is strict, so on
// a tie the earlier limit keeps its name.
CeilingAt ceilingAt(const BoxModel &m, const ModelCircuits &c, double f)
{
    CeilingAt out;
    out.levelDb = kNaN;
    if (!maxSplContributes(m) || !(f > 0))
        return out;
    const MaxPower mp = maxPowerAt(m, c, f);
    out.watts = mp.watts;
    // Whatever is not port, mouth or radiator counts as Xmax, even when maxPowerAt gives 0 W; no
    // later limit can then lower it, the level is NaN and the cursor drops the row.
    out.limit = mp.limiter == MaxPower::PortVelocity        ? CeilingAt::Port
                : mp.limiter == MaxPower::MouthVelocity     ? CeilingAt::Mouth
                : mp.limiter == MaxPower::RadiatorExcursion ? CeilingAt::RadiatorXmax
                                                            : CeilingAt::Xmax;
    // Each further limit binds when it allows less power at the drivers than those before it.
    const auto lower = [&](double watts, CeilingAt::Limit limit) {
        if (watts > 0 && watts < out.watts) {
            out.watts = watts;
            out.limit = limit;
        }
    };
    const double thermal = thermalPower(m);
    if (thermal > 0 && std::isfinite(levelAtPowerDb(m, c, f, thermal)))
        lower(thermal, CeilingAt::Thermal);
    lower(amplifier::fullDrivePower(m, f),
          amplifier::chainCutsFullDrive(m, f) ? CeilingAt::FullInput : CeilingAt::AmpVoltage);
    lower(amplifier::currentLimitedPower(m, c, f), CeilingAt::AmpCurrent);
    out.levelDb = levelAtPowerDb(m, c, f, out.watts);
    return out;
}

QString ceilingLimitName(CeilingAt::Limit l)
{
    switch (l) {
    case CeilingAt::Xmax:
        return QStringLiteral("Xmax");
    case CeilingAt::Port:
        return QStringLiteral("port");
    case CeilingAt::Mouth:
        return QStringLiteral("mouth");
    case CeilingAt::RadiatorXmax:
        return QStringLiteral("PR Xmax");
    case CeilingAt::Thermal:
        return QStringLiteral("Pe");
    case CeilingAt::AmpVoltage:
        return QStringLiteral("amp V");
    case CeilingAt::FullInput:
        return QStringLiteral("full input");
    case CeilingAt::AmpCurrent:
        return QStringLiteral("amp I");
    case CeilingAt::None:
        break;
    }
    return QString();
}

MaxSplData maxSplDataFromModels(const PlotInput &in, const QList<MaxSplModelCurves> &perModel)
{
    MaxSplData d;
    d.freqs = frequencyGrid(kMaxSplPoints);
    // Starting at plus and minus infinity leaves lo above hi until a finite point is seen; the `lo
    // <= hi` test below relies on that to tell whether there is a level to scale to.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    const auto extend = [&](const QList<double> &y) {
        for (double v : y) {
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    };
    for (int i = 0; i < in.models.size() && i < perModel.size(); ++i) {
        const BoxModel &m = in.models[i];
        const MaxSplModelCurves &c = perModel[i];
        if (c.ceiling.isEmpty())
            continue;
        extend(c.ceiling);
        extend(c.thermal);
        extend(c.ampVoltage);
        extend(c.ampCurrent);
        d.empty = false;
        d.series.append({i, Role::Main, Pen::Solid, false, c.ceiling});
        d.legend.append({i, m.name, Pen::Solid, isCurrent(in, i), false});
        if (!c.thermal.isEmpty()) {
            d.series.append({i, Role::Thermal, Pen::Dash, true, c.thermal});
            d.legend.append({i, thermalLegend(m), Pen::Dash, false, true});
        }
        if (!c.ampVoltage.isEmpty()) {
            d.series.append({i, Role::AmpVoltage, Pen::DashDot, true, c.ampVoltage});
            d.legend.append({i, ampVoltageLegend(m), Pen::DashDot, false, true});
        }
        if (!c.ampCurrent.isEmpty()) {
            d.series.append({i, Role::AmpCurrent, Pen::Dot, true, c.ampCurrent});
            d.legend.append({i, ampCurrentLegend(m), Pen::Dot, false, true});
        }
    }

    // User limits are taken unrounded. With neither those nor a finite level, the axis falls back
    // to 80 to 120 dB.
    if (const auto user = usableUserRange(in)) {
        d.yRange.min = user->min;
        d.yRange.max = user->max;
        d.yRange.step = 5.0;
    } else if (lo <= hi) {
        d.yRange = plotaxis::levelRange(lo, hi);
    } else {
        d.yRange.min = 80.0;
        d.yRange.max = 120.0;
        d.yRange.step = 5.0;
    }
    d.yRange.ticks = plotaxis::ticks(d.yRange.min, d.yRange.min, d.yRange.max, 5.0, 0.01,
                                     plotaxis::Labels::Integer);
    return d;
}

MaxSplData maxSplData(const PlotInput &in)
{
    QList<MaxSplModelCurves> perModel;
    perModel.reserve(in.models.size());
    for (const BoxModel &m : in.models)
        perModel.append(maxSplModelCurves(m));
    return maxSplDataFromModels(in, perModel);
}

// Solves at f itself and reports the merged limit of ceilingAt, so its level can lie below the
// solid ceiling curve where the thermal rating or the amplifier binds first.
QList<CursorRow> maxSplCursor(const PlotInput &in, double f)
{
    QList<CursorRow> rows;
    if (!(f > 0))
        return rows;
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        if (!maxSplContributes(m))
            continue;
        // The limit that binds first, with the power at the drivers where it does.
        const CeilingAt top = ceilingAt(m, ModelCircuits(m), f);
        if (!std::isfinite(top.levelDb))
            continue;
        rows.append({i, m.name,
                     QStringLiteral("%1 dB @ %2 W (%3)")
                         .arg(QString::number(top.levelDb, 'f', 1), wattsText(top.watts),
                              ceilingLimitName(top.limit)),
                     top.levelDb, isCurrent(in, i), false});
    }
    return rows;
}

} // namespace curves
