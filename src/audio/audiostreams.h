#pragma once

#include "measure/impedanceanalysis.h"

#include <QAudioFormat>
#include <QIODevice>

#include <functional>
#include <span>
#include <vector>

// What the output converter reads: a mono stimulus on every output channel, then silence for as
// long as the output keeps asking. fadeOut() takes the level down to silence over a few
// milliseconds from wherever the stimulus is, so stopping never cuts a sine off mid-swing.
class StimulusStream : public QIODevice
{
    Q_OBJECT
public:
    StimulusStream(std::vector<float> mono, const QAudioFormat &format, QObject *parent = nullptr);

    void fadeOut(qsizetype frames);
    // The fade has reached silence (or the stimulus has ended).
    bool isSilent() const;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::vector<float> mono;
    QAudioFormat format;
    std::size_t position = 0;
    qsizetype fadeLength = 0; // 0 while not fading
    qsizetype fadeLeft = 0;
};

// What the input converter writes: channels A and B of every frame, kept up to a number of
// frames (none for a meter-only run), with the peak levels of each block of meterFrames handed
// to onBlock as they complete.
class CaptureStream : public QIODevice
{
    Q_OBJECT
public:
    struct Setup
    {
        QAudioFormat format;
        int channelA = 0;
        int channelB = 1;
        qsizetype keepFrames = 0;
        qsizetype meterFrames = 1200;
        double clipLevel = 0.999;
    };

    explicit CaptureStream(const Setup &setup, QObject *parent = nullptr);

    std::function<void(const zmeasure::LevelCheck &)> onBlock;
    qsizetype framesSeen() const { return seen; }
    const std::vector<float> &channelA() const { return a; }
    const std::vector<float> &channelB() const { return b; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void takeFrames(const char *data, qsizetype frames);

    Setup setup;
    QByteArray partial; // bytes of a frame split between two writes
    std::vector<float> a, b;
    std::vector<float> meterA, meterB;
    qsizetype seen = 0;
};
