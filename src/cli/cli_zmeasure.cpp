/*
 * Runs the zmeasure command on a recorded WAV file and writes either an impedance curve or a
 * loopback calibration. runZmeasure settles the mode first: any sound card option hands the parser
 * to runZmeasureLive, otherwise a recording is required and goes to saveLoopback or measure. The
 * two results connect across runs, since the JSON that saveLoopback writes is what loadCalibration
 * reads back for --calibration. analysisOptions and loadCalibration sit outside the unnamed
 * namespace because the live measurement calls them too.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clioutput.h"
#include "cli/clizmeasure.h"

#include "engine/userfile.h"
#include "measure/impedanceanalysis.h"
#include "measure/wavfile.h"
#include "measure/zmafile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

const QString kCommand = QStringLiteral("zmeasure");

// One set of options serves both the WAV and the live mode, so the parser accepts mixtures that
// make no sense together; runZmeasure has to refuse those itself. --loopback and --list-devices
// have no value name, which makes them plain switches.
void addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("wav"), QStringLiteral("Two-channel recording (1 = A, 2 = B)."),
         QStringLiteral("REC.wav")},
        {QStringLiteral("ref-ohm"), QStringLiteral("The reference resistor, ohm."),
         QStringLiteral("R")},
        {QStringLiteral("o"), QStringLiteral("Write the curve (or calibration) to a file."),
         QStringLiteral("OUT")},
        {QStringLiteral("calibration"), QStringLiteral("Loopback calibration to apply."),
         QStringLiteral("CAL.json")},
        {QStringLiteral("min-coherence"), QStringLiteral("Drop points under it (default 0.95)."),
         QStringLiteral("C")},
        {QStringLiteral("loopback"), QStringLiteral("The recording is a loopback calibration.")},
        {QStringLiteral("device-in"), QStringLiteral("Input device."), QStringLiteral("NAME")},
        {QStringLiteral("device-out"), QStringLiteral("Output device."), QStringLiteral("NAME")},
        {QStringLiteral("level-dbfs"), QStringLiteral("Sweep level, dBFS."), QStringLiteral("L")},
        {QStringLiteral("rate"), QStringLiteral("Sample rate: 44100, 48000 or 96000."),
         QStringLiteral("HZ")},
        {QStringLiteral("list-devices"), QStringLiteral("List the sound card's devices.")},
    });
}

// -o must not name the recording: the save would replace it.
bool outputSparesRecording(const QCommandLineParser &parser, const QString &wav)
{
    if (!parser.isSet(QStringLiteral("o")))
        return true;
    const QFileInfo out(parser.value(QStringLiteral("o")));
    // The canonical paths resolve links and relative parts, so "rec.wav" and "./rec.wav" compare
    // equal. The canonical path of a missing file is empty, hence the exists() test: two missing
    // files would otherwise look like the same one. A missing recording passes here and is left to
    // the WAV reader to report.
    if (out.exists() && out.canonicalFilePath() == QFileInfo(wav).canonicalFilePath()) {
        fail(out.filePath(), QStringLiteral("would replace the recording; choose another file"));
        return false;
    }
    return true;
}

// Derives the calibration from the recording and writes it as JSON; a failure is reported under
// the recording's name.
int saveLoopback(const QCommandLineParser &parser, const StereoRecording &rec,
                 const zmeasure::Options &options, const QString &wav)
{
    QString error;
    const auto cal = zmeasure::loopbackCalibration(rec, options, &error);
    if (!cal)
        return fail(wav, error);
    return writeOutput(parser, QJsonDocument(cal->toJson()).toJson(), true);
}

// Analyses the recording against the reference resistor and writes the curve as ZMA text. The
// resistor is demanded here and not in runZmeasure because a loopback run refuses that option.
int measure(const QCommandLineParser &parser, const StereoRecording &rec,
            const zmeasure::Options &options, const QString &wav)
{
    if (!parser.isSet(QStringLiteral("ref-ohm")))
        return fail(kCommand, QStringLiteral("give the reference resistor with --ref-ohm R"));
    const auto r = parseNumber(parser.value(QStringLiteral("ref-ohm")));
    if (!r || *r <= 0)
        return fail(kCommand, QStringLiteral("--ref-ohm must be a resistance above 0 ohm"));
    std::optional<zmeasure::Calibration> cal;
    // Stays empty without --calibration, and the analysis then gets a null pointer in its place.
    if (!loadCalibration(parser, cal))
        return kExitError;
    zmeasure::Jig jig;
    jig.refOhm = *r;
    const zmeasure::Measurement m = zmeasure::analyse(rec, jig, cal ? &*cal : nullptr, options);
    if (!m.ok)
        return fail(wav, m.error);
    // The emptiness test also guards first() and last(), which need at least one element. The
    // range printed runs from the first dropped point to the last, and points between them may
    // have been kept: drops at 20, 21.5 and 18000 Hz read "3 points dropped" and "20.0 - 18000.0
    // Hz".
    if (!m.droppedFreq.isEmpty())
        warn(wav, QStringLiteral("%1 points dropped, coherence under %2 (%3 - %4 Hz)")
                      .arg(m.droppedFreq.size())
                      .arg(options.minCoherence)
                      .arg(m.droppedFreq.first(), 0, 'f', 1)
                      .arg(m.droppedFreq.last(), 0, 'f', 1));
    // These lines travel with the curve, so that the file itself tells how it was measured,
    // including the coherence limit and how many points it cost.
    const QStringList comments{
        QStringLiteral("Qarvel measured impedance"),
        QStringLiteral("Recording: %1").arg(QFileInfo(wav).fileName()),
        QStringLiteral("Series resistor: %1 ohm").arg(*r),
        cal ? QStringLiteral("Loopback calibration: %1")
                  .arg(QFileInfo(parser.value(QStringLiteral("calibration"))).fileName())
            : QStringLiteral("Loopback calibration: none"),
        QStringLiteral("Points dropped for coherence under %1: %2")
            .arg(options.minCoherence)
            .arg(m.droppedFreq.size()),
    };
    return writeOutput(parser, zmafile::text(m.curve, comments).toUtf8(), true);
}

} // namespace

// The analysis options from the command line; nullopt after printing what is wrong.
std::optional<zmeasure::Options> analysisOptions(const QCommandLineParser &parser)
{
    zmeasure::Options options;
    if (parser.isSet(QStringLiteral("min-coherence"))) {
        const auto c = parseNumber(parser.value(QStringLiteral("min-coherence")));
        // Both ends are allowed: 0 and 1 pass, 1.2 is refused. Without the option the default of
        // zmeasure::Options stands.
        if (!c || *c < 0 || *c > 1) {
            fail(kCommand, QStringLiteral("--min-coherence must be a number from 0 to 1"));
            return std::nullopt;
        }
        options.minCoherence = *c;
    }
    return options;
}

// The calibration of --calibration, none without it; false after printing why it cannot be
// used.
bool loadCalibration(const QCommandLineParser &parser, std::optional<zmeasure::Calibration> &cal)
{
    if (!parser.isSet(QStringLiteral("calibration")))
        return true;
    const QString path = parser.value(QStringLiteral("calibration"));
    QByteArray bytes;
    QString error;
    if (!readFile(path, bytes, &error)) {
        fail(path, error);
        return false;
    }
    // Broken JSON gets no message of its own: Qt then returns a null document whose object() is
    // empty, and the check below has to judge it.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    cal = zmeasure::Calibration::fromJson(doc.object());
    // A calibration without any bOverA points is refused as well. `cal` has already been assigned
    // by now and may hold that unusable value, so callers must go by the return value and not by
    // whether `cal` is set.
    if (!cal || cal->bOverA.isEmpty()) {
        fail(path, QStringLiteral("not a loopback calibration written by qarvel-cli zmeasure "
                                  "--loopback"));
        return false;
    }
    return true;
}

int runZmeasure(const QStringList &args)
{
    QCommandLineParser parser;
    addOptions(parser);
    // No positional arguments are taken; the recording comes through --wav.
    if (!parseArguments(parser, kCommand, args) ||
        !expectPositional(parser, kCommand, 0, QString()))
        return kExitError;
    // One of these options is enough to select the sound card, so "--wav rec.wav --rate 48000" is
    // an error and the rate is not quietly ignored.
    const bool live =
        parser.isSet(QStringLiteral("list-devices")) || parser.isSet(QStringLiteral("device-in")) ||
        parser.isSet(QStringLiteral("device-out")) || parser.isSet(QStringLiteral("rate")) ||
        parser.isSet(QStringLiteral("level-dbfs"));
    if (live && parser.isSet(QStringLiteral("wav")))
        return fail(kCommand, QStringLiteral("give --wav or the devices, not both"));
    if (live)
        return runZmeasureLive(parser);
    if (!parser.isSet(QStringLiteral("wav")))
        return fail(kCommand, QStringLiteral("give a recording with --wav REC.wav (see "
                                             "qarvel-cli --help)"));
    // Only WAV runs get this far, the live ones have already returned. The message names the first
    // option that does not belong.
    if (parser.isSet(QStringLiteral("loopback")))
        for (const char *measurementOnly : {"ref-ohm", "calibration"})
            if (parser.isSet(QLatin1String(measurementOnly)))
                return fail(kCommand, QStringLiteral("--%1 does not apply to --loopback")
                                          .arg(QLatin1String(measurementOnly)));
    const auto options = analysisOptions(parser);
    if (!options)
        return kExitError;
    const QString wav = parser.value(QStringLiteral("wav"));
    // Checked before any work is done, and in time for both branches below, which write to the
    // same -o.
    if (!outputSparesRecording(parser, wav))
        return kExitError;
    const wavfile::ReadResult read = wavfile::read(wav);
    if (!read.ok)
        return fail(wav, read.error);
    // A readable file can still come with a note; it is shown as a warning and the run goes on.
    if (!read.note.isEmpty())
        warn(wav, read.note);
    return parser.isSet(QStringLiteral("loopback"))
               ? saveLoopback(parser, read.recording, *options, wav)
               : measure(parser, read.recording, *options, wav);
}

} // namespace cli
