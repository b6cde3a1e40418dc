/*
 * Turns one box model from a saved file into a cut plan, written as JSON, SVG or DXF. The command
 * line is checked first, then the file is loaded and one model is copied, so that --sheet, --kerf
 * and --joint change only that copy. Line types are turned away before anything is computed; other
 * models go through boxbuild::compute, and its result feeds the writer chosen by the format. A
 * step that fails ends the command before writeOutput is reached.
 */
#include "cli/cli.h"
#include "cli/clibuildjson.h"
#include "cli/clicommon.h"
#include "cli/clioutput.h"

#include "engine/boxdesignjson.h"
#include "engine/buildtexts.h"
#include "engine/cutplanexport.h"

#include <QCommandLineParser>
#include <QJsonDocument>

namespace cli {

namespace {

enum class Format { Json, Svg, Dxf };

// An empty value counts as json because the option is declared without a default. The match is
// case-sensitive, so "SVG" is rejected. On nullopt the error has already been reported and the
// caller only has to exit.
std::optional<Format> readFormat(const QCommandLineParser &parser, const QString &command)
{
    const QString format = parser.value(QStringLiteral("format"));
    if (format.isEmpty() || format == QLatin1String("json"))
        return Format::Json;
    if (format == QLatin1String("svg"))
        return Format::Svg;
    if (format == QLatin1String("dxf"))
        return Format::Dxf;
    fail(command, QStringLiteral("--format takes json, svg or dxf"));
    return std::nullopt;
}

// "2440x1220": two positive sizes in mm.
bool parseSheet(const QString &text, BoxDesign &d)
{
    // "2440x1220" splits into two parts, "2440" into one and "1x2x3" into three; only the first
    // passes. The separator is a lowercase x.
    const QStringList wh = text.split(QLatin1Char('x'));
    if (wh.size() != 2)
        return false;
    const std::optional<double> w = parseNumber(wh[0]);
    const std::optional<double> h = parseNumber(wh[1]);
    // Written as !(*w > 0) so that NaN is rejected too, since comparisons with it are false. The
    // design is assigned only after both sizes pass, so a bad text leaves it unchanged.
    if (!w || !h || !(*w > 0) || !(*h > 0))
        return false;
    d.sheetWidth_mm = *w;
    d.sheetHeight_mm = *h;
    return true;
}

// --sheet WxH, --kerf MM and --joint NAME in place of the model's own.
bool applyOverrides(const QCommandLineParser &parser, BoxDesign &d)
{
    // The options are applied one after another: a bad --joint leaves --sheet and --kerf already
    // stored in d. That does no harm because runBuild then exits and drops its copy.
    if (parser.isSet(QStringLiteral("sheet")) &&
        !parseSheet(parser.value(QStringLiteral("sheet")), d)) {
        fail(QStringLiteral("--sheet"), QStringLiteral("takes WIDTHxHEIGHT in mm, e.g. 2440x1220"));
        return false;
    }
    if (parser.isSet(QStringLiteral("kerf"))) {
        const auto k = parseNumber(parser.value(QStringLiteral("kerf")));
        // Zero is a valid kerf, unlike a sheet size of zero; the negated test also catches NaN.
        if (!k || !(*k >= 0)) {
            fail(QStringLiteral("--kerf"), QStringLiteral("takes a saw kerf in mm (0 or more)"));
            return false;
        }
        d.kerf_mm = *k;
    }
    if (parser.isSet(QStringLiteral("joint"))) {
        // A negative result is taken as an unknown name, so d.joint is only set here to 0 or more.
        const int joint = boxmodelio::jointFromKey(parser.value(QStringLiteral("joint")));
        if (joint < 0) {
            fail(QStringLiteral("--joint"),
                 QStringLiteral("takes top-sides-baffle, top-baffle-sides, sides-top-baffle, "
                                "sides-baffle-top, baffle-top-sides or baffle-sides-top"));
            return false;
        }
        d.joint = joint;
    }
    return true;
}

void addOptions(QCommandLineParser &parser)
{
    // The overrides --sheet, --kerf and --joint carry no default value, so applyOverrides can tell
    // by isSet whether to keep the model's own.
    parser.addOption(speedOfSoundOption());
    parser.addOption({QStringLiteral("model"), QStringLiteral("The model to build (0-based)."),
                      QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("format"), QStringLiteral("json, svg or dxf."), QStringLiteral("FORMAT")});
    parser.addOption({QStringLiteral("o"), QStringLiteral("Write to OUT."), QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("sheet"), QStringLiteral("Stock sheet size in mm."),
                      QStringLiteral("WxH")});
    parser.addOption(
        {QStringLiteral("kerf"), QStringLiteral("Saw kerf in mm."), QStringLiteral("MM")});
    parser.addOption({QStringLiteral("joint"), QStringLiteral("How the panels overlap."),
                      QStringLiteral("NAME")});
}

} // namespace

int runBuild(const QStringList &args)
{
    const QString command = QStringLiteral("build");
    QCommandLineParser parser;
    addOptions(parser);
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) || !applySpeedOfSound(parser))
        return kExitError;
    const std::optional<Format> format = readFormat(parser, command);
    if (!format)
        return kExitError;
    const std::optional<QList<BoxModel>> models = loadModels(parser.positionalArguments().at(0));
    if (!models)
        return kExitError;
    const int index = chooseModel(parser, *models);
    if (index < 0)
        return kExitError;
    // A copy, because the loaded list is const and applyOverrides writes into the design.
    BoxModel m = models->at(index);
    if (!applyOverrides(parser, m.design))
        return kExitError;
    // A cut plan of a box would be wrong wood for a line.
    if (isLineType(m.encType))
        return fail(m.name, QStringLiteral("a line or horn is not built as a box; its path length "
                                           "and volume are in `results`"));

    // Failed geometry alone does not stop the command: if the panel list has entries, the result
    // still goes to output.
    const boxbuild::Build b = boxbuild::compute(m, pp::g_C);
    // An open baffle has no box but its board and wings to cut.
    if (!b.geometry.ok() && b.cuts.panels.isEmpty())
        return fail(m.name, b.openBaffle() ? buildtexts::noBoardText()
                                           : buildtexts::problemText(b.geometry.problem));
    // readFormat yields only the three enumerators, so default stands for Json.
    switch (*format) {
    case Format::Svg:
        return writeOutput(parser, cutplanexport::svg(m.name, b.cuts, b.plan), false);
    case Format::Dxf:
        return writeOutput(parser, cutplanexport::dxf(b.cuts, b.plan), false);
    default:
        return writeOutput(parser, QJsonDocument(buildJson(b)).toJson(QJsonDocument::Indented),
                           false);
    }
}

} // namespace cli
