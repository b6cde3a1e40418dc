#pragma once

#include "audio/jigrecorder.h"

#include <QAudio>
#include <QObject>
#include <QPointer>

#include <functional>

class CaptureStream;
class QAudioSink;
class QAudioSource;
class QTimer;
class StimulusStream;

// One run of the sound card on the audio thread: the output plays the stimulus while the input
// records both channels, until the recording is long enough, an input clips, no signal comes,
// a device fails or the run is cancelled. The outcome goes to the callbacks, called on this
// object's thread.
class CaptureSession : public QObject
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(const zmeasure::LevelCheck &)> levels;
        std::function<void(double)> progress;
        std::function<void(const StereoRecording &)> finished;
        std::function<void(const QString &)> failed;
        std::function<void()> cancelled;
    };

    CaptureSession(const RecordRequest &request, Callbacks callbacks);
    ~CaptureSession() override;

    void start();
    void cancel();
    // Stops with a failure (a device vanished), fading the output out first.
    void abort(const QString &message);
    // Stops at once, no outcome reported (the recorder is going away).
    void halt();

private:
    enum class Ending { None, Cancelled, Failed };

    bool openInput(QString *error);
    bool openOutput(QString *error);
    void startOutput();
    void onBlock(const zmeasure::LevelCheck &levels);
    void onStateChanged(QAudio::State state, bool output);
    void checkStall();
    void beginStop(Ending ending, const QString &message);
    void finishStop();
    void release();

    RecordRequest request;
    Callbacks callbacks;
    QAudioSource *source = nullptr;
    QAudioSink *sink = nullptr;
    CaptureStream *capture = nullptr;
    StimulusStream *stimulus = nullptr;
    QTimer *watchdog = nullptr;
    qsizetype targetFrames = 0;
    qsizetype lastSeen = -1;
    int stalls = 0;
    double peakA = -200, peakB = -200; // dBFS over the whole run
    Ending ending = Ending::None;
    QString endMessage;
    bool stopping = false;
    bool outputStarted = false;
    bool done = false;
};
