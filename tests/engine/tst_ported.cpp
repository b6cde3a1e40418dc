#include "engine/ported.h"

#include "engine/boxmodel.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

class TestPorted : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = 344.0; }
    void missingDataGivesBareRe();
    void massControlledLevel_data();
    void massControlledLevel();
    void impedanceMinimumSitsAtTuning();
    void smallSignalHasNoPortVelocity();
    void portVelocityIsSelfConsistent();
    void narrowPortCompressesNearTuning();
    void flaredPortCompressesLess();
    void parallelPairHalvesImpedance();
    void ventedLevelIsHalfSpacePressure();
    void closedBoxLevel_data();
    void closedBoxLevel();
    void contextWithoutData();
};

static BoxModel vented()
{
    BoxModel m = testdrivers::driver12();
    m.encType = BoxModel::Vented;
    m.volumeL = 60;
    m.fb = 30;
    m.QL = 7;
    return m;
}

void TestPorted::missingDataGivesBareRe()
{
    BoxModel m = vented();
    m.fb = 0;
    m.numDrivers = 2;
    m.wiringMode = BoxModel::Parallel;
    const PortedResult r = pp::portedSolve(m, 30, 100);
    QCOMPARE(r.coneU, std::complex<double>());
    QCOMPARE(r.portU, std::complex<double>());
    QCOMPARE(r.zin, 5.6); // the model's own Re, not the wiring equivalent
    QCOMPARE(r.portVelocity, 0.0);
    QCOMPARE(pp::portedSplRaw(m, 30, 0), 0.0);
}

// Far above resonance the cone is mass-controlled and the port is blocked by its own mass:
// the radiated level per volt tends to Sd*BL/(Re*M), whatever the number of drivers, since
// series wiring scales Sd, BL, Re and M all by N.
void TestPorted::massControlledLevel_data()
{
    QTest::addColumn<int>("drivers");
    QTest::newRow("one driver") << 1;
    QTest::newRow("three in series") << 3;
}

void TestPorted::massControlledLevel()
{
    QFETCH(int, drivers);
    BoxModel m = vented();
    m.numDrivers = drivers;
    const double expected = 0.034 * 11.0 / (5.6 * 0.060);
    QVERIFY2(std::abs(pp::portedSplRaw(m, 2000, 0) / expected - 1.0) < 0.01,
             qPrintable(QString::number(pp::portedSplRaw(m, 2000, 0))));
}

// A vented box shows two impedance peaks with the minimum between them at the port tuning.
void TestPorted::impedanceMinimumSitsAtTuning()
{
    const BoxModel m = vented();
    double fMin = 0, zMin = 1e9;
    for (double f = 15; f <= 50; f += 0.05) {
        const double z = pp::portedSolve(m, f, 0).zin;
        if (z < zMin) {
            zMin = z;
            fMin = f;
        }
    }
    QVERIFY2(std::abs(fMin - 30.0) < 1.5, qPrintable(QString::number(fMin)));
}

void TestPorted::smallSignalHasNoPortVelocity()
{
    const BoxModel m = vented();
    const PortedResult r = pp::portedSolve(m, 30, 0);
    QCOMPARE(r.portVelocity, 0.0);
    QVERIFY(std::abs(r.portU) > 0);
    // A negative power is small signal too.
    QCOMPARE(pp::portedSolve(m, 30, -5).portU, r.portU);
}

// The returned velocity is the peak the port reaches at the constant drive voltage whose RMS
// value puts the power into the driver's DC resistance: sqrt(2) times the RMS velocity.
void TestPorted::portVelocityIsSelfConsistent()
{
    BoxModel m = vented();
    m.numPorts = 2;
    const double area = std::numbers::pi * 0.0375 * 0.0375;
    for (double p : {1.0, 100.0, 1000.0}) {
        const PortedResult r = pp::portedSolve(m, 30, p);
        const double v = std::sqrt(2.0) * std::sqrt(5.6 * p) * std::abs(r.portU) / (2 * area);
        QVERIFY2(std::abs(r.portVelocity - v) <= 1e-3 * v + 1e-4,
                 qPrintable(QStringLiteral("%1 W: %2 vs %3").arg(p).arg(r.portVelocity).arg(v)));
    }
}

void TestPorted::narrowPortCompressesNearTuning()
{
    BoxModel m = vented();
    m.portWidth_mm = 25;
    const double quiet = std::abs(pp::portedSolve(m, 30, 0).portU);
    const PortedResult loud = pp::portedSolve(m, 30, 100);
    QVERIFY(loud.portVelocity > 17);
    QVERIFY(std::abs(loud.portU) < 0.8 * quiet);
    // Far above tuning the port hardly moves and nothing changes.
    QVERIFY(std::abs(pp::portedSplRaw(m, 500, 100) / pp::portedSplRaw(m, 500, 0) - 1) < 1e-3);
}

void TestPorted::flaredPortCompressesLess()
{
    BoxModel straight = vented();
    straight.portWidth_mm = 40;
    BoxModel flared = straight;
    flared.portFlare = BoxModel::BothEndsFlared;
    BoxModel oneEnd = straight;
    oneEnd.portFlare = BoxModel::OneEndFlared;
    const auto loss = [](const BoxModel &m) {
        return pp::portedSplRaw(m, 30, 0) / pp::portedSplRaw(m, 30, 300);
    };
    QVERIFY(loss(straight) > loss(oneEnd));
    QVERIFY(loss(oneEnd) > loss(flared));
    QVERIFY(loss(flared) > 1.0);
}

void TestPorted::parallelPairHalvesImpedance()
{
    const BoxModel one = vented();
    BoxModel pair = one;
    pair.numDrivers = 2;
    pair.wiringMode = BoxModel::Parallel;
    for (double f : {200.0, 400.0}) {
        const double ratio = pp::portedSolve(pair, f, 0).zin / pp::portedSolve(one, f, 0).zin;
        QVERIFY2(std::abs(ratio - 0.5) < 0.01, qPrintable(QString::number(ratio)));
    }
}

// Far above resonance the cone is mass-controlled and radiates the reference efficiency
// eta0 = rho0*BL^2*Sd^2 / (2*pi*c*M^2*Re) of 1 W into Re: 10*log10(eta0) + 10*log10(rho0*c /
// (2*pi*p_ref^2)) dB at 1 m in half space. The vented level is that pressure itself, not a
// curve pinned to splRef.
void TestPorted::ventedLevelIsHalfSpacePressure()
{
    BoxModel m = vented();
    m.splRef = 0; // the circuit level does not need it
    const SplContext ctx = makeSplContext(m);
    QVERIFY(std::abs(ctx.volts - std::sqrt(5.6)) < 1e-12);
    const double eta0 =
        1.2 * 121 * 0.034 * 0.034 / (2 * std::numbers::pi * 344 * 0.06 * 0.06 * 5.6);
    const double asymptote =
        10 * std::log10(eta0) + 10 * std::log10(1.2 * 344 / (2 * std::numbers::pi * 4e-10));
    const double level = splSmallSignalDb(m, ctx, 5000);
    QVERIFY2(std::abs(level - asymptote) < 0.005, qPrintable(QString::number(level - asymptote)));
    QVERIFY(splSmallSignalDb(m, ctx, 15) < asymptote - 10);
}

void TestPorted::closedBoxLevel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("qtc");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("expected"); // relative to splRef; NaN = no level

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("sealed at fc, Q 0.707")
        << int(BoxModel::Sealed) << 50.0 << 0.707 << 50.0 << 20 * std::log10(0.707);
    QTest::newRow("infinite baffle at fs, Q 0.5")
        << int(BoxModel::InfiniteBaffle) << 28.0 << 0.5 << 28.0 << 20 * std::log10(0.5);
    QTest::newRow("octave below fc, Butterworth")
        << int(BoxModel::Sealed) << 50.0 << 1 / std::sqrt(2.0) << 25.0
        << -10 * std::log10(1 + std::pow(2.0, 4));
    QTest::newRow("no fc") << int(BoxModel::Sealed) << 0.0 << 0.707 << 50.0 << nan;
    QTest::newRow("no qtc") << int(BoxModel::Sealed) << 50.0 << 0.0 << 50.0 << nan;
    QTest::newRow("zero frequency") << int(BoxModel::Sealed) << 50.0 << 0.707 << 0.0 << nan;
}

void TestPorted::closedBoxLevel()
{
    QFETCH(int, type);
    QFETCH(double, fc);
    QFETCH(double, qtc);
    QFETCH(double, f);
    QFETCH(double, expected);
    BoxModel m = vented();
    m.encType = type;
    m.fc = fc;
    m.qtc = qtc;
    m.splRef = 90;
    const SplContext ctx = makeSplContext(m);
    QCOMPARE(ctx.volts, 0.0);
    const double level = splSmallSignalDb(m, ctx, f);
    if (std::isnan(expected))
        QVERIFY(std::isnan(level));
    else
        QVERIFY2(std::abs(level - 90 - expected) < 1e-9, qPrintable(QString::number(level)));
}

void TestPorted::contextWithoutData()
{
    BoxModel m = vented();
    m.QL = 0;
    m.splRef = 90;
    QCOMPARE(makeSplContext(m).volts, 0.0);
    QVERIFY(std::isnan(splSmallSignalDb(m, makeSplContext(m), 100)));
}

QTEST_GUILESS_MAIN(TestPorted)
#include "tst_ported.moc"
