/*
 * Turns the computed data of one plot into a table of named curves, ranges and per-model markers,
 * and writes such a table as delimited text. plotTable clears the current index, makes one marker
 * object per model and branches by plot kind; each branch runs the plot's computation once and
 * copies its grid, ranges and curves. Markers are formed after that, because the level lines are
 * tested against the ranges just computed. delimitedText works from the finished table and looks
 * model names up by index, so it needs the same model list in the same order.
 */
#include "engine/curvetable.h"

#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>

#include <cmath>

#include <utility>

namespace curvetable {

namespace {

// A number for JSON output, or null when it is not finite (JSON has no NaN or infinity).
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// Shortest text that reads back to the same double; empty for a skipped point.
QString tableNumber(double v)
{
    // QString::number ignores the user's locale, so the decimal mark is a point and cannot clash
    // with a comma separator.
    return std::isfinite(v) ? QString::number(v, 'g', QLocale::FloatingPointShortest) : QString();
}

// Returns a plain value unchanged and quotes the rest. With a comma as separator, the name 8" box,
// new becomes "8"" box, new".
QString tableField(const QString &value, QChar separator)
{
    const bool quote = value.contains(separator) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString inner = value;
    // Inner quotes are doubled before the outer pair is added; the other way round the enclosing
    // quotes would be doubled too.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

using curves::FreqMarker;
using curves::LevelLine;
using curves::Role;

struct KindName
{
    PlotKind kind;
    const char *name;
};

// Serves the lookup in both directions. A kind without an entry here cannot be found by name and
// gets an empty name.
constexpr KindName kKindNames[] = {
    {PlotKind::Spl, "spl"},       {PlotKind::GroupDelay, "gd"},   {PlotKind::Voltage, "volt"},
    {PlotKind::Excursion, "exc"}, {PlotKind::PortVelocity, "pv"}, {PlotKind::MaxSpl, "maxspl"},
};

// The kind matters for Main alone, which the maximum SPL table calls ceiling. The switch has no
// default label, so compilers can warn about an unhandled role; a value outside the enum ends up
// as main.
QString roleName(PlotKind kind, Role role)
{
    switch (role) {
    case Role::Main:
        return kind == PlotKind::MaxSpl ? QStringLiteral("ceiling") : QStringLiteral("main");
    case Role::Cone:
        return QStringLiteral("cone");
    case Role::Port:
        return QStringLiteral("port");
    case Role::FrontPort:
        return QStringLiteral("frontPort");
    case Role::RearPort:
        return QStringLiteral("rearPort");
    case Role::Voltage:
        return QStringLiteral("voltage");
    case Role::Current:
        return QStringLiteral("current");
    case Role::Impedance:
        return QStringLiteral("impedance");
    case Role::Thermal:
        return QStringLiteral("thermal");
    case Role::Radiator:
        return QStringLiteral("radiator");
    case Role::AmpVoltage:
        return QStringLiteral("ampVoltage");
    case Role::AmpCurrent:
        return QStringLiteral("ampCurrent");
    case Role::Chain:
        return QStringLiteral("chain");
    case Role::Mouth:
        return QStringLiteral("mouth");
    }
    return QStringLiteral("main");
}

// The port arrives as a plain int, so any value other than the three listed is named port.
QString portCurveName(int port)
{
    switch (port) {
    case curves::PVCurve::Front:
        return QStringLiteral("front");
    case curves::PVCurve::Rear:
        return QStringLiteral("rear");
    case curves::PVCurve::Mouth:
        return QStringLiteral("mouth");
    default:
        return QStringLiteral("port");
    }
}

// These keys can cover more than one source: splFreqMarkers uses PipeHarmonic for a vented model's
// f2H and for an open baffle's equalisation frequency, and MinusThreeDb for the model's own corner
// or the system's.
QString freqMarkerKey(FreqMarker::Kind kind)
{
    switch (kind) {
    case FreqMarker::Tuning:
        return QStringLiteral("tuning");
    case FreqMarker::MinusThreeDb:
        return QStringLiteral("f3");
    case FreqMarker::PipeHarmonic:
        return QStringLiteral("f2H");
    }
    return QString();
}

QString levelKey(LevelLine::Kind kind)
{
    switch (kind) {
    case LevelLine::PlusThreeDb:
        return QStringLiteral("plus3dB");
    case LevelLine::MinusThreeDb:
        return QStringLiteral("minus3dB");
    case LevelLine::Reference:
        return QStringLiteral("ref");
    case LevelLine::Xmax:
        return QStringLiteral("xmax");
    case LevelLine::Xlim:
        return QStringLiteral("xlim");
    case LevelLine::PortLimit:
        return QStringLiteral("portLimits");
    case LevelLine::RadiatorXmax:
        return QStringLiteral("radiatorXmax");
    case LevelLine::Re:
        return QStringLiteral("re");
    }
    return QString();
}

void addFreqMarkers(QJsonObject &o, const QList<FreqMarker> &markers)
{
    // insert replaces an existing key, so of two markers of one kind the later one would remain.
    for (const FreqMarker &m : markers)
        o.insert(freqMarkerKey(m.kind), number(m.freq));
}

// Port limits may be several (front and rear port of a bandpass); every other line is single.
void addLevel(QJsonObject &o, const LevelLine &l)
{
    const QString key = levelKey(l.kind);
    if (l.kind == LevelLine::PortLimit) {
        // A missing key reads as an empty array, so the first limit starts the list. The array is
        // a copy and has to be inserted again after the append: limits of 17 and 20 end as one
        // array holding both.
        QJsonArray limits = o.value(key).toArray();
        limits.append(number(l.value));
        o.insert(key, limits);
    } else {
        o.insert(key, number(l.value));
    }
}

void addSeries(PlotTable &t, PlotKind kind, const QList<curves::Series> &series)
{
    for (const curves::Series &s : series)
        t.series.append({s.modelIndex, roleName(kind, s.role), s.pen, s.y});
}

curves::PlotInput withCurrent(const curves::PlotInput &in, int index)
{
    curves::PlotInput c = in;
    c.currentIndex = index;
    return c;
}

// The markers of the SPL, voltage and port velocity plots belong to the current model only: each
// model's are those the plot draws while it is the current one. The plot is computed once; only
// the markers are formed per model, on the plot's ranges. `marks(i)` returns model i's frequency
// markers and level lines.
template <class MarksFn> void markersPerModel(PlotTable &t, qsizetype count, MarksFn marks)
{
    // Writes by index, so t.markers must already hold at least count objects; plotTable sizes it
    // before any fill step runs.
    for (int i = 0; i < count; ++i) {
        const auto [freqMarkers, levels] = marks(i);
        QJsonObject o;
        addFreqMarkers(o, freqMarkers);
        for (const LevelLine &l : levels)
            addLevel(o, l);
        t.markers[i] = o;
    }
}

using Marks = std::pair<QList<FreqMarker>, QList<LevelLine>>;

void fillSpl(PlotTable &t, const curves::PlotInput &in,
             const std::optional<cabingain::CabinEnv> &cabin)
{
    const curves::SplData d = curves::splData(in, cabin);
    t.freqs = d.freqs;
    t.ranges = {{QStringLiteral("yRange"), d.yRange}};
    addSeries(t, PlotKind::Spl, d.series);
    // An empty plot draws no markers.
    if (d.empty)
        return;
    // The model index is passed explicitly, which is why level lines appear although the input's
    // current index is -1.
    markersPerModel(t, in.models.size(), [&](int i) {
        return Marks{curves::splFreqMarkers(in.models[i]), curves::splLevelLines(in, i, d.yRange)};
    });
}

void fillVoltage(PlotTable &t, const curves::PlotInput &in)
{
    const curves::VoltageData d = curves::voltageData(in);
    t.freqs = d.freqs;
    t.ranges = {{QStringLiteral("yRange"), d.vRange},
                {QStringLiteral("currentRange"), d.iRange},
                {QStringLiteral("impedanceRange"), d.zRange}};
    addSeries(t, PlotKind::Voltage, d.series);
    // The Re line is a resistance, so it is tested against the impedance axis and not against the
    // voltage axis listed first.
    markersPerModel(t, in.models.size(), [&](int i) {
        return Marks{{}, curves::voltageReLines(in.models[i], d.zRange)};
    });
}

void fillPortVelocity(PlotTable &t, const curves::PlotInput &in)
{
    const curves::PortVelocityData d = curves::portVelocityData(in);
    t.freqs = d.freqs;
    t.ranges = {{QStringLiteral("yRange"), d.yRange}};
    // These curves carry a port number instead of a Role, so they are appended here and not
    // through addSeries.
    for (const curves::PVCurve &c : d.curves)
        t.series.append({c.modelIndex, portCurveName(c.port), c.penStyle, c.y});
    markersPerModel(t, in.models.size(), [&](int i) {
        return Marks{{}, curves::portLimitLines(in.models[i], i, d.yRange)};
    });
}

// The limit lines of the excursion plot are drawn for every model at once.
void fillExcursion(PlotTable &t, const curves::PlotInput &in)
{
    const curves::ExcursionData d = curves::excursionData(in);
    t.freqs = d.freqs;
    t.ranges = {{QStringLiteral("yRange"), d.yRange}};
    addSeries(t, PlotKind::Excursion, d.series);
    for (const LevelLine &l : d.levels) {
        // Skips a line that belongs to no model, such as one with index -1, and keeps the write
        // inside the list.
        if (l.modelIndex >= 0 && l.modelIndex < t.markers.size())
            addLevel(t.markers[l.modelIndex], l);
    }
}

} // namespace

// The comparison is case-sensitive: spl is found, SPL gives nullopt.
std::optional<PlotKind> plotKindFromName(const QString &name)
{
    for (const KindName &k : kKindNames) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

QString plotKindName(PlotKind kind)
{
    for (const KindName &k : kKindNames) {
        if (k.kind == kind)
            return QLatin1String(k.name);
    }
    return QString();
}

double initialPower(PlotKind kind)
{
    return kind == PlotKind::PortVelocity ? 100.0 : 1.0;
}

QString penName(curves::Pen pen)
{
    switch (pen) {
    case curves::Pen::Dash:
        return QStringLiteral("dash");
    case curves::Pen::Dot:
        return QStringLiteral("dot");
    case curves::Pen::DashDot:
        return QStringLiteral("dashDot");
    case curves::Pen::None:
        return QStringLiteral("none");
    case curves::Pen::Solid:
        // Solid shares the final return, so a value outside the enum also reads as solid.
        break;
    }
    return QStringLiteral("solid");
}

PlotTable plotTable(PlotKind kind, const curves::PlotInput &input,
                    const std::optional<cabingain::CabinEnv> &cabin)
{
    // Index -1 selects no model, so the table does not change with the caller's selection. The
    // caller's input stays untouched because withCurrent works on a copy.
    const curves::PlotInput in = withCurrent(input, -1);
    PlotTable t;
    // Must come before the switch, since the fill steps write markers by index. Group delay and
    // maximum SPL add none, so their objects stay empty.
    t.markers = QList<QJsonObject>(in.models.size());
    switch (kind) {
    case PlotKind::Spl:
        // The cabin enters here only; the other kinds are computed without it.
        fillSpl(t, in, cabin);
        break;
    case PlotKind::GroupDelay: {
        const curves::GroupDelayData d = curves::groupDelayData(in);
        t.freqs = d.freqs;
        t.ranges = {{QStringLiteral("yRange"), d.yRange}};
        addSeries(t, kind, d.series);
        break;
    }
    case PlotKind::Voltage:
        fillVoltage(t, in);
        break;
    case PlotKind::Excursion:
        fillExcursion(t, in);
        break;
    case PlotKind::PortVelocity:
        fillPortVelocity(t, in);
        break;
    case PlotKind::MaxSpl: {
        const curves::MaxSplData d = curves::maxSplData(in);
        t.freqs = d.freqs;
        t.ranges = {{QStringLiteral("yRange"), d.yRange}};
        addSeries(t, kind, d.series);
        break;
    }
    }
    return t;
}

QString delimitedText(const QList<BoxModel> &models, const PlotTable &t, QChar separator)
{
    QStringList header{QStringLiteral("f_Hz")};
    for (const SeriesOut &s : t.series)
        header.append(
            tableField(models.value(s.modelIndex).name + QLatin1Char('/') + s.name, separator));
    QString out = header.join(separator) + QLatin1Char('\n');
    for (qsizetype k = 0; k < t.freqs.size(); ++k) {
        QStringList row{tableNumber(t.freqs[k])};
        for (const SeriesOut &s : t.series)
            row.append(k < s.y.size() ? tableNumber(s.y[k]) : QString());
        out += row.join(separator) + QLatin1Char('\n');
    }
    return out;
}

} // namespace curvetable
