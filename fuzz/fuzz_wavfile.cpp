// Two-channel WAV recordings: any bytes, read as a recording of the jig; a recording that reads
// is analysed as well (short ones are refused at once, longer ones run the whole analysis).

#include "fuzzcheck.h"
#include "measure/impedanceanalysis.h"
#include "measure/wavfile.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const wavfile::ReadResult r = wavfile::parse(bytes);
    FUZZ_CHECK(r.ok == r.error.isEmpty());
    if (!r.ok) {
        FUZZ_CHECK(r.recording.a.empty() && r.recording.b.empty());
        return 0;
    }
    const StereoRecording &rec = r.recording;
    FUZZ_CHECK(r.bitsPerSample == 16 || r.bitsPerSample == 24 || r.bitsPerSample == 32);
    FUZZ_CHECK(r.channels >= 2);
    FUZZ_CHECK(rec.a.size() == rec.b.size());
    // Every frame read lies within the file.
    FUZZ_CHECK(rec.a.size() * std::size_t(r.channels) * std::size_t(r.bitsPerSample / 8) <= size);
    for (std::size_t i = 0; i < rec.a.size(); ++i) {
        FUZZ_CHECK(std::isfinite(rec.a[i]) && std::isfinite(rec.b[i]));
        // Integer samples stay within full scale; float ones may exceed it (and clip).
        FUZZ_CHECK(r.isFloat || (std::abs(rec.a[i]) <= 1 && std::abs(rec.b[i]) <= 1));
    }
    const zmeasure::Measurement m = zmeasure::analyse(rec, {}, nullptr, {});
    FUZZ_CHECK(m.ok == m.error.isEmpty());
    for (qsizetype i = 0; i < m.curve.size(); ++i)
        FUZZ_CHECK(std::isfinite(m.curve.mag[i]) && m.curve.mag[i] > 0 &&
                   std::isfinite(m.curve.phaseDeg[i]));
    // The file the writer makes of it reads back to the same samples (float keeps every bit).
    const wavfile::ReadResult back = wavfile::parse(wavfile::encode(rec, 32));
    FUZZ_CHECK(back.ok && back.recording.a == rec.a && back.recording.b == rec.b);
    return 0;
}
