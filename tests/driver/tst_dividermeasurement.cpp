// A whole bench session through the real voltage divider: the driver is its lumped circuit, the
// meter reads the magnitude of the voltage across it, and the user hunts for the target voltages
// the measurement pages show. The parameters that come out must be the circuit's, whatever the
// series resistor.
#include "driver/quickreadings.h"
#include "driver/tscalculator.h"

#include "support/lumpeddriver.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(lumped::Driver)

namespace {

// The readings a user takes from `d` with v applied through rs, as the pages guide them.
QuickReadings benchSession(const lumped::Driver &d, double v, double rs)
{
    const auto meter = [&](double f) { return d.driverVoltage(f, v, rs); };
    QuickReadings q;
    q.V = v;
    q.Rs = rs;
    q.Re = d.Re;
    // The highest reading is the resonance.
    q.fs = lumped::argMax(meter, d.fs / 3, 3 * d.fs);
    q.Vpeak = meter(q.fs);
    const double zmax = quickreadings::impedanceFromDivider(q.Vpeak, v, rs);
    const double side = TSCalculator::sideFrequencyTarget(v, rs, q.Re, zmax);
    q.f1 = lumped::crossing(meter, side, d.fs / 10, q.fs);
    q.f2 = lumped::crossing(meter, side, q.fs, 10 * d.fs);
    if (d.Le > 0) {
        // The lowest reading above the resonance, then the way back up to the f3 target.
        const double fmin = lumped::argMin(meter, 1.5 * d.fs, 1000 * d.fs);
        q.Vzmin = meter(fmin);
        const double zmin = quickreadings::impedanceFromDivider(q.Vzmin, v, rs);
        q.f3 = lumped::crossing(meter, TSCalculator::f3Target(v, rs, zmin), fmin, 1000 * fmin);
    }
    // 20 g moving mass with 10 g added: the added-mass readings do not depend on the divider.
    q.deltaM_g = 10;
    q.fo = d.fs / std::sqrt(1.5);
    q.Dd_mm = 130;
    return q;
}

bool within(double actual, double expected, double relTol)
{
    return std::abs(actual - expected) <= relTol * std::abs(expected);
}

#define QVERIFY_WITHIN(actual, expected, tol)                                                      \
    QVERIFY2(within((actual), (expected), (tol)), qPrintable(QStringLiteral("%1 = %2, circuit %3") \
                                                                 .arg(QLatin1String(#actual))      \
                                                                 .arg((actual), 0, 'g', 8)         \
                                                                 .arg((expected), 0, 'g', 8)))

const lumped::Driver woofer12{5.6, 1.5e-3, 25.0, 5.0, 0.40};
const lumped::Driver midwoofer{3.2, 0.3e-3, 50.0, 3.0, 0.5};
const lumped::Driver subwoofer{3.5, 2.5e-3, 20.0, 6.0, 0.45};

} // namespace

class TestDividerMeasurement : public QObject
{
    Q_OBJECT
private slots:
    void qualityFactorsExactWithoutCoil_data();
    void qualityFactorsExactWithoutCoil();
    void fullSession_data();
    void fullSession();
};

// Without a coil inductance the circuit is exactly the one the targets are worked out for.
void TestDividerMeasurement::qualityFactorsExactWithoutCoil_data()
{
    QTest::addColumn<lumped::Driver>("driver");
    QTest::addColumn<double>("rs");
    lumped::Driver woofer = woofer12;
    woofer.Le = 0;
    for (const double rs : {10.0, 50.0, 100.0, 1000.0})
        QTest::newRow(qPrintable(QStringLiteral("12-inch, %1 ohm").arg(rs))) << woofer << rs;
}

void TestDividerMeasurement::qualityFactorsExactWithoutCoil()
{
    QFETCH(lumped::Driver, driver);
    QFETCH(double, rs);
    DriverRecord r = quickreadings::recordFromReadings(benchSession(driver, 1.0, rs));
    TSCalculator::calculate(r);
    QVERIFY_WITHIN(r.Zmax, driver.Zmax(), 1e-9);
    QVERIFY_WITHIN(r.Qms, driver.Qms, 1e-6);
    QVERIFY_WITHIN(r.Qes, driver.Qes, 1e-6);
}

// With the coil, its reactance near fs (up to a tenth of Re for a long-coil subwoofer) shifts
// the readings a little, up to 1.5 % in Q, and f3 lies a little off 45°; the resistor no
// longer matters. A target worked out as if the current were constant was 14 % off.
void TestDividerMeasurement::fullSession_data()
{
    QTest::addColumn<lumped::Driver>("driver");
    QTest::addColumn<double>("rs");
    for (const double rs : {10.0, 50.0, 100.0})
        QTest::newRow(qPrintable(QStringLiteral("12-inch, %1 ohm").arg(rs))) << woofer12 << rs;
    QTest::newRow("6.5-inch, 50 ohm") << midwoofer << 50.0;
    QTest::newRow("subwoofer, 25 ohm") << subwoofer << 25.0;
}

void TestDividerMeasurement::fullSession()
{
    QFETCH(lumped::Driver, driver);
    QFETCH(double, rs);
    DriverRecord r = quickreadings::recordFromReadings(benchSession(driver, 1.0, rs));
    QString message;
    QVERIFY2(TSCalculator::validateInputs(r, message), qPrintable(message));
    TSCalculator::calculate(r);
    QVERIFY_WITHIN(r.Qms, driver.Qms, 0.02);
    QVERIFY_WITHIN(r.Qes, driver.Qes, 0.02);
    QVERIFY_WITHIN(r.Le, driver.Le, 0.015);
    QCOMPARE(r.fLe, r.f3);
}

QTEST_GUILESS_MAIN(TestDividerMeasurement)
#include "tst_dividermeasurement.moc"
