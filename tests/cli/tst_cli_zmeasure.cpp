/*
 * Runs the program's zmeasure command on simulated recordings and checks both the curve it writes
 * and the way it refuses bad input. The set-up slot runs once, before the tests: it writes the
 * recordings into a temporary directory and has the program itself turn the loopback recording
 * into cal.json. The curve test applies that calibration to rec.wav and compares the result with
 * the driver model the recording was made from. The error rows share these files, so no run may
 * alter them.
 */
#include "tst_cli_support.h"

#include "driver/impedancecurve.h"
#include "measure/sweep.h"
#include "measure/wavfile.h"
#include "support/jigsimulation.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

// `zmeasure --wav`: recordings of a simulated jig (a woofer behind 10 Ω, input B reading 0.5 dB
// and 3° over input A) analysed by the program, the curve read back as the fit reads it.
namespace {

lumped::Driver woofer()
{
    // Only Le is set, the rest stays at the defaults of lumped::Driver. The simulation and the
    // comparison both take the driver from here, so a change reaches the two together.
    lumped::Driver d;
    d.Le = 0.4e-3;
    return d;
}

} // namespace

class TestCliZmeasure : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void calibratedCurveMatchesTheDriver_data();
    void calibratedCurveMatchesTheDriver();
    void errors_data();
    void errors();

private:
    // Only builds the path and does not ask whether the file exists; the missing-file row relies
    // on that.
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Lives as long as the test object, so what the set-up writes is there for each later test and
    // is deleted at the end.
    QTemporaryDir dir;
};

void TestCliZmeasure::initTestCase()
{
    // A failure in this slot makes Qt Test skip the tests, which could do nothing without the
    // program or the directory.
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(dir.isValid());
    const std::vector<float> stimulus = sweep::logSweep({}, 48000);
    // One jig serves the three recordings, so the loopback run carries the same channel error as
    // the measurement and can cancel it. The error is large against the test's limits: 0.5 dB is a
    // factor of about 1.059 where 1 % is allowed, and 3° stands against 1°.
    jigsim::Jig jig;
    jig.latency = 700.2;
    jig.gainB_dB = 0.5;
    jig.phaseB_deg = 3;
    jig.noiseRms = 1e-5;
    const auto save = [&](const char *name, const StereoRecording &rec) {
        QString error;
        QVERIFY2(wavfile::write(file(name), rec, 24, &error), qPrintable(error));
    };
    save("rec.wav", jigsim::record(jig, woofer(), stimulus, stimulus.size(), 48000));
    // Switched on for this one recording and off again below, since the jig is reused for the
    // clipped one.
    jig.loopback = true;
    save("loop.wav", jigsim::record(jig, woofer(), stimulus, stimulus.size(), 48000));
    jig.loopback = false;
    jig.outputGain = 4.2; // peaks of −12 dBFS lifted past full scale
    save("clipped.wav", jigsim::record(jig, woofer(), stimulus, stimulus.size(), 48000));
    // The length of 44 has to be given: the literal holds NUL bytes, and without a length
    // QByteArray would stop at the first one, after five bytes.
    QVERIFY(
        writeBytes(file("mono.wav"), QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                                "\x80\xbb\0\0\0\x77\x01\0\x02\0\x10\0data\0\0\0\0",
                                                44)));
    QVERIFY(writeBytes(file("bad.json"), "{\"kind\": \"qarvel-zmeasure-calibration\"}"));
    // Comes after loop.wav is written. The curve test and one of the error rows read the cal.json
    // it leaves, so a failure here ends the set-up with the program's own message.
    const CliRun loop =
        runCli({QStringLiteral("zmeasure"), QStringLiteral("--wav"), file("loop.wav"),
                QStringLiteral("--loopback"), QStringLiteral("-o"), file("cal.json")});
    QVERIFY2(loop.exitCode == 0, loop.err.constData());
}

void TestCliZmeasure::calibratedCurveMatchesTheDriver_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("to stdout") << false;
    QTest::newRow("to a file with -o") << true;
}

void TestCliZmeasure::calibratedCurveMatchesTheDriver()
{
    // Both rows face the same checks; only the place the text is taken from differs. The size
    // expected below is 528: 48 × log2(2000) is about 526.4, so the steps run from 0 to 526, which
    // is 527 points, and 20 kHz itself is one more.
    QFETCH(bool, toFile);
    QStringList args{QStringLiteral("zmeasure"),
                     QStringLiteral("--wav"),
                     file("rec.wav"),
                     QStringLiteral("--ref-ohm"),
                     QStringLiteral("10"),
                     QStringLiteral("--calibration"),
                     file("cal.json")};
    if (toFile)
        args << QStringLiteral("-o") << file("out.zma");
    const CliRun r = runCli(args);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QByteArray text = r.out;
    if (toFile) {
        // With -o the curve goes to the file alone, and nothing may appear on standard output.
        QVERIFY(r.out.isEmpty());
        QFile f(file("out.zma"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    const ImpedanceReadResult read = impedancecurve::parse(text);
    QVERIFY2(read.ok, qPrintable(read.error));
    QVERIFY(read.curve.hasPhase());
    QVERIFY(read.curve.headerValues.isEmpty()); // its comments hold no T/S figures
    // 10 Hz to 20 kHz at 48 points per octave, and 20 kHz itself, all present.
    QCOMPARE(read.curve.size(), qsizetype(std::floor(48 * std::log2(2000.0))) + 2);
    QCOMPARE(read.curve.freq.first(), 10.0);
    QCOMPARE(read.curve.freq.last(), 20000.0);
    const lumped::Driver d = woofer();
    for (qsizetype i = 0; i < read.curve.size(); ++i) {
        const double f = read.curve.freq[i];
        // Values are compared up to 10 kHz only, while the checks above cover the grid up to 20
        // kHz. Leaving the loop here relies on the frequencies ascending.
        if (f > 10000)
            break;
        const std::complex<double> z = d.impedance(f);
        QVERIFY2(std::abs(read.curve.mag[i] / std::abs(z) - 1) < 0.01,
                 qPrintable(QString::number(f)));
        // std::arg gives radians and the curve holds degrees. This limit is an absolute 1°,
        // whereas the one for the magnitude is relative.
        QVERIFY2(std::abs(read.curve.phaseDeg[i] - std::arg(z) * 180 / std::numbers::pi) < 1.0,
                 qPrintable(QString::number(f)));
    }
}

void TestCliZmeasure::errors_data()
{
    // Each row holds a whole command line and a piece of the message it must produce. The expected
    // piece also fixes the order of the checks: the rate and level rows name devices x and y, yet
    // must fail on the rate or level and not on the devices.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString z = QStringLiteral("zmeasure"), wav = QStringLiteral("--wav"),
                  ref = QStringLiteral("--ref-ohm");
    QTest::newRow("no recording") << QStringList{z, ref, "10"} << QStringLiteral("--wav REC.wav");
    QTest::newRow("no resistor") << QStringList{z, wav, file("rec.wav")}
                                 << QStringLiteral("--ref-ohm R");
    QTest::newRow("a resistor of 0 ohm")
        << QStringList{z, wav, file("rec.wav"), ref, "0"} << QStringLiteral("above 0 ohm");
    QTest::newRow("coherence beyond 1")
        << QStringList{z, wav, file("rec.wav"), ref, "10", "--min-coherence", "2"}
        << QStringLiteral("from 0 to 1");
    QTest::newRow("a missing file")
        << QStringList{z, wav, file("none.wav"), ref, "10"} << QStringLiteral("Cannot open file");
    QTest::newRow("a mono file") << QStringList{z, wav, file("mono.wav"), ref, "10"}
                                 << QStringLiteral("mono");
    QTest::newRow("a clipping input")
        << QStringList{z, wav, file("clipped.wav"), ref, "10"} << QStringLiteral("Input A clips");
    QTest::newRow("a measurement given as the loopback run")
        << QStringList{z, wav, file("rec.wav"), "--loopback"}
        << QStringLiteral("are both across the output");
    QTest::newRow("a calibration file without data")
        << QStringList{z, wav, file("rec.wav"), ref, "10", "--calibration", file("bad.json")}
        << QStringLiteral("not a loopback calibration");
    QTest::newRow("a calibration applied to a loopback run")
        << QStringList{z, wav, file("loop.wav"), "--loopback", "--calibration", file("cal.json")}
        << QStringLiteral("--calibration does not apply to --loopback");
    QTest::newRow("output over the recording")
        << QStringList{z, wav, file("rec.wav"), ref, "10", "-o", file("rec.wav")}
        << QStringLiteral("would replace the recording");
    QTest::newRow("live without an output file")
        << QStringList{z, "--device-in", "x", "--device-out", "y", ref, "10"}
        << QStringLiteral("give the output file with -o OUT.zma");
    QTest::newRow("live on a device that is not there")
        << QStringList{z,    "--device-in", "no such input", "--device-out", "y", ref,
                       "10", "-o",          file("live.zma")}
        << QStringLiteral("no input device named 'no such input'");
    QTest::newRow("live at a rate not offered")
        << QStringList{z,        "--device-in", "x",  "--device-out",  "y", ref, "10",
                       "--rate", "22050",       "-o", file("live.zma")}
        << QStringLiteral("--rate must be 44100, 48000 or 96000");
    QTest::newRow("live above full scale") << QStringList{z,
                                                          "--device-in",
                                                          "x",
                                                          "--device-out",
                                                          "y",
                                                          ref,
                                                          "10",
                                                          "--level-dbfs",
                                                          "3",
                                                          "-o",
                                                          file("live.zma")}
                                           << QStringLiteral("--level-dbfs must be from -60 to 0");
    QTest::newRow("a stray argument") << QStringList{z, wav, file("rec.wav"), ref, "10", "extra"}
                                      << QStringLiteral("unexpected argument 'extra'");
}

void TestCliZmeasure::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Read before the program runs, so that a recording overwritten by the run shows up in the
    // last comparison.
    const QByteArray before = [this] {
        QFile f(file("rec.wav"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const CliRun r = runCli(args);
    // Checked ahead of the exit code, which means little for a process that crashed.
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
    // Done for each row, not only for the one that names the recording as its output.
    QFile f(file("rec.wav"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Needs no display, as only a core application is created. The moc file is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliZmeasure)
#include "tst_cli_zmeasure.moc"
