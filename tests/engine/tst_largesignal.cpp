/*
 * Checks the large-signal figures of a loudspeaker box: the power a high-pass filter passes and
 * its delay, the system impedance, the cone excursion, and the highest power before a limit is
 * met. Most expected values are closed forms worked out in the tests. The power limits are checked
 * backwards instead: the power returned is fed into the displacement or port solver, which must
 * then land on the limit. The models come from driver(), sealed() and vented(), and sealed() fills
 * in by hand the results that the engine would otherwise have to compute first.
 */
#include "engine/largesignal.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/ported.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <numbers>

// Lets a whole BoxModel be a column of a data table. It must stand at global scope, ahead of the
// addColumn and QFETCH calls that use it.
Q_DECLARE_METATYPE(BoxModel)

class TestLargeSignal : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each row of each test. pp::g_C is a global, so setting it here
    // keeps a changed value from carrying over.
    void init() { pp::g_C = 344.0; }
    void filterPowerScale_data();
    void filterPowerScale();
    void groupDelay_data();
    void groupDelay();
    void closedBoxImpedance_data();
    void closedBoxImpedance();
    void oneWattIntoEightOhms();
    void closedBoxExcursionIsStiffnessControlled();
    void ventedExcursionNullAtTuning();
    void highPassCutsExcursion();
    void maxPowerNeedsXmax_data();
    void maxPowerNeedsXmax();
    void maxPowerLimiter_data();
    void maxPowerLimiter();
};

// The Xmax of 8 mm matters: maxPowerAt gives no limit for a model without one.
static BoxModel driver()
{
    BoxModel m = testdrivers::driver12();
    m.xmax_mm = 8;
    return m;
}

// As the results computation leaves it: 40 L sealed, alpha 2.25, fc = fs*sqrt(3.25).
static BoxModel sealed()
{
    // The box stiffness raises both figures by sqrt(1 + alpha) = 1.803, so fc is about 50.5 Hz and
    // qtc about 0.80. Change alpha and the 3.25 here and in the impedance test must follow.
    BoxModel m = driver();
    m.alpha = 2.25;
    m.fc = 28 * std::sqrt(3.25);
    m.qtc = 0.442 * std::sqrt(3.25);
    return m;
}

// The tuning of 30 Hz is the frequency at which the tests below look for the excursion null and
// the port limit.
static BoxModel vented()
{
    BoxModel m = driver();
    m.encType = BoxModel::Vented;
    m.volumeL = 60;
    m.fb = 30;
    return m;
}

void TestLargeSignal::filterPowerScale_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("corner");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("scale");
    // At the corner x = 1, so half the power passes whatever the order. A decade below, x = 0.1
    // and order 2 gives 1e-4 / (1 + 1e-4), which is 1 / (1 + 1e4).
    QTest::newRow("12 dB/oct at the corner") << 2 << 20.0 << 20.0 << 0.5;
    QTest::newRow("24 dB/oct at the corner") << 4 << 20.0 << 20.0 << 0.5;
    QTest::newRow("12 dB/oct decade below") << 2 << 20.0 << 2.0 << 1 / (1 + 1e4);
    QTest::newRow("24 dB/oct decade below") << 4 << 20.0 << 2.0 << 1 / (1 + 1e8);
    QTest::newRow("24 dB/oct decade above") << 4 << 20.0 << 200.0 << 1 / (1 + 1e-8);
    QTest::newRow("odd order 3 acts as 12 dB/oct") << 3 << 20.0 << 2.0 << 1 / (1 + 1e4);
    QTest::newRow("order 5 acts as 24 dB/oct") << 5 << 20.0 << 2.0 << 1 / (1 + 1e8);
    // From here on there is no filter to apply, and the neutral factor is 1, not 0: the power
    // passes unchanged.
    QTest::newRow("off") << 0 << 20.0 << 2.0 << 1.0;
    QTest::newRow("order 1 is off") << 1 << 20.0 << 2.0 << 1.0;
    QTest::newRow("no corner") << 2 << 0.0 << 2.0 << 1.0;
    QTest::newRow("zero frequency") << 2 << 20.0 << 0.0 << 1.0;
}

// A Butterworth high-pass of order n passes |H|^2 = x^2n / (1 + x^2n), x = f/fc.
void TestLargeSignal::filterPowerScale()
{
    QFETCH(int, order);
    QFETCH(double, corner);
    QFETCH(double, f);
    QFETCH(double, scale);
    BoxModel m = driver();
    m.hpfOrder = order;
    m.hpfFreq = corner;
    const double got = hpfPowerScale(m, f);
    // The error is relative because the scales go down to 1e-8, where an absolute 1e-9 would let a
    // 10 % error through.
    QVERIFY2(std::abs(got / scale - 1) < 1e-9, qPrintable(QString::number(got, 'g', 12)));
}

void TestLargeSignal::groupDelay_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("ms");
    QTest::addColumn<double>("tolerance");

    // A 12 dB/oct Butterworth at 50 Hz delays like a sealed box with fc 50 Hz and Q 0.707:
    // tau = 1/(2 pi fc Q) (v^2 + 1) / ((1 - v^2)^2 + v^2/Q^2).
    const auto closed = [](double v) {
        const double q = 1 / std::sqrt(2.0);
        return 1000 / (2 * std::numbers::pi * 50 * q) * (v * v + 1) /
               ((1 - v * v) * (1 - v * v) + v * v / (q * q));
    };
    QTest::newRow("12 dB/oct at 30 Hz: about 5.4 ms") << 2 << 50.0 << 30.0 << closed(0.6) << 1e-3;
    QTest::newRow("12 dB/oct at 50 Hz: about 4.5 ms") << 2 << 50.0 << 50.0 << closed(1.0) << 1e-3;
    QTest::newRow("12 dB/oct at 100 Hz: about 1.3 ms") << 2 << 50.0 << 100.0 << closed(2.0) << 1e-3;
    // A plain number in place of the lambda, so that a slip in the formula cannot go unnoticed.
    QTest::newRow("sanity of the closed form") << 2 << 50.0 << 50.0 << 4.502 << 1e-3;
    // The tolerance of 0 asks for exactly 0 ms wherever there is no filter or no frequency.
    QTest::newRow("off") << 0 << 50.0 << 30.0 << 0.0 << 0.0;
    QTest::newRow("no corner") << 4 << 0.0 << 30.0 << 0.0 << 0.0;
    QTest::newRow("zero frequency") << 4 << 20.0 << 0.0 << 0.0 << 0.0;
    // Below 0.02 Hz the lower point would be negative: the filter's DC value (phase 0) is used.
    const double d = 0.02, x = (0.01 + d) / 50;
    const std::complex<double> s(0, x);
    const double oneSided =
        -std::arg(s * s / (s * s + s * std::sqrt(2.0) + 1.0)) / (4 * std::numbers::pi * d) * 1000;
    QTest::newRow("one-sided below 0.02 Hz") << 2 << 50.0 << 0.01 << oneSided << 1e-9;
}

void TestLargeSignal::groupDelay()
{
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, f);
    QFETCH(double, ms);
    QFETCH(double, tolerance);
    const double got = filt::groupDelayMs(order, fc, f);
    // The tolerance is relative above 1 ms and absolute below it, so rows that expect 0 do not end
    // up with a vanishing allowance by scaling. With <=, a tolerance of 0 still accepts an exact
    // match.
    QVERIFY2(std::abs(got - ms) <= tolerance * std::max(1.0, std::abs(ms)),
             qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(ms)));
}

void TestLargeSignal::closedBoxImpedance_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("factor");
    // The factor is the system impedance over that of one driver. Separate drivers each see their
    // own amplifier channel's load, hence 1.
    QTest::newRow("one driver") << 1 << int(BoxModel::Series) << 1.0;
    QTest::newRow("two in parallel") << 2 << int(BoxModel::Parallel) << 0.5;
    QTest::newRow("two in series") << 2 << int(BoxModel::Series) << 2.0;
    QTest::newRow("two separate") << 2 << int(BoxModel::Separate) << 1.0;
}

// At the system resonance the mechanical reactance vanishes: Z = Re + BL^2 / Rm with the
// mechanical Q raised by the box stiffness.
void TestLargeSignal::closedBoxImpedance()
{
    QFETCH(int, drivers);
    QFETCH(int, wiring);
    QFETCH(double, factor);
    BoxModel m = sealed();
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    // Rm = wc M / Q with M = 0.060 kg and Q = 4.5 * 1.803, about 2.35. With BL = 11 the motional
    // part is 121 / 2.35, about 51.6 ohm, so one driver shows about 57.2 ohm.
    const double rm = 2 * std::numbers::pi * m.fc * 0.060 / (4.5 * std::sqrt(3.25));
    const double z1 = 5.6 + 121 / rm;
    QVERIFY(std::abs(systemImpedance(m, m.fc, 1) / (factor * z1) - 1) < 1e-12);
    // The resonance is a peak, so the impedance must be lower at 0.7 of it.
    QVERIFY(systemImpedance(m, 0.7 * m.fc, 1) < systemImpedance(m, m.fc, 1));

    // Without fc the impedance falls back to Re times the number of drivers, whatever the wiring,
    // and the displacement to 0.
    m.fc = 0; // results never computed
    QCOMPARE(systemImpedance(m, 50, 1), drivers * 5.6);
    QCOMPARE(coneDisplacement_mm(m, 50, 1), 0.0);
}

void TestLargeSignal::oneWattIntoEightOhms()
{
    BoxModel m = sealed();
    m.Re = 8;
    // 5 kHz is about a hundred times fc, so the motional part has all but gone and Re is left.
    const double z = systemImpedance(m, 5000, 1);
    QVERIFY(std::abs(z - 8) < 0.01);
    // One watt into 8 ohms is sqrt(1 * 8) = 2.83 V and sqrt(1 / 8) = 0.354 A.
    QVERIFY(std::abs(std::sqrt(1 * z) - 2.83) < 0.005);
    QVERIFY(std::abs(std::sqrt(1 / z) - 1 / std::sqrt(8.0)) < 1e-3);
}

// Far below fc the cone is held by the suspension and the air spring: x = BL*I / k with
// k = wc^2 * M and I the peak current of the sine, sqrt(2) times its RMS value.
void TestLargeSignal::closedBoxExcursionIsStiffnessControlled()
{
    const BoxModel m = sealed();
    const double p = 10;
    // At 2 Hz the mass term is (2 / 50.5)^2, about 0.16 % of the stiffness, well inside the 1 %
    // allowed below.
    const double current = std::sqrt(2.0) * std::sqrt(p / systemImpedance(m, 2, p));
    const double wc = 2 * std::numbers::pi * m.fc;
    const double expected = 11 * current / (wc * wc * 0.060) * 1000;
    const double got = coneDisplacement_mm(m, 2, p);
    QVERIFY2(std::abs(got / expected - 1) < 0.01, qPrintable(QString::number(got)));
    // No power or no frequency gives exactly 0, not a division by zero.
    QCOMPARE(coneDisplacement_mm(m, 30, 0), 0.0);
    QCOMPARE(coneDisplacement_mm(m, 0, 10), 0.0);
}

// At the port tuning the port carries the output and the cone barely moves.
void TestLargeSignal::ventedExcursionNullAtTuning()
{
    const BoxModel m = vented();
    // xMin starts far above any real excursion so that the first step replaces it.
    double fMin = 0, xMin = 1e9;
    for (double f = 15; f <= 60; f += 0.1) {
        const double x = coneDisplacement_mm(m, f, 1);
        if (x < xMin) {
            xMin = x;
            fMin = f;
        }
    }
    QVERIFY2(std::abs(fMin - 30) < 2, qPrintable(QString::number(fMin)));
    // An octave below the tuning the cone must move over three times as far, which shows a real
    // dip and not a flat curve.
    QVERIFY(coneDisplacement_mm(m, 15, 1) > 3 * xMin);
}

void TestLargeSignal::highPassCutsExcursion()
{
    BoxModel m = vented();
    m.hpfOrder = 4;
    m.hpfFreq = 25;
    const double p = 100;
    for (double f : {8.0, 12.0}) {
        const double open = coneDisplacement_mm(m, f, p);
        // The filter acts through the power handed in. At 12 Hz x = 0.48 and the scale is about
        // 0.0028, and as excursion goes roughly with the root of power, it falls to about 1/19. At
        // 8 Hz it falls further.
        const double filtered = coneDisplacement_mm(m, f, p * hpfPowerScale(m, f));
        QVERIFY(filtered < open / 10);
    }
    // Falling frequency no longer means growing excursion: the filter takes away more than the
    // cone gains below the tuning.
    QVERIFY(coneDisplacement_mm(m, 12, p * hpfPowerScale(m, 12)) <
            coneDisplacement_mm(m, 20, p * hpfPowerScale(m, 20)));
}

void TestLargeSignal::maxPowerNeedsXmax_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel s = sealed();
    s.xmax_mm = 0;
    QTest::newRow("sealed, no Xmax") << s;
    BoxModel v = vented();
    v.xmax_mm = 0;
    QTest::newRow("vented, no Xmax") << v;
    BoxModel n = sealed();
    // An fc of 0 stands for results that were never computed, so this model has an Xmax but no
    // displacement to hold against it.
    n.fc = 0;
    QTest::newRow("sealed, no results") << n;
}

void TestLargeSignal::maxPowerNeedsXmax()
{
    QFETCH(BoxModel, model);
    for (double f : {10.0, 30.0, 200.0}) {
        const MaxPower p = maxPowerAt(model, f);
        // No answer is reported as 0 W with the limiter None.
        QCOMPARE(p.watts, 0.0);
        QCOMPARE(p.limiter, int(MaxPower::None));
    }
}

void TestLargeSignal::maxPowerLimiter_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("limiter");
    QTest::addColumn<double>("velocityLimit"); // of the limiting port, 0 for excursion

    QTest::newRow("sealed, low frequency: excursion")
        << sealed() << 20.0 << int(MaxPower::Excursion) << 0.0;
    // With 1000 mm of Xmax the search ends at its ceiling of 20000 W, and the limiter is still
    // given as Excursion.
    BoxModel stiff = sealed();
    stiff.xmax_mm = 1000;
    QTest::newRow("sealed, never reaches Xmax")
        << stiff << 200.0 << int(MaxPower::Excursion) << 0.0;
    // At the tuning the cone hardly moves while the port carries the output, so a 40 mm port
    // reaches its limit first.
    BoxModel narrow = vented();
    narrow.portWidth_mm = 40;
    QTest::newRow("vented, narrow straight port at fb")
        << narrow << 30.0 << int(MaxPower::PortVelocity) << 17.0;
    // The row above already holds its own copy, so the model can be changed and used again.
    narrow.portFlare = BoxModel::BothEndsFlared;
    QTest::newRow("vented, narrow flared port at fb")
        << narrow << 30.0 << int(MaxPower::PortVelocity) << 28.0;
    BoxModel four;
    four = driver();
    four.encType = BoxModel::Bandpass4;
    four.volumeFront_L = 30;
    four.fbFront = 60;
    four.portWidth_mm = 35;
    four.portFlare = BoxModel::OneEndFlared;
    // Set differently on purpose: reading this flare would give 28 m/s instead of the 22 expected,
    // and the row would fail.
    four.portFrontFlare = BoxModel::BothEndsFlared; // not this model's port
    QTest::newRow("bandpass 4: its single port, one end flared")
        << four << 60.0 << int(MaxPower::PortVelocity) << 22.0;
}

void TestLargeSignal::maxPowerLimiter()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    QFETCH(int, limiter);
    QFETCH(double, velocityLimit);
    const MaxPower p = maxPowerAt(model, f);
    QCOMPARE(p.limiter, limiter);
    QVERIFY(p.watts > 0);
    if (limiter == MaxPower::PortVelocity) {
        // The velocity comes from the solver of the model's own enclosure, run at the power found.
        // It must be within 0.1 % of the limit, so 17 m/s allows 0.017 either way.
        const double v = model.encType == BoxModel::Vented
                             ? pp::portedSolve(model, f, p.watts).portVelocity
                             : pp::bandpassSolve(model, f, p.watts).frontPortVelocity;
        QVERIFY2(std::abs(v / velocityLimit - 1) < 1e-3,
                 qPrintable(QStringLiteral("%1 m/s at %2 W").arg(v).arg(p.watts)));
        // The cone must still be within Xmax here, otherwise excursion would have been the limit.
        QVERIFY(coneDisplacement_mm(model, f, p.watts) <= model.xmax_mm);
    } else if (p.watts < 20000) {
        // Below the 20000 W ceiling the cone must sit right at Xmax: 8 mm to within 0.008 mm.
        QVERIFY(std::abs(coneDisplacement_mm(model, f, p.watts) / model.xmax_mm - 1) < 1e-3);
    } else {
        QCOMPARE(p.watts, 20000.0);
        QVERIFY(coneDisplacement_mm(model, f, 20000) <= model.xmax_mm);
    }
}

QTEST_GUILESS_MAIN(TestLargeSignal)
#include "tst_largesignal.moc"
