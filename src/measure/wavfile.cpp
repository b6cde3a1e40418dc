/*
 * Converts two-channel recordings to and from WAV bytes, in memory and on disk. Reading loads the
 * whole file, walks its chunks, keeps the sample layout from the format chunk and decodes the
 * first data chunk with it, so the format has to come first. Writing checks the request, builds
 * the complete file image in memory and hands it over in one piece. The helpers report problems as
 * text, an empty string meaning success, and the parser turns that text into a failed result.
 * Nothing is kept between calls.
 */
#include "measure/wavfile.h"

#include "engine/userfile.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace wavfile {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Little-endian fields at an offset that the caller has checked lies within the bytes.
std::uint16_t u16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t u32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    // Each byte is widened before its shift: a top byte of 0x80 or more, shifted by 24 as an int,
    // would reach the sign bit.
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

// The layout as the file states it. The sample decoders rely on checkFormat having accepted it.
struct Format
{
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

ReadResult fail(const QString &why)
{
    ReadResult r;
    r.error = why;
    return r;
}

// The fmt chunk: the plain 16-byte form, or the extensible one whose sub-format GUID begins
// with the plain format tag.
QString readFormat(const char *p, std::uint32_t size, Format &f)
{
    if (size < 16)
        return QStringLiteral("The WAV file's format chunk is too short (%1 bytes).").arg(size);
    f.tag = u16(p);
    f.channels = u16(p + 2);
    // Capped before the cast, so a huge 32-bit rate cannot turn negative. The cap lies above
    // checkFormat's limit, so such a rate is still refused.
    f.sampleRate = int(std::min<std::uint32_t>(u32(p + 4), 10'000'000));
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    if (f.tag == kFormatExtensible) {
        if (size < 40)
            return QStringLiteral("The WAV file's extensible format chunk is too short (%1 "
                                  "bytes).")
                .arg(size);
        // The GUID fills bytes 24 to 39, hence the minimum of 40. Its first two bytes replace the
        // wrapper tag, so the later code sees the same tag as in a plain file.
        f.tag = u16(p + 24);
    }
    return {};
}

// Accepts just the layouts sampleAt can decode, and returns the message for the user otherwise.
QString checkFormat(const Format &f)
{
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        return QStringLiteral("The WAV file holds compressed or unknown samples (format %1); "
                              "save it as PCM or 32-bit float.")
            .arg(f.tag);
    if (f.channels == 0)
        return QStringLiteral("The WAV file has no channels.");
    if (f.channels == 1)
        return QStringLiteral("The WAV file is mono; the measurement needs two channels "
                              "(1 = amplifier output A, 2 = driver B).");
    const bool intOk = f.tag == kFormatPcm && (f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.tag == kFormatFloat && f.bits == 32;
    if (!intOk && !floatOk)
        return QStringLiteral("The WAV file has %1-bit %2 samples; 16, 24 or 32-bit PCM and "
                              "32-bit float are read.")
            .arg(f.bits)
            .arg(f.tag == kFormatFloat ? QStringLiteral("float") : QStringLiteral("integer"));
    // Two channels of 24 bits must give 2 · 24 / 8 = 6 bytes; 24-bit samples stored in four bytes
    // each are refused here. A match also means that readSamples never divides by zero and that
    // both channels lie inside their frame.
    if (f.blockAlign != f.channels * f.bits / 8)
        return QStringLiteral("The WAV file's block size (%1 bytes) does not match %2 channels "
                              "of %3 bits.")
            .arg(f.blockAlign)
            .arg(f.channels)
            .arg(f.bits);
    if (f.sampleRate < 1000 || f.sampleRate > 1'000'000)
        return QStringLiteral("The WAV file's sample rate (%1 Hz) is not a sound card's.")
            .arg(f.sampleRate);
    return {};
}

// Integers are divided by 2^(bits−1), so the most negative code gives exactly −1.0 and the largest
// positive one stays just below +1.0 before rounding to float.
float sampleAt(const char *p, const Format &f)
{
    switch (f.bits) {
    case 16:
        return float(std::int16_t(u16(p)) / 32768.0);
    case 24: {
        // Sign-extend the 24-bit word through the top of a 32-bit one.
        const auto *b = reinterpret_cast<const unsigned char *>(p);
        // The bytes 00 00 80 become 0x80000000, and the shift back carries the sign down to
        // −8388608, which is −1.0.
        const std::int32_t v =
            std::int32_t((std::uint32_t(b[0]) << 8) | (std::uint32_t(b[1]) << 16) |
                         (std::uint32_t(b[2]) << 24)) >>
            8;
        return float(v / 8388608.0);
    }
    // Only 32-bit samples get here, since checkFormat admits no other width; the tag tells float
    // from integer.
    default:
        if (f.tag == kFormatFloat) {
            const std::uint32_t bits = u32(p);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        return float(std::int32_t(u32(p)) / 2147483648.0);
    }
}

QString readSamples(const char *p, std::uint32_t size, const Format &f, StereoRecording &rec)
{
    // Rounds down: with 4-byte frames, a 10-byte chunk gives 2 frames and its last 2 bytes are
    // ignored.
    const std::size_t frames = size / std::size_t(f.blockAlign);
    if (frames == 0)
        return QStringLiteral("The WAV file holds no samples.");
    rec.sampleRate = f.sampleRate;
    rec.a.resize(frames);
    rec.b.resize(frames);
    const int width = f.bits / 8;
    for (std::size_t i = 0; i < frames; ++i) {
        const char *frame = p + i * std::size_t(f.blockAlign);
        rec.a[i] = sampleAt(frame, f);
        // B follows A directly; further channels are skipped because the step is the whole frame.
        // With six 24-bit channels, A is at byte 0, B at 3 and the next frame at 18.
        rec.b[i] = sampleAt(frame + width, f);
        // Only float files can trip this. The samples already stored are dropped, as parse returns
        // a fresh result on failure.
        if (!std::isfinite(rec.a[i]) || !std::isfinite(rec.b[i]))
            return QStringLiteral("The WAV file holds a sample that is not a number (frame %1).")
                .arg(i);
    }
    return {};
}

} // namespace

ReadResult parse(const QByteArray &bytes)
{
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return fail(QStringLiteral("The file is not a WAV file (no RIFF/WAVE header)."));
    Format f;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const char *id = d + pos;
        const std::uint32_t size = u32(d + pos + 4);
        const qsizetype body = pos + 8;
        const bool isFmt = std::memcmp(id, "fmt ", 4) == 0;
        const bool isData = std::memcmp(id, "data", 4) == 0;
        // Compared with the bytes left after the chunk header, so every later read of the body
        // stays inside the array.
        if (qint64(size) > qint64(n - body)) {
            if (isData)
                return fail(QStringLiteral("The WAV file is truncated: its data chunk claims "
                                           "%1 bytes, %2 are present.")
                                .arg(size)
                                .arg(n - body));
            return fail(QStringLiteral("The WAV file is truncated inside a chunk."));
        }
        if (isFmt) {
            if (const QString e = readFormat(d + body, size, f); !e.isEmpty())
                return fail(e);
            if (const QString e = checkFormat(f); !e.isEmpty())
                return fail(e);
            haveFormat = true;
        } else if (isData) {
            if (!haveFormat)
                return fail(QStringLiteral("The WAV file has no format chunk before its data."));
            ReadResult r;
            if (const QString e = readSamples(d + body, size, f, r.recording); !e.isEmpty())
                return fail(e);
            r.ok = true;
            r.bitsPerSample = f.bits;
            r.isFloat = f.tag == kFormatFloat;
            r.channels = f.channels;
            if (f.channels > 2)
                r.note = QStringLiteral("The file has %1 channels; channels 1 and 2 were read as "
                                        "A and B, the others ignored.")
                             .arg(f.channels);
            return r;
        }
        // Chunks are padded to an even length.
        pos = body + qsizetype(size) + (size & 1);
    }
    return fail(haveFormat ? QStringLiteral("The WAV file has no data chunk.")
                           : QStringLiteral("The WAV file has no format chunk."));
}

ReadResult read(const QString &path)
{
    QByteArray bytes;
    QString error;
    if (userfile::readRegularFile(path, kMaxWavFileBytes, bytes, &error) !=
        userfile::ReadStatus::Ok)
        return fail(error);
    return parse(bytes);
}

namespace {

void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, std::uint32_t v)
{
    for (int s = 0; s < 32; s += 8)
        out.append(char((v >> s) & 0xFF));
}

// A full-scale sample as a signed integer of `bits`, clamped so that +1.0 stays in range.
std::int32_t quantise(float v, int bits)
{
    // For 16 bits the scale is 32768: 0.5 becomes 16384, −1.0 becomes −32768 and +1.0 becomes
    // 32767. NaN and infinity become silence.
    const double scale = std::ldexp(1.0, bits - 1);
    const double x = std::isfinite(v) ? std::clamp(double(v), -1.0, 1.0) : 0.0;
    return std::int32_t(std::clamp(std::round(x * scale), -scale, scale - 1));
}

// Float samples keep their exact bits, so levels beyond ±1.0 are preserved; the integer widths
// clip them in quantise.
void putSample(QByteArray &out, float v, int bits)
{
    if (bits == 32) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        put32(out, u);
        return;
    }
    // As unsigned, the low bytes are the two's complement word: −1.0 at 24 bits is 0xFF800000,
    // written as 00 00 80.
    const std::uint32_t q = std::uint32_t(quantise(v, bits));
    for (int s = 0; s < bits; s += 8)
        out.append(char((q >> s) & 0xFF));
}

} // namespace

// Any width other than 24 or 32 falls back to 16 bits, and the shorter channel is filled up with
// silence.
QByteArray encode(const StereoRecording &rec, int bitsPerSample)
{
    const int bits = bitsPerSample == 24 || bitsPerSample == 32 ? bitsPerSample : 16;
    const bool isFloat = bits == 32;
    const std::size_t frames = std::max(rec.a.size(), rec.b.size());
    const std::uint32_t block = 2 * bits / 8;
    // Narrowed to 32 bits without a check here; write refuses longer recordings before it calls.
    const std::uint32_t dataBytes = std::uint32_t(frames * block);
    // The float form adds a two-byte extension size, written as zero below. The fact chunk's 12
    // bytes are its name, its size and the frame count.
    const std::uint32_t fmtBytes = isFloat ? 18 : 16;
    const std::uint32_t factBytes = isFloat ? 12 : 0; // float files carry their frame count
    QByteArray out;
    out.reserve(qsizetype(44 + factBytes + dataBytes + 2));
    out.append("RIFF", 4);
    // Counts everything after this field. One 16-bit frame gives 4 + 8 + 16 + 8 + 4 = 40, in a
    // file of 48 bytes. Frames are 4, 6 or 8 bytes, so the data length is even and no padding byte
    // follows it.
    put32(out, 4 + 8 + fmtBytes + factBytes + 8 + dataBytes + (dataBytes & 1));
    out.append("WAVEfmt ", 8);
    put32(out, fmtBytes);
    put16(out, isFloat ? kFormatFloat : kFormatPcm);
    put16(out, 2);
    put32(out, std::uint32_t(rec.sampleRate));
    put32(out, std::uint32_t(rec.sampleRate) * block);
    put16(out, std::uint16_t(block));
    put16(out, std::uint16_t(bits));
    if (isFloat) {
        put16(out, 0);
        out.append("fact", 4);
        put32(out, 4);
        put32(out, std::uint32_t(frames));
    }
    out.append("data", 4);
    put32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        putSample(out, i < rec.a.size() ? rec.a[i] : 0.0f, bits);
        putSample(out, i < rec.b.size() ? rec.b[i] : 0.0f, bits);
    }
    return out;
}

bool write(const QString &path, const StereoRecording &rec, int bitsPerSample, QString *error)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32) {
        if (error)
            *error = QStringLiteral("WAV files are written with 16, 24 or 32-bit float samples.");
        return false;
    }
    if (rec.sampleRate <= 0) {
        if (error)
            *error = QStringLiteral("The recording has no sample rate.");
        return false;
    }
    // RIFF sizes are 32-bit: a longer recording has no WAV form.
    const std::size_t frames = std::max(rec.a.size(), rec.b.size());
    // Computed as a double so that the product cannot wrap. The limit leaves room for the headers
    // below 2^32; at 16 bits it is 10^9 frames, nearly 5.8 hours at 48 kHz.
    if (double(frames) * 2 * (bitsPerSample / 8) > 4.0e9) {
        if (error)
            *error = QStringLiteral("The recording is too long for a WAV file.");
        return false;
    }
    return userfile::writeAtomically(path, encode(rec, bitsPerSample), error);
}

} // namespace wavfile
