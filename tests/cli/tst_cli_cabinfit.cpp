/*
 * Runs the cabin-fit command of qarvel-cli on pairs of measurement files and checks its exit
 * status, its JSON and its error text. Status 0 covers both a fit and the finding that there is no
 * gain, 3 a fit that was computed but refused, and 2 arguments or files that cannot be used. Where
 * fitted numbers matter, the test reads the same two files itself and passes their text to
 * cabingain::fitFromSweepPair, so that the command is held to the engine's own result.
 */
#include "tst_cli_support.h"

#include "engine/cabingain.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestCliCabinFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recoversTheCabinOfTheSweepPair();
    void noCabinGain();
    void refusedFit();
    void errors_data();
    void errors();
};

void TestCliCabinFit::initTestCase()
{
    // Qt Test skips the test functions when initTestCase fails, so a missing program gives this
    // one message instead of a failure per test.
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
}

// The listening file holds the nearfield levels plus a cabin of f0 45 Hz, Q 2 and a 12 dB plateau.
void TestCliCabinFit::recoversTheCabinOfTheSweepPair()
{
    const QString near = dataFixture("rew_nearfield.txt");
    const QString listening = dataFixture("rew_listening.txt");
    const CliRun r = runCli({QStringLiteral("cabin-fit"), near, listening});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonObject fit = outputJson(r).object();
    QCOMPARE(fit.value("ok").toBool(), true);
    QCOMPARE(fit.value("outcome").toString(), QStringLiteral("fitted"));
    // The fit is approximate, so the known cabin only has to be met within a margin: an f0 between
    // 44.7 and 45.3 Hz passes.
    QVERIFY(std::abs(fit.value("f0").toDouble() - 45.0) < 0.3);
    QVERIFY(std::abs(fit.value("Q").toDouble() - 2.0) < 0.1);
    QVERIFY(std::abs(fit.value("gain").toDouble() - 12.0) < 0.2);

    QFile a(near), b(listening);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const cabingain::CabinFit expected =
        cabingain::fitFromSweepPair(QString::fromUtf8(a.readAll()), QString::fromUtf8(b.readAll()));
    // QCOMPARE on doubles allows a relative difference of about 1e-12, so the command has to print
    // its numbers at nearly full precision; 45.0123 shortened to 45.01 would fail.
    QCOMPARE(fit.value("f0").toDouble(), expected.f0);
    QCOMPARE(fit.value("Q").toDouble(), expected.Q);
    QCOMPARE(fit.value("gain").toDouble(), expected.gain);
    QCOMPARE(fit.value("rms").toDouble(), expected.rms);
    QCOMPARE(fit.value("level").toDouble(), expected.level);
}

// Two identical files: a result, not an error, and no environment in it.
void TestCliCabinFit::noCabinGain()
{
    const QString near = dataFixture("rew_nearfield.txt");
    const CliRun r = runCli({QStringLiteral("cabin-fit"), near, near});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonObject fit = outputJson(r).object();
    QCOMPARE(fit.value("outcome").toString(), QStringLiteral("no cabin gain"));
    // The defaults true and -1 differ from the expected values, so a key absent from the JSON
    // fails here instead of reading as false or 0.
    QCOMPARE(fit.value("ok").toBool(true), false);
    QCOMPARE(fit.value("lift").toDouble(-1), 0.0);
    QCOMPARE(fit.value("rms").toDouble(-1), 0.0);
    QVERIFY2(fit.value("message").toString().startsWith(QStringLiteral("No cabin gain \u2014 ")),
             qPrintable(fit.value("message").toString()));
    // The keys have to be absent, since a 0 here could be read as a fitted value.
    for (const char *key : {"f0", "Q", "gain", "level"})
        QVERIFY2(!fit.contains(QLatin1String(key)), key);
}

// An impedance export in place of the listening sweep: refused with its own status, the misfit
// named on stderr, nothing on stdout.
void TestCliCabinFit::refusedFit()
{
    const QString near = dataFixture("rew_nearfield.txt");
    const QString impedance = dataFixture("rew_impedance_as_listening.txt");
    const CliRun r = runCli({QStringLiteral("cabin-fit"), near, impedance});
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 3);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());

    QFile a(near), b(impedance);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const cabingain::CabinFit expected =
        cabingain::fitFromSweepPair(QString::fromUtf8(a.readAll()), QString::fromUtf8(b.readAll()));
    // The engine returns the misfit of a refused fit too, and the message check below relies on
    // it: an rms of 2.346 has to appear as 2.35 dB.
    QVERIFY(expected.rms > 1.0);
    QVERIFY2(r.errText().startsWith(QStringLiteral("qarvel-cli: cabin-fit: Fit refused \u2014 ")),
             r.err.constData());
    QVERIFY2(r.errText().contains(QStringLiteral("by %1 dB RMS over 10\u201380 Hz")
                                      .arg(QString::number(expected.rms, 'f', 2))),
             r.err.constData());
}

void TestCliCabinFit::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString good = dataFixture("rew_nearfield.txt");
    QTest::newRow("tab-separated export")
        << QStringList{good, dataFixture("rew_tab_separated.txt")}
        << "Fit failed — The listening-position file holds fewer than two readable data lines.";
    // Test data is built before errors() makes its temporary folder, so %dir stands in for the
    // path until then.
    QTest::newRow("no data below 100 Hz")
        << QStringList{good, QStringLiteral("%dir/high.txt")}
        << "Fit failed — The listening-position file covers 100–400 Hz";
    QTest::newRow("missing file") << QStringList{good, "/nonexistent/listening.txt"}
                                  << "/nonexistent/listening.txt: Cannot open file.";
    QTest::newRow("one file") << QStringList{good} << "missing NEARFIELD.txt and LISTENING.txt";
}

void TestCliCabinFit::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    {
        // The inner block closes the file, which flushes it to disk before the command reads it.
        QFile high(dir.filePath(QStringLiteral("high.txt")));
        QVERIFY(high.open(QIODevice::WriteOnly));
        high.write("100 83\n200 80\n400 81\n");
    }
    for (QString &a : args)
        a.replace(QStringLiteral("%dir"), dir.path());
    const CliRun r = runCli(QStringList{QStringLiteral("cabin-fit")} + args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliCabinFit)
#include "tst_cli_cabinfit.moc"
