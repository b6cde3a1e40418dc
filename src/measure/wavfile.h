#pragma once

#include "measure/stereorecording.h"

#include <QString>

// Two-channel RIFF/WAVE files of a jig recording: integer PCM of 16, 24 or 32 bits and 32-bit
// IEEE float, in the plain and the extensible format header. Channel 1 is A (the amplifier
// output), channel 2 is B (the driver).
namespace wavfile {

// Largest file read, bytes: a 10-minute four-channel 96 kHz float recording stays below it.
inline constexpr qint64 kMaxWavFileBytes = 1024LL * 1024 * 1024;

struct ReadResult
{
    bool ok = false;
    StereoRecording recording;
    int bitsPerSample = 0; // as stored: 16, 24 or 32
    bool isFloat = false;  // 32-bit IEEE float samples
    int channels = 0;      // in the file; only the first two are read
    QString error;         // one sentence for the user when !ok
    QString note;          // e.g. that channels beyond the second were ignored; may be empty
};

// Reads a recording. Mono files are refused (the jig needs both channels); with more than two
// channels the first two are taken and `note` says so. A malformed or truncated file is refused
// with a reason; no read goes past the end of the data chunk or of the file.
ReadResult read(const QString &path);

// The same from the file's bytes (what read() parses after loading the file).
ReadResult parse(const QByteArray &bytes);

// Writes a two-channel file: 16 or 24-bit integer PCM (samples clamped to ±1 full scale and
// rounded), or 32-bit IEEE float. The save is atomic: a failed write leaves any existing file
// as it was. False with *error (when given) set to a sentence for the user.
bool write(const QString &path, const StereoRecording &rec, int bitsPerSample, QString *error);

// The bytes write() would store.
QByteArray encode(const StereoRecording &rec, int bitsPerSample);

} // namespace wavfile
