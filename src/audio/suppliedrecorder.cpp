/*
 * Asks a function for the recording and sends the signals of a run around it: levels and half
 * progress, then the outcome. start() queues the delivery; a held run pauses after the levels
 * until release() delivers again.
 */
#include "audio/suppliedrecorder.h"

#include <QTimer>

#include <utility>

SuppliedRecorder::SuppliedRecorder(Source source, QObject *parent)
    : JigRecorder(parent)
    , source(std::move(source))
{}

void SuppliedRecorder::start(const RecordRequest &req)
{
    if (running)
        return;
    request = req;
    running = true;
    levelsSent = false;
    ++started;
    // If this run is cancelled and another started before the event loop turns, the numbers differ
    // and the stale call does nothing.
    const int run = generation;
    QTimer::singleShot(0, this, [this, run] {
        if (run == generation)
            deliver();
    });
}

void SuppliedRecorder::cancel()
{
    if (!running)
        return;
    running = false;
    ++generation;
    emit cancelled();
}

void SuppliedRecorder::release()
{
    // Before the levels are out this only lifts the hold, and the queued delivery then runs to its
    // end.
    hold = false;
    if (running && levelsSent)
        deliver();
}

void SuppliedRecorder::deliver()
{
    QString error;
    // Called a second time when a held run is released, so a source can see the same request
    // twice.
    std::optional<StereoRecording> rec = source ? source(request, &error) : std::nullopt;
    if (!levelsSent) {
        levelsSent = true;
        if (rec)
            emit levelsChanged(zmeasure::levels(rec->a, rec->b, request.clipLevel));
        emit progressChanged(0.5);
        if (hold)
            return;
    }
    // Cleared before the outcome is emitted, so that a slot may start the next run.
    running = false;
    ++generation;
    if (!rec) {
        emit failed(error.isEmpty() ? tr("The recording failed.") : error);
        return;
    }
    emit progressChanged(1.0);
    emit finished(*rec);
}
