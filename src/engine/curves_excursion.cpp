/*
 * Turns box models into the excursion plot's curves, limit lines, legend and cursor text.
 * excursionData solves each model's cone curve on the grid and hands the list to
 * excursionDataFromModels, which settles the axis range first and then blanks points far above it.
 * Curves and models are paired by list index, so a model without data keeps an empty entry. The
 * cursor solves the models directly at the asked frequency and uses no grid data.
 */
#include "engine/curves_excursion.h"

#include "engine/largesignal.h"
#include "engine/modelcircuits.h"
#include "engine/passiveradiator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace curves {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gates the radiator curve, its Xmax in the automatic range and the cursor's radiator row alike,
// so the three agree on which models have one.
bool hasRadiatorCurve(const BoxModel &m)
{
    return m.encType == BoxModel::PassiveRadiator && pp::hasRadiatorData(m);
}

// The radiators of a passive-radiator model, excursion of each in mm on the grid; empty for
// other types.
QList<double> radiatorCurve(const BoxModel &m, double watts)
{
    QList<double> x;
    if (!hasRadiatorCurve(m))
        return x;
    x.resize(kGridPoints);
    for (int k = 0; k < kGridPoints; ++k)
        x[k] = radiatorExcursionMm(m, watts, gridFrequency(k, kGridPoints));
    return x;
}

// Takes the largest finite value among cone curves, radiator curves and limits, then adds 15 %
// headroom. With a curve peaking at 7 mm and an Xlim of 12 mm, 1.15 * 12 = 13.8 is raised to 14
// before rounding. Indices in `drawable` must be valid in all three lists.
plotaxis::Range autoRange(const PlotInput &in, const QList<int> &drawable,
                          const QList<QList<double>> &perModel,
                          const QList<QList<double>> &radiators)
{
    // Start at 1 mm and include the limits, so that the limit lines stay visible.
    double largest = 1.0;
    for (int i : drawable) {
        const BoxModel &m = in.models[i];
        for (const QList<double> *curve : {&perModel[i], &radiators[i]}) {
            for (double x : *curve) {
                if (std::isfinite(x))
                    largest = std::max(largest, x);
            }
        }
        if (hasRadiatorCurve(m) && m.prXmax_mm > 0)
            largest = std::max(largest, m.prXmax_mm);
        if (m.xmax_mm > 0)
            largest = std::max(largest, m.xmax_mm);
        if (m.xlim_mm > 0)
            largest = std::max(largest, m.xlim_mm);
    }
    return plotaxis::roundedRangeFromUnit(std::ceil(1.15 * largest));
}

// Divides by `limit`, so callers pass only a positive one. An excursion of 4.5 mm against an Xmax
// of 6 mm gives 75%.
QString limitPercent(double x, double limit, const char *name)
{
    return QStringLiteral("  (%1% %2)")
        .arg(QString::number(x / limit * 100.0, 'f', 0), QLatin1String(name));
}

} // namespace

// The filter acts as a factor on power: `watts` is scaled at f before the displacement is solved,
// here and in the radiator and grid versions, so all three see the same drive.
double excursionMm(const BoxModel &m, double watts, double f)
{
    return coneDisplacement_mm(m, f, watts * hpfPowerScale(m, f));
}

double radiatorExcursionMm(const BoxModel &m, double watts, double f)
{
    return pp::radiatorDisplacement_mm(m, f, watts * hpfPowerScale(m, f));
}

QList<double> excursionModelCurve(const BoxModel &m, double watts)
{
    QList<double> x;
    if (!hasExcursionData(m))
        return x;
    x.resize(kGridPoints);
    // Formed once for the whole grid; it depends on the model alone, not on frequency or power.
    const ModelCircuits circuits(m);
    for (int k = 0; k < kGridPoints; ++k) {
        const double f = gridFrequency(k, kGridPoints);
        x[k] = coneDisplacement_mm(m, circuits, f, watts * hpfPowerScale(m, f));
    }
    return x;
}

ExcursionData excursionDataFromModels(const PlotInput &in, const QList<QList<double>> &perModel)
{
    ExcursionData d;
    d.freqs = frequencyGrid(kGridPoints);
    QList<int> drawable;
    for (int i = 0; i < in.models.size() && i < perModel.size(); ++i) {
        if (!perModel[i].isEmpty())
            drawable.append(i);
    }
    d.empty = drawable.isEmpty();
    // The radiators' curves are cheap (a linear circuit) and drawn beside the cone's.
    QList<QList<double>> radiators(in.models.size());
    for (int i : drawable)
        radiators[i] =
            radiatorCurve(in.models[i], modelPower(in.models[i], in.power, in.perDriverMode));

    const auto user = usableUserRange(in);
    d.yRange = user ? plotaxis::roundedUserRange(user->min, user->max)
                    : autoRange(in, drawable, perModel, radiators);
    d.yRange.ticks = plotaxis::ticks(0.0, d.yRange.min, d.yRange.max, d.yRange.step, 1e-9,
                                     plotaxis::Labels::OneDecimalBelowUnitStep);

    // Points up to half an axis height above the top are kept, so a curve can run out of the plot
    // instead of ending at its last visible point. A 20 mm axis gives a cut of 30 mm.
    const double cut = 1.5 * d.yRange.max;
    for (int i : drawable) {
        const BoxModel &m = in.models[i];
        const bool cur = isCurrent(in, i);
        // Works on its own copy, so `perModel` stays as the caller gave it. The negated test turns
        // NaN, infinite and too large values alike into NaN.
        const auto clipped = [cut](QList<double> y) {
            for (double &x : y) {
                if (!(std::isfinite(x) && x <= cut))
                    x = kNaN;
            }
            return y;
        };
        d.series.append({i, Role::Main, Pen::Solid, false, clipped(perModel[i])});
        if (!radiators[i].isEmpty())
            d.series.append({i, Role::Radiator, Pen::Dash, true, clipped(radiators[i])});

        d.legend.append({i, m.name, Pen::Solid, cur, false});
        if (m.xmax_mm > 0)
            d.legend.append(
                {i, QStringLiteral("Xmax %1 mm").arg(m.xmax_mm, 0, 'f', 1), Pen::Dash, cur, true});
        if (m.xlim_mm > 0)
            d.legend.append(
                {i, QStringLiteral("Xlim %1 mm").arg(m.xlim_mm, 0, 'f', 1), Pen::Dot, cur, true});

        // The legend rows above need only a limit that is set; a level line must also lie within
        // the axis. An Xlim of 25 mm on a 20 mm axis is named but not drawn.
        if (m.xmax_mm > 0 && m.xmax_mm <= d.yRange.max)
            d.levels.append({LevelLine::Xmax, i, m.xmax_mm, QString(), Pen::Dash});
        if (m.xlim_mm > 0 && m.xlim_mm <= d.yRange.max)
            d.levels.append({LevelLine::Xlim, i, m.xlim_mm, QString(), Pen::Dot});
        if (!radiators[i].isEmpty()) {
            d.legend.append({i, QStringLiteral("Radiator"), Pen::Dash, cur, true});
            if (m.prXmax_mm > 0) {
                d.legend.append({i,
                                 QStringLiteral("Radiator Xmax %1 mm").arg(m.prXmax_mm, 0, 'f', 1),
                                 Pen::DashDot, cur, true});
                if (m.prXmax_mm <= d.yRange.max)
                    d.levels.append(
                        {LevelLine::RadiatorXmax, i, m.prXmax_mm, QString(), Pen::DashDot});
            }
        }
    }
    return d;
}

ExcursionData excursionData(const PlotInput &in)
{
    QList<QList<double>> perModel;
    perModel.reserve(in.models.size());
    // A model without data still appends its empty curve, which keeps perModel[i] in step with
    // in.models[i].
    for (const BoxModel &m : in.models)
        perModel.append(excursionModelCurve(m, modelPower(m, in.power, in.perDriverMode)));
    return excursionDataFromModels(in, perModel);
}

QList<CursorRow> excursionCursor(const PlotInput &in, double f)
{
    QList<CursorRow> rows;
    if (!(f > 0))
        return rows;
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        if (!hasExcursionData(m))
            continue;
        const double x = excursionMm(m, modelPower(m, in.power, in.perDriverMode), f);
        // A cone value that is not finite drops the whole model here, its radiator row included.
        if (!std::isfinite(x))
            continue;
        QString text = QStringLiteral("%1 mm").arg(x, 0, 'f', 2);
        if (x > 0 && m.xmax_mm > 0)
            text += limitPercent(x, m.xmax_mm, "Xmax");
        if (x > 0 && m.xlim_mm > 0)
            text += limitPercent(x, m.xlim_mm, "Xlim");
        rows.append({i, m.name, text, x, isCurrent(in, i), false});
        if (!hasRadiatorCurve(m))
            continue;
        const double xr = radiatorExcursionMm(m, modelPower(m, in.power, in.perDriverMode), f);
        if (!std::isfinite(xr))
            continue;
        QString rtext = QStringLiteral("%1 mm").arg(xr, 0, 'f', 2);
        if (xr > 0 && m.prXmax_mm > 0)
            rtext += limitPercent(xr, m.prXmax_mm, "Xmax");
        rows.append({i, QStringLiteral("  radiator"), rtext, xr, false, true});
    }
    return rows;
}

} // namespace curves
