/*
 * Compares air::speedOfSound() with values worked out in advance, from cold dry air to saturated
 * air, and with inputs that have no physical meaning. A second test checks the direction in which
 * humidity and pressure move the result, independent of exact figures.
 */
#include "engine/air.h"

#include <QTest>

#include <cmath>

class TestAir : public QObject
{
    Q_OBJECT
private slots:
    void speedOfSound_data();
    void speedOfSound();
    void moreHumidityIsFaster();
};

void TestAir::speedOfSound_data()
{
    QTest::addColumn<double>("temperatureC");
    QTest::addColumn<double>("humidityPct");
    QTest::addColumn<double>("pressureHPa");
    QTest::addColumn<double>("expected"); // m/s, worked out by hand from the formula

    // h = 611.657·e^(17.502·20/260.97)·0.5/101325 = 0.0115420; c =
    // 331.3·√(293.15/273.15)·√(1+0.032h)
    QTest::newRow("default air, 20 °C 50 % 1013.25 hPa")
        << 20.0 << 50.0 << 1013.25 << 343.27799911133707;
    // Both factors of the formula are 1 here, leaving the bare 331.3.
    QTest::newRow("dry air at 0 °C is the reference speed") << 0.0 << 0.0 << 1013.25 << 331.3;
    QTest::newRow("dry air at 20 °C") << 20.0 << 0.0 << 1013.25 << 343.21462268256795;
    QTest::newRow("warm humid day") << 30.0 << 50.0 << 1013.25 << 349.136443802451;
    QTest::newRow("cold end of the range") << -40.0 << 0.0 << 1013.25 << 306.08253062487097;
    QTest::newRow("saturated air at low pressure") << 35.0 << 100.0 << 900.0 << 352.2379683988037;
    // Same value as the dry row at 20 °C: with zero pressure the 50 % humidity must have no effect
    // instead of causing a division by zero.
    QTest::newRow("no pressure: vapour term dropped") << 20.0 << 50.0 << 0.0 << 343.21462268256795;
    // -300 °C is -26.85 K, whose root would be NaN; the answer has to be 0.
    QTest::newRow("below absolute zero: no speed") << -300.0 << 50.0 << 1013.25 << 0.0;
}

void TestAir::speedOfSound()
{
    QFETCH(double, temperatureC);
    QFETCH(double, humidityPct);
    QFETCH(double, pressureHPa);
    QFETCH(double, expected);
    const double c = air::speedOfSound(temperatureC, humidityPct, pressureHPa);
    QVERIFY(std::isfinite(c));
    // Relative tolerance with a floor: about 3.4e-7 m/s at 343, and 1e-9 where 0 is expected. The
    // message prints 17 digits, enough to identify the double.
    QVERIFY2(std::abs(c - expected) <= 1e-9 * std::max(1.0, expected),
             qPrintable(QString::number(c, 'g', 17)));
}

// Water vapour is lighter than dry air, so at equal temperature humid air carries sound faster;
// lower pressure raises the vapour fraction at the same relative humidity.
void TestAir::moreHumidityIsFaster()
{
    const double dry = air::speedOfSound(25.0, 0.0, 1013.25);
    const double humid = air::speedOfSound(25.0, 80.0, 1013.25);
    const double humidLow = air::speedOfSound(25.0, 80.0, 850.0);
    QVERIFY(humid > dry);
    QVERIFY(humidLow > humid);
    QCOMPARE(QString::number(air::speedOfSound(20.0, 50.0, 1013.25), 'f', 2),
             QStringLiteral("343.28"));
}

QTEST_GUILESS_MAIN(TestAir)
#include "tst_air.moc"
