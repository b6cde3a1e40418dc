/*
 * Prints the plot curves of a file's models as JSON or CSV, or passes the models on for an FRD or
 * ZMA export. readOptions settles the format first, since it decides which other options are
 * allowed, and collects everything in CurveOptions. For JSON and CSV the models go through
 * plotModels into a PlotInput, from which curvetable::plotTable builds one table for both writers.
 * The exports branch off before that and work from the models as loaded.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clicurveexport.h"
#include "cli/climodels.h"
#include "engine/curvetable.h"
#include "engine/splterms.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace cli {

namespace {

using curvetable::PlotKind;
using curvetable::PlotTable;

enum class Format { Json, Csv, Frd, Zma };

// The choices of one run. The power given here is replaced on every successful path through
// readOptions, and cabin stays empty unless --cabin was given with the SPL plot.
struct CurveOptions
{
    PlotKind kind = PlotKind::Spl;
    Format format = Format::Json;
    double power = 1;
    bool perDriver = true;
    bool onBaffle = false;
    std::optional<cabingain::CabinEnv> cabin;
};

// "F0,Q,GAIN": three numbers.
std::optional<cabingain::CabinEnv> parseCabin(const QString &text)
{
    // The order is fixed: "40,0.7,6" becomes f0 40, Q 0.7 and gain 6, while "40,0.7" is rejected
    // for having two parts.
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

bool readFormat(const QCommandLineParser &parser, CurveOptions &o)
{
    // A new format needs an enumerator, a row here and a mention in the error text. The option's
    // default of json covers a missing --format; an explicit empty value matches no row and is an
    // error.
    static const struct
    {
        const char *name;
        Format format;
    } formats[] = {
        {"json", Format::Json}, {"csv", Format::Csv}, {"frd", Format::Frd}, {"zma", Format::Zma}};
    const QString format = parser.value(QStringLiteral("format"));
    for (const auto &f : formats) {
        if (format == QLatin1String(f.name)) {
            o.format = f.format;
            return true;
        }
    }
    fail(QStringLiteral("--format"),
         QStringLiteral("unknown format '%1' (json, csv, frd or zma)").arg(format));
    return false;
}

// Without --power this leaves o.power as it is, so the caller has to store the starting value
// first. perDriver is set in either case and turns false only with --total.
bool readPower(const QCommandLineParser &parser, CurveOptions &o)
{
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
    return true;
}

// The FRD and ZMA curves take the power and nothing of the plots.
bool readExportOptions(const QCommandLineParser &parser, CurveOptions &o)
{
    // Options that would have no effect end in an error instead of being dropped silently.
    for (const char *option : {"plot", "cabin"}) {
        if (parser.isSet(QLatin1String(option))) {
            fail(QStringLiteral("--") + QLatin1String(option),
                 QStringLiteral("does not apply to --format frd or zma"));
            return false;
        }
    }
    // The exports start from 1 W, where the plots take their start from initialPower; readPower
    // replaces it if --power is given.
    o.power = 1.0;
    return readPower(parser, o);
}

bool readOptions(const QCommandLineParser &parser, CurveOptions &o)
{
    if (!readFormat(parser, o))
        return false;
    o.onBaffle = parser.isSet(QStringLiteral("on-baffle"));
    // Tested before the formats part ways, so that zma, json and csv are all turned away here.
    if (o.onBaffle && o.format != Format::Frd) {
        fail(QStringLiteral("--on-baffle"), QStringLiteral("applies only to --format frd"));
        return false;
    }
    // An FRD is the SPL response and a ZMA the impedance: no plot to choose.
    if (o.format == Format::Frd || o.format == Format::Zma)
        return readExportOptions(parser, o);
    // The reverse of the check in readExportOptions: these two belong to the exports alone. If
    // both are given, the message names only --model.
    if (parser.isSet(QStringLiteral("model")) || parser.isSet(QStringLiteral("o"))) {
        fail(parser.isSet(QStringLiteral("model")) ? QStringLiteral("--model")
                                                   : QStringLiteral("-o"),
             QStringLiteral("applies only to --format frd or zma"));
        return false;
    }
    // --plot has no default, so leaving it out gives an empty text, which the error below tells
    // apart from a wrong name.
    const QString plot = parser.value(QStringLiteral("plot"));
    const std::optional<PlotKind> kind = curvetable::plotKindFromName(plot);
    if (!kind) {
        fail(
            QStringLiteral("--plot"),
            plot.isEmpty()
                ? QStringLiteral("missing: spl, gd, volt, exc, pv or maxspl")
                : QStringLiteral("unknown plot '%1' (spl, gd, volt, exc, pv or maxspl)").arg(plot));
        return false;
    }
    o.kind = *kind;
    // Has to stand between the two steps around it: the starting power depends on the plot kind,
    // and readPower may then overwrite it.
    o.power = curvetable::initialPower(o.kind);
    if (!readPower(parser, o))
        return false;
    if (parser.isSet(QStringLiteral("cabin"))) {
        const QString text = parser.value(QStringLiteral("cabin"));
        // The plot kind is tested before the result of parsing, so a --cabin on the wrong plot
        // gets that message even if its numbers are bad too.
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
    // The loop stops at the shorter list. A value that is not finite marks a skipped point, and
    // JSON has no way to write one: y of 80, NaN, 82 at 10, 20, 30 Hz gives [10,80] and [30,82].
    // Series can therefore differ in length, and readers must match points by frequency, not by
    // index.
    for (qsizetype k = 0; k < y.size() && k < freqs.size(); ++k) {
        if (std::isfinite(y[k]))
            points.append(QJsonArray{freqs[k], y[k]});
    }
    return points;
}

// The unit of the plot's y values and its convention: the applied power is an RMS power, and
// excursion and port velocity are the peaks of a sine of it.
QString yUnit(PlotKind kind)
{
    // There is no default case, which lets a compiler warn when a new PlotKind has no unit; the
    // empty string after the switch is for values outside the enumeration.
    switch (kind) {
    case PlotKind::Spl:
        return QStringLiteral("dB SPL at 1 m");
    case PlotKind::GroupDelay:
        return QStringLiteral("ms");
    case PlotKind::Voltage:
        return QStringLiteral("V RMS (current A RMS, impedance ohm)");
    case PlotKind::Excursion:
        return QStringLiteral("mm peak, for a sine of the applied RMS power");
    case PlotKind::PortVelocity:
        return QStringLiteral("m/s peak of the air in a port or a line's mouth, for a sine of "
                              "the applied RMS power");
    case PlotKind::MaxSpl:
        return QStringLiteral("dB SPL at 1 m, at the RMS power where the first limit binds");
    }
    return QString();
}

QJsonDocument curvesJson(const CurveOptions &o, const curves::PlotInput &in, const PlotTable &t)
{
    // The table refers to models by their index in this list, so in must be the same input the
    // table was built from.
    const QList<BoxModel> &models = in.models;
    QJsonObject doc{
        {QStringLiteral("plot"), curvetable::plotKindName(o.kind)},
        {QStringLiteral("yUnit"), yUnit(o.kind)},
        {QStringLiteral("power"), o.power},
        {QStringLiteral("perDriver"), o.perDriver},
    };
    // The ranges become top-level keys beside `plot` and `power`; a range whose key equals one
    // already present would replace it.
    for (const curvetable::NamedRange &r : t.ranges)
        doc.insert(r.key, rangeJson(r.range));
    QJsonArray modelsOut;
    for (int i = 0; i < models.size(); ++i) {
        QJsonArray series;
        // Each model picks its own series out of the whole table, which keeps the table's order. A
        // model without series still appears, with an empty array, so positions in `models` match
        // the input list.
        for (const curvetable::SeriesOut &s : t.series) {
            if (s.modelIndex != i)
                continue;
            series.append(QJsonObject{{QStringLiteral("name"), s.name},
                                      {QStringLiteral("style"), curvetable::penName(s.pen)},
                                      {QStringLiteral("points"), pointsJson(t.freqs, s.y)}});
        }
        // value(i) gives a default value when the table holds no markers for this model, where
        // at(i) would need the entry to exist.
        QJsonObject model{{QStringLiteral("name"), models[i].name},
                          {QStringLiteral("series"), series},
                          {QStringLiteral("markers"), t.markers.value(i)}};
        // A driver without sensitivity data has its level relative to its pass band, which the
        // plot puts at passBandDb (0, or the level of a model with an absolute one).
        if (o.kind == PlotKind::Spl && curves::splterms::isRelativeLevel(models[i])) {
            model.insert(QStringLiteral("relativeLevel"), true);
            model.insert(QStringLiteral("passBandDb"), curves::splterms::relativeAnchorDb(in));
        }
        modelsOut.append(model);
    }
    doc.insert(QStringLiteral("models"), modelsOut);
    return QJsonDocument(doc);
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
    parser.addOption({QStringLiteral("format"), QStringLiteral("json, csv, frd or zma."),
                      QStringLiteral("FORMAT"), QStringLiteral("json")});
    parser.addOption(
        {QStringLiteral("model"), QStringLiteral("Model index (frd, zma)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("o"), QStringLiteral("Write the curve to a file (frd, zma)."),
                      QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("on-baffle"),
                      QStringLiteral("The box standing free on its baffle (frd).")});
    parser.addOption(speedOfSoundOption());
    CurveOptions options;
    // The chain stops at the first failure, and the file is loaded only once all of it has passed.
    // The speed of sound is applied here, ahead of any curve being computed.
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) ||
        !readOptions(parser, options) || !applySpeedOfSound(parser))
        return kExitError;

    const std::optional<QList<BoxModel>> stored = loadModels(parser.positionalArguments().at(0));
    if (!stored)
        return kExitError;

    if (options.format == Format::Frd || options.format == Format::Zma) {
        // The fields are filled by position, so their order must follow the declaration of
        // ExportRequest.
        const ExportRequest request{options.format == Format::Frd ? curveexport::Kind::Frd
                                                                  : curveexport::Kind::Zma,
                                    options.power, options.perDriver, options.onBaffle};
        return exportCurve(parser, *stored, request);
    }
    curves::PlotInput in;
    // Both writers below are given this converted list and not the loaded one, because the table's
    // model indexes count in it.
    in.models = plotModels(*stored);
    in.power = options.power;
    in.perDriverMode = options.perDriver;
    const PlotTable table = curvetable::plotTable(options.kind, in, options.cabin);
    if (options.format == Format::Csv)
        printText(curvetable::delimitedText(in.models, table));
    else
        // Curves run to hundreds of thousands of points: on one line the output is a quarter of
        // the indented size and is written in a fraction of the time.
        printJson(curvesJson(options, in, table), QJsonDocument::Compact);
    return kExitOk;
}

} // namespace cli
