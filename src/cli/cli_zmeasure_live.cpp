/*
 * Measures an impedance directly through the sound card: plays a logarithmic sweep, records the
 * jig and writes the analysed curve. runZmeasureLive checks the settings, the analysis options and
 * the calibration before any sound is played. recordJig then makes the recorder's signals look
 * like one blocking call by running a local event loop. The same stimulus vector goes to the
 * recorder and to the analysis, so both work from identical samples. Ctrl+C reaches the recorder
 * only through the `interrupted` flag, which the signal handler sets and a timer polls.
 */
#include "cli/clicommon.h"
#include "cli/clioutput.h"
#include "cli/clizmeasure.h"

#include "audio/audiodevices.h"
#include "audio/soundcardrecorder.h"
#include "measure/sweep.h"
#include "measure/zmafile.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <optional>

namespace cli {

namespace {

const QString kCommand = QStringLiteral("zmeasure");

// Ctrl+C during a sweep: the run is cancelled, so the output fades out instead of being cut off
// mid-swing by the end of the process.
std::atomic<bool> interrupted{false};
extern "C" void onInterrupt(int)
{
    // Very little is allowed inside a signal handler, so it only sets the flag; the recorder is
    // cancelled later, from the event loop.
    interrupted = true;
}

// The rate and level here apply when their options are left out. The zero resistance is just a
// starting value: liveSettings returns nothing unless a positive one was given.
struct LiveSettings
{
    QAudioDevice in, out;
    double refOhm = 0;
    int rate = 48000;
    double levelDbfs = -12;
};

// The settings of the command line; nullopt after printing what is wrong.
std::optional<LiveSettings> liveSettings(const QCommandLineParser &parser)
{
    // Prints the message for a missing option. The chain of || below stops at the first one, so
    // the user sees one message at a time.
    const auto need = [&parser](const char *name, const char *what) {
        if (parser.isSet(QLatin1String(name)))
            return true;
        fail(kCommand, QLatin1String(what));
        return false;
    };
    if (!need("device-in", "give the input device with --device-in NAME") ||
        !need("device-out", "give the output device with --device-out NAME") ||
        !need("ref-ohm", "give the reference resistor with --ref-ohm R") ||
        !need("o", "give the output file with -o OUT.zma"))
        return std::nullopt;
    LiveSettings s;
    const auto r = parseNumber(parser.value(QStringLiteral("ref-ohm")));
    if (!r || *r <= 0) {
        fail(kCommand, QStringLiteral("--ref-ohm must be a resistance above 0 ohm"));
        return std::nullopt;
    }
    s.refOhm = *r;
    if (parser.isSet(QStringLiteral("rate"))) {
        const auto rate = parseNumber(parser.value(QStringLiteral("rate")));
        // The list is searched with the whole part of the number, so the last comparison is needed
        // to refuse fractions: 44100.5 becomes 44100, which is found, but 44100.5 == 44100 is
        // false.
        const bool offered =
            rate &&
            std::find(std::begin(audiodevices::kRates), std::end(audiodevices::kRates),
                      int(*rate)) != std::end(audiodevices::kRates) &&
            *rate == int(*rate);
        if (!offered) {
            fail(kCommand, QStringLiteral("--rate must be 44100, 48000 or 96000"));
            return std::nullopt;
        }
        s.rate = int(*rate);
    }
    if (parser.isSet(QStringLiteral("level-dbfs"))) {
        const auto level = parseNumber(parser.value(QStringLiteral("level-dbfs")));
        // 0 dBFS is full scale, so a positive level could only clip. The default of -12 is an
        // amplitude of about a quarter of full scale.
        if (!level || *level > 0 || *level < -60) {
            fail(kCommand, QStringLiteral("--level-dbfs must be from -60 to 0 (dB re full scale)"));
            return std::nullopt;
        }
        s.levelDbfs = *level;
    }
    const QString inName = parser.value(QStringLiteral("device-in"));
    const QString outName = parser.value(QStringLiteral("device-out"));
    // Devices are looked up last, after the options that can be checked from their text alone.
    const auto in = audiodevices::findInput(inName);
    const auto out = audiodevices::findOutput(outName);
    // When both names are unknown the message is about the input; the output is named only if the
    // input was found.
    if (!in || !out) {
        fail(kCommand, QStringLiteral("no %1 device named '%2' (qarvel-cli zmeasure --list-devices "
                                      "lists them)")
                           .arg(in ? QStringLiteral("output") : QStringLiteral("input"),
                                in ? outName : inName));
        return std::nullopt;
    }
    s.in = *in;
    s.out = *out;
    return s;
}

// Plays the sweep and records the jig; nullopt after printing why the run failed.
std::optional<StereoRecording> recordJig(const LiveSettings &s, const std::vector<float> &stimulus)
{
    RecordRequest req;
    req.inputId = s.in.id();
    req.outputId = s.out.id();
    req.sampleRate = s.rate;
    req.stimulus = stimulus;
    SoundCardRecorder recorder;
    QEventLoop loop;
    // Filled by the finished signal alone. All three endings quit the loop, and whether this is
    // set tells success from failure or cancellation afterwards.
    std::optional<StereoRecording> rec;
    QString error;
    QObject::connect(&recorder, &JigRecorder::finished, &loop, [&](const StereoRecording &r) {
        rec = r;
        loop.quit();
    });
    QObject::connect(&recorder, &JigRecorder::failed, &loop, [&](const QString &message) {
        error = message;
        loop.quit();
    });
    QObject::connect(&recorder, &JigRecorder::cancelled, &loop, [&] {
        error = QStringLiteral("interrupted; the output was faded out");
        loop.quit();
    });
    QTimer interruptCheck;
    // Cancelling does not end the loop; that happens when the recorder reports `cancelled`, which
    // leaves it time to fade out. Until then each tick calls cancel() again.
    QObject::connect(&interruptCheck, &QTimer::timeout, &recorder, [&recorder] {
        if (interrupted)
            recorder.cancel();
    });
    // In milliseconds: a Ctrl+C is noticed about a twentieth of a second later at most, as long as
    // the event loop is not held up.
    interruptCheck.start(50);
    // Cleared before the handler is installed. The other way round, a Ctrl+C arriving between the
    // two lines would be wiped out.
    interrupted = false;
    const auto previous = std::signal(SIGINT, onInterrupt);
    recorder.start(req);
    loop.exec();
    // From here Ctrl+C does again what it did before the sweep, so the analysis and the saving can
    // be stopped in the usual way.
    std::signal(SIGINT, previous);
    if (!rec)
        fail(kCommand, error);
    return rec;
}

} // namespace

int runZmeasureLive(const QCommandLineParser &parser)
{
    // Listing needs none of the measuring options, so it comes before they are demanded and ends
    // the run.
    if (parser.isSet(QStringLiteral("list-devices"))) {
        const QString listing = audiodevices::listing();
        if (listing.isEmpty())
            return fail(kCommand, QStringLiteral("no sound devices found"));
        printText(listing);
        return kExitOk;
    }
    const auto settings = liveSettings(parser);
    if (!settings)
        return kExitError;
    const auto options = analysisOptions(parser);
    std::optional<zmeasure::Calibration> cal;
    if (!options || !loadCalibration(parser, cal))
        return kExitError;
    sweep::Settings sw;
    sw.levelDbfs = settings->levelDbfs;
    // The samples are made for the chosen rate, so the recorder must run at that same rate.
    const std::vector<float> stimulus = sweep::logSweep(sw, settings->rate);
    const auto rec = recordJig(*settings, stimulus);
    if (!rec)
        return kExitError;
    zmeasure::Jig jig;
    jig.refOhm = settings->refOhm;
    // The known stimulus is passed along here, which the WAV path does not do.
    const zmeasure::Measurement m =
        zmeasure::analyse(*rec, jig, cal ? &*cal : nullptr, *options, stimulus);
    if (!m.ok)
        return fail(kCommand, m.error);
    if (!m.droppedFreq.isEmpty())
        warn(kCommand, QStringLiteral("%1 points dropped, coherence under %2 (%3 - %4 Hz)")
                           .arg(m.droppedFreq.size())
                           .arg(options->minCoherence)
                           .arg(m.droppedFreq.first(), 0, 'f', 1)
                           .arg(m.droppedFreq.last(), 0, 'f', 1));
    // The upper sweep limit printed is the lower of the requested end and the highest the sample
    // rate allows, and the latency is turned from seconds into milliseconds: 0.0123 s reads "12.30
    // ms".
    const QStringList comments{
        QStringLiteral("Qarvel measured impedance"),
        QStringLiteral("Input: %1; output: %2; %3 Hz")
            .arg(settings->in.description(), settings->out.description())
            .arg(settings->rate),
        QStringLiteral("Sweep: %1 dBFS peak, %2-%3 Hz")
            .arg(settings->levelDbfs)
            .arg(sw.fStart_Hz)
            .arg(std::min(sw.fEnd_Hz, sweep::maxEndFrequency(settings->rate))),
        QStringLiteral("Series resistor: %1 ohm").arg(settings->refOhm),
        QStringLiteral("Latency: %1 ms").arg(m.latency_s * 1000, 0, 'f', 2),
        cal ? QStringLiteral("Loopback calibration: applied")
            : QStringLiteral("Loopback calibration: none"),
        QStringLiteral("Points dropped for coherence under %1: %2")
            .arg(options->minCoherence)
            .arg(m.droppedFreq.size()),
    };
    return writeOutput(parser, zmafile::text(m.curve, comments).toUtf8(), true);
}

} // namespace cli
