#pragma once

#include "audio/jigrecorder.h"

#include <functional>
#include <optional>

// A recorder that plays nothing: each run's recording comes from a function of the request (a
// simulated jig, a file). Outcomes arrive from the event loop, as the sound card's would. While
// held, a run stays open after its levels until release() or cancel().
class SuppliedRecorder : public JigRecorder
{
    Q_OBJECT
public:
    // The recording of a run, or nullopt with *error set for a run that fails.
    using Source =
        std::function<std::optional<StereoRecording>(const RecordRequest &, QString *error)>;

    explicit SuppliedRecorder(Source source, QObject *parent = nullptr);

    void start(const RecordRequest &request) override;
    void cancel() override;
    bool isRunning() const override { return running; }
    bool usesDevices() const override { return false; }

    void setHeld(bool held) { hold = held; }
    // Ends a held run with its outcome.
    void release();
    int runsStarted() const { return started; }
    const RecordRequest &lastRequest() const { return request; }

private:
    void deliver();

    Source source;
    RecordRequest request;
    bool running = false;
    bool hold = false;
    bool levelsSent = false;
    int started = 0;
    int generation = 0; // runs that ended, so that a queued delivery of an old run does nothing
};
