#pragma once

#include "measure/impedanceanalysis.h"
#include "measure/stereorecording.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// What one run of the jig plays and records.
struct RecordRequest
{
    QByteArray inputId; // device ids as audiodevices lists them
    QByteArray outputId;
    int sampleRate = 48000; // Hz, the same for output and input
    int channelA = 0;       // input channel (0-based) wired across the amplifier output
    int channelB = 1;       // input channel wired across the driver
    // Played on both output channels. Empty: only the inputs are watched (for the meters),
    // until cancel().
    std::vector<float> stimulus;
    // Recorded beyond the stimulus's length so that its end arrives through the latency, s.
    double extraRecord_s = 1.0;
    // Which channel must carry signal: B alone for the one-channel jig.
    bool oneChannel = false;
    double clipLevel = 0.999; // full-scale units
};

// Plays a stimulus and records both inputs of the jig. The sound card implements it; tests and
// the analysis of a recording made elsewhere supply the recording instead. Every outcome is a
// signal, emitted on the thread the recorder lives on: exactly one of finished, failed or
// cancelled ends a run started by start().
class JigRecorder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(const RecordRequest &request) = 0;
    // Stops at once, fading the output out first; cancelled() follows.
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
    // Whether a run needs a chosen input and output device.
    virtual bool usesDevices() const { return true; }

signals:
    // Peak levels of the last few tens of milliseconds, at least 20 times a second while
    // recording.
    void levelsChanged(const zmeasure::LevelCheck &levels);
    // Share of the run done, 0…1.
    void progressChanged(double fraction);
    void finished(const StereoRecording &recording);
    // One line for the user.
    void failed(const QString &message);
    void cancelled();
};

// Which recorder the program uses: the sound card unless a test installed another.
namespace jigrecorders {

using Factory = std::function<JigRecorder *(QObject *parent)>;

// Installs a factory and returns the one it replaces; an empty one restores the sound card.
Factory setFactory(Factory factory);
JigRecorder *create(QObject *parent);

} // namespace jigrecorders
