#pragma once

#include <QAudioFormat>

#include <span>
#include <vector>

// Conversion between the converters' sample words and full-scale floats (±1.0 is full scale).
namespace sampleformat {

// One sample of the given format read from raw bytes, full-scale units.
float toFloat(const char *bytes, QAudioFormat::SampleFormat format);

// Writes one full-scale sample in the given format; values beyond ±1 are clamped, so a
// rounding overshoot never wraps round to the opposite full scale.
void fromFloat(float value, QAudioFormat::SampleFormat format, char *bytes);

// De-interleaves two channels of whole frames: appends channel chA of every frame to a and
// chB to b. Returns the number of frames taken.
qsizetype deinterleave(const char *bytes, qsizetype frameCount, const QAudioFormat &format, int chA,
                       int chB, std::vector<float> &a, std::vector<float> &b);

// The same mono signal on every channel of frameCount interleaved frames.
void interleaveMono(std::span<const float> mono, const QAudioFormat &format, char *bytes);

} // namespace sampleformat
