/*
 * Plays a logarithmic sweep through a simulated measuring jig, spoils the recording in a chosen
 * way and checks that the impedance analysis turns it down with one fitting line, or drops just
 * the spoilt points. A Case describes the fault, recordCase turns it into a stereo recording, and
 * the data rows pair it with a phrase of the expected message. Loopback calibration, calibration
 * files read from JSON and the level check get tests of their own. The tests share no state, so
 * their order does not matter.
 */
#include "measure/impedanceanalysis.h"
#include "measure/sweep.h"
#include "support/jigsimulation.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>
#include <numbers>

// Recordings the analysis must refuse, each with one line that names the fault, and the points
// it must drop.
namespace {

// The defaults stand for a good recording, so a row names just what it spoils. Designated
// initialisers must follow the order of these fields, which matters when one is added or moved.
struct Case
{
    double outputGain = 1;
    double gainB_dB = 0;
    bool swap = false;
    double seconds = 3;
    bool oneChannel = false;
    bool withStimulus = true;
    bool withReference = false;
};

// Returns what the jig records and hands the sweep back through stimulus, because the one-channel
// cases differ in whether the analysis is given it.
StereoRecording recordCase(const Case &c, std::vector<float> &stimulus)
{
    sweep::Settings s;
    s.seconds = c.seconds;
    s.leadSilence_s = 0.05;
    s.tailSilence_s = 0.1;
    s.levelDbfs = -6;
    stimulus = sweep::logSweep(s, 48000);
    jigsim::Jig jig;
    jig.outputGain = c.outputGain;
    jig.gainB_dB = c.gainB_dB;
    // Noise at 1e-5 of full scale is −100 dBFS RMS. The quiet case with gain 1e-3 peaks near −66
    // dBFS, so it still holds a sweep above the noise when it is refused.
    jig.noiseRms = 1e-5;
    StereoRecording rec = jigsim::record(jig, lumped::Driver{}, stimulus, stimulus.size(), 48000);
    // Swapping after the simulation keeps gainB_dB on the input it was applied to; only the
    // finished channels change places.
    if (c.swap)
        std::swap(rec.a, rec.b);
    return rec;
}

} // namespace

// Lets QVariant carry a Case through addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Case)

class TestZmeasureRefusals : public QObject
{
    Q_OBJECT
private slots:
    void refuses_data();
    void refuses();
    void dropsPointsUnderInterference();
    void loopbackRefusesAnInputOnTheDriver();
    void calibrationFileRefused_data();
    void calibrationFileRefused();
    void levelsReportPeaksAndClipping_data();
    void levelsReportPeaksAndClipping();
};

void TestZmeasureRefusals::refuses_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<QString>("message"); // a phrase the one line must hold

    // −6 dBFS at the output, twice that gain: a peak of +0 dBFS and beyond on input A.
    QTest::newRow("input A clips") << Case{.outputGain = 2.5} << QStringLiteral("Input A clips");
    // B across the driver near resonance sees ~0.87 of A; 6 dB of extra gain lifts it past full
    // scale while A stays below.
    QTest::newRow("input B clips")
        << Case{.outputGain = 1.4, .gainB_dB = 6} << QStringLiteral("Input B clips");
    QTest::newRow("no signal arrives")
        << Case{.outputGain = 1e-3} << QStringLiteral("No signal on input A");
    QTest::newRow("channels swapped")
        << Case{.swap = true}
        << QStringLiteral("Channel B is louder than A: are the inputs swapped?");
    QTest::newRow("recording too short") << Case{.seconds = 0.5} << QStringLiteral("too short");
    // The stimulus is passed here and the reference is not; the next row does the opposite, so
    // each message can come from one missing item only.
    QTest::newRow("one channel without a reference")
        << Case{.oneChannel = true} << QStringLiteral("needs a reference run");
    QTest::newRow("one channel without the stimulus")
        << Case{.oneChannel = true, .withStimulus = false, .withReference = true}
        << QStringLiteral("needs the stimulus");
}

void TestZmeasureRefusals::refuses()
{
    QFETCH(Case, c);
    QFETCH(QString, message);
    std::vector<float> stimulus;
    const StereoRecording rec = recordCase(c, stimulus);
    zmeasure::Jig jig;
    jig.oneChannel = c.oneChannel;
    zmeasure::Calibration ref;
    // A flat reference of gain 1 from 10 Hz to 20 kHz is enough to get past the check for a
    // missing reference.
    if (c.withReference) {
        ref.freq = {10, 20000};
        ref.oneChannelRef = {1.0, 1.0};
    }
    // A null pointer means no reference and an empty span means no stimulus.
    const zmeasure::Measurement m = zmeasure::analyse(
        rec, jig, c.withReference ? &ref : nullptr, {},
        c.withStimulus ? std::span<const float>(stimulus) : std::span<const float>());
    QVERIFY(!m.ok);
    QVERIFY2(m.error.contains(message), qPrintable(m.error));
    QVERIFY2(!m.error.contains(QLatin1Char('\n')), "one line");
    // A refused measurement must not carry a partial curve that a caller could plot.
    QVERIFY(m.curve.freq.isEmpty());
}

void TestZmeasureRefusals::dropsPointsUnderInterference()
{
    // Hum on input B alone (a ground loop at 50 Hz and its third harmonic): what B holds there
    // is not the stimulus through the jig, and those points must go, and be listed.
    std::vector<float> stimulus;
    StereoRecording rec = recordCase(Case{}, stimulus);
    for (std::size_t i = 0; i < rec.b.size(); ++i) {
        const double t = double(i) / rec.sampleRate;
        // Each sine has an amplitude of 0.02, about −34 dBFS, and is added after the jig
        // simulation, so input A stays free of it.
        rec.b[i] += float(0.02 * std::sin(2 * std::numbers::pi * 50 * t) +
                          0.02 * std::sin(2 * std::numbers::pi * 150 * t));
    }
    const zmeasure::Measurement m = zmeasure::analyse(rec, {}, nullptr, {});
    QVERIFY2(m.ok, qPrintable(m.error));
    // The window is 1/48 octave to either side, a factor of 1.0145: for 50 Hz a dropped point
    // between about 49.3 and 50.7 Hz counts.
    const auto droppedNear = [&m](double f) {
        return std::any_of(m.droppedFreq.begin(), m.droppedFreq.end(),
                           [f](double x) { return std::abs(std::log2(x / f)) < 1.0 / 48; });
    };
    QVERIFY(droppedNear(50));
    QVERIFY(droppedNear(150));
    QVERIFY(!droppedNear(1000));
    // A dropped frequency must be gone from the curve as well as listed. A quarter octave around
    // the hum allows about 42 to 59.5 Hz and 126 to 178 Hz.
    for (double f : m.droppedFreq) {
        QVERIFY(!m.curve.freq.contains(f));
        // Only the hum's neighbourhood goes.
        QVERIFY2(std::abs(std::log2(f / 50)) < 0.25 || std::abs(std::log2(f / 150)) < 0.25,
                 qPrintable(QString::number(f)));
    }
}

void TestZmeasureRefusals::loopbackRefusesAnInputOnTheDriver()
{
    // Input B left across a 1 Ω driver behind 10 Ω: B is 21 dB under A.
    sweep::Settings s;
    s.seconds = 2;
    const std::vector<float> stimulus = sweep::logSweep(s, 48000);
    jigsim::Jig jig;
    // The load is the same 1 Ω at every frequency, so B gets 1/(10 + 1) = 0.091 of A, which is
    // −20.8 dB.
    jig.load = [](double) { return std::complex<double>(1, 0); };
    const StereoRecording rec = jigsim::record(jig, {}, stimulus, stimulus.size(), 48000);
    QString error;
    QVERIFY(!zmeasure::loopbackCalibration(rec, {}, &error));
    QVERIFY2(error.contains(QStringLiteral("are both across the output")), qPrintable(error));
}

void TestZmeasureRefusals::calibrationFileRefused_data()
{
    QTest::addColumn<QJsonObject>("json");
    const QJsonObject good{{"kind", "qarvel-zmeasure-calibration"},
                           {"version", 1},
                           {"freq", QJsonArray{10, 20}},
                           {"bOverA", QJsonArray{QJsonArray{1.0, 0.0}, QJsonArray{1.0, 0.1}}}};
    // The unchanged file must load first; otherwise the rows below could be refused for a reason
    // they all share.
    QVERIFY(zmeasure::Calibration::fromJson(good));
    // Works on a copy, and insert replaces the value of a key that is already there, so each row
    // differs from the good file in one entry.
    const auto with = [&good](const char *key, const QJsonValue &v) {
        QJsonObject o = good;
        o.insert(QLatin1String(key), v);
        return o;
    };
    QTest::newRow("another kind of file") << with("kind", "qarvel-model");
    QTest::newRow("a later version") << with("version", 2);
    QTest::newRow("frequencies not rising") << with("freq", QJsonArray{20, 10});
    QTest::newRow("sizes disagree") << with("freq", QJsonArray{10, 20, 30});
    QTest::newRow("a zero gain") << with("bOverA",
                                         QJsonArray{QJsonArray{0.0, 0.0}, QJsonArray{1.0, 0.0}});
    QTest::newRow("a value that is not a pair")
        << with("bOverA", QJsonArray{QJsonArray{1.0}, QJsonArray{1.0, 0.0}});
    QTest::newRow("text for a number")
        << with("bOverA", QJsonArray{QJsonArray{"1", 0.0}, QJsonArray{1.0, 0.0}});
    // The frequencies stay, but no gains go with them.
    QJsonObject empty = good;
    empty.remove(QStringLiteral("bOverA"));
    QTest::newRow("nothing measured") << empty;
    QTest::newRow("a negative latency") << with("oneChannelLatency_s", -1);
}

void TestZmeasureRefusals::calibrationFileRefused()
{
    QFETCH(QJsonObject, json);
    QVERIFY(!zmeasure::Calibration::fromJson(json));
}

void TestZmeasureRefusals::levelsReportPeaksAndClipping_data()
{
    QTest::addColumn<float>("peakA");
    QTest::addColumn<float>("peakB");
    QTest::addColumn<double>("dbA");
    QTest::addColumn<double>("dbB");
    QTest::addColumn<bool>("clipA");
    QTest::addColumn<bool>("clipB");
    QTest::newRow("half scale and a tenth") << 0.5f << -0.1f << -6.0206 << -20.0 << false << false;
    QTest::newRow("full scale on A") << 1.0f << 0.3f << 0.0 << -10.4576 << true << false;
    QTest::newRow("a negative peak on B clips too")
        << 0.3f << -1.0f << -10.4576 << 0.0 << false << true;
    // The logarithm of zero has no finite value, so silence is expected to read as −200 dBFS.
    QTest::newRow("silence") << 0.0f << 0.0f << -200.0 << -200.0 << false << false;
}

void TestZmeasureRefusals::levelsReportPeaksAndClipping()
{
    QFETCH(float, peakA);
    QFETCH(float, peakB);
    QFETCH(double, dbA);
    QFETCH(double, dbB);
    QFETCH(bool, clipA);
    QFETCH(bool, clipB);
    // The peaks sit at different positions among smaller samples, and B's is negative in some
    // rows, so neither the first sample nor the largest signed value would do as an answer.
    const std::vector<float> a{0.0f, peakA / 2, peakA, 0.0f}, b{peakB, peakB / 3, 0.0f, 0.0f};
    const zmeasure::LevelCheck c = zmeasure::levels(a, b);
    // The expected levels are written to four decimals, as in 20·log10(0.3) = −10.4576, so an
    // exact comparison would fail.
    QVERIFY(std::abs(c.peakA_dbfs - dbA) < 1e-3);
    QVERIFY(std::abs(c.peakB_dbfs - dbB) < 1e-3);
    QCOMPARE(c.clipA, clipA);
    QCOMPARE(c.clipB, clipB);
}

// No widget is used, so a plain core application will do and no display is needed.
QTEST_GUILESS_MAIN(TestZmeasureRefusals)
#include "tst_zmeasure_refusals.moc"
