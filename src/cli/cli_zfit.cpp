/*
 * Turns a zfit command line into one impedance fit and prints the outcome as a JSON object.
 * runZfit lets the Qt parser check the options, then readRequest fills an impedancejob::Request in
 * stages: conflicting options, units and numbers first, file contents last. The raw argument list
 * travels beside the parser because pairLoaded needs the order in which masses, boxes and files
 * alternate. The helpers print their own message and return false, so their callers only have to
 * stop, and no JSON is printed until the job has succeeded.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clirecord.h"
#include "cli/clizfitjson.h"

#include "driver/impedancejob.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

const QString kCommand = QStringLiteral("zfit");

// A second curve as the command line gives it: the mass or box option, then its --loaded.
struct Pair
{
    QString option; // "added-mass-g" or "box-l"
    // Kept as typed; readRequest turns it into a number later, so that a bad one is reported under
    // its option's name.
    QString value;
    QString path;
};

// The option an argument names ("--name", "-name" or "--name=value"), empty for a positional.
QString optionName(const QString &arg, QString *inlineValue)
{
    // A lone "-" has no name after the dash and counts as a positional.
    if (!arg.startsWith(QLatin1Char('-')) || arg.size() < 2)
        return {};
    QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype eq = name.indexOf(QLatin1Char('='));
    // Without an "=" the caller's inlineValue stays untouched. pairLoaded relies on that: a null
    // string there means the value is the next argument.
    if (eq >= 0) {
        *inlineValue = name.mid(eq + 1);
        name.truncate(eq);
    }
    return name;
}

// Pairs each --added-mass-g or --box-l with the --loaded that follows it, in the order given
// (the parser has already checked that every option has its value). False after printing
// what is wrong.
bool pairLoaded(const QStringList &args, QList<Pair> &pairs)
{
    // Holds a mass or box that still waits for its file. The parser groups values by option and
    // would lose which file belongs to which mass. "--added-mass-g 10 --loaded a.txt --box-l 20
    // --loaded b.txt" gives two pairs: 10 g with a.txt, then 20 L with b.txt.
    std::optional<Pair> pending;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString value;
        const QString name = optionName(args[i], &value);
        if (name.isEmpty())
            continue;
        // Each option runZfit adds takes a value, so the next argument is consumed whatever the
        // option is. That keeps a value that starts with a dash from being read as an option. An
        // option without a value, if one were added, would swallow its neighbour here. The test is
        // isNull and not isEmpty because "--box-l=" does carry a value, an empty one.
        if (value.isNull() && i + 1 < args.size())
            value = args[++i];
        if (name == QLatin1String("added-mass-g") || name == QLatin1String("box-l")) {
            if (pending) {
                fail(kCommand, QStringLiteral("give --added-mass-g or --box-l, not both, "
                                              "before each --loaded FILE"));
                return false;
            }
            pending = Pair{name, value, QString()};
        } else if (name == QLatin1String("loaded")) {
            if (!pending) {
                fail(kCommand,
                     QStringLiteral("--loaded needs --added-mass-g or --box-l before it"));
                return false;
            }
            pending->path = value;
            pairs.append(*pending);
            // Each --loaded uses up its mass or box, so a second file needs its own option even
            // when the amount is the same.
            pending.reset();
        }
    }
    // A mass or box at the end of the line with no file after it.
    if (pending) {
        fail(kCommand, QStringLiteral("--added-mass-g and --box-l need --loaded FILE"));
        return false;
    }
    return true;
}

// A positive number, or an error message naming the option.
bool positive(const QString &option, const QString &text, double &out)
{
    const std::optional<double> v = parseNumber(text);
    if (!v || *v <= 0) {
        fail(QStringLiteral("--") + option,
             QStringLiteral("'%1' is not a positive number").arg(text));
        return false;
    }
    // Written only on success, so a rejected text leaves the caller's default in place.
    out = *v;
    return true;
}

// An option that was not given passes and leaves `out` at the value it already had; only a given
// one has to be a positive number.
bool positiveOption(const QCommandLineParser &parser, const QString &name, double &out)
{
    return !parser.isSet(name) || positive(name, parser.value(name), out);
}

// Reads a whole file into `bytes`; a failure is printed under the file's path, not the command's
// name.
bool readExport(const QString &path, QByteArray &bytes)
{
    QString error;
    if (readFile(path, bytes, &error))
        return true;
    fail(path, error);
    return false;
}

// --coil and --creep: "auto" leaves the choice to the criterion.
bool readModels(const QCommandLineParser &parser, jointfit::Options &o)
{
    const QString coil = parser.value(QStringLiteral("coil"));
    const std::pair<const char *, coilmodel::Kind> coils[] = {
        {"le", coilmodel::Kind::Le},
        {"semi", coilmodel::Kind::Semi},
        {"lr2", coilmodel::Kind::LR2},
        {"lr2semi", coilmodel::Kind::LR2Semi}};
    // The parser returns an empty string for an option that is not set, so leaving out --coil
    // means the same as "auto". In both cases no table entry matches and o.coil keeps its initial
    // value.
    bool known = coil.isEmpty() || coil == QLatin1String("auto");
    for (const auto &[name, kind] : coils) {
        if (coil == QLatin1String(name)) {
            o.coil = kind;
            known = true;
        }
    }
    if (!known) {
        fail(QStringLiteral("--coil"),
             QStringLiteral("'%1' is not one of auto, le, semi, lr2, lr2semi").arg(coil));
        return false;
    }
    const QString creep = parser.value(QStringLiteral("creep"));
    if (creep.isEmpty() || creep == QLatin1String("auto"))
        o.creep = jointfit::Creep::Auto;
    else if (creep == QLatin1String("off"))
        o.creep = jointfit::Creep::Off;
    else if (creep == QLatin1String("log"))
        o.creep = jointfit::Creep::Log;
    else {
        fail(QStringLiteral("--creep"),
             QStringLiteral("'%1' is not one of auto, off, log").arg(creep));
        return false;
    }
    return positiveOption(parser, QStringLiteral("fmin"), o.fMin) &&
           positiveOption(parser, QStringLiteral("fmax"), o.fMax);
}

// The second curves, the cone size and the models; false after printing what is wrong.
bool readRequest(const QCommandLineParser &parser, const QStringList &args,
                 impedancejob::Request &req)
{
    // Both describe the size of the same cone, so only one may be given; with neither, the two
    // inputs keep their defaults.
    if (parser.isSet(QStringLiteral("sd-cm2")) && parser.isSet(QStringLiteral("dd-mm"))) {
        fail(kCommand, QStringLiteral("give --sd-cm2 or --dd-mm, not both"));
        return false;
    }
    // --magnitude: what the files' magnitude column holds when their titles do not say.
    const QString magnitude = parser.value(QStringLiteral("magnitude"));
    if (magnitude == QLatin1String("ohm")) {
        req.read.magnitude = impedancecurve::MagnitudeUnit::Ohm;
    } else if (magnitude == QLatin1String("dbohm")) {
        req.read.magnitude = impedancecurve::MagnitudeUnit::DbOhm;
    } else if (!magnitude.isEmpty() && magnitude != QLatin1String("auto")) {
        fail(QStringLiteral("--magnitude"),
             QStringLiteral("'%1' is not one of auto, ohm, dbohm").arg(magnitude));
        return false;
    }
    // All options are checked before the first file is opened, so a typing error is reported
    // without any reading.
    QList<Pair> pairs;
    if (!pairLoaded(args, pairs) || !readModels(parser, req.options) ||
        !positiveOption(parser, QStringLiteral("sd-cm2"), req.inputs.Sd_cm2) ||
        !positiveOption(parser, QStringLiteral("dd-mm"), req.inputs.Dd_mm))
        return false;
    for (const Pair &p : pairs) {
        impedancejob::LoadedCurve c;
        // Only the field that matches the option is filled; the other keeps its default. With
        // "--box-l 20" the reference points at boxVolume_L, which becomes 20, and addedMass_g is
        // not touched.
        double &target = p.option == QLatin1String("box-l") ? c.boxVolume_L : c.addedMass_g;
        if (!positive(p.option, p.value, target))
            return false;
        req.loaded.append(c);
    }
    // at(0) depends on runZfit having called expectPositional for one FILE before readRequest.
    const QString freePath = parser.positionalArguments().at(0);
    // Only the file name goes into the request, without its folder.
    req.freeName = QFileInfo(freePath).fileName();
    if (!readExport(freePath, req.freeText))
        return false;
    // req.loaded got one entry per pair, in the same order, in the loop above, so index k names
    // the same curve in both lists.
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        req.loaded[k].name = QFileInfo(pairs[k].path).fileName();
        if (!readExport(pairs[k].path, req.loaded[k].text))
            return false;
    }
    return true;
}

} // namespace

int runZfit(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("added-mass-g"), QStringLiteral("Added mass (g)."), QStringLiteral("M")},
        {QStringLiteral("box-l"), QStringLiteral("Test box volume (L)."), QStringLiteral("V")},
        {QStringLiteral("loaded"), QStringLiteral("Curve with the mass or in the box."),
         QStringLiteral("FILE")},
        {QStringLiteral("coil"), QStringLiteral("Coil model."), QStringLiteral("MODEL")},
        {QStringLiteral("creep"), QStringLiteral("Suspension model."), QStringLiteral("MODEL")},
        {QStringLiteral("magnitude"), QStringLiteral("What the magnitude column holds."),
         QStringLiteral("UNIT")},
        {QStringLiteral("fmin"), QStringLiteral("Bottom of the fit range (Hz)."),
         QStringLiteral("HZ")},
        {QStringLiteral("fmax"), QStringLiteral("Top of the fit range (Hz)."),
         QStringLiteral("HZ")},
        {QStringLiteral("sd-cm2"), QStringLiteral("Cone area (cm²)."), QStringLiteral("S")},
        {QStringLiteral("dd-mm"), QStringLiteral("Cone diameter (mm)."), QStringLiteral("D")},
    });
    if (!parseArguments(parser, kCommand, args) ||
        !expectPositional(parser, kCommand, 1, QStringLiteral("FREE.txt")))
        return kExitError;

    impedancejob::Request req;
    if (!readRequest(parser, args, req))
        return kExitError;
    const impedancejob::Response out = impedancejob::run(req);
    if (!out.ok)
        return fail(kCommand, out.error);
    QJsonObject result = jointJson(out.fit);
    result.insert(QStringLiteral("record"), driverJson(out.record));
    // The first curve fit goes out as "fit". front() needs a successful run to have produced at
    // least one. Of the loaded curves only the first gets a block of its own, "loadedFit", and the
    // key is absent when there is no second fit.
    result.insert(QStringLiteral("fit"), curveFitJson(out.curveFits.front()));
    if (out.curveFits.size() > 1)
        result.insert(QStringLiteral("loadedFit"), curveFitJson(out.curveFits[1]));
    // The T/S figures the free-air file's own header states, for comparison with the fit:
    // never used as data.
    QJsonArray header;
    for (const HeaderValue &h : out.freeCurve().headerValues)
        header.append(QJsonObject{{QStringLiteral("name"), h.name},
                                  {QStringLiteral("value"), h.value},
                                  {QStringLiteral("unit"), h.unit},
                                  {QStringLiteral("text"), h.text}});
    result.insert(QStringLiteral("fileHeader"), header);
    printJson(QJsonDocument(result));
    return kExitOk;
}

} // namespace cli
