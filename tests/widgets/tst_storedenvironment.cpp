/*
 * Writes values to QSettings, reads them back through the storedenv functions and checks which
 * survive. A reader returns the stored value or its default and adds the key of a refused entry to
 * the caller's list, which fallbackMessage turns into text. The tests share one settings store,
 * chosen once at the start and emptied before each test function and data row.
 */
#include "widgets/storedenvironment.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

// Stored settings are outside input: a value no dialog field could have produced falls back
// to its default, and the key is reported.
class TestStoredEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void airOutsideTheDialogRanges_data();
    void airOutsideTheDialogRanges();
    void plotPairOutsideItsRangeIsAutomatic();
    void measurementDefaults();
    void validValuesAreKept();
};

void TestStoredEnvironment::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A default-constructed QSettings finds its store by these two names, so they must be set
    // before the first one is created. They also decide which store init() wipes.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("StoredEnvironment"));
}

void TestStoredEnvironment::init()
{
    // Without this, the 101 stored by the humidity row would still be there for the pressure rows,
    // which expect exactly one rejected key.
    QSettings().clear();
}

void TestStoredEnvironment::airOutsideTheDialogRanges_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // 1e308 is finite, so a test for infinity alone would let it through. The text "inf" does
    // convert to a double, so a successful conversion is not enough either, and NaN compares false
    // with both limits.
    QTest::newRow("temperature 1e308") << "env/temperatureC" << QVariant(1e308);
    QTest::newRow("temperature below -40") << "env/temperatureC" << QVariant(-40.5);
    QTest::newRow("temperature as text") << "env/temperatureC" << QVariant(QStringLiteral("warm"));
    QTest::newRow("temperature inf") << "env/temperatureC" << QVariant(QStringLiteral("inf"));
    QTest::newRow("humidity 101") << "env/humidityPct" << QVariant(101.0);
    QTest::newRow("pressure nan") << "env/pressureHPa" << QVariant(std::nan(""));
    QTest::newRow("pressure 0") << "env/pressureHPa" << QVariant(0.0);
}

void TestStoredEnvironment::airOutsideTheDialogRanges()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QSettings().setValue(key, value);
    QStringList rejected;
    const AirConditions air = storedenv::readAirConditions(&rejected);
    // A default-constructed struct supplies the expected values, so the comparisons follow a
    // change of the defaults; the speed of sound below does not.
    const AirConditions defaults;
    QCOMPARE(rejected, QStringList{key});
    QCOMPARE(air.temperatureC, defaults.temperatureC);
    QCOMPARE(air.humidityPct, defaults.humidityPct);
    QCOMPARE(air.pressureHPa, defaults.pressureHPa);
    // The speed of sound of the default air: about 343 m/s, never a huge finite value.
    QVERIFY(std::abs(storedenv::speedOfSound(air) - 343.2) < 0.5);
    QVERIFY(storedenv::fallbackMessage(rejected).contains(key));
}

void TestStoredEnvironment::plotPairOutsideItsRangeIsAutomatic()
{
    // QSettings objects on the same store within a process see each other's changes at once, so
    // the reader needs no sync() first.
    QSettings s;
    s.setValue(QStringLiteral("plot/gdMin"), 0.0);
    s.setValue(QStringLiteral("plot/gdMax"), 5000.0); // the field stops at 500 ms
    s.setValue(QStringLiteral("plot/splMin"), 40.0);
    s.setValue(QStringLiteral("plot/splMax"), 110.0);
    QStringList rejected;
    const PlotRangeSettings r = storedenv::readPlotRanges(&rejected);
    // The pair stands or falls together: gdMin is dropped too, though only gdMax is reported. The
    // -1 below stands for a missing value and cannot equal the expected numbers.
    QVERIFY(!r.gdMin && !r.gdMax);
    QCOMPARE(r.splMin.value_or(-1), 40.0);
    QCOMPARE(r.splMax.value_or(-1), 110.0);
    QCOMPARE(rejected, QStringList{QStringLiteral("plot/gdMax")});
}

void TestStoredEnvironment::measurementDefaults()
{
    QSettings s;
    s.setValue(QStringLiteral("wizard/defaultRs"), 0.5);    // below 1 Ω
    s.setValue(QStringLiteral("wizard/defaultVmeas"), 2.5); // fine
    // One character over the limit: the name is dropped whole, not shortened.
    s.setValue(QStringLiteral("wizard/userName"), QString(storedenv::kMaxTextLength + 1, 'n'));
    s.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("bench PSU"));
    QStringList rejected;
    const MeasurementDefaults d = storedenv::readMeasurementDefaults(&rejected);
    QCOMPARE(d.seriesResistor, 50.0);
    QCOMPARE(d.voltage, 2.5);
    QVERIFY(d.userName.isEmpty());
    QCOMPARE(d.notes, QStringLiteral("bench PSU"));
    // The comparison depends on the order of the keys. The outer parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    QCOMPARE(rejected,
             (QStringList{QStringLiteral("wizard/defaultRs"), QStringLiteral("wizard/userName")}));
}

void TestStoredEnvironment::validValuesAreKept()
{
    // Temperature, humidity and pressure, each exactly on a limit: the limits themselves are
    // valid.
    const AirConditions edge{-40.0, 100.0, 1100.0};
    storedenv::writeAirConditions(edge);
    PlotRangeSettings ranges;
    // The other ranges stay unset, and an unset range must come back without being reported as
    // rejected.
    ranges.excMin = 0.0;
    ranges.excMax = 200.0;
    storedenv::writePlotRanges(ranges);
    QStringList rejected;
    const AirConditions air = storedenv::readAirConditions(&rejected);
    QCOMPARE(air.temperatureC, -40.0);
    QCOMPARE(air.humidityPct, 100.0);
    QCOMPARE(air.pressureHPa, 1100.0);
    const PlotRangeSettings back = storedenv::readPlotRanges(&rejected);
    QCOMPARE(back.excMax.value_or(-1), 200.0);
    QVERIFY(rejected.isEmpty());
    QVERIFY(storedenv::fallbackMessage(rejected).isEmpty());
}

QTEST_GUILESS_MAIN(TestStoredEnvironment)
#include "tst_storedenvironment.moc"
