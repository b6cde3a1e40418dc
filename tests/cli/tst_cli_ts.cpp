/*
 * Checks how loudspeaker measurement readings become driver parameters, both in-process and
 * through the ts command. readingsOf turns a driver with chosen parameters into the readings a
 * measurement would give; the program must then recover the parameters from them. The error rows
 * reuse those readings with one key changed or added, so a refusal can be traced to that key. The
 * temporary folder is shared, and the tests that need a file write it just before the run.
 */
#include "tst_cli_support.h"

#include "driver/quickreadings.h"
#include "driver/tscalculator.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// A driver with known parameters (Re 6 ohm, fs 40 Hz, Qms 4, Qes 0.4, mms 20 g) and the
// readings of its added-mass measurement with 1 V through 50 ohm.
struct KnownDriver
{
    double Re = 6.0;
    double fs = 40.0;
    double Qms = 4.0;
    double Qes = 0.4;
    double mms = 0.020;    // kg
    double deltaM = 0.010; // kg
    double Dd = 0.13;      // m
    double Le = 0.8e-3;    // H

    // Impedance at resonance: 6 * (1 + 4 / 0.4) = 66 ohm.
    double Zmax() const { return Re * (1.0 + Qms / Qes); }
};

// Runs the measurement backwards, from parameters to readings. Lengths and masses are converted to
// mm and g, the units of the input keys, while KnownDriver holds SI units.
QJsonObject readingsOf(const KnownDriver &d, double v, double rs)
{
    const double r0 = 1.0 + d.Qms / d.Qes;
    // b is (f2 - f1) / fs. With r0 = 11 it is sqrt(11) / 4 = 0.829, which puts f1 at 26.7 Hz and
    // f2 at 59.9 Hz. Their product is fs squared, 1600, and fs * sqrt(r0) / (f2 - f1) leads back
    // to Qms = 4.
    const double b = std::sqrt(r0) / d.Qms;
    const double root = std::sqrt(1 + b * b / 4);
    // The lowest impedance above resonance is taken as a little more than Re, here 6.6 ohm.
    const double zmin = d.Re * 1.1;
    return {
        {"Re", d.Re},
        {"fs", d.fs},
        {"Vpeak", TSCalculator::driverVoltage(v, rs, d.Zmax())},
        {"f1", d.fs * (root - b / 2)},
        {"f2", d.fs * (root + b / 2)},
        {"deltaM_g", d.deltaM * 1000},
        {"fo", d.fs / std::sqrt(1 + d.deltaM / d.mms)},
        {"Dd_mm", d.Dd * 1000},
        {"Vzmin", TSCalculator::driverVoltage(v, rs, zmin)},
        {"f3", d.Re / (2 * pi * d.Le)},
        {"V", v},
        {"Rs", rs},
    };
}

// Relative to b, so the expected value belongs in second place. An expected value of zero would
// demand an exact match.
bool near(double a, double b, double rel)
{
    return std::abs(a - b) <= rel * std::abs(b);
}

} // namespace

class TestCliTs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordFromReadings_data();
    void recordFromReadings();
    void recoversKnownDriver_data();
    void recoversKnownDriver();
    void errors_data();
    void errors();
    void endlessInputIsRefused();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir tmp;
};

void TestCliTs::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
}

// Returns an empty path when writing fails, which then makes the run or its checks fail.
QString TestCliTs::write(const QString &name, const QByteArray &bytes)
{
    const QString path = tmp.filePath(name);
    return writeBytes(path, bytes) ? path : QString();
}

// The voltage-divider readings become impedances only when the reading is meaningful.
void TestCliTs::recordFromReadings_data()
{
    QTest::addColumn<double>("V");
    QTest::addColumn<double>("Vpeak");
    QTest::addColumn<double>("Vzmin");
    QTest::addColumn<double>("Zmax");
    QTest::addColumn<double>("Zmin");
    // The series resistor and the driver form a divider, so Z = Rs * Vz / (V - Vz). A reading of
    // 0.5 V gives 50 ohm and 0.1 V gives 50 * 0.1 / 0.9 = 5.56 ohm.
    QTest::newRow("half the voltage: Z = Rs") << 1.0 << 0.5 << 0.1 << 50.0 << 50.0 * 0.1 / 0.9;
    // V - Vpeak is zero here and would be a divisor. The impedance must come out as 0 instead of
    // infinity, and the reading at the minimum is still evaluated on its own.
    QTest::newRow("peak equals the applied voltage")
        << 1.0 << 1.0 << 0.1 << 0.0 << 50.0 * 0.1 / 0.9;
    QTest::newRow("peak above the applied voltage") << 1.0 << 1.2 << 0.1 << 0.0 << 50.0 * 0.1 / 0.9;
    QTest::newRow("no reading at the minimum") << 1.0 << 0.5 << 0.0 << 50.0 << 0.0;
    QTest::newRow("minimum reading above V") << 1.0 << 0.5 << 1.5 << 50.0 << 0.0;
    QTest::newRow("nothing typed") << 1.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestCliTs::recordFromReadings()
{
    QFETCH(double, V);
    QFETCH(double, Vpeak);
    QFETCH(double, Vzmin);
    QFETCH(double, Zmax);
    QFETCH(double, Zmin);
    // Rs is not set, so the expected impedances and r_series below depend on its default of 50
    // ohm.
    QuickReadings q;
    q.V = V;
    q.Vpeak = Vpeak;
    q.Vzmin = Vzmin;
    q.deltaM_g = 12.5;
    q.Dd_mm = 165;
    q.voltageMode = 1;
    const DriverRecord r = quickreadings::recordFromReadings(q);
    // An absolute tolerance, because several rows expect zero, where a relative one would have no
    // width.
    QVERIFY(std::abs(r.Zmax - Zmax) < 1e-12);
    QVERIFY(std::abs(r.Zmin - Zmin) < 1e-12);
    // Grams and millimetres become kilograms and metres: 12.5 g is 0.0125 kg.
    QCOMPARE(r.delta_m, 0.0125);
    QCOMPARE(r.Dd, 0.165);
    QCOMPARE(r.v_meas, V);
    QCOMPARE(r.r_series, 50.0);
    QCOMPARE(r.voltage_mode, 1);
    // The record is not yet tied to a stored driver, has no date, and its Qts stays 0 because
    // calculate() is a separate step.
    QCOMPARE(r.id, -1);
    QVERIFY(!r.date_measured.isValid());
    QCOMPARE(r.Qts, 0.0);
}

// The readings of a synthesised driver give back its parameters, in either voltage format.
void TestCliTs::recoversKnownDriver_data()
{
    QTest::addColumn<double>("V");
    QTest::addColumn<double>("Rs");
    QTest::addColumn<int>("mode");
    QTest::newRow("1 V rms through 50 ohm") << 1.0 << 50.0 << 0;
    QTest::newRow("2.83 V pp through 10 ohm") << 2.83 << 10.0 << 1;
}

void TestCliTs::recoversKnownDriver()
{
    QFETCH(double, V);
    QFETCH(double, Rs);
    QFETCH(int, mode);
    const KnownDriver d;
    QJsonObject readings = readingsOf(d, V, Rs);
    // The mode is stored alongside the voltages; V and the readings are the same numbers whichever
    // mode is given.
    readings.insert("voltageMode", mode);
    const QString path = write("known.json", QJsonDocument(readings).toJson());

    const CliRun r = runCli({QStringLiteral("ts"), path});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonObject out = outputJson(r).object();

    // Plain conversions are held to 1e-12. Qms, Qes and mms pass through roots and differences of
    // close frequencies and get 1e-9.
    QVERIFY(near(out.value("Zmax").toDouble(), d.Zmax(), 1e-12));
    QVERIFY(near(out.value("Qms").toDouble(), d.Qms, 1e-9));
    QVERIFY(near(out.value("Qes").toDouble(), d.Qes, 1e-9));
    QVERIFY(near(out.value("mms").toDouble(), d.mms, 1e-9));
    QVERIFY(near(out.value("Dd").toDouble(), d.Dd, 1e-12));
    QVERIFY(near(out.value("delta_m").toDouble(), d.deltaM, 1e-12));
    QCOMPARE(out.value("voltage_mode").toInt(), mode);
    QCOMPARE(out.value("v_meas").toDouble(), V);
    QCOMPARE(out.value("r_series").toDouble(), Rs);
    // toInteger returns a qint64, and QCOMPARE needs the same type on both sides, hence the casts.
    QCOMPARE(out.value("field_origins").toInteger(), qint64(DriverRecord::MeasuredOrigins));
    QCOMPARE(out.value("user_entered_fields").toInteger(),
             qint64(DriverRecord::MeasuredUserEntered));

    // Exactly the calculator's numbers for the same record.
    QuickReadings q;
    q.Re = readings.value("Re").toDouble();
    q.fs = readings.value("fs").toDouble();
    q.Vpeak = readings.value("Vpeak").toDouble();
    q.f1 = readings.value("f1").toDouble();
    q.f2 = readings.value("f2").toDouble();
    q.deltaM_g = readings.value("deltaM_g").toDouble();
    q.fo = readings.value("fo").toDouble();
    q.Dd_mm = readings.value("Dd_mm").toDouble();
    q.Vzmin = readings.value("Vzmin").toDouble();
    q.f3 = readings.value("f3").toDouble();
    q.V = V;
    q.Rs = Rs;
    DriverRecord expected = quickreadings::recordFromReadings(q);
    TSCalculator::calculate(expected);
    QCOMPARE(out.value("Vas").toDouble(), expected.Vas);
    QCOMPARE(out.value("BL").toDouble(), expected.BL);
    QCOMPARE(out.value("spl").toDouble(), expected.spl);
    QCOMPARE(out.value("Znom").toDouble(), expected.Znom);
    QCOMPARE(out.value("Le").toDouble(), expected.Le);
}

void TestCliTs::errors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const KnownDriver d;
    // insert() replaces an existing key or adds a new one, so the same helper makes both wrong
    // values and unknown keys.
    auto with = [&](const char *key, const QJsonValue &v) {
        QJsonObject o = readingsOf(d, 1.0, 50.0);
        o.insert(QLatin1String(key), v);
        return QJsonDocument(o).toJson();
    };
    QTest::newRow("no Re") << with("Re", 0) << "Validation error: Re must be > 0 Ω";
    // Vpeak equal to V yields an impedance of 0, as in recordFromReadings_data, and 0 is not above
    // Re.
    QTest::newRow("peak at the applied voltage")
        << with("Vpeak", 1.0) << "Validation error: Zmax must be > Re";
    QTest::newRow("mass resonance above fs")
        << with("fo", 45) << "Validation error: fo must be < fs (mass shifts resonance down)";
    // Keys are case-sensitive: the correct "fs" is still present, and "Fs" counts as an extra key
    // instead of overriding it.
    QTest::newRow("unknown key") << with("Fs", 40) << "unknown key \"Fs\"";
    QTest::newRow("number as text") << with("fs", "40") << "\"fs\" must be a number";
    QTest::newRow("voltage mode 2")
        << with("voltageMode", 2) << "\"voltageMode\" must be 0 (RMS) or 1 (peak-to-peak)";
    QTest::newRow("array") << QByteArray("[1, 2]") << "the readings must be one JSON object";
    QTest::newRow("bad JSON") << QByteArray("{\"Re\": 6,") << "Not valid JSON: ";
    QTest::newRow("empty file") << QByteArray() << "Not valid JSON: ";
}

void TestCliTs::errors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // The rows share one file name, because opening for writing empties the file first.
    const QString path = write("bad.json", json);
    const CliRun r = runCli({QStringLiteral("ts"), path});
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    // The message must follow the path directly, so text inserted between the two would fail.
    QVERIFY2(r.errText().contains(path + ": " + message), r.err.constData());
}

// A device that never ends is refused without being read.
void TestCliTs::endlessInputIsRefused()
{
    // Reading this device to its end would never finish, so the program has to check the file type
    // before it loads the content.
    const CliRun r = runCli({QStringLiteral("ts"), QStringLiteral("/dev/zero")});
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(
        r.errText().contains(QStringLiteral("/dev/zero: Cannot open file. (Not a regular file")),
        r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliTs)
#include "tst_cli_ts.moc"
