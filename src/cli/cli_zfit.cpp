/*
 * Fits driver parameters to an exported impedance curve, with an optional second curve for Vas,
 * and prints the record and fit as JSON. runZfit has readInputs check the options and choose the
 * Vas method, reads one or two files into the request and passes it to impedancejob::run. The
 * helpers print their own error messages, so runZfit only returns kExitError when one of them
 * fails.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clirecord.h"

#include "driver/impedancejob.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

using impedancerecord::VasMethod;

// Serves both the free and the loaded curve. The parameter keys depend on the inductance model: Le
// for the simple one, K and n for the other.
QJsonObject fitJson(const impedancefit::Result &fit)
{
    const impedancemodel::Params &p = fit.params;
    const bool simple = p.kind == impedancemodel::Inductance::Simple;
    QJsonObject params{{QStringLiteral("Re"), number(p.Re)},
                       {QStringLiteral("fs"), number(p.fs)},
                       {QStringLiteral("Qms"), number(p.Qms)},
                       {QStringLiteral("Qes"), number(p.Qes)}};
    QJsonObject sigma{{QStringLiteral("Re"), number(fit.sigma.Re)},
                      {QStringLiteral("fs"), number(fit.sigma.fs)},
                      {QStringLiteral("Qms"), number(fit.sigma.Qms)},
                      {QStringLiteral("Qes"), number(fit.sigma.Qes)}};
    // Values and uncertainties get the same keys in each branch, so a reader can pair them by
    // name.
    if (simple) {
        params.insert(QStringLiteral("Le"), number(p.Le));
        sigma.insert(QStringLiteral("Le"), number(fit.sigma.Le));
    } else {
        params.insert(QStringLiteral("K"), number(p.K));
        params.insert(QStringLiteral("n"), number(p.n));
        sigma.insert(QStringLiteral("K"), number(fit.sigma.K));
        sigma.insert(QStringLiteral("n"), number(fit.sigma.n));
    }
    // Both simpleRmsDb and semiRmsDb are written whichever model was chosen, which lets a reader
    // compare the two residuals.
    return QJsonObject{
        {QStringLiteral("inductance"),
         simple ? QStringLiteral("simple") : QStringLiteral("semi-inductance")},
        {QStringLiteral("points"), double(fit.points)},
        {QStringLiteral("phase"), fit.usedPhase},
        {QStringLiteral("params"), params},
        {QStringLiteral("uncertainty"), sigma},
        {QStringLiteral("rmsDb"), number(fit.rmsDb)},
        {QStringLiteral("rmsDeg"), number(fit.rmsDeg)},
        {QStringLiteral("simpleRmsDb"), number(fit.simpleRmsDb)},
        {QStringLiteral("semiRmsDb"), number(fit.semiRmsDb)},
    };
}

// A positive number given to an option, or an error message.
bool positiveOption(const QCommandLineParser &parser, const QString &name, double &out)
{
    // An absent option counts as success and leaves out untouched, so the field keeps its default
    // and readInputs can chain the calls.
    if (!parser.isSet(name))
        return true;
    const std::optional<double> v = parseNumber(parser.value(name));
    // The message quotes the text as typed, which also covers input that is no number at all.
    if (!v || *v <= 0) {
        fail(QStringLiteral("--") + name,
             QStringLiteral("'%1' is not a positive number").arg(parser.value(name)));
        return false;
    }
    out = *v;
    return true;
}

// The Vas method and cone size from the options; false after printing what is wrong.
bool readInputs(const QCommandLineParser &parser, impedancerecord::Inputs &in)
{
    const QString command = QStringLiteral("zfit");
    const bool mass = parser.isSet(QStringLiteral("added-mass-g"));
    const bool box = parser.isSet(QStringLiteral("box-l"));
    const bool loaded = parser.isSet(QStringLiteral("loaded"));
    // These checks look only at which options are present; their values are parsed at the end,
    // once the combination is known to make sense.
    if (mass && box) {
        fail(command, QStringLiteral("give --added-mass-g or --box-l, not both"));
        return false;
    }
    // One comparison catches both mistakes: a loaded curve with no method, and a method with no
    // loaded curve. The value of loaded then picks the message.
    if ((mass || box) != loaded) {
        fail(command, loaded ? QStringLiteral("--loaded needs --added-mass-g or --box-l")
                             : QStringLiteral("--added-mass-g and --box-l need --loaded FILE"));
        return false;
    }
    if (parser.isSet(QStringLiteral("sd-cm2")) && parser.isSet(QStringLiteral("dd-mm"))) {
        fail(command, QStringLiteral("give --sd-cm2 or --dd-mm, not both"));
        return false;
    }
    // Mass and box together were refused above, so the order of this choice does not matter. With
    // neither, no second curve is expected.
    in.method = mass ? VasMethod::AddedMass : box ? VasMethod::TestBox : VasMethod::None;
    // The chain stops at the first bad value, so at most one message is printed. Options that were
    // not given pass.
    return positiveOption(parser, QStringLiteral("added-mass-g"), in.addedMass_g) &&
           positiveOption(parser, QStringLiteral("box-l"), in.boxVolume_L) &&
           positiveOption(parser, QStringLiteral("sd-cm2"), in.Sd_cm2) &&
           positiveOption(parser, QStringLiteral("dd-mm"), in.Dd_mm);
}

// Reports a read failure under the file's own path, which tells the user which of the two curves
// is at fault.
bool readExport(const QString &path, QByteArray &bytes)
{
    QString error;
    if (readFile(path, bytes, &error))
        return true;
    fail(path, error);
    return false;
}

} // namespace

int runZfit(const QStringList &args)
{
    const QString command = QStringLiteral("zfit");
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("added-mass-g"), QStringLiteral("Added mass (g)."), QStringLiteral("M")},
        {QStringLiteral("box-l"), QStringLiteral("Test box volume (L)."), QStringLiteral("V")},
        {QStringLiteral("loaded"), QStringLiteral("Curve with the mass or in the box."),
         QStringLiteral("FILE")},
        {QStringLiteral("sd-cm2"), QStringLiteral("Cone area (cm²)."), QStringLiteral("S")},
        {QStringLiteral("dd-mm"), QStringLiteral("Cone diameter (mm)."), QStringLiteral("D")},
    });
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FREE.txt")))
        return kExitError;

    impedancejob::Request req;
    // Runs before any file is opened, so a wrong mix of options is reported first.
    if (!readInputs(parser, req.inputs))
        return kExitError;
    const QString freePath = parser.positionalArguments().at(0);
    // Only the file name goes into the request, without its directory: "data/free.txt" becomes
    // "free.txt".
    req.inputs.freeName = QFileInfo(freePath).fileName();
    if (!readExport(freePath, req.freeText))
        return kExitError;
    // readInputs has made sure that a loaded curve comes with an added mass or a test box, so the
    // method is already set here.
    if (parser.isSet(QStringLiteral("loaded"))) {
        const QString loadedPath = parser.value(QStringLiteral("loaded"));
        req.inputs.loadedName = QFileInfo(loadedPath).fileName();
        if (!readExport(loadedPath, req.loadedText))
            return kExitError;
    }

    const impedancejob::Response out = impedancejob::run(req);
    if (!out.ok)
        return fail(command, out.error);
    QJsonObject result{{QStringLiteral("record"), driverJson(out.record)},
                       {QStringLiteral("fit"), fitJson(out.freeFit)}};
    // The key is left out unless the loaded fit succeeded, so readers must treat it as optional.
    if (out.loadedFit.ok)
        result.insert(QStringLiteral("loadedFit"), fitJson(out.loadedFit));
    printJson(QJsonDocument(result));
    return kExitOk;
}

} // namespace cli
