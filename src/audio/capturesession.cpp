/*
 * Drives one run from blocks of input: the first block starts the output, and later ones update
 * the peaks, report progress and decide whether the run succeeds or stops. A full recording is
 * copied out and reported from a later turn of the event loop. Cancellation and failures during
 * the run go through beginStop() and finishStop() instead, so that the output can fade before the
 * devices close. The flags stopping and done make the first ending win; later requests to stop are
 * dropped.
 */
#include "audio/capturesession.h"

#include "audio/audiostreams.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Input blocks for the meters: 25 a second keeps the meters above 20 updates a second.
constexpr int kMeterBlocksPerSecond = 25;
// The output fades to silence over this before it stops, s.
constexpr double kStopFade_s = 0.02;
// A device that delivers nothing for this long has stopped, s.
constexpr int kStallCheck_ms = 1000;
// Counted in checks of kStallCheck_ms: ten in a row without a new frame make 10 s.
constexpr int kStallLimit = 10;

std::optional<QAudioDevice> deviceWithId(const QList<QAudioDevice> &devices, const QByteArray &id)
{
    for (const QAudioDevice &d : devices) {
        if (d.id() == id)
            return d;
    }
    return std::nullopt;
}

// The first sample format the device takes at this rate and channel count, float preferred so
// that 24-bit converters keep their resolution.
std::optional<QAudioFormat> formatFor(const QAudioDevice &device, int rate, int channels)
{
    // Int16 is reached only when the device refuses both wider formats.
    for (const QAudioFormat::SampleFormat sf :
         {QAudioFormat::Float, QAudioFormat::Int32, QAudioFormat::Int16}) {
        QAudioFormat f;
        f.setSampleRate(rate);
        f.setChannelCount(channels);
        f.setSampleFormat(sf);
        if (device.isFormatSupported(f))
            return f;
    }
    return std::nullopt;
}

} // namespace

CaptureSession::CaptureSession(const RecordRequest &req, Callbacks cb)
    : request(req)
    , callbacks(std::move(cb))
{}

// After a run that has ended this finds nothing left to close, because release() nulls what it
// deletes.
CaptureSession::~CaptureSession()
{
    release();
}

void CaptureSession::start()
{
    QString error;
    // The input is already running when the output is opened, so a failure there still needs
    // release(). Nothing has played yet, so no fade is needed and the failure is reported
    // directly.
    if (!openInput(&error) || (!request.stimulus.empty() && !openOutput(&error))) {
        done = true;
        release();
        callbacks.failed(error);
        return;
    }
    watchdog = new QTimer(this);
    connect(watchdog, &QTimer::timeout, this, &CaptureSession::checkStall);
    watchdog->start(kStallCheck_ms);
}

bool CaptureSession::openInput(QString *error)
{
    const std::optional<QAudioDevice> device =
        deviceWithId(QMediaDevices::audioInputs(), request.inputId);
    if (!device) {
        *error = tr("The input device is not connected.");
        return false;
    }
    // Wide enough for the higher of the two 0-based channels and at least stereo: channels 0 and 3
    // give max(2, 1, 4) = 4.
    const int channels = std::max({2, request.channelA + 1, request.channelB + 1});
    const std::optional<QAudioFormat> format = formatFor(*device, request.sampleRate, channels);
    if (!format) {
        *error = tr("The input \"%1\" does not record %2 channels at %3 Hz.")
                     .arg(device->description())
                     .arg(channels)
                     .arg(request.sampleRate);
        return false;
    }
    // 0 means no target: the run only feeds the meters. Otherwise 96000 stimulus frames with 1.0 s
    // extra at 48000 Hz give 96000 + 48000 = 144000 frames.
    targetFrames = request.stimulus.empty()
                       ? 0
                       : qsizetype(request.stimulus.size()) +
                             qsizetype(std::lround(request.extraRecord_s * request.sampleRate));
    // At 48000 Hz a meter block is 48000 / 25 = 1920 frames, or 40 ms. The lower bound of 1 keeps
    // a rate under 25 from giving empty blocks.
    CaptureStream::Setup setup{*format,
                               request.channelA,
                               request.channelB,
                               targetFrames,
                               std::max(1, request.sampleRate / kMeterBlocksPerSecond),
                               request.clipLevel};
    capture = new CaptureStream(setup, this);
    // Set before the source starts, so that the first block already finds its receiver.
    capture->onBlock = [this](const zmeasure::LevelCheck &l) { onBlock(l); };
    // The source pushes its data into this stream, so it must be open for writing before start().
    capture->open(QIODevice::WriteOnly);
    source = new QAudioSource(*device, *format, this);
    // Small buffers: the input arrives in short pieces, so the meters move smoothly.
    source->setBufferSize(format->bytesForDuration(20000));
    connect(source, &QAudioSource::stateChanged, this,
            [this](QAudio::State s) { onStateChanged(s, false); });
    source->start(capture);
    // If start() also signals a stop with an error, that only queues finishStop(), which later
    // finds done set by the failing start() and reports nothing more.
    if (source->error() != QAudio::NoError) {
        *error = tr("The input \"%1\" could not be opened.").arg(device->description());
        return false;
    }
    return true;
}

// Prepares the sink but leaves it stopped; startOutput() sets it going.
bool CaptureSession::openOutput(QString *error)
{
    const std::optional<QAudioDevice> device =
        deviceWithId(QMediaDevices::audioOutputs(), request.outputId);
    if (!device) {
        *error = tr("The output device is not connected.");
        return false;
    }
    const std::optional<QAudioFormat> format =
        formatFor(*device, request.sampleRate, std::clamp(device->maximumChannelCount(), 1, 2));
    if (!format) {
        *error = tr("The output \"%1\" does not play at %2 Hz.")
                     .arg(device->description())
                     .arg(request.sampleRate);
        return false;
    }
    stimulus = new StimulusStream(request.stimulus, *format, this);
    // The sink pulls from this stream, hence open for reading.
    stimulus->open(QIODevice::ReadOnly);
    sink = new QAudioSink(*device, *format, this);
    // A generous output buffer: a busy machine must not leave a gap in the sweep.
    sink->setBufferSize(format->bytesForDuration(250000));
    connect(sink, &QAudioSink::stateChanged, this,
            [this](QAudio::State s) { onStateChanged(s, true); });
    return true;
}

// Queued by the first block, so the run may have ended in the meantime; the flags are tested again
// for that.
void CaptureSession::startOutput()
{
    // The output starts once the input delivers: a sound server may open the recording later
    // than asked, and what it missed would be the start of the stimulus.
    if (!sink || done || stopping)
        return;
    sink->start(stimulus);
    if (sink->error() != QAudio::NoError)
        abort(tr("The output could not be opened."));
}

void CaptureSession::onBlock(const zmeasure::LevelCheck &levels)
{
    if (done)
        return;
    if (sink && !outputStarted) {
        // Not from inside the input's own write: the sound server's lock is held there.
        outputStarted = true;
        QTimer::singleShot(0, this, &CaptureSession::startOutput);
    }
    peakA = std::max(peakA, levels.peakA_dbfs);
    peakB = std::max(peakB, levels.peakB_dbfs);
    callbacks.levels(levels);
    // Runs without a target stop here, so clipping or silence never ends them. A run that is
    // fading out still updates its meters but gets no second verdict.
    if (targetFrames == 0 || stopping)
        return;
    const qsizetype seen = capture->framesSeen();
    // The last block may overshoot the target, so the share is capped at 1.
    callbacks.progress(std::min(1.0, double(seen) / double(targetFrames)));
    // With one channel in use, clipping on A is ignored. When both count and both clip, the
    // message names A.
    const bool clipA = levels.clipA && !request.oneChannel;
    if (clipA || levels.clipB) {
        beginStop(Ending::Failed,
                  tr("Input %1 clips: lower the output level or the input gain, then start again.")
                      .arg(clipA ? QStringLiteral("A") : QStringLiteral("B")));
        return;
    }
    // Half-way through the stimulus the signal must have arrived on the wired input.
    const double peak = request.oneChannel ? peakB : peakA;
    // Half a second is allowed for latency: 96000 stimulus frames at 48000 Hz are judged from
    // 48000 + 24000 = 72000 frames on. A short run may end before that point: 24000 frames without
    // extra would be judged at 36000, so reaching the target also triggers the test.
    const bool halfway = seen >= qsizetype(request.stimulus.size()) / 2 + request.sampleRate / 2;
    if ((halfway || seen >= targetFrames) && peak < zmeasure::kMinSignalDbfs) {
        // The peaks start at -200, so a value still at or below -199 is worded as silent.
        beginStop(
            Ending::Failed,
            tr("No signal arrives on input %1 (peak %2 dBFS): check the wiring, the "
               "channel mapping and the output level.")
                .arg(request.oneChannel ? QStringLiteral("B") : QStringLiteral("A"))
                .arg(peak <= -199 ? QStringLiteral("silent") : QString::number(peak, 'f', 0)));
        return;
    }
    if (seen >= targetFrames) {
        // Set before the deferred stop, so that blocks, errors or a cancel arriving in between
        // cannot add a second outcome.
        done = true;
        StereoRecording rec;
        rec.sampleRate = request.sampleRate;
        rec.a = capture->channelA();
        rec.b = capture->channelB();
        // The input is inside its own write here: stop it once that has returned.
        QTimer::singleShot(0, this, [this, rec] {
            release();
            callbacks.finished(rec);
        });
    }
}

void CaptureSession::onStateChanged(QAudio::State state, bool output)
{
    // Only a stop that carries an error ends the run; idle or suspended devices are left alone.
    if (done || state != QAudio::StoppedState)
        return;
    const QAudio::Error err = output ? (sink ? sink->error() : QAudio::NoError)
                                     : (source ? source->error() : QAudio::NoError);
    if (err == QAudio::NoError)
        return;
    abort(output ? tr("The output device stopped during the measurement.")
                 : tr("The input device stopped during the measurement."));
}

void CaptureSession::checkStall()
{
    if (done || stopping || !capture)
        return;
    const qsizetype seen = capture->framesSeen();
    // lastSeen starts at -1, so the first check never counts as a stall. An input that delivers
    // nothing from the start reads 0 at 1 s and reaches ten stalls at 11 s.
    stalls = seen == lastSeen ? stalls + 1 : 0;
    lastSeen = seen;
    if (stalls >= kStallLimit)
        abort(tr("No sound arrives from the input device: it may be in use or disconnected."));
}

void CaptureSession::cancel()
{
    beginStop(Ending::Cancelled, QString());
}

void CaptureSession::abort(const QString &message)
{
    beginStop(Ending::Failed, message);
}

void CaptureSession::beginStop(Ending how, const QString &message)
{
    if (done || stopping)
        return;
    stopping = true;
    ending = how;
    endMessage = message;
    // With nothing audible there is no fade to wait for. The stop is still deferred, because this
    // can be called from within the source's own write or signal and release() deletes the source.
    if (!stimulus || stimulus->isSilent()) {
        QTimer::singleShot(0, this, &CaptureSession::finishStop);
        return;
    }
    // Let the fade and what the output has buffered play out before the output stops.
    const qsizetype fadeFrames = qsizetype(kStopFade_s * request.sampleRate);
    stimulus->fadeOut(fadeFrames);
    // durationForBytes() counts in microseconds. With a 250 ms buffer the wait below is 20 + 250 +
    // 20 = 290 ms.
    const int buffered_ms =
        sink ? int(sink->format().durationForBytes(sink->bufferSize()) / 1000) : 0;
    QTimer::singleShot(int(kStopFade_s * 1000) + buffered_ms + 20, this,
                       &CaptureSession::finishStop);
}

void CaptureSession::finishStop()
{
    // halt() may have ended the run while the timer was pending.
    if (done)
        return;
    done = true;
    // The devices are closed before the receiver hears of the outcome.
    release();
    if (ending == Ending::Cancelled)
        callbacks.cancelled();
    else
        callbacks.failed(endMessage);
}

void CaptureSession::halt()
{
    // Also silences a finishStop() that is still waiting on its timer.
    done = true;
    release();
}

// Can be called repeatedly. Each device is disconnected before it is stopped, so that its own stop
// does not come back through onStateChanged(). The two streams stay, as children of this object.
void CaptureSession::release()
{
    if (watchdog)
        watchdog->stop();
    if (sink) {
        sink->disconnect(this);
        sink->stop();
        delete sink;
        sink = nullptr;
    }
    if (source) {
        source->disconnect(this);
        source->stop();
        delete source;
        source = nullptr;
    }
}
