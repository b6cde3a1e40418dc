#include "audio/audiodevices.h"
#include "audio/soundcardrecorder.h"
#include "measure/impedanceanalysis.h"
#include "measure/sweep.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <csignal>
#include <numbers>

// The whole audio path, without a sound card: a private sound server whose null sink's monitor
// is remapped into an input, so what the output plays comes back on the input sample for
// sample. Played and recorded through the program's own recorder, the sweep must come back
// flat, once the latency the analysis finds is taken out.
class TestAudioLoopback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loopbackIsFlatAfterTheMeasuredLatency();
    void metersRunWithoutAStimulusUntilCancelled();
    void commandLineListsTheDevices();
    void commandLineMeasuresLiveAndRefusesInOneLine();
    // Last: it takes the input away.
    void inputThatDisappearsEndsTheRun();

private:
    void record(const std::vector<float> &stimulus, StereoRecording &out);
    QByteArray inputId, outputId;
    QTemporaryDir runtime;
    qint64 serverPid = 0;
};

constexpr int kRate = 48000;

void TestAudioLoopback::initTestCase()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (server.isEmpty())
        QSKIP("pulseaudio is not installed: the round trip through the audio stack needs its "
              "null sink (scripts/install-deps.sh installs it)");
    QVERIFY(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = runtime.filePath(QStringLiteral("native"));
    // The server and this test's client talk through a socket of their own; nothing reaches a
    // sound server the machine may run.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", runtime.filePath(QStringLiteral("pulse")).toLocal8Bit());
    QProcess daemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), runtime.path());
    daemon.setProcessEnvironment(env);
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(
        server,
        {QStringLiteral("-n"), QStringLiteral("-F"), QStringLiteral("/dev/null"),
         QStringLiteral("--daemonize=yes"), // A server left by a test that died exits by itself
                                            // once no client is connected.
         QStringLiteral("--exit-idle-time=20"), QStringLiteral("--disallow-exit"),
         QStringLiteral("--use-pid-file=yes"),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
         QStringLiteral("--load=module-null-sink sink_name=qvloop rate=%1 channels=2 "
                        "sink_properties=device.description=QarvelLoopOut")
             .arg(kRate),
         QStringLiteral("--load=module-remap-source master=qvloop.monitor "
                        "source_name=qvloopin source_properties=device.description=LoopIn")});
    // With --daemonize the command returns once the server is up (or has failed).
    QVERIFY(daemon.waitForFinished(120000));
    QVERIFY2(daemon.exitCode() == 0, daemon.readAll().constData());
    QFile pidFile(runtime.filePath(QStringLiteral("pulse/pid")));
    QVERIFY2(pidFile.open(QIODevice::ReadOnly), "the sound server wrote no pid file");
    serverPid = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(serverPid > 0);

    const auto in = audiodevices::findInput(QStringLiteral("LoopIn"));
    const auto out = audiodevices::findOutput(QStringLiteral("QarvelLoopOut"));
    QVERIFY2(in && out, qPrintable(audiodevices::listing()));
    inputId = in->id();
    outputId = out->id();
}

void TestAudioLoopback::cleanupTestCase()
{
    if (serverPid <= 0)
        return;
    ::kill(pid_t(serverPid), SIGTERM);
    // Wait until it is gone, so that the temporary folder is removed after it.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(serverPid), 0) != 0, 60000);
}

void TestAudioLoopback::record(const std::vector<float> &stimulus, StereoRecording &out)
{
    SoundCardRecorder recorder;
    QSignalSpy finished(&recorder, &JigRecorder::finished);
    QSignalSpy failed(&recorder, &JigRecorder::failed);
    RecordRequest req;
    req.inputId = inputId;
    req.outputId = outputId;
    req.sampleRate = kRate;
    req.stimulus = stimulus;
    recorder.start(req);
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() + failed.size() > 0, 120000);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    out = finished.first().first().value<StereoRecording>();
}

void TestAudioLoopback::loopbackIsFlatAfterTheMeasuredLatency()
{
    sweep::Settings s;
    s.seconds = 2;
    s.fStart_Hz = 10;
    s.levelDbfs = -12;
    std::vector<float> stimulus = sweep::logSweep(s, kRate);
    StereoRecording rec;
    record(stimulus, rec);
    QVERIFY(!rec.a.empty());
    QCOMPARE(rec.a.size(), rec.b.size());

    const double tau = zmeasure::latency_s(stimulus, rec.a, kRate);
    QVERIFY2(tau > 0 && tau < 1.0, qPrintable(QString::number(tau)));
    // The stimulus moved by the whole samples of the latency, so that each band compares the
    // same stretch of the sweep; the remaining fraction of a sample is taken out as a phase.
    const auto whole = std::ptrdiff_t(std::lround(tau * kRate));
    stimulus.insert(stimulus.begin(), std::size_t(whole), 0.0f);
    stimulus.resize(rec.a.size(), 0.0f);
    const double fraction_s = tau - double(whole) / kRate;
    zmeasure::Options opt;
    opt.fMin_Hz = 20;
    opt.fMax_Hz = 20000;
    const zmeasure::Transfer h = zmeasure::transfer(stimulus, rec.a, kRate, opt);
    QVERIFY(h.freq.size() > 400);
    for (int i = 0; i < h.freq.size(); ++i) {
        // The delay shows as a phase falling by 2π·f·τ; taken out, nothing may remain.
        const std::complex<double> undelayed =
            h.h[i] * std::polar(1.0, 2 * std::numbers::pi * h.freq[i] * fraction_s);
        const double dB = 20 * std::log10(std::abs(undelayed));
        const double deg = std::arg(undelayed) * 180 / std::numbers::pi;
        QVERIFY2(std::abs(dB) < 0.1 && std::abs(deg) < 1.0,
                 qPrintable(QStringLiteral("%1 Hz: %2 dB, %3° (latency %4 s)")
                                .arg(h.freq[i])
                                .arg(dB)
                                .arg(deg)
                                .arg(tau)));
    }
    // Both inputs record the same output: B/A is one at every frequency.
    const zmeasure::Transfer ba = zmeasure::transfer(rec.a, rec.b, kRate, opt);
    for (int i = 0; i < ba.freq.size(); ++i)
        QVERIFY(std::abs(ba.h[i] - 1.0) < 1e-3);
}

void TestAudioLoopback::metersRunWithoutAStimulusUntilCancelled()
{
    SoundCardRecorder recorder;
    QSignalSpy levels(&recorder, &JigRecorder::levelsChanged);
    QSignalSpy cancelled(&recorder, &JigRecorder::cancelled);
    RecordRequest req;
    req.inputId = inputId;
    req.outputId = outputId;
    req.sampleRate = kRate;
    recorder.start(req);
    QVERIFY(recorder.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(levels.size() >= 3, 60000);
    recorder.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(cancelled.size(), 1, 60000);
    QVERIFY(!recorder.isRunning());
}

struct CliRun
{
    int status = -1;
    QString out, err;
};

CliRun runCli(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qarvel-cli"), args);
    CliRun r;
    if (!p.waitForFinished(180000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestAudioLoopback::commandLineListsTheDevices()
{
    const CliRun r = runCli({QStringLiteral("zmeasure"), QStringLiteral("--list-devices")});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("^in\\t.*\\tLoopIn\\t"),
                                               QRegularExpression::MultilineOption)),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("^out\\t.*\\tQarvelLoopOut\\t"),
                                               QRegularExpression::MultilineOption)),
             qPrintable(r.out));
}

// Both inputs on the output carry the same signal: A − B is nothing, there is no current to
// measure, and the command must say so in one line and write nothing.
void TestAudioLoopback::commandLineMeasuresLiveAndRefusesInOneLine()
{
    const QString out = runtime.filePath(QStringLiteral("live.zma"));
    const CliRun r =
        runCli({QStringLiteral("zmeasure"), QStringLiteral("--device-in"), QStringLiteral("LoopIn"),
                QStringLiteral("--device-out"), QStringLiteral("QarvelLoopOut"),
                QStringLiteral("--ref-ohm"), QStringLiteral("10"), QStringLiteral("--level-dbfs"),
                QStringLiteral("-20"), QStringLiteral("-o"), out});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("qarvel-cli: zmeasure: ")), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
}

void TestAudioLoopback::inputThatDisappearsEndsTheRun()
{
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pactl.isEmpty())
        QSKIP("pactl is not installed (pulseaudio-utils): the input cannot be taken away");
    SoundCardRecorder recorder;
    QSignalSpy levels(&recorder, &JigRecorder::levelsChanged);
    QSignalSpy finished(&recorder, &JigRecorder::finished);
    QSignalSpy failed(&recorder, &JigRecorder::failed);
    sweep::Settings s;
    s.seconds = 30;
    RecordRequest req;
    req.inputId = inputId;
    req.outputId = outputId;
    req.sampleRate = kRate;
    req.stimulus = sweep::logSweep(s, kRate);
    recorder.start(req);
    QTRY_VERIFY_WITH_TIMEOUT(!levels.isEmpty(), 60000);
    QCOMPARE(QProcess::execute(
                 pactl, {QStringLiteral("unload-module"), QStringLiteral("module-remap-source")}),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 60000);
    QVERIFY(finished.isEmpty());
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(QStringLiteral("input device")), qPrintable(message));
    QVERIFY(!recorder.isRunning());
}

QTEST_GUILESS_MAIN(TestAudioLoopback)
#include "tst_audioloopback.moc"
