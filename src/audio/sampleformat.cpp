/*
 * Converts single samples between raw device words and floats, and walks interleaved frames by
 * computing each sample's byte offset. Integer formats are scaled by the size of their negative
 * limit, so negative full scale is exactly -1. A format outside the four handled reads as 0 and
 * writes nothing.
 */
#include "audio/sampleformat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sampleformat {

float toFloat(const char *bytes, QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        // Silence lies at 128: byte 0 gives -1, 128 gives 0 and 255 gives 127/128.
        return (float(static_cast<unsigned char>(*bytes)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16: {
        std::int16_t v;
        // Copied rather than cast, since the bytes need not be aligned for the type.
        std::memcpy(&v, bytes, sizeof v);
        return float(v) / 32768.0f;
    }
    case QAudioFormat::Int32: {
        std::int32_t v;
        std::memcpy(&v, bytes, sizeof v);
        // Divided as double, because a float cannot hold all 32 bits; rounding then happens once,
        // at the end.
        return float(double(v) / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, bytes, sizeof v);
        // NaN or infinity from a device becomes silence, so it cannot spoil later sums.
        return std::isfinite(v) ? v : 0.0f;
    }
    default:
        return 0.0f;
    }
}

void fromFloat(float value, QAudioFormat::SampleFormat format, char *bytes)
{
    // Non-finite values are replaced first, as clamping does not remove a NaN. Infinity therefore
    // becomes silence, not full scale.
    const double v = std::clamp(std::isfinite(value) ? double(value) : 0.0, -1.0, 1.0);
    switch (format) {
    case QAudioFormat::UInt8:
        *bytes = static_cast<char>(
            static_cast<unsigned char>(std::clamp<long>(std::lround(v * 128.0) + 128, 0, 255)));
        break;
    case QAudioFormat::Int16: {
        // +1.0 scales to 32768, one more than the type holds, and is limited to 32767; -1.0 fits
        // exactly as -32768.
        const auto s =
            static_cast<std::int16_t>(std::clamp<long>(std::lround(v * 32768.0), -32768, 32767));
        std::memcpy(bytes, &s, sizeof s);
        break;
    }
    case QAudioFormat::Int32: {
        // long long, because +1.0 scales to 2147483648, which a 32-bit long cannot hold before the
        // clamp.
        const auto s = static_cast<std::int32_t>(
            std::clamp<long long>(std::llround(v * 2147483648.0), -2147483648LL, 2147483647LL));
        std::memcpy(bytes, &s, sizeof s);
        break;
    }
    case QAudioFormat::Float: {
        const auto f = static_cast<float>(v);
        std::memcpy(bytes, &f, sizeof f);
        break;
    }
    default:
        break;
    }
}

qsizetype deinterleave(const char *bytes, qsizetype frameCount, const QAudioFormat &format, int chA,
                       int chB, std::vector<float> &a, std::vector<float> &b)
{
    // An unusable format or channel returns 0 and leaves both vectors as they were.
    const int width = format.bytesPerSample();
    const int frame = format.bytesPerFrame();
    if (width <= 0 || frame <= 0 || chA < 0 || chB < 0 || chA >= format.channelCount() ||
        chB >= format.channelCount())
        return 0;
    const QAudioFormat::SampleFormat sf = format.sampleFormat();
    for (qsizetype i = 0; i < frameCount; ++i) {
        // In 16-bit stereo a frame is 4 bytes, so channel 1 of frame 3 starts at 3 * 4 + 1 * 2 =
        // 14.
        const char *f = bytes + i * frame;
        a.push_back(toFloat(f + chA * width, sf));
        b.push_back(toFloat(f + chB * width, sf));
    }
    return frameCount;
}

// The caller provides room for mono.size() * channels * width bytes; nothing here checks it.
void interleaveMono(std::span<const float> mono, const QAudioFormat &format, char *bytes)
{
    const int width = format.bytesPerSample();
    const int channels = format.channelCount();
    const QAudioFormat::SampleFormat sf = format.sampleFormat();
    for (std::size_t i = 0; i < mono.size(); ++i) {
        for (int c = 0; c < channels; ++c)
            fromFloat(mono[i], sf, bytes + (qsizetype(i) * channels + c) * width);
    }
}

} // namespace sampleformat
