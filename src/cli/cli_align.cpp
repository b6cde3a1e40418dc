/*
 * Reads one model from a file, sizes its box by a named alignment or tunes its passive radiators,
 * and prints the resulting fields as JSON. The arguments, file, model index and driver numbers are
 * checked in turn, and the first failure ends the command. Both kinds of sizing change the model
 * in place and answer with a Sizing, so saving and printing are the same for either.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"

#include "engine/alignments.h"
#include "engine/boxmodelio.h"
#include "engine/modelstate.h"
#include "engine/passiveradiator.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace cli {

namespace {

using AlignFn = AlignmentOutcome (*)(const BoxModel &);

// Ties a name typed on the command line to the function that sizes the box.
struct Alignment
{
    const char *name;
    AlignFn fn;
};

// The message for an unknown alignment in runAlign() spells out these names by hand, so a new
// entry has to be added there as well.
constexpr Alignment kAlignments[] = {
    {"bessel", alignBessel},   {"butterworth", alignButterworth},
    {"b4", alignB4},           {"b4ql", alignB4QL},
    {"qb3", alignQB3},         {"sbb4", alignSBB4},
    {"sc4", alignSC4},         {"be4", alignBesselVented},
    {"c4", alignC4},           {"bb4", alignBB4},
    {"bp4flat", alignBP4Flat}, {"bp6flat", alignBP6Flat},
};

// Not a box alignment: the mass on each radiator of a passive-radiator model for --fp.
const QString kRadiatorTuning = QStringLiteral("pr");

// The match is exact, including case: "b4" is found, "B4" is not. Null means no such alignment.
const Alignment *findAlignment(const QString &name)
{
    for (const Alignment &a : kAlignments) {
        if (name == QLatin1String(a.name))
            return &a;
    }
    return nullptr;
}

// Only the fields the alignment sized, under their file keys.
QJsonObject fieldsJson(const AlignmentOutcome &o)
{
    QJsonObject f;
    if (o.volumeL)
        f.insert(QStringLiteral("volumeL"), number(*o.volumeL));
    if (o.fb)
        f.insert(QStringLiteral("fb"), number(*o.fb));
    if (o.volumeFront_L)
        f.insert(QStringLiteral("volumeFront_L"), number(*o.volumeFront_L));
    if (o.fbFront)
        f.insert(QStringLiteral("fbFront"), number(*o.fbFront));
    return f;
}

// The model index of --model: a whole number inside the file's model list.
std::optional<int> modelIndex(const QCommandLineParser &parser, int count)
{
    // Without the option the first model is taken, if there is one.
    if (!parser.isSet(QStringLiteral("model")))
        return count > 0 ? std::optional<int>(0) : std::nullopt;
    bool ok = false;
    const int n = parser.value(QStringLiteral("model")).toInt(&ok);
    // With three models 0 to 2 pass, while 3, -1 and text that is not a whole number give nullopt.
    if (ok && n >= 0 && n < count)
        return n;
    return std::nullopt;
}

// What sizing decided: the sized fields under their file keys, or the refusal.
struct Sizing
{
    // Decides which members count: title and text for a refusal, fields for a success.
    bool ok = false;
    QString title;
    QString text;
    QJsonObject fields;
};

Sizing alignModel(const Alignment &alignment, BoxModel &stored)
{
    // The alignment is worked out on the effective model but applied to the stored one, so the two
    // must not be swapped: saving the effective model would write its differences into the user's
    // file. A refusal leaves stored unchanged.
    const AlignmentOutcome outcome = alignment.fn(effectiveModel(stored));
    if (!outcome.ok)
        return {false, outcome.title, outcome.text, {}};
    applyAlignment(stored, outcome);
    return {true, {}, {}, fieldsJson(outcome)};
}

Sizing tuneRadiators(double fp, BoxModel &stored)
{
    // Tested first, so that a box of another type never receives a radiator mass.
    if (stored.encType != BoxModel::PassiveRadiator)
        return {false,
                QStringLiteral("Radiator tuning"),
                QStringLiteral("The model is not a passive-radiator box."),
                {}};
    const RadiatorTuningOutcome o = pp::radiatorAddedMassFor(stored, fp);
    if (!o.ok)
        return {false, o.title, o.text, {}};
    stored.prAddedMass_g = o.addedMass_g;
    return {true, {}, {}, QJsonObject{{QStringLiteral("prAddedMass_g"), number(o.addedMass_g)}}};
}

// --fp as a tuning in Hz, or empty when it is missing or not a positive number.
std::optional<double> tuningOption(const QCommandLineParser &parser)
{
    bool ok = false;
    const double fp = parser.value(QStringLiteral("fp")).toDouble(&ok);
    // Written as !(fp > 0) so that NaN fails as well; infinity passes that test and needs its own.
    // A missing option yields an empty text, which does not convert.
    if (!ok || !(fp > 0) || !std::isfinite(fp))
        return std::nullopt;
    return fp;
}

} // namespace

int runAlign(const QStringList &args)
{
    const QString command = QStringLiteral("align");
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("model"), QStringLiteral("Model index."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("o"), QStringLiteral("Write the aligned model."),
                      QStringLiteral("OUT.tsbox")});
    parser.addOption({QStringLiteral("fp"), QStringLiteral("Radiator tuning for 'pr', Hz."),
                      QStringLiteral("HZ")});
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 2, QStringLiteral("ALIGNMENT and FILE")))
        return kExitError;
    // Set before anything is computed, since both recomputed() calls below are given this global.
    pp::g_C = 344.0;

    const QString name = parser.positionalArguments().at(0);
    const Alignment *alignment = findAlignment(name);
    const bool radiator = name == kRadiatorTuning;
    if (!alignment && !radiator) {
        return fail(command,
                    QStringLiteral("unknown alignment '%1' (bessel, butterworth, b4, b4ql, qb3, "
                                   "sbb4, sc4, be4, c4, bb4, bp4flat, bp6flat or pr)")
                        .arg(name));
    }
    const std::optional<double> fp = tuningOption(parser);
    // Other alignments ignore --fp, even when its value is malformed.
    if (radiator && !fp)
        return fail(command, QStringLiteral("pr needs --fp HZ, the tuning in Hz above 0"));
    const QString path = parser.positionalArguments().at(1);
    bool isProject = false;
    const std::optional<QList<BoxModel>> models = loadModels(path, &isProject);
    if (!models)
        return kExitError;
    const std::optional<int> index = modelIndex(parser, int(models->size()));
    if (!index) {
        // Nothing given can fail only when the file holds no models, and the message then names
        // model 0, the default.
        const QString given = parser.value(QStringLiteral("model"));
        // One arg() call: the typed model may hold "%2" and must not be taken for a placeholder.
        return fail(path, QStringLiteral("no model '%1' (the file holds %2 model(s))")
                              .arg(given.isEmpty() ? QStringLiteral("0") : given,
                                   QString::number(models->size())));
    }

    // Canonical paths resolve links and relative parts, so two spellings of one file are
    // recognised as the same. A target that does not exist yet has no canonical path and cannot
    // match the file just read. Input that is not a project may be overwritten.
    const QString out = parser.value(QStringLiteral("o"));
    // A model file written over the project it came from would lose every other model.
    if (isProject && parser.isSet(QStringLiteral("o")) &&
        QFileInfo(out).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        return fail(out, QStringLiteral("would replace the project it was read from; choose "
                                        "another file"));
    }

    // A copy, so the loaded list stays as read. The negated comparisons below turn away zero,
    // negative and NaN values alike.
    BoxModel stored = models->at(*index);
    // A model without its driver's numbers is a wrong input, not a driver that does not suit
    // the alignment.
    if (!(stored.fs > 0) || !(stored.Qts > 0) || !(stored.Vas_L > 0)) {
        return fail(path, QStringLiteral("model %1 has no driver to align: it needs fs, Qts and "
                                         "Vas")
                              .arg(*index));
    }
    stored = modelstate::recomputed(stored, pp::g_C);
    // Both dereferences rest on the checks above: fp is set whenever radiator is true, and
    // alignment is not null otherwise.
    const Sizing sizing = radiator ? tuneRadiators(*fp, stored) : alignModel(*alignment, stored);
    if (!sizing.ok) {
        // The value fail() returns is dropped on purpose: a refusal by the sizing has its own exit
        // status, unlike wrong input.
        fail(sizing.title, sizing.text);
        return kExitRefused;
    }
    // Repeated because sizing has changed the model since the first call; this is the state that
    // gets saved.
    stored = modelstate::recomputed(stored, pp::g_C);

    if (parser.isSet(QStringLiteral("o"))) {
        QString error;
        // Returning here keeps the JSON from being printed when the requested file could not be
        // written.
        if (!boxmodelio::saveTsbox(out, stored, &error))
            return fail(out, error);
    }
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("name"), stored.name},
        {QStringLiteral("alignment"), name},
        {QStringLiteral("fields"), sizing.fields},
    }));
    return kExitOk;
}

} // namespace cli
