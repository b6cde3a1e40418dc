/*
 * Builds WAV images byte by byte in memory and checks how the wavfile functions read, refuse and
 * write them. The helpers nest: le16 and le32 make the fields, fmtBody and chunk make the chunks,
 * and riff wraps them into a whole file, so a test row can spoil one field and leave the rest
 * valid. Layout and damage rows go to wavfile::parse as bytes, while the round trip and the failed
 * write use real files in a temporary folder. The tests share no state and can run in any order.
 */
#include "measure/wavfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdint>

// Two-channel WAV files written and read back, files of other writers' layouts, and damaged
// files that must be refused without a read past their end.
namespace {

// Keeps the low 16 bits, so a negative sample comes out in two's complement: −1000 is 0xFC18 and
// is stored as 18 FC.
QByteArray le16(int v)
{
    QByteArray b;
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
    return b;
}

// The low half goes first, then the high half, which gives little-endian order over all four
// bytes.
QByteArray le32(std::uint32_t v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

// The size field holds the unpadded length, and an odd body gets one zero byte after it that the
// size does not count. "abc" gives size 3 but takes 4 + 4 + 3 + 1 = 12 bytes. The id must point to
// at least four characters.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray c = QByteArray(id, 4) + le32(std::uint32_t(body.size())) + body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

// The 16 bytes of a plain format chunk: tag at 0, channels at 2, rate at 4, bytes per second at 8,
// block size at 12, bits at 14. The derived fields always agree with the arguments: 2 channels of
// 16 bits at 48000 give block 4 and 192000 bytes per second. A row that needs a contradiction has
// to patch the result.
QByteArray fmtBody(int tag, int channels, int rate, int bits)
{
    const int block = channels * bits / 8;
    return le16(tag) + le16(channels) + le32(std::uint32_t(rate)) +
           le32(std::uint32_t(rate * block)) + le16(block) + le16(bits);
}

// The RIFF size counts "WAVE" and the chunks but not the 8 bytes before it, hence 4 +
// chunks.size().
QByteArray riff(const QByteArray &chunks)
{
    return QByteArray("RIFF", 4) + le32(std::uint32_t(4 + chunks.size())) + QByteArray("WAVE", 4) +
           chunks;
}

// Four 16-bit frames of two channels: (1000, −1000), (2000, −2000), …
QByteArray pcm16Frames(int channels)
{
    QByteArray d;
    // A third channel holds the constant 7, so a reader that picks the wrong channel or steps by
    // the wrong frame size gives values other than ±1000·i.
    for (int i = 1; i <= 4; ++i)
        for (int c = 0; c < channels; ++c)
            d += le16(c == 0 ? 1000 * i : (c == 1 ? -1000 * i : 7));
    return d;
}

} // namespace

class TestWavFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first and then calls its namesake once for each row, so
    // the column names and types here must match the QFETCH lines there.
    void roundTrip_data();
    void roundTrip();
    void readsOtherLayouts_data();
    void readsOtherLayouts();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();
    void failedWriteKeepsTheOldFile();
};

void TestWavFile::roundTrip_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("step"); // the largest difference a sample may come back with
    // Half a code, the most that rounding to the nearest code can move a sample. Float samples are
    // stored as they are, so nothing may change.
    QTest::newRow("16-bit") << 16 << 0.5 / 32768;
    QTest::newRow("24-bit") << 24 << 0.5 / 8388608;
    QTest::newRow("32-bit float") << 32 << 0.0;
}

void TestWavFile::roundTrip()
{
    QFETCH(int, bits);
    QFETCH(double, step);
    StereoRecording rec;
    rec.sampleRate = 96000;
    for (int i = 0; i < 1001; ++i) {
        rec.a.push_back(float(0.9 * std::sin(i * 0.01)));
        rec.b.push_back(float(-0.3 * std::cos(i * 0.037)));
    }
    // The extremes: +1 full scale is the largest code, not a wrap to −1.
    rec.a.push_back(1.0f);
    rec.b.push_back(-1.0f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.wav"));
    QString error;
    QVERIFY2(wavfile::write(path, rec, bits, &error), qPrintable(error));
    const wavfile::ReadResult r = wavfile::read(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bitsPerSample, bits);
    QCOMPARE(r.recording.sampleRate, 96000);
    QCOMPARE(r.recording.a.size(), rec.a.size());
    QCOMPARE(r.recording.b.size(), rec.b.size());
    // The largest PCM code is one step short of +1: 32767/32768 at 16 bits. Float holds 1.0
    // itself, so there the shortfall is zero.
    const double top = bits == 32 ? 0.0 : 1.0 / std::ldexp(1.0, bits - 1);
    // Stops before the last pair: +1.0 may come back a whole step low, twice what the step column
    // allows, and is checked on its own below. −1.0 is a code of its own in both PCM formats and
    // must come back exactly.
    for (std::size_t i = 0; i + 1 < rec.a.size(); ++i) {
        QVERIFY(std::abs(r.recording.a[i] - rec.a[i]) <= step + 1e-9);
        QVERIFY(std::abs(r.recording.b[i] - rec.b[i]) <= step + 1e-9);
    }
    QVERIFY(std::abs(r.recording.a.back() - (1.0 - top)) < 1e-9);
    QCOMPARE(r.recording.b.back(), -1.0f);
}

void TestWavFile::readsOtherLayouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("firstA");
    QTest::addColumn<float>("firstB");
    QTest::addColumn<bool>("noted"); // a note that channels were left out

    const QByteArray frames = pcm16Frames(2);
    QTest::newRow("plain 16-bit PCM")
        << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", frames)) << 1000.0f / 32768
        << -1000.0f / 32768 << false;
    // Extensible: cbSize 22, valid bits, channel mask, then the PCM sub-format GUID.
    const QByteArray guid = le16(1) + QByteArray::fromHex("000000001000800000aa00389b71");
    // The body is 16 + 2 + 2 + 4 + 16 = 40 bytes. The tag 0xFFFE only says that the real format is
    // in the GUID, whose first two bytes are the 1 of PCM.
    const QByteArray ext = fmtBody(0xFFFE, 2, 48000, 16) + le16(22) + le16(16) + le32(3) + guid;
    QTest::newRow("extensible header") << riff(chunk("fmt ", ext) + chunk("data", frames))
                                       << 1000.0f / 32768 << -1000.0f / 32768 << false;
    // A reader that takes the size of 3 literally looks for the next id one byte early, on the pad
    // byte, and does not find the data chunk.
    QTest::newRow("odd-sized chunk before the data, padded")
        << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("LIST", "abc") +
                chunk("data", frames))
        << 1000.0f / 32768 << -1000.0f / 32768 << false;
    QTest::newRow("three channels: the first two")
        << riff(chunk("fmt ", fmtBody(1, 3, 48000, 16)) + chunk("data", pcm16Frames(3)))
        << 1000.0f / 32768 << -1000.0f / 32768 << true;
    // 24-bit −1 (0xFFFFFF) and the most negative code.
    QTest::newRow("24-bit sign extension")
        << riff(chunk("fmt ", fmtBody(1, 2, 44100, 24)) +
                chunk("data", QByteArray::fromHex("ffffff000080")))
        << float(-1.0 / 8388608) << -1.0f << false;
}

void TestWavFile::readsOtherLayouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, firstA);
    QFETCH(float, firstB);
    QFETCH(bool, noted);
    const wavfile::ReadResult r = wavfile::parse(bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.recording.a.front(), firstA);
    QCOMPARE(r.recording.b.front(), firstB);
    QCOMPARE(!r.note.isEmpty(), noted);
}

void TestWavFile::refusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QByteArray fmt = chunk("fmt ", fmtBody(1, 2, 48000, 16));
    const QByteArray frames = pcm16Frames(2);
    const QByteArray whole = riff(fmt + chunk("data", frames));
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("not a WAV file");
    QTest::newRow("another kind of file")
        << QByteArray("ID3\x04 some mp3 bytes") << QStringLiteral("not a WAV file");
    // 20 bytes are the 12 of the RIFF header and the 8 of the format chunk's id and size, so the
    // cut falls just before its body.
    QTest::newRow("cut inside the header") << whole.left(20) << QStringLiteral("truncated");
    QTest::newRow("cut inside the data")
        << whole.left(whole.size() - 3) << QStringLiteral("data chunk claims 16 bytes, 13");
    // The size field says 10 and 10 bytes follow, so the chunk is intact as a chunk; it is the
    // missing fields that must be noticed.
    QTest::newRow("format chunk too short")
        << riff(chunk("fmt ", fmtBody(1, 2, 48000, 16).left(10)) + chunk("data", frames))
        << QStringLiteral("too short");
    QTest::newRow("mono") << riff(chunk("fmt ", fmtBody(1, 1, 48000, 16)) + chunk("data", frames))
                          << QStringLiteral("mono");
    QTest::newRow("no channels") << riff(chunk("fmt ", fmtBody(1, 0, 48000, 16)) +
                                         chunk("data", frames))
                                 << QStringLiteral("no channels");
    QTest::newRow("8-bit samples")
        << riff(chunk("fmt ", fmtBody(1, 2, 48000, 8)) + chunk("data", frames))
        << QStringLiteral("8-bit");
    QTest::newRow("compressed samples")
        << riff(chunk("fmt ", fmtBody(2, 2, 48000, 16)) + chunk("data", frames))
        << QStringLiteral("compressed");
    QByteArray badBlock = fmtBody(1, 2, 48000, 16);
    // Only the low byte of the block size changes, as the high byte is already zero; the right
    // value is 4.
    badBlock[12] = 2; // block align 2 for two 16-bit channels
    QTest::newRow("block size that disagrees")
        << riff(chunk("fmt ", badBlock) + chunk("data", frames)) << QStringLiteral("block size");
    QTest::newRow("no sample rate")
        << riff(chunk("fmt ", fmtBody(1, 2, 0, 16)) + chunk("data", frames))
        << QStringLiteral("sample rate");
    QTest::newRow("data before the format")
        << riff(chunk("data", frames) + fmt) << QStringLiteral("no format chunk before");
    QTest::newRow("no data chunk") << riff(fmt) << QStringLiteral("no data chunk");
    QTest::newRow("an empty data chunk")
        << riff(fmt + chunk("data", QByteArray())) << QStringLiteral("no samples");
    // Written by hand because chunk() would store the true size. The body starts at offset 44, and
    // 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, which lies inside the 60-byte file, so the bounds
    // check must not be done in wrapping 32-bit arithmetic.
    QTest::newRow("chunk size beyond the file")
        << riff(fmt + QByteArray("LIST", 4) + le32(0xFFFFFFF0u) + frames)
        << QStringLiteral("truncated");
    // Tag 3 is IEEE float. The one frame has a quiet NaN on the first channel and 0.0 on the
    // second.
    QTest::newRow("a float sample that is not a number")
        << riff(chunk("fmt ", fmtBody(3, 2, 48000, 32)) +
                chunk("data", le32(0x7FC00000u) + le32(0)))
        << QStringLiteral("not a number");
}

void TestWavFile::refusesDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // A copy of exactly the file's bytes on the heap: a read past its end is one the address
    // sanitizer sees.
    const wavfile::ReadResult r = wavfile::parse(QByteArray(bytes.constData(), bytes.size()));
    QVERIFY(!r.ok);
    // The message column is a fragment of the error text, so rewording an error in the reader can
    // fail a row here.
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
    QVERIFY(r.recording.a.empty());
}

void TestWavFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.wav"));
    StereoRecording rec;
    rec.a = {0.5f};
    rec.b = {0.25f};
    QVERIFY(wavfile::write(path, rec, 16, nullptr));
    // The file object lives only inside the lambda, so the file is closed again before the next
    // writes are tried.
    const QByteArray before = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString error;
    // Aims at the existing file with a bit depth that is refused; the byte comparison at the end
    // shows that the refusal came before the file was touched.
    QVERIFY(!wavfile::write(path, rec, 12, &error));
    QVERIFY(error.contains(QStringLiteral("16, 24 or 32")));
    QVERIFY(!wavfile::write(dir.filePath(QStringLiteral("missing/folder/x.wav")), rec, 16, &error));
    QVERIFY(!error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
