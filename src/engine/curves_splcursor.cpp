// The SPL cursor read-out: each model's level at one frequency, with the cone and port (or
// radiator, or mouth) parts of a vented, passive-radiator or line model.

#include "engine/curves_spl.h"

#include "engine/bandpass.h"
#include "engine/curves_line.h"
#include "engine/drive.h"
#include "engine/largesignal.h"
#include "engine/linecircuit.h"
#include "engine/openbaffle.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/splterms.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace curves {

using namespace splterms;

namespace {

QString dbText(double level)
{
    return QStringLiteral("%1 dB").arg(level, 0, 'f', 1);
}

// A relative level is read re its pass band, wherever the plot has put that.
QString relativeText(double level)
{
    return QStringLiteral("%1 dB re pass band").arg(level, 0, 'f', 1);
}

} // namespace

// Solves each model at f itself instead of reading the plotted curves, so the read-out does not
// depend on the grid. Rows follow the model order, with a total ahead of its indented parts. A
// model without a curve or without drive adds no rows and the loop goes on with the next one.
QList<CursorRow> splCursor(const PlotInput &in, const std::optional<cabingain::CabinEnv> &cabin,
                           double f)
{
    QList<CursorRow> rows;
    // Written as a negated test so that a NaN frequency returns no rows, as zero and negative ones
    // do.
    if (!(f > 0))
        return rows;
    const double anchor = relativeAnchorDb(in);
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        const double watts = relativeWatts(m, modelPower(m, in.power, in.perDriverMode));
        const bool cur = isCurrent(in, i);
        // Only the closed-form branch at the end uses base. The other branches start from the
        // drive voltage or the watts, so the power is already in their level; they add extraDb
        // alone, and adding base there would count the power twice.
        const double base = powerDb(watts) + extraDb(m, cabin, f);
        // A relative level is drawn with its pass band at the anchor.
        const bool relative = isRelativeLevel(m);
        const double shift = relative ? relativeShiftDb(m) : 0.0;
        // Drops a level that is not finite, so one missing part leaves the model's other rows in
        // place. A relative model gets two different numbers: the text counts from the pass band,
        // the position adds the anchor. With level 84, shift -90 and anchor 85 the text reads -6.0
        // dB re pass band and the row sits at 79.
        const auto row = [&](const QString &name, double level, bool highlighted, bool sub) {
            if (!std::isfinite(level))
                return;
            if (relative) {
                const double shown = level + shift;
                rows.append({i, name, relativeText(shown), shown + anchor, highlighted, sub});
            } else {
                rows.append({i, name, dbText(level), level, highlighted, sub});
            }
        };
        if (hasConeAndVent(m)) {
            const double volts = pp::driveVoltage(m, watts);
            if (!coneAndVentHaveCurve(m) || !(volts > 0))
                continue;
            const bool vented = m.encType == BoxModel::Vented;
            std::complex<double> cone;
            std::complex<double> vent;
            if (vented) {
                // The filter scales only the power given to the solve; volts stays the unfiltered
                // drive voltage when the level is formed below. The radiator solve is given no
                // power.
                const PortedResult r = pp::portedSolve(m, f, watts * hpfPowerScale(m, f));
                cone = r.coneU;
                vent = r.portU;
            } else {
                const RadiatorResult r = pp::radiatorSolve(m, f);
                cone = r.coneU;
                vent = r.radiatorU;
            }
            const double w = 2.0 * std::numbers::pi * f;
            // The total uses the complex difference, so phase counts: a vent equal to the cone
            // cancels it, and one of opposite sign doubles it. The total's level therefore cannot
            // be had from the levels of the two parts.
            const struct
            {
                QString name;
                std::complex<double> u;
                bool sub;
            } parts[] = {
                {m.name + QStringLiteral(" (total)"), cone - vent, false},
                {QStringLiteral("  cone"), cone, true},
                {vented ? QStringLiteral("  port") : QStringLiteral("  radiator"), vent, true}};
            for (const auto &p : parts)
                row(p.name, pp::spaceSplDb(m, w * std::abs(p.u), volts) + extraDb(m, cabin, f),
                    cur && !p.sub, p.sub);
        } else if (isBandpass(m)) {
            // The radiated output, and for a 6th-order box its two ports, as the plot draws
            // them: solved at the power that passes the filter.
            const double volts = pp::driveVoltage(m, watts);
            if (!hasTypeData(m) || !(volts > 0))
                continue;
            const BandpassResult r = pp::BandpassCircuit(m).solve(f, watts * hpfPowerScale(m, f));
            const double w = 2.0 * std::numbers::pi * f;
            // Total and ports go through the same conversion with the same voltage and extra
            // terms, so their rows differ only through u.
            const auto level = [&](std::complex<double> u) {
                return pp::spaceSplDb(m, w * std::abs(u), volts) + extraDb(m, cabin, f);
            };
            const bool sixth = m.encType == BoxModel::Bandpass6;
            row(sixth ? m.name + QStringLiteral(" (total)") : m.name,
                level(pp::bandpassOutputU(m, r)), cur, false);
            if (sixth) {
                row(QStringLiteral("  front port"), level(r.frontPortU), false, true);
                row(QStringLiteral("  rear port"), level(r.rearPortU), false, true);
            }
        } else if (isLine(m)) {
            // The total as drawn, and where the cone radiates too its and the mouth's parts.
            const LineCircuit circuit(m);
            if (!hasSplCurve(m) || !circuit.valid() || !(watts > 0))
                continue;
            const linelevels::Levels l = linelevels::levelsAt(m, circuit, watts, f);
            const double extra = extraDb(m, cabin, f);
            const bool parts = linelevels::coneRadiates(m);
            row(parts ? m.name + QStringLiteral(" (total)") : m.name, l.total + extra, cur, false);
            if (parts) {
                row(QStringLiteral("  cone"), l.cone + extra, false, true);
                row(m.encType == BoxModel::MassLoadedLine ? QStringLiteral("  port (mouth)")
                                                          : QStringLiteral("  mouth"),
                    l.mouth + extra, false, true);
            }
        } else if (closedHasCurve(m) && (m.splRef > 0 || relative)) {
            const double dipole = m.encType == BoxModel::OpenBaffle
                                      ? openbaffle::levelDb(openbaffle::forModel(m), f, pp::g_C)
                                      : 0.0;
            // A plain sum of dB terms: a reference of 88, a base of 10, a shape of -3 and no
            // dipole term read 95.0 dB.
            row(m.name, pp::closedReferenceDb(m) + base + closedShapeDb(m, f) + dipole, cur, false);
        }
    }
    return rows;
}

} // namespace curves
