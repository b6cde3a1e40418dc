#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/climodels.h"
#include "cli/cliplotdata.h"

#include "db/drivercsv.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace cli {

namespace {

struct CurveOptions
{
    PlotKind kind = PlotKind::Spl;
    double power = 1;
    bool perDriver = true;
    std::optional<cabingain::CabinEnv> cabin;
    bool csv = false;
};

// "F0,Q,GAIN": three numbers.
std::optional<cabingain::CabinEnv> parseCabin(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    const auto f0 = parseNumber(parts[0]);
    const auto q = parseNumber(parts[1]);
    const auto gain = parseNumber(parts[2]);
    if (!f0 || !q || !gain)
        return std::nullopt;
    return cabingain::CabinEnv{*f0, *q, *gain};
}

bool readOptions(const QCommandLineParser &parser, CurveOptions &o)
{
    const QString plot = parser.value(QStringLiteral("plot"));
    const std::optional<PlotKind> kind = plotKindFromName(plot);
    if (!kind) {
        fail(
            QStringLiteral("--plot"),
            plot.isEmpty()
                ? QStringLiteral("missing: spl, gd, volt, exc, pv or maxspl")
                : QStringLiteral("unknown plot '%1' (spl, gd, volt, exc, pv or maxspl)").arg(plot));
        return false;
    }
    o.kind = *kind;
    o.power = initialPower(o.kind);
    if (parser.isSet(QStringLiteral("power"))) {
        const QString text = parser.value(QStringLiteral("power"));
        const std::optional<double> p = parseNumber(text);
        if (!p || *p <= 0) {
            fail(QStringLiteral("--power"),
                 QStringLiteral("'%1' is not a positive power in W").arg(text));
            return false;
        }
        o.power = *p;
    }
    o.perDriver = !parser.isSet(QStringLiteral("total"));
    if (parser.isSet(QStringLiteral("cabin"))) {
        const QString text = parser.value(QStringLiteral("cabin"));
        if (o.kind != PlotKind::Spl) {
            fail(QStringLiteral("--cabin"), QStringLiteral("applies only to --plot spl"));
            return false;
        }
        o.cabin = parseCabin(text);
        if (!o.cabin) {
            fail(QStringLiteral("--cabin"), QStringLiteral("'%1' is not F0,Q,GAIN").arg(text));
            return false;
        }
    }
    const QString format = parser.value(QStringLiteral("format"));
    if (format != QLatin1String("json") && format != QLatin1String("csv")) {
        fail(QStringLiteral("--format"),
             QStringLiteral("unknown format '%1' (json or csv)").arg(format));
        return false;
    }
    o.csv = format == QLatin1String("csv");
    return true;
}

QJsonObject rangeJson(const plotaxis::Range &r)
{
    return {{QStringLiteral("min"), number(r.min)},
            {QStringLiteral("max"), number(r.max)},
            {QStringLiteral("step"), number(r.step)}};
}

// The drawn points only: a skipped point is left out.
QJsonArray pointsJson(const QList<double> &freqs, const QList<double> &y)
{
    QJsonArray points;
    for (qsizetype k = 0; k < y.size() && k < freqs.size(); ++k) {
        if (std::isfinite(y[k]))
            points.append(QJsonArray{freqs[k], y[k]});
    }
    return points;
}

QJsonDocument curvesJson(const CurveOptions &o, const QList<BoxModel> &models, const PlotTable &t)
{
    QJsonObject doc{
        {QStringLiteral("plot"), plotKindName(o.kind)},
        {QStringLiteral("power"), o.power},
        {QStringLiteral("perDriver"), o.perDriver},
    };
    for (const NamedRange &r : t.ranges)
        doc.insert(r.key, rangeJson(r.range));
    QJsonArray modelsOut;
    for (int i = 0; i < models.size(); ++i) {
        QJsonArray series;
        for (const SeriesOut &s : t.series) {
            if (s.modelIndex != i)
                continue;
            series.append(QJsonObject{{QStringLiteral("name"), s.name},
                                      {QStringLiteral("style"), penName(s.pen)},
                                      {QStringLiteral("points"), pointsJson(t.freqs, s.y)}});
        }
        modelsOut.append(QJsonObject{{QStringLiteral("name"), models[i].name},
                                     {QStringLiteral("series"), series},
                                     {QStringLiteral("markers"), t.markers.value(i)}});
    }
    doc.insert(QStringLiteral("models"), modelsOut);
    return QJsonDocument(doc);
}

// Shortest text that reads back to the same double; empty for a skipped point.
QString csvNumber(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', QLocale::FloatingPointShortest) : QString();
}

QString curvesCsv(const QList<BoxModel> &models, const PlotTable &t)
{
    QStringList header{QStringLiteral("f_Hz")};
    for (const SeriesOut &s : t.series)
        header.append(drivercsv::csvField(models[s.modelIndex].name + QLatin1Char('/') + s.name));
    QString out = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (qsizetype k = 0; k < t.freqs.size(); ++k) {
        QStringList row{csvNumber(t.freqs[k])};
        for (const SeriesOut &s : t.series)
            row.append(k < s.y.size() ? csvNumber(s.y[k]) : QString());
        out += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace

int runCurves(const QStringList &args)
{
    const QString command = QStringLiteral("curves");
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("plot"), QStringLiteral("Plot."), QStringLiteral("PLOT")});
    parser.addOption({QStringLiteral("power"), QStringLiteral("Power in W."), QStringLiteral("W")});
    parser.addOption({QStringLiteral("total"), QStringLiteral("Power is the total.")});
    parser.addOption(
        {QStringLiteral("cabin"), QStringLiteral("Cabin gain."), QStringLiteral("F0,Q,GAIN")});
    parser.addOption({QStringLiteral("format"), QStringLiteral("json or csv."),
                      QStringLiteral("FORMAT"), QStringLiteral("json")});
    parser.addOption(speedOfSoundOption());
    CurveOptions options;
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) ||
        !readOptions(parser, options) || !applySpeedOfSound(parser))
        return kExitError;

    const std::optional<QList<BoxModel>> stored = loadModels(parser.positionalArguments().at(0));
    if (!stored)
        return kExitError;

    curves::PlotInput in;
    in.models = plotModels(*stored);
    in.power = options.power;
    in.perDriverMode = options.perDriver;
    const PlotTable table = plotTable(options.kind, in, options.cabin);
    if (options.csv)
        printText(curvesCsv(in.models, table));
    else
        printJson(curvesJson(options, in.models, table));
    return kExitOk;
}

} // namespace cli
