/*
 * Turns the applied power into the voltage, current and impedance of an amplifier channel, over
 * the whole grid or at one cursor frequency. The power is first reduced to one channel,
 * driveValues converts it at a frequency, and voltageModelCurves repeats that along the grid.
 * voltageDataFromModels then takes the axes from the uncut curves and only afterwards blanks
 * points far above them, an order that matters because the cut needs the finished axis maxima. The
 * cursor read-out calls driveValues directly, so its values are not cut.
 */
#include "engine/curves_voltage.h"

#include "engine/largesignal.h"
#include "engine/modelcircuits.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace curves {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The first matching rule wins, so the rules must run from the highest threshold down. The
// comparison is strict: with {50, 10}, {20, 5} and last 2, a maximum of 55 gives step 10, 50 gives
// 5 and 20 gives 2.
double stepAbove(double max, std::initializer_list<std::pair<double, double>> rules, double last)
{
    for (const auto &[above, step] : rules) {
        if (max > above)
            return step;
    }
    return last;
}

plotaxis::Range axis(double max, double step, plotaxis::Labels labels, double min = 0.0)
{
    plotaxis::Range r;
    r.min = min;
    r.max = max;
    r.step = step;
    r.ticks = plotaxis::ticks(0.0, min, max, step, 0.01, labels);
    return r;
}

// Replaces infinite, NaN and far too large values with NaN, which leaves a gap in the curve. On an
// axis up to 20 a value of 30 stays and 30.1 goes. There is no lower bound.
double keep(double v, double axisMax)
{
    return std::isfinite(v) && v <= 1.5 * axisMax ? v : kNaN;
}

// Below 10 ohm one decimal is shown, from 10 ohm on whole ohms: 3.27 becomes 3.3 and 12.6 becomes
// 13.
QString valueText(const DriveValues &v)
{
    const QString ohms =
        v.ohms < 10 ? QString::number(v.ohms, 'f', 1) : QString::number(std::llround(v.ohms));
    return QStringLiteral("%1 V  |  %2 A  |  %3 Ω")
        .arg(QString::number(v.volts, 'f', 2), QString::number(v.amps, 'f', 2), ohms);
}

} // namespace

double channelPower(const BoxModel &m, double power, bool perDriverMode)
{
    const double p = modelPower(m, power, perDriverMode);
    // With separate wiring the model's power is split evenly: 100 W over 4 drivers is 25 W per
    // channel. The lower limit of 1 keeps a driver count of zero from dividing by zero.
    return m.wiringMode == BoxModel::Separate ? p / std::max(1, m.numDrivers) : p;
}

// Forms the circuits anew on each call, which suits a single frequency; loops over a grid should
// use the overload that takes them ready-made.
DriveValues driveValues(const BoxModel &m, double channelWatts, double f)
{
    return driveValues(m, ModelCircuits(m), channelWatts, f);
}

DriveValues driveValues(const BoxModel &m, const ModelCircuits &c, double channelWatts, double f)
{
    // The voltage that puts the channel's power into the DC resistance it drives, constant over
    // frequency, behind the filter; the current is whatever the impedance then draws. The
    // solvers see the same drive for the whole array (channels x channel power).
    const double scale = hpfPowerScale(m, f);
    // Undoes the split made by channelPower, since the impedance is solved for the whole array. In
    // the other wiring modes channelWatts is already the array's power and the factor stays 1.
    const double channels = m.wiringMode == BoxModel::Separate ? std::max(1, m.numDrivers) : 1;
    DriveValues v;
    v.ohms = systemImpedance(m, c, f, channels * channelWatts * scale);
    // The filter scales power, so the voltage follows its square root: 100 W into 4 ohm gives 20 V
    // at scale 1 and 10 V at scale 0.25. At 20 V an impedance of 8 ohm then draws 2.5 A.
    v.volts = std::sqrt(channelWatts * scale * arrayRe(m));
    v.amps = v.volts / v.ohms;
    return v;
}

// Four drivers of 6 ohm give 1.5 ohm in parallel, 6 ohm with separate channels and 24 ohm in any
// other mode. Counts below 2, zero included, return the single driver's value before the division
// can be reached.
double arrayRe(const BoxModel &m)
{
    const int n = m.numDrivers;
    if (n < 2)
        return m.Re;
    switch (m.wiringMode) {
    case BoxModel::Parallel:
        return m.Re / n;
    case BoxModel::Separate:
        return m.Re;
    default:
        return m.Re * n;
    }
}

VoltageModelCurves voltageModelCurves(const BoxModel &m, double channelWatts)
{
    VoltageModelCurves c;
    // Empty lists are the sign for no data; voltageDataFromModels tests volts for it.
    if (!hasSystemZData(m))
        return c;
    c.volts.resize(kGridPoints);
    c.amps.resize(kGridPoints);
    c.ohms.resize(kGridPoints);
    const ModelCircuits circuits(m);
    for (int k = 0; k < kGridPoints; ++k) {
        const DriveValues dv =
            driveValues(m, circuits, channelWatts, gridFrequency(k, kGridPoints));
        c.volts[k] = dv.volts;
        c.amps[k] = dv.amps;
        c.ohms[k] = dv.ohms;
    }
    return c;
}

VoltageData voltageDataFromModels(const PlotInput &in, const QList<VoltageModelCurves> &perModel)
{
    VoltageData d;
    d.freqs = frequencyGrid(kGridPoints);
    // Holds positions in in.models, so series and legend rows keep the original model index even
    // when models without data are left out. Entries past the shorter of the two lists are
    // ignored.
    QList<int> withData;
    for (int i = 0; i < in.models.size() && i < perModel.size(); ++i) {
        if (!perModel[i].volts.isEmpty())
            withData.append(i);
    }
    d.empty = withData.isEmpty();

    // Largest finite values of the curves, from floors that keep a sensible minimum axis.
    double vMax = 5.0, iMax = 0.5, zMax = 10.0;
    // Non-finite values are passed over because a single infinity would make the axis endless.
    const auto raise = [](double &top, const QList<double> &values) {
        for (double v : values) {
            if (std::isfinite(v))
                top = std::max(top, v);
        }
    };
    for (int i : withData) {
        raise(vMax, perModel[i].volts);
        raise(iMax, perModel[i].amps);
        raise(zMax, perModel[i].ohms);
    }
    const auto user = usableUserRange(in);
    // A usable user range sets the voltage axis only; current and impedance stay automatic. The
    // automatic top adds 10 % and rounds up to a multiple of 5: a peak of 20 V gives 22, then 25 V
    // with ticks every 5 V.
    const double vTop = user ? user->max : std::ceil(1.1 * vMax / 5.0) * 5.0;
    d.vRange = axis(vTop, stepAbove(vTop, {{50, 10}, {20, 5}}, 2), plotaxis::Labels::Integer,
                    user ? user->min : 0.0);
    // Rounded up to quarter amperes after the 10 % margin: a peak of 3 A gives 3.3, then 3.5 A
    // with a step of 0.5.
    const double iTop = std::max(0.5, std::ceil(1.1 * iMax * 4.0) / 4.0);
    d.iRange = axis(iTop, stepAbove(iTop, {{20, 5}, {8, 2}, {4, 1}, {2, 0.5}, {1, 0.25}}, 0.1),
                    plotaxis::Labels::Current);
    const double zTop = std::ceil(1.1 * zMax / 5.0) * 5.0;
    d.zRange = axis(zTop,
                    zTop <= 20    ? 2
                    : zTop <= 50  ? 5
                    : zTop <= 100 ? 10
                                  : 25,
                    plotaxis::Labels::Integer);

    // Points beyond 1.5 x their axis maximum are cut rather than drawn outside the plot.
    const auto cut = [](const QList<double> &values, double axisMax) {
        // The result keeps the length of the input, so index k still belongs to freqs[k].
        QList<double> out(values.size());
        for (qsizetype k = 0; k < values.size(); ++k)
            out[k] = keep(values[k], axisMax);
        return out;
    };
    for (int i : withData) {
        const VoltageModelCurves &c = perModel[i];
        d.series.append({i, Role::Voltage, Pen::Solid, false, cut(c.volts, d.vRange.max)});
        d.series.append({i, Role::Current, Pen::Dash, false, cut(c.amps, d.iRange.max)});
        d.series.append({i, Role::Impedance, Pen::Dot, false, cut(c.ohms, d.zRange.max)});
        d.legend.append({i, in.models[i].name, Pen::Solid, isCurrent(in, i), false});
    }
    // An index of -1 or one past either list means no current model, and no Re line is drawn.
    const int cur = in.currentIndex;
    if (cur >= 0 && cur < in.models.size() && cur < perModel.size() &&
        !perModel[cur].volts.isEmpty())
        d.levels = voltageReLines(in.models[cur], d.zRange);
    if (!withData.isEmpty()) {
        // These rows explain the pens rather than name a model, hence the model index -1.
        d.legend.append({-1, QStringLiteral("Voltage (left axis)"), Pen::Solid, true, true});
        d.legend.append({-1, QStringLiteral("Current (inner right)"), Pen::Dash, true, true});
        d.legend.append({-1, QStringLiteral("Impedance (outer right)"), Pen::Dot, true, true});
    }
    return d;
}

VoltageData voltageData(const PlotInput &in)
{
    // Gets one entry per model, an empty one where data is lacking, so that positions match
    // in.models.
    QList<VoltageModelCurves> perModel;
    perModel.reserve(in.models.size());
    for (const BoxModel &m : in.models)
        perModel.append(voltageModelCurves(m, channelPower(m, in.power, in.perDriverMode)));
    return voltageDataFromModels(in, perModel);
}

QList<LevelLine> voltageReLines(const BoxModel &m, const plotaxis::Range &zRange)
{
    QList<LevelLine> out;
    const double re = arrayRe(m);
    // Compared with the impedance axis, not the voltage axis; a resistance equal to the axis
    // maximum is left out.
    if (hasSystemZData(m) && re > 0 && re < zRange.max)
        out.append({LevelLine::Re, -1, re, QStringLiteral("Rₑ"), Pen::Dot});
    return out;
}

QList<CursorRow> voltageCursor(const PlotInput &in, double f)
{
    QList<CursorRow> rows;
    if (!(f > 0))
        return rows;
    for (int i = 0; i < in.models.size(); ++i) {
        const BoxModel &m = in.models[i];
        if (!hasSystemZData(m))
            continue;
        const DriveValues v = driveValues(m, channelPower(m, in.power, in.perDriverMode), f);
        // The current is volts divided by ohms, so a row needs a positive impedance; NaN fails
        // this test too.
        if (v.ohms > 0)
            rows.append({i, m.name, valueText(v), v.volts, isCurrent(in, i), false});
    }
    return rows;
}

} // namespace curves
