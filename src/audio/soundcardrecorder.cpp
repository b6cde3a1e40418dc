/*
 * Gives each run a session on a new thread and turns the session's callbacks into signals on this
 * object's thread. Once started, the session is reached only by calls posted to its thread. When
 * an outcome comes back, endRun() takes the thread down before the signal is emitted, so a slot
 * can start the next run straight away.
 */
#include "audio/soundcardrecorder.h"

#include "audio/audiodevices.h"
#include "audio/capturesession.h"

#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>

SoundCardRecorder::SoundCardRecorder(QObject *parent)
    : JigRecorder(parent)
{
    devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::audioInputsChanged, this,
            &SoundCardRecorder::onDevicesChanged);
    connect(devices, &QMediaDevices::audioOutputsChanged, this,
            &SoundCardRecorder::onDevicesChanged);
    devicePoll = new QTimer(this);
    devicePoll->setInterval(500);
    connect(devicePoll, &QTimer::timeout, this, &SoundCardRecorder::onDevicesChanged);
}

SoundCardRecorder::~SoundCardRecorder()
{
    if (session) {
        CaptureSession *s = session;
        // Blocking, so that the devices are closed on the audio thread before it is told to quit.
        // This must not run on the audio thread itself, where the call would wait for itself.
        QMetaObject::invokeMethod(
            s, [s] { s->halt(); }, Qt::BlockingQueuedConnection);
        endRun();
    }
}

void SoundCardRecorder::start(const RecordRequest &request)
{
    // A start during a run is ignored without any signal.
    if (session)
        return;
    // Kept so that onDevicesChanged() knows which devices this run depends on.
    current = request;
    // The session's callbacks run on the audio thread; each outcome is passed back to this
    // object's thread, where the signals are emitted. A guard drops those that arrive after the
    // recorder is gone.
    QPointer<SoundCardRecorder> self(this);
    // The function and what it captured are copied into the queued call, so levels and recordings
    // outlive the callback that passed them.
    const auto post = [self](auto fn) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, fn] {
                if (self)
                    fn(self.data());
            },
            Qt::QueuedConnection);
    };
    CaptureSession::Callbacks cb;
    cb.levels = [post](const zmeasure::LevelCheck &l) {
        post([l](SoundCardRecorder *r) { emit r->levelsChanged(l); });
    };
    cb.progress = [post](double f) {
        post([f](SoundCardRecorder *r) { emit r->progressChanged(f); });
    };
    cb.finished = [post](const StereoRecording &rec) {
        post([rec](SoundCardRecorder *r) {
            r->endRun();
            emit r->finished(rec);
        });
    };
    cb.failed = [post](const QString &message) {
        post([message](SoundCardRecorder *r) {
            r->endRun();
            emit r->failed(message);
        });
    };
    cb.cancelled = [post] {
        post([](SoundCardRecorder *r) {
            r->endRun();
            emit r->cancelled();
        });
    };

    thread = new QThread(this);
    thread->setObjectName(QStringLiteral("jig audio"));
    // Created without a parent, since Qt does not move an object that has one to another thread.
    session = new CaptureSession(request, std::move(cb));
    session->moveToThread(thread);
    // The deferred deletion is carried out as the thread winds down, so the session is gone by the
    // time wait() returns in endRun().
    connect(thread, &QThread::finished, session, &QObject::deleteLater);
    thread->start(QThread::HighPriority);
    devicePoll->start();
    // A local copy, so that the audio thread does not read the member, which endRun() may clear.
    CaptureSession *s = session;
    QMetaObject::invokeMethod(
        s, [s] { s->start(); }, Qt::QueuedConnection);
}

// Only a request: the run counts as running until its outcome arrives, and that may be finished if
// the recording was already complete.
void SoundCardRecorder::cancel()
{
    if (!session)
        return;
    CaptureSession *s = session;
    QMetaObject::invokeMethod(
        s, [s] { s->cancel(); }, Qt::QueuedConnection);
}

void SoundCardRecorder::onDevicesChanged()
{
    if (!session)
        return;
    QString message;
    // The output matters only when there is a stimulus to play. While a device stays missing, each
    // poll sends another abort, and the session ignores all but the first.
    if (!audiodevices::inputPresent(current.inputId))
        message = tr("The input device disappeared during the measurement.");
    else if (!current.stimulus.empty() && !audiodevices::outputPresent(current.outputId))
        message = tr("The output device disappeared during the measurement.");
    if (message.isEmpty())
        return;
    CaptureSession *s = session;
    QMetaObject::invokeMethod(
        s, [s, message] { s->abort(message); }, Qt::QueuedConnection);
}

void SoundCardRecorder::endRun()
{
    if (!thread)
        return;
    devicePoll->stop();
    // Cleared first, so isRunning() is false from here on. Quitting the thread then triggers the
    // session's deletion.
    session = nullptr;
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
}
