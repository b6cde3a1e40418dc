#pragma once

#include "audio/jigrecorder.h"

class CaptureSession;
class QMediaDevices;
class QThread;
class QTimer;

// The jig through the sound card: each run plays and records on a thread of its own, so the
// window stays responsive and the meters keep moving. A device that disappears from the
// system's list during a run ends it with a failure: the list's change signals where the audio
// service sends them, and a look at the list twice a second where it does not (PulseAudio
// through Qt 6.4 moves the recording to another source without a word).
class SoundCardRecorder : public JigRecorder
{
    Q_OBJECT
public:
    explicit SoundCardRecorder(QObject *parent = nullptr);
    ~SoundCardRecorder() override;

    void start(const RecordRequest &request) override;
    void cancel() override;
    bool isRunning() const override { return session != nullptr; }

private:
    void onDevicesChanged();
    void endRun();

    QMediaDevices *devices = nullptr;
    QTimer *devicePoll = nullptr;
    QThread *thread = nullptr;
    CaptureSession *session = nullptr;
    RecordRequest current;
};
