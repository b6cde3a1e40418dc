/*
 * Evaluates the filter response of one stored model at a series of frequencies and prints it as
 * CSV or JSON. The grid and the format are checked before the file is loaded, so a bad option
 * costs no file access. The points are computed once into a list, which either csvText or
 * chainJson then formats with the same column names and order. The JSON form also describes the
 * stages and the amplifier.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clicurveexport.h"
#include "cli/clioutput.h"

#include "engine/amplifier.h"
#include "engine/modelstate.h"
#include "engine/signalchainjson.h"
#include "engine/signalchainmodel.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <complex>
#include <numbers>

// `chain FILE`: a model's signal chain on its own, the transfer function of everything ahead of
// the amplifier (the subsonic high-pass and the stages after it), on a log-spaced grid.
namespace cli {

namespace {

// Values for options left out. From 10 to 1000 Hz is two decades, so 201 points make 100 steps per
// decade, each a factor of about 1.023.
struct Grid
{
    double from = 10;
    double to = 1000;
    int points = 201;
};

// An absent option is a success that leaves out untouched, which is how the defaults in Grid
// survive. The negated comparison rejects NaN and the upper bound rejects infinity; exactly 1 MHz
// is accepted.
bool readFrequency(const QCommandLineParser &parser, const char *name, double &out)
{
    const QString option = QLatin1String(name);
    if (!parser.isSet(option))
        return true;
    const QString text = parser.value(option);
    const std::optional<double> v = parseNumber(text);
    if (!v || !(*v > 0) || *v > 1e6) {
        fail(QStringLiteral("--") + option,
             QStringLiteral("'%1' is not a frequency between 0 and 1 MHz").arg(text));
        return false;
    }
    out = *v;
    return true;
}

bool readGrid(const QCommandLineParser &parser, Grid &g)
{
    if (!readFrequency(parser, "from", g.from) || !readFrequency(parser, "to", g.to))
        return false;
    // Compares the final pair, defaults included: --from 2000 on its own fails because --to is
    // still 1000. Equal ends fail as well.
    if (!(g.from < g.to)) {
        fail(QStringLiteral("--from"), QStringLiteral("must lie below --to"));
        return false;
    }
    if (parser.isSet(QStringLiteral("points"))) {
        bool ok = false;
        const QString text = parser.value(QStringLiteral("points"));
        g.points = text.toInt(&ok);
        // At least two points are required because response divides by points - 1. A failed toInt
        // has already put 0 into g.points, but the caller exits on false and does not use the
        // grid.
        if (!ok || g.points < 2 || g.points > 100000) {
            fail(QStringLiteral("--points"), QStringLiteral("'%1' is not 2 to 100000").arg(text));
            return false;
        }
    }
    return true;
}

// The subsonic high-pass as the first stage, in the keys of the chain's own stages.
QJsonArray stagesJson(const BoxModel &m)
{
    QJsonArray out;
    // An order below 2 means there is no high-pass to list. From 2 up the stage is listed even
    // when hasSubsonic is false, with `enabled` telling the difference.
    if (m.hpfOrder >= 2) {
        out.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("highPass")},
                               {QStringLiteral("subsonic"), true},
                               {QStringLiteral("enabled"), signalchain::hasSubsonic(m)},
                               {QStringLiteral("alignment"), QStringLiteral("butterworth")},
                               {QStringLiteral("order"), m.hpfOrder},
                               {QStringLiteral("freq_Hz"), m.hpfFreq}});
    }
    for (const QJsonValue &v : boxmodelio::chainToJson(m.chain))
        out.append(v);
    return out;
}

QJsonObject amplifierJson(const Amplifier &a)
{
    QJsonObject o = boxmodelio::amplifierToJson(a);
    // The limit is worked out from the amplifier's settings and added to the stored keys.
    o.insert(QStringLiteral("voltageLimit_Vrms"), number(amplifier::voltageLimit(a)));
    return o;
}

struct Point
{
    double f;
    double levelDb;
    double phaseDeg;
    double delayMs;
};

QList<Point> response(const BoxModel &m, const Grid &g)
{
    QList<Point> out;
    for (int i = 0; i < g.points; ++i) {
        // The exponent runs from 0 to 1, giving equal ratios between neighbours: with the
        // defaults, i = 100 gives 10 * 100^0.5 = 100 Hz. Without the cast to double the integer
        // division would be 0 for every point but the last.
        const double f = g.from * std::pow(g.to / g.from, double(i) / (g.points - 1));
        const std::complex<double> h = signalchain::response(m, f);
        // std::arg lies between -pi and pi, so the phase wraps at 180 degrees and can jump between
        // neighbouring points.
        out.append({f, signalchain::levelDb(m, f), std::arg(h) * 180.0 / std::numbers::pi,
                    signalchain::delayMs(m, f)});
    }
    return out;
}

QString csvText(const QList<Point> &points)
{
    // QString::arg formats a number with a decimal point whatever the system locale, as long as
    // the placeholder has no L, so the commas here only separate columns.
    QString text = QStringLiteral("frequency_Hz,level_dB,phase_deg,groupDelay_ms\n");
    for (const Point &p : points) {
        text += QStringLiteral("%1,%2,%3,%4\n")
                    .arg(p.f, 0, 'g', 10)
                    .arg(p.levelDb, 0, 'f', 6)
                    .arg(p.phaseDeg, 0, 'f', 4)
                    .arg(p.delayMs, 0, 'f', 6);
    }
    return text;
}

QJsonDocument chainJson(const BoxModel &m, const QList<Point> &points)
{
    // Each point is a bare array in the order of `columns`; a change to one has to be made in the
    // other. The frequency goes in directly because the grid checks keep it finite.
    QJsonArray pts;
    for (const Point &p : points)
        pts.append(QJsonArray{p.f, number(p.levelDb), number(p.phaseDeg), number(p.delayMs)});
    return QJsonDocument(QJsonObject{
        {QStringLiteral("name"), m.name},
        {QStringLiteral("stages"), stagesJson(m)},
        {QStringLiteral("amplifier"), amplifierJson(m.amplifier)},
        {QStringLiteral("columns"),
         QJsonArray{QStringLiteral("frequency_Hz"), QStringLiteral("level_dB"),
                    QStringLiteral("phase_deg"), QStringLiteral("groupDelay_ms")}},
        {QStringLiteral("points"), pts},
    });
}

} // namespace

int runChain(const QStringList &args)
{
    const QString command = QStringLiteral("chain");
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("model"), QStringLiteral("Model index."), QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("from"), QStringLiteral("Lowest frequency."), QStringLiteral("HZ")});
    parser.addOption(
        {QStringLiteral("to"), QStringLiteral("Highest frequency."), QStringLiteral("HZ")});
    parser.addOption(
        {QStringLiteral("points"), QStringLiteral("Number of frequencies."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("format"), QStringLiteral("json or csv."),
                      QStringLiteral("FORMAT"), QStringLiteral("json")});
    Grid grid;
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) || !readGrid(parser, grid))
        return kExitError;
    // The option defaults to json, so leaving it out passes the check below, while an explicit
    // empty value is rejected.
    const QString format = parser.value(QStringLiteral("format"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return fail(QStringLiteral("--format"),
                    QStringLiteral("unknown format '%1' (json or csv)").arg(format));

    const std::optional<QList<BoxModel>> stored = loadModels(parser.positionalArguments().at(0));
    if (!stored)
        return kExitError;
    const int index = chooseModel(parser, *stored);
    if (index < 0)
        return kExitError;
    // A reference into stored, which therefore has to stay alive until the output is printed.
    const BoxModel &m = stored->at(index);
    const QList<Point> points = response(m, grid);
    if (format == QLatin1String("csv"))
        printText(csvText(points));
    else
        printJson(chainJson(m, points));
    return kExitOk;
}

} // namespace cli
