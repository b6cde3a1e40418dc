/*
 * Supplies a stimulus to an audio output and takes in what an input records. Playback is pulled:
 * each read converts the next mono samples, faded if asked, and continues with zeros. Recording is
 * pushed: writeData() joins the bytes into whole frames, and takeFrames() picks out two channels,
 * stores the first keepFrames and reports levels block by block.
 */
#include "audio/audiostreams.h"

#include "audio/sampleformat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

StimulusStream::StimulusStream(std::vector<float> samples, const QAudioFormat &fmt, QObject *parent)
    : QIODevice(parent)
    , mono(std::move(samples))
    , format(fmt)
{}

void StimulusStream::fadeOut(qsizetype frames)
{
    // The first call wins; a later one would restart the ramp at full level.
    if (fadeLength > 0)
        return;
    // At least 1, since 0 means not fading and the length is a divisor in readData().
    fadeLength = std::max<qsizetype>(frames, 1);
    fadeLeft = fadeLength;
}

bool StimulusStream::isSilent() const
{
    return position >= mono.size() || (fadeLength > 0 && fadeLeft == 0);
}

qint64 StimulusStream::bytesAvailable() const
{
    // Silence follows the stimulus for as long as the output reads, so there is always more.
    return QIODevice::bytesAvailable() + 64 * 1024;
}

qint64 StimulusStream::readData(char *data, qint64 maxSize)
{
    const int frameBytes = format.bytesPerFrame();
    if (frameBytes <= 0)
        return -1;
    const qsizetype frames = qsizetype(maxSize / frameBytes);
    std::vector<float> block(std::size_t(frames), 0.0f);
    for (auto &sample : block) {
        float v = position < mono.size() ? mono[position] : 0.0f;
        if (fadeLength > 0) {
            // A raised-cosine ramp from the present level to silence.
            const double x = double(fadeLeft) / double(fadeLength);
            // A fade of 4 frames gives the gains 1, 0.85, 0.5, 0.15 and then 0 for as long as
            // reading goes on.
            v *= float(0.5 * (1 - std::cos(std::numbers::pi * x)));
            if (fadeLeft > 0)
                --fadeLeft;
        }
        sample = v;
        if (position < mono.size())
            ++position;
    }
    sampleformat::interleaveMono(block, format, data);
    return frames * frameBytes;
}

CaptureStream::CaptureStream(const Setup &s, QObject *parent)
    : QIODevice(parent)
    , setup(s)
{
    // Room for everything that will be kept, so appending during the recording does not
    // reallocate.
    a.reserve(std::size_t(setup.keepFrames));
    b.reserve(std::size_t(setup.keepFrames));
}

qint64 CaptureStream::writeData(const char *data, qint64 size)
{
    const int frameBytes = setup.format.bytesPerFrame();
    if (frameBytes <= 0)
        return -1;
    qint64 used = 0;
    // With 4-byte frames, a write of 10 bytes yields two frames and leaves 2 bytes here; the next
    // write's first 2 bytes complete that frame.
    if (!partial.isEmpty()) {
        const qint64 need = std::min<qint64>(frameBytes - partial.size(), size);
        partial.append(data, need);
        used = need;
        if (partial.size() < frameBytes)
            return size;
        takeFrames(partial.constData(), 1);
        partial.clear();
    }
    const qsizetype frames = qsizetype((size - used) / frameBytes);
    takeFrames(data + used, frames);
    used += qint64(frames) * frameBytes;
    partial.append(data + used, size - used);
    return size;
}

void CaptureStream::takeFrames(const char *data, qsizetype frames)
{
    // The meter buffers may still hold an unfinished block, so this call's samples start here.
    const std::size_t before = meterA.size();
    sampleformat::deinterleave(data, frames, setup.format, setup.channelA, setup.channelB, meterA,
                               meterB);
    // With 1000 frames to keep and 900 seen, a write of 256 stores 100; later ones store none but
    // are still metered.
    const qsizetype keep = std::clamp<qsizetype>(setup.keepFrames - seen, 0, frames);
    a.insert(a.end(), meterA.begin() + qsizetype(before),
             meterA.begin() + qsizetype(before) + keep);
    b.insert(b.end(), meterB.begin() + qsizetype(before),
             meterB.begin() + qsizetype(before) + keep);
    seen += frames;
    while (qsizetype(meterA.size()) >= setup.meterFrames) {
        const std::span<const float> blockA(meterA.data(), std::size_t(setup.meterFrames));
        const std::span<const float> blockB(meterB.data(), std::size_t(setup.meterFrames));
        // Must run before the erases, because the spans point into the meter buffers.
        const zmeasure::LevelCheck levels = zmeasure::levels(blockA, blockB, setup.clipLevel);
        meterA.erase(meterA.begin(), meterA.begin() + setup.meterFrames);
        meterB.erase(meterB.begin(), meterB.begin() + setup.meterFrames);
        if (onBlock)
            onBlock(levels);
    }
}
