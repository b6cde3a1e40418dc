#include "audio/audiostreams.h"
#include "audio/sampleformat.h"

#include <QTest>

#include <cmath>
#include <numbers>

// The byte streams between the converters and the jig: what the output reads (the stimulus on
// every channel, and a fade to silence when stopped) and what the input writes (channels A and
// B picked out of whole frames, however the writes split them).
class TestAudioStreams : public QObject
{
    Q_OBJECT
private slots:
    void stimulusPlaysOnEveryChannelThenSilence();
    void stopFadesOutWithoutAStep();
    void captureTakesTheMappedChannels_data();
    void captureTakesTheMappedChannels();
    void metersGetABlockPer25thOfASecond();
};

namespace {

QAudioFormat format(int channels, QAudioFormat::SampleFormat sf, int rate = 48000)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(sf);
    return f;
}

// Reads `frames` frames from the stream and returns channel `ch`.
std::vector<float> readChannel(StimulusStream &s, const QAudioFormat &f, qsizetype frames, int ch)
{
    QByteArray bytes(frames * f.bytesPerFrame(), 0);
    const qint64 got = s.read(bytes.data(), bytes.size());
    std::vector<float> out;
    for (qint64 i = 0; i < got / f.bytesPerFrame(); ++i)
        out.push_back(sampleformat::toFloat(
            bytes.constData() + i * f.bytesPerFrame() + ch * f.bytesPerSample(), f.sampleFormat()));
    return out;
}

std::vector<float> sine(std::size_t n, double amp, double cycles)
{
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = float(amp * std::sin(2 * std::numbers::pi * cycles * double(i) / double(n)));
    return v;
}

} // namespace

void TestAudioStreams::stimulusPlaysOnEveryChannelThenSilence()
{
    const QAudioFormat f = format(2, QAudioFormat::Float);
    const std::vector<float> mono = sine(1000, 0.5, 7);
    StimulusStream s(mono, f);
    QVERIFY(s.open(QIODevice::ReadOnly));
    const std::vector<float> left = readChannel(s, f, 1200, 0);
    StimulusStream again(mono, f);
    QVERIFY(again.open(QIODevice::ReadOnly));
    const std::vector<float> right = readChannel(again, f, 1200, 1);
    QCOMPARE(left.size(), std::size_t(1200));
    for (std::size_t i = 0; i < left.size(); ++i) {
        QCOMPARE(left[i], i < mono.size() ? mono[i] : 0.0f);
        QCOMPARE(right[i], left[i]);
    }
    QVERIFY(s.isSilent());
}

// Stopped mid-sweep at full level, the output falls to silence along a smooth ramp: no sample
// steps by more than the sine itself moves plus the ramp's own slope.
void TestAudioStreams::stopFadesOutWithoutAStep()
{
    const QAudioFormat f = format(2, QAudioFormat::Int16);
    const std::vector<float> mono = sine(48000, 0.9, 1000); // 1 kHz for a second
    StimulusStream s(mono, f);
    QVERIFY(s.open(QIODevice::ReadOnly));
    std::vector<float> out = readChannel(s, f, 4800, 0);
    const qsizetype fade = 960; // 20 ms
    s.fadeOut(fade);
    QVERIFY(!s.isSilent());
    const std::vector<float> rest = readChannel(s, f, 4800, 0);
    QVERIFY(s.isSilent());
    out.insert(out.end(), rest.begin(), rest.end());
    // The largest step of a 0.9 full-scale 1 kHz sine at 48 kHz, with room for 16-bit rounding.
    const double maxStep = 0.9 * 2 * std::numbers::pi * 1000 / 48000 + 1e-4;
    for (std::size_t i = 1; i < out.size(); ++i)
        QVERIFY2(std::abs(out[i] - out[i - 1]) <= maxStep, qPrintable(QString::number(i)));
    for (std::size_t i = 4800 + std::size_t(fade); i < out.size(); ++i)
        QCOMPARE(out[i], 0.0f);
}

void TestAudioStreams::captureTakesTheMappedChannels_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<int>("chA");
    QTest::addColumn<int>("chB");
    QTest::addColumn<int>("pieceBytes");
    QTest::newRow("stereo float, whole frames") << 2 << int(QAudioFormat::Float) << 0 << 1 << 800;
    QTest::newRow("stereo int16, A and B swapped") << 2 << int(QAudioFormat::Int16) << 1 << 0 << 64;
    QTest::newRow("four channels int32, 3 and 2") << 4 << int(QAudioFormat::Int32) << 2 << 1 << 48;
    // Writes that cut frames and even samples in two.
    QTest::newRow("frames split across writes") << 4 << int(QAudioFormat::Int16) << 3 << 0 << 7;
}

void TestAudioStreams::captureTakesTheMappedChannels()
{
    QFETCH(int, channels);
    QFETCH(int, sampleFormat);
    QFETCH(int, chA);
    QFETCH(int, chB);
    QFETCH(int, pieceBytes);
    const QAudioFormat f = format(channels, QAudioFormat::SampleFormat(sampleFormat));
    // Channel c of frame i holds (c + 1)·0.1 + i·1e-4: every sample says where it came from.
    const int frames = 500;
    QByteArray bytes(frames * f.bytesPerFrame(), 0);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            sampleformat::fromFloat(float((c + 1) * 0.1 + i * 1e-4), f.sampleFormat(),
                                    bytes.data() + i * f.bytesPerFrame() + c * f.bytesPerSample());
    CaptureStream::Setup setup{f, chA, chB, 400, 100, 0.999};
    CaptureStream cap(setup);
    QVERIFY(cap.open(QIODevice::WriteOnly));
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
        QCOMPARE(
            cap.write(bytes.constData() + at, std::min<qsizetype>(pieceBytes, bytes.size() - at)),
            qint64(std::min<qsizetype>(pieceBytes, bytes.size() - at)));
    QCOMPARE(cap.framesSeen(), qsizetype(frames));
    QCOMPARE(cap.channelA().size(), std::size_t(400)); // kept up to the frames asked for
    QCOMPARE(cap.channelB().size(), std::size_t(400));
    const double tol = f.sampleFormat() == QAudioFormat::Int16 ? 1.0 / 32768 : 1e-6;
    for (int i = 0; i < 400; ++i) {
        QVERIFY(std::abs(cap.channelA()[i] - ((chA + 1) * 0.1 + i * 1e-4)) <= tol);
        QVERIFY(std::abs(cap.channelB()[i] - ((chB + 1) * 0.1 + i * 1e-4)) <= tol);
    }
}

void TestAudioStreams::metersGetABlockPer25thOfASecond()
{
    const QAudioFormat f = format(2, QAudioFormat::Float);
    CaptureStream::Setup setup{f, 0, 1, 0, 48000 / 25, 0.999};
    CaptureStream cap(setup);
    QList<zmeasure::LevelCheck> blocks;
    cap.onBlock = [&blocks](const zmeasure::LevelCheck &l) { blocks.append(l); };
    QVERIFY(cap.open(QIODevice::WriteOnly));
    // One second: A at half scale, B clipping in the last 25th only.
    QByteArray bytes(48000 * f.bytesPerFrame(), 0);
    for (int i = 0; i < 48000; ++i) {
        sampleformat::fromFloat(0.5f, f.sampleFormat(), bytes.data() + i * 8);
        sampleformat::fromFloat(i >= 48000 - 1920 ? 1.0f : 0.25f, f.sampleFormat(),
                                bytes.data() + i * 8 + 4);
    }
    cap.write(bytes);
    QCOMPARE(blocks.size(), 25);
    QVERIFY(cap.channelA().empty()); // a meter-only run keeps nothing
    QVERIFY(std::abs(blocks.first().peakA_dbfs - 20 * std::log10(0.5)) < 1e-6);
    QVERIFY(!blocks.first().clipB);
    QVERIFY(blocks.last().clipB);
    QVERIFY(!blocks.last().clipA);
}

QTEST_GUILESS_MAIN(TestAudioStreams)
#include "tst_audiostreams.moc"
