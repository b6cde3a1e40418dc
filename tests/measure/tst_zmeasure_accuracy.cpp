/*
 * Simulates the measuring jig with a known load, passes the two channels through a WAV file,
 * analyses them and compares the resulting impedance curve with the circuit's own formula. Each
 * test sets up a jigsim::Jig with the faults of real hardware, such as latency, noise and channel
 * mismatch, and gives the analysis just what a user would know. excite makes the stimulus,
 * throughWav adds the rounding of the sample format, and compare reduces the curve to its worst
 * errors. Calibration runs must be recorded and evaluated before the measurement that uses them.
 */
#include "measure/impedanceanalysis.h"
#include "measure/sweep.h"
#include "measure/wavfile.h"
#include "support/jigsimulation.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

// The impedance of a simulated driver recovered from recordings of the jig written to WAV files
// and read back: the known answer is the lumped circuit's Z at each frequency of the curve.
namespace {

// A woofer with a voice coil's inductance: 66 Ω at fs, 31 Ω of reactance at 10 kHz.
lumped::Driver woofer()
{
    // The peak at fs is Re·(1 + Qms/Qes) = 6·(1 + 10) = 66 Ω, and 2π·10000·0.5e-3 gives the 31 Ω.
    // The wide range from 6 to 66 Ω tests the analysis both near the reference resistor and far
    // from it.
    lumped::Driver d;
    d.Re = 6.0;
    d.Le = 0.5e-3;
    d.fs = 40.0;
    d.Qms = 4.0;
    d.Qes = 0.4;
    return d;
}

// Passed through the test table as int and cast back in recoversDriver, which spares registering
// the type with Qt.
enum class Excitation { Sweep, PeriodicNoise };

// What to play and how many samples to record from it.
struct Run
{
    std::vector<float> stimulus;
    std::size_t length = 0;
};

Run excite(Excitation kind, int rate)
{
    Run run;
    if (kind == Excitation::Sweep) {
        sweep::Settings s;
        run.stimulus = sweep::logSweep(s, rate);
        // The recording is no longer than the stimulus, so the silence at the sweep's end has to
        // take up the jig's latency.
        run.length = run.stimulus.size();
    } else {
        // One period of 2^18 samples: 5.5 s at 48 kHz, 0.18 Hz between lines.
        run.length = std::size_t(1) << 18;
        run.stimulus = jigsim::periodicNoise(run.length, rate, 5, 0.45 * rate, 0.25, 7);
    }
    return run;
}

// Returns the recording as it comes back from disk, with the rounding of the chosen bit depth. The
// samples are in memory by then, so the folder can vanish with the function. Failures end the
// program through qFatal, because QVERIFY leaves by a plain return and cannot be used in a
// function that returns a value.
StereoRecording throughWav(const StereoRecording &rec, int bits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jig.wav"));
    QString error;
    if (!wavfile::write(path, rec, bits, &error))
        qFatal("cannot write the test recording: %s", qPrintable(error));
    const wavfile::ReadResult r = wavfile::read(path);
    if (!r.ok)
        qFatal("cannot read the test recording back: %s", qPrintable(r.error));
    return r.recording;
}

// The largest errors of the curve against the driver from fLo to fHi: relative |Z| and phase
// in degrees; every grid point in the range must be present.
struct Errors
{
    double mag = 0;
    double phaseDeg = 0;
    int missing = 0;
};

// Walks the expected grid and not the curve, so a point the analysis dropped is counted as missing
// and does not pass unnoticed. The options and rate must be those of the analysed recording, or
// the two grids differ.
Errors compare(const zmeasure::Measurement &m, const lumped::Driver &d, double fLo, double fHi,
               const zmeasure::Options &options, int rate)
{
    Errors e;
    const QList<double> grid = zmeasure::frequencyGrid(options, rate);
    for (double f : grid) {
        // The 0.1 % margin keeps the grid points at the limits themselves in the comparison when
        // they are off by rounding.
        if (f < fLo * 0.999 || f > fHi * 1.001)
            continue;
        // An exact match of doubles, which works because the curve carries the grid's own values
        // unrounded.
        const qsizetype i = m.curve.freq.indexOf(f);
        if (i < 0) {
            ++e.missing;
            continue;
        }
        const std::complex<double> z = d.impedance(f);
        e.mag = std::max(e.mag, std::abs(m.curve.mag[i] / std::abs(z) - 1));
        // Not wrapped to ±180°: the phase of a passive load stays within ±90°, so a curve that is
        // a full turn off counts as an error.
        double dp = m.curve.phaseDeg[i] - std::arg(z) * 180 / std::numbers::pi;
        e.phaseDeg = std::max(e.phaseDeg, std::abs(dp));
    }
    return e;
}

} // namespace

class TestZmeasureAccuracy : public QObject
{
    Q_OBJECT
private slots:
    void recoversDriver_data();
    void recoversDriver();
    void loopbackRemovesChannelMismatch();
    void oneChannelJigRecoversDriver();
    void resistorReadsFlat();
};

void TestZmeasureAccuracy::recoversDriver_data()
{
    QTest::addColumn<int>("excitation");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("refOhm");

    // The rows vary one or two things at a time: sample format, rate, reference resistor and
    // excitation. The error limits are the same for all of them.
    const int sweepKind = int(Excitation::Sweep), noiseKind = int(Excitation::PeriodicNoise);
    QTest::newRow("log sweep, 24-bit, 48 kHz, 10 Ω") << sweepKind << 24 << 48000 << 10.0;
    QTest::newRow("log sweep, 16-bit, 48 kHz, 10 Ω") << sweepKind << 16 << 48000 << 10.0;
    QTest::newRow("log sweep, 24-bit, 96 kHz, 1 Ω") << sweepKind << 24 << 96000 << 1.0;
    QTest::newRow("log sweep, float, 44.1 kHz, 10 Ω") << sweepKind << 32 << 44100 << 10.0;
    QTest::newRow("periodic noise, 24-bit, 48 kHz, 10 Ω") << noiseKind << 24 << 48000 << 10.0;
    QTest::newRow("periodic noise, 16-bit, 48 kHz, 10 Ω") << noiseKind << 16 << 48000 << 10.0;
}

void TestZmeasureAccuracy::recoversDriver()
{
    QFETCH(int, excitation);
    QFETCH(int, bits);
    QFETCH(int, rate);
    QFETCH(double, refOhm);
    const lumped::Driver d = woofer();
    const Run run = excite(Excitation(excitation), rate);
    jigsim::Jig jig;
    jig.refOhm = refOhm;
    // Not a whole number of samples, so a latency estimate that only finds the nearest sample
    // misses the limit below by 0.37.
    jig.latency = 1234.37;
    // Both inputs have the same gain, which cancels in the ratio of the channels; this is why the
    // analysis gets no calibration here.
    jig.gainA_dB = -1;
    jig.gainB_dB = -1;
    jig.noiseRms = 1e-5; // −100 dBFS
    const StereoRecording rec =
        throughWav(jigsim::record(jig, d, run.stimulus, run.length, rate), bits);

    const zmeasure::Options options;
    // jigsim::Jig is the simulated hardware, zmeasure::Jig is what the analysis is told about it.
    // The reference resistor has to be the same in both, as the impedance scales with it.
    zmeasure::Jig zj;
    zj.refOhm = refOhm;
    const zmeasure::Measurement m = zmeasure::analyse(rec, zj, nullptr, options, run.stimulus);
    QVERIFY2(m.ok, qPrintable(m.error));
    const Errors e = compare(m, d, 10, 10000, options, rate);
    QCOMPARE(e.missing, 0);
    QVERIFY2(e.mag < 0.01, qPrintable(QString::number(e.mag)));
    QVERIFY2(e.phaseDeg < 1.0, qPrintable(QString::number(e.phaseDeg)));
    // The latency from stimulus to input A, to a twentieth of a sample.
    QVERIFY2(std::abs(m.latency_s * rate - jig.latency) < 0.05,
             qPrintable(QString::number(m.latency_s * rate)));
    // The curve reaches 20 kHz where the sample rate carries it, at 48 points per octave.
    QVERIFY(m.curve.freq.first() <= 10.0 * 1.0001);
    // The last grid point may lie up to one step under the limit. At 44.1 kHz the limit is
    // 0.45·44100 = 19845 Hz, and a step of 2^(1/48) below it is about 19560 Hz.
    QVERIFY(m.curve.freq.last() >= std::min(20000.0, 0.45 * rate) / std::exp2(1.0 / 48));
}

void TestZmeasureAccuracy::loopbackRemovesChannelMismatch()
{
    const int rate = 48000;
    const lumped::Driver d = woofer();
    const Run run = excite(Excitation::Sweep, rate);
    jigsim::Jig jig;
    jig.latency = 480.5;
    jig.gainB_dB = 0.5;
    jig.phaseB_deg = 3;
    jig.noiseRms = 1e-5;
    jig.loopback = true;
    const StereoRecording loop =
        throughWav(jigsim::record(jig, d, run.stimulus, run.length, rate), 24);
    jig.loopback = false;
    // Another seed gives the measurement its own noise, so the calibration cannot cancel noise
    // that both recordings share.
    jig.seed = 2;
    const StereoRecording rec =
        throughWav(jigsim::record(jig, d, run.stimulus, run.length, rate), 24);

    const zmeasure::Options options;
    QString error;
    const auto cal = zmeasure::loopbackCalibration(loop, options, &error);
    QVERIFY2(cal, qPrintable(error));
    // The calibration holds the mismatch itself: +0.5 dB, +3° at every frequency.
    for (qsizetype i = 0; i < cal->freq.size(); ++i) {
        QVERIFY(std::abs(20 * std::log10(std::abs(cal->bOverA[i])) - 0.5) < 0.01);
        QVERIFY(std::abs(std::arg(cal->bOverA[i]) * 180 / std::numbers::pi - 3) < 0.1);
    }
    // The correction below uses the copy that went through JSON, so a value lost in saving would
    // show up as an impedance error.
    const auto back = zmeasure::Calibration::fromJson(cal->toJson());
    QVERIFY(back);

    const zmeasure::Measurement raw = zmeasure::analyse(rec, {}, nullptr, options);
    const zmeasure::Measurement fixed = zmeasure::analyse(rec, {}, &*back, options);
    QVERIFY2(raw.ok && fixed.ok, qPrintable(raw.error + fixed.error));
    const Errors before = compare(raw, d, 10, 10000, options, rate);
    const Errors after = compare(fixed, d, 10, 10000, options, rate);
    // Guards the test itself: if the simulated mismatch had no effect, the limits on the corrected
    // curve would prove nothing.
    QVERIFY2(before.mag > 0.02 && before.phaseDeg > 2,
             "the mismatch must show without calibration");
    QCOMPARE(after.missing, 0);
    QVERIFY2(after.mag < 0.01, qPrintable(QString::number(after.mag)));
    QVERIFY2(after.phaseDeg < 1.0, qPrintable(QString::number(after.phaseDeg)));
}

void TestZmeasureAccuracy::oneChannelJigRecoversDriver()
{
    const int rate = 48000;
    const lumped::Driver d = woofer();
    sweep::Settings s;
    // The recording ends with the stimulus, so the tail must hold the sweep's delayed end: 0.6 s
    // is 28800 samples at 48 kHz, against a latency of up to 2037.3.
    s.tailSilence_s = 0.6;
    const std::vector<float> stimulus = sweep::logSweep(s, rate);
    jigsim::Jig jig;
    jig.outputGain = 0.9;
    jig.gainB_dB = -2;
    jig.phaseB_deg = -4;
    jig.noiseRms = 1e-5;
    jig.latency = 2000.3;
    // First run: input B records the output itself, which captures the output gain and B's own
    // gain and phase. None of these is given to the analysis.
    jig.bOnOutput = true;
    const StereoRecording ref =
        throughWav(jigsim::record(jig, d, stimulus, stimulus.size(), rate), 24);
    // The next run starts 37 samples later on the same converters.
    jig.latency += 37;
    jig.bOnOutput = false;
    jig.seed = 3;
    StereoRecording rec = throughWav(jigsim::record(jig, d, stimulus, stimulus.size(), rate), 24);
    // Silencing A after the recording proves that the one-channel analysis does not lean on it.
    rec.a.assign(rec.a.size(), 0.0f); // nothing on input A

    const zmeasure::Options options;
    QString error;
    const auto cal = zmeasure::oneChannelReference(ref, stimulus, options, &error);
    QVERIFY2(cal, qPrintable(error));
    zmeasure::Jig zj;
    zj.oneChannel = true;
    const zmeasure::Measurement m = zmeasure::analyse(rec, zj, &*cal, options, stimulus);
    QVERIFY2(m.ok, qPrintable(m.error));
    QVERIFY(std::abs(m.latency_s * rate - 2037.3) < 0.05);
    const Errors e = compare(m, d, 10, 10000, options, rate);
    QCOMPARE(e.missing, 0);
    QVERIFY2(e.mag < 0.01, qPrintable(QString::number(e.mag)));
    QVERIFY2(e.phaseDeg < 1.0, qPrintable(QString::number(e.phaseDeg)));
}

void TestZmeasureAccuracy::resistorReadsFlat()
{
    const int rate = 48000;
    const Run run = excite(Excitation::Sweep, rate);
    jigsim::Jig jig;
    jig.noiseRms = 1e-5;
    // A purely real load, equal at every frequency, so any slope or phase in the curve comes from
    // the measurement.
    jig.load = [](double) { return std::complex<double>(8.2, 0); };
    const StereoRecording rec =
        throughWav(jigsim::record(jig, woofer(), run.stimulus, run.length, rate), 16);
    const zmeasure::Measurement m = zmeasure::analyse(rec, {}, nullptr, {});
    QVERIFY2(m.ok, qPrintable(m.error));
    const zmeasure::ResistorCheck c = zmeasure::resistorCheck(m.curve, 8.2);
    QVERIFY2(c.ok,
             qPrintable(QStringLiteral("%1 at %2 Hz").arg(c.maxDeviation).arg(c.worstFreq_Hz)));
    // The same curve read against a resistor 2 % off fails the check.
    QVERIFY(!zmeasure::resistorCheck(m.curve, 8.2 * 1.02).ok);
}

QTEST_GUILESS_MAIN(TestZmeasureAccuracy)
#include "tst_zmeasure_accuracy.moc"
