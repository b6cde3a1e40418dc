#include "driver/tscalculator.h"

#include "support/lumpeddriver.h"

#include <QHash>
#include <QTest>
#include <QVariantMap>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double rho = 1.2; // kg/m^3
constexpr double c = 344.0; // m/s

// A driver with known small-signal parameters, from which the readings of an added-mass
// measurement are synthesised below.
struct KnownDriver
{
    // These defaults give R0 = 1 + 4 / 0.4 = 11, Zmax = 66 ohm, Rms = 1.257 kg/s, BL = 8.68 and
    // Vas of about 0.0198 m^3.
    double Re = 6.0;  // ohm
    double fs = 40.0; // Hz
    double Qms = 4.0;
    double Qes = 0.4;
    double mms = 0.020;    // kg
    double deltaM = 0.010; // kg
    double Dd = 0.13;      // m
    double Le = 0.8e-3;    // H

    double R0() const { return 1.0 + Qms / Qes; }
    double Zmax() const { return Re * R0(); }
    double Rms() const { return 2 * pi * fs * mms / Qms; }
    // Follows from Qes = 2 pi fs mms Re / BL^2 with Qms / Qes written as R0 - 1, so it needs R0
    // above 1.
    double BL() const { return std::sqrt(Re * (R0() - 1) * Rms()); }
    double Cms() const { return 1.0 / ((2 * pi * fs) * (2 * pi * fs) * mms); }
    double Sd() const { return pi * Dd * Dd / 4; }
    double Vas() const { return rho * c * c * Sd() * Sd() * Cms(); }

    // Impedance of the coil resistance in series with the motional parallel resonance.
    double impedance(double f) const
    {
        const double y = Qms * (f / fs - fs / f);
        const std::complex<double> motional = (Zmax() - Re) / std::complex<double>(1, y);
        return std::abs(Re + motional);
    }
    // The same with the coil's inductance, as the driver is above its resonance.
    lumped::Driver circuit() const { return {Re, Le, fs, Qms, Qes}; }
};

// The minimum of |Z| above the resonance and the frequency above it where |Z| has risen by
// 3 dB, sqrt(2) times the minimum.
void minimumAndF3(const lumped::Driver &d, double &zmin, double &f3)
{
    const auto z = [&d](double f) { return std::abs(d.impedance(f)); };
    const double fmin = lumped::argMin(z, 1.5 * d.fs, 1000 * d.fs);
    zmin = z(fmin);
    f3 = lumped::crossing(z, std::sqrt(2.0) * zmin, fmin, 1000 * fmin);
}

// The two frequencies where |Z| = sqrt(Re*Zmax): there Qms*(f/fs - fs/f) = -/+ sqrt(R0).
void crossings(const KnownDriver &d, double &f1, double &f2)
{
    // Solves f/fs - fs/f = -/+ b as a quadratic and takes the positive root for each sign. With R0
    // = 11 and Qms = 4, b is 0.829 and root is 1.083, giving f1 = 26.7 and f2 = 59.9 Hz. Their
    // product is fs^2, the property resonanceFromBand() relies on.
    const double b = std::sqrt(d.R0()) / d.Qms;
    const double root = std::sqrt(1 + b * b / 4);
    f1 = d.fs * (root - b / 2);
    f2 = d.fs * (root + b / 2);
}

DriverRecord readingsOf(const KnownDriver &d)
{
    DriverRecord r;
    r.Re = d.Re;
    r.fs = d.fs;
    r.Zmax = d.Zmax();
    crossings(d, r.f1, r.f2);
    r.delta_m = d.deltaM;
    r.fo = d.fs / std::sqrt(1 + d.deltaM / d.mms); // resonance with the mass added
    r.Dd = d.Dd;
    minimumAndF3(d.circuit(), r.Zmin, r.f3);
    return r;
}

bool near(double actual, double expected, double relTol)
{
    // Relative to the expected value alone, so an expected 0 would demand an exact match; NaN
    // fails.
    return std::abs(actual - expected) <= relTol * std::abs(expected);
}

using Field = double DriverRecord::*;
// Lets a table row name the reading it changes by string. Only raw inputs are listed, and a new
// one must be added here before a row can use it.
const QHash<QString, Field> &rawFields()
{
    static const QHash<QString, Field> fields = {
        {"Re", &DriverRecord::Re}, {"fs", &DriverRecord::fs}, {"Zmax", &DriverRecord::Zmax},
        {"f1", &DriverRecord::f1}, {"f2", &DriverRecord::f2}, {"delta_m", &DriverRecord::delta_m},
        {"fo", &DriverRecord::fo}, {"Dd", &DriverRecord::Dd}, {"Zmin", &DriverRecord::Zmin},
        {"f3", &DriverRecord::f3},
    };
    return fields;
}

} // namespace

class TestTSCalculator : public QObject
{
    Q_OBJECT
private slots:
    void synthesisedReadingsAreConsistent();
    void recoversKnownDriver();
    void inductanceFromMeasuredMinimum_data();
    void inductanceFromMeasuredMinimum();
    void sideFrequencyTargetIsTheDividerReading_data();
    void sideFrequencyTargetIsTheDividerReading();
    void driverVoltage_data();
    void driverVoltage();
    void validateInputs_data();
    void validateInputs();
    void nominalImpedance_data();
    void nominalImpedance();
    void presentValuesAreKept();
    void missingInputsLeaveFieldsAlone();
    void negativeProductGivesNaNZ12();
    void resonanceCheck_data();
    void resonanceCheck();
};

// Guards the fixture itself: the synthesised f1 and f2 really are the -3 dB-style crossings.
void TestTSCalculator::synthesisedReadingsAreConsistent()
{
    const KnownDriver d;
    const DriverRecord r = readingsOf(d);
    // Taken from the impedance model and not from crossings(), so the closed-form f1 and f2 are
    // checked by a separate route.
    const double z12 = std::sqrt(d.Re * d.Zmax());
    QVERIFY(near(d.impedance(r.f1), z12, 1e-12));
    QVERIFY(near(d.impedance(r.f2), z12, 1e-12));
    QVERIFY(near(d.impedance(d.fs), d.Zmax(), 1e-12));
}

void TestTSCalculator::recoversKnownDriver()
{
    const KnownDriver d;
    DriverRecord r = readingsOf(d);
    QString message;
    QVERIFY2(TSCalculator::validateInputs(r, message), qPrintable(message));
    TSCalculator::calculate(r);

    const double tol = 1e-9;
    QVERIFY(near(r.Z12, std::sqrt(d.Re * d.Zmax()), tol));
    QVERIFY(near(r.fs_verify, d.fs, tol));
    QVERIFY(near(r.R0, 11.0, tol));
    QVERIFY(near(r.Qms, d.Qms, tol));
    QVERIFY(near(r.Qes, d.Qes, tol));
    QVERIFY(near(r.Qts, d.Qms * d.Qes / (d.Qms + d.Qes), tol));
    QVERIFY(near(r.mms, d.mms, tol));
    QVERIFY(near(r.Rms, d.Rms(), tol));
    QVERIFY(near(r.BL, d.BL(), tol));
    QVERIFY(near(r.Cms, d.Cms(), tol));
    QVERIFY(near(r.Sd, d.Sd(), tol));
    QVERIFY(near(r.Vas, d.Vas(), tol));
    QVERIFY(near(r.Le, d.Le, tol));
    QCOMPARE(r.fLe, r.f3);
    QCOMPARE(r.Znom, 8.0);

    // Sensitivity from the reference efficiency in its electromechanical form,
    // eta0 = rho BL^2 Sd^2 / (2 pi c Re mms^2), independent of Vas and Qes.
    const double eta0 =
        rho * d.BL() * d.BL() * d.Sd() * d.Sd() / (2 * pi * c * d.Re * d.mms * d.mms);
    // Half-space level at 1 m of eta0 W radiated: p^2 = eta0 * rho c / (2 pi r^2), 20 uPa ref.
    const double pressure2 = eta0 * rho * c / (2 * pi);
    QVERIFY(std::abs(r.spl - 10 * std::log10(pressure2 / (20e-6 * 20e-6))) < 1e-9);
    QVERIFY(std::abs(r.spl - (10 * std::log10(eta0) + 112.155)) < 1e-3);
    QVERIFY(r.spl > 85 && r.spl < 95);
}

// Le follows from f3 and the minimum as measured: the inductance of the circuit comes back for
// drivers whose motional part still cancels a good share of the coil's reactance at f3.
void TestTSCalculator::inductanceFromMeasuredMinimum_data()
{
    QTest::addColumn<double>("Re");
    QTest::addColumn<double>("Le");
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("Qms");
    QTest::addColumn<double>("Qes");
    QTest::newRow("12-inch woofer") << 5.6 << 1.5e-3 << 25.0 << 5.0 << 0.40;
    QTest::newRow("6.5-inch midwoofer") << 3.2 << 0.3e-3 << 50.0 << 3.0 << 0.5;
    QTest::newRow("long-coil subwoofer") << 3.5 << 2.5e-3 << 20.0 << 6.0 << 0.45;
    QTest::newRow("dome tweeter") << 6.0 << 0.05e-3 << 800.0 << 2.0 << 1.0;
}

void TestTSCalculator::inductanceFromMeasuredMinimum()
{
    QFETCH(double, Re);
    QFETCH(double, Le);
    QFETCH(double, fs);
    QFETCH(double, Qms);
    QFETCH(double, Qes);
    const lumped::Driver d{Re, Le, fs, Qms, Qes};
    DriverRecord r;
    r.Re = Re;
    r.fs = fs;
    r.Qms = Qms;
    r.Zmax = d.Zmax();
    minimumAndF3(d, r.Zmin, r.f3);
    QVERIFY2(near(TSCalculator::inductanceFromF3(r), Le, 1e-9),
             qPrintable(QString::number(TSCalculator::inductanceFromF3(r) * 1e3, 'g', 10)));

    // A different minimum reading at the same f3 is a different coil.
    DriverRecord misread = r;
    misread.Zmin *= 1.05;
    QVERIFY(TSCalculator::inductanceFromF3(misread) > 1.05 * Le);
}

// The meter reading that marks f1 and f2 is what the circuit really shows there through the
// divider, whatever the series resistor: at f1 and f2 |Z| = sqrt(Re*Zmax) at a large phase, so a
// resistor of that size would read less.
void TestTSCalculator::sideFrequencyTargetIsTheDividerReading_data()
{
    QTest::addColumn<double>("rs");
    QTest::newRow("10 ohm") << 10.0;
    QTest::newRow("50 ohm") << 50.0;
    QTest::newRow("1 kohm") << 1000.0;
}

void TestTSCalculator::sideFrequencyTargetIsTheDividerReading()
{
    QFETCH(double, rs);
    const KnownDriver known;
    const lumped::Driver d{known.Re, 0.0, known.fs, known.Qms, known.Qes};
    double f1 = 0, f2 = 0;
    crossings(known, f1, f2);
    const double v = 1.0;
    const double target = TSCalculator::sideFrequencyTarget(v, rs, d.Re, d.Zmax());
    QVERIFY(near(target, d.driverVoltage(f1, v, rs), 1e-12));
    QVERIFY(near(target, d.driverVoltage(f2, v, rs), 1e-12));
    QVERIFY(target > TSCalculator::driverVoltage(v, rs, std::sqrt(d.Re * d.Zmax())));
    // R0 = 11: tan(phase) = 10 / (2 sqrt(11)), the phase of the circuit at f1.
    const double phase = std::arg(d.impedance(f1)) * 180 / pi;
    QVERIFY(near(TSCalculator::sideFrequencyPhaseDeg(d.Re, d.Zmax()), phase, 1e-9));
    QVERIFY(near(phase, std::atan(10 / (2 * std::sqrt(11.0))) * 180 / pi, 1e-9));
}

void TestTSCalculator::driverVoltage_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");

    // A plain divider, v * z / (R + z): the resistor takes 50 of the 58 parts.
    QTest::newRow("8 ohm behind 50 ohm") << 1.0 << 50.0 << 8.0 << 8.0 / 58.0;
    QTest::newRow("equal halves") << 2.83 << 10.0 << 10.0 << 1.415;
    QTest::newRow("short circuit") << 1.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("no resistor") << 1.0 << 0.0 << 6.0 << 1.0;
    // The divider would divide by zero here; the rule is to return 0 when R + z is not positive.
    QTest::newRow("R + z = 0") << 1.0 << -8.0 << 8.0 << 0.0;
    // Without that rule the result would be 8 / -2 = -4 V.
    QTest::newRow("R + z < 0") << 1.0 << -10.0 << 8.0 << 0.0;
    QTest::newRow("all zero") << 1.0 << 0.0 << 0.0 << 0.0;
}

void TestTSCalculator::driverVoltage()
{
    QFETCH(double, v);
    QFETCH(double, r);
    QFETCH(double, z);
    QFETCH(double, expected);
    const double got = TSCalculator::driverVoltage(v, r, z);
    // Reports an infinity or NaN as its own failure, ahead of the comparison.
    QVERIFY(std::isfinite(got));
    // The tolerance is absolute because several expected values are 0.
    QVERIFY2(std::abs(got - expected) < 1e-12, qPrintable(QString::number(got, 'g', 17)));
}

void TestTSCalculator::validateInputs_data()
{
    // Each row changes the valid readings of the known driver (f1 ~ 26.7, fs 40, f2 ~ 59.9,
    // fo ~ 32.7, f3 ~ 1194 Hz) and names the message the user must see.
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("message");

    const QString ohm = QStringLiteral("Ω");
    QTest::newRow("Re zero") << QVariantMap{{"Re", 0.0}} << "Re must be > 0 " + ohm;
    QTest::newRow("Re negative") << QVariantMap{{"Re", -6.0}} << "Re must be > 0 " + ohm;
    QTest::newRow("Re NaN") << QVariantMap{{"Re", std::nan("")}} << "Re must be > 0 " + ohm;
    QTest::newRow("fs zero, f1 too")
        << QVariantMap{{"fs", 0.0}, {"f1", 0.0}} << "fs must be > 0 Hz";
    QTest::newRow("Zmax equals Re") << QVariantMap{{"Zmax", 6.0}} << "Zmax must be > Re";
    QTest::newRow("Zmax below Re") << QVariantMap{{"Zmax", 5.0}} << "Zmax must be > Re";
    QTest::newRow("f1 zero") << QVariantMap{{"f1", 0.0}} << "f1 must be > 0 Hz";
    QTest::newRow("f2 zero") << QVariantMap{{"f2", 0.0}} << "f2 must be > 0 Hz";
    QTest::newRow("f1 equals f2") << QVariantMap{{"f1", 48.0}, {"f2", 48.0}} << "f1 must be < f2";
    QTest::newRow("f1 above f2") << QVariantMap{{"f1", 65.0}} << "f1 must be < f2";
    QTest::newRow("fs equals f1") << QVariantMap{{"fs", 30.0}, {"f1", 30.0}, {"fo", 20.0}}
                                  << "fs must be between f1 and f2";
    QTest::newRow("fs equals f2") << QVariantMap{{"fs", 48.0}, {"f2", 48.0}}
                                  << "fs must be between f1 and f2";
    QTest::newRow("fs below f1") << QVariantMap{{"fs", 25.0}} << "fs must be between f1 and f2";
    QTest::newRow("delta_m zero") << QVariantMap{{"delta_m", 0.0}}
                                  << QStringLiteral("Added mass (Δm) must be > 0 g");
    QTest::newRow("fo zero") << QVariantMap{{"fo", 0.0}} << "fo must be > 0 Hz";
    QTest::newRow("fo equals fs") << QVariantMap{{"fo", 40.0}}
                                  << "fo must be < fs (mass shifts resonance down)";
    QTest::newRow("fo above fs") << QVariantMap{{"fo", 45.0}}
                                 << "fo must be < fs (mass shifts resonance down)";
    QTest::newRow("Dd zero") << QVariantMap{{"Dd", 0.0}} << "Piston diameter Dd must be > 0 mm";
    // The Lₑ step may be left out whole (both 0), not by half.
    QTest::newRow("Zmin zero") << QVariantMap{{"Zmin", 0.0}}
                               << "Zmin must be > 0 " + ohm +
                                      " (or leave f3 empty too: L\u2091 needs both)";
    QTest::newRow("f3 zero") << QVariantMap{{"f3", 0.0}}
                             << QString::fromUtf8(
                                    "f3 must be > 0 Hz (or leave Zmin empty too: L\u2091 needs "
                                    "both)");
    QTest::newRow("no Lₑ step") << QVariantMap{{"Zmin", 0.0}, {"f3", 0.0}} << QString();
    QTest::newRow("f3 equals fs") << QVariantMap{{"f3", 40.0}}
                                  << "f3 must be > fs (it is above resonance)";
    QTest::newRow("f3 below fs") << QVariantMap{{"f3", 35.0}}
                                 << "f3 must be > fs (it is above resonance)";
    QTest::newRow("first failure wins")
        << QVariantMap{{"Dd", 0.0}, {"Re", 0.0}, {"f3", 0.0}} << "Re must be > 0 " + ohm;
    QTest::newRow("valid") << QVariantMap{} << QString();
}

void TestTSCalculator::validateInputs()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QString, message);

    DriverRecord r = readingsOf(KnownDriver());
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // A misspelt key would make value() return a null member pointer, and writing through it
        // is undefined, so the name is checked first.
        QVERIFY2(rawFields().contains(it.key()), qPrintable(it.key()));
        r.*rawFields().value(it.key()) = it.value().toDouble();
    }

    // A failure that forgets to set the message leaves this text in place and is caught by the
    // comparison below.
    QString got = QStringLiteral("untouched");
    const bool ok = TSCalculator::validateInputs(r, got);
    QCOMPARE(ok, message.isEmpty());
    if (!ok)
        QCOMPARE(got, message);
}

void TestTSCalculator::nominalImpedance_data()
{
    QTest::addColumn<double>("Re");
    QTest::addColumn<double>("Znom");

    QTest::newRow("6 ohm coil") << 6.0 << 8.0;
    QTest::newRow("3 ohm coil") << 3.0 << 4.0;
    QTest::newRow("1.5 ohm coil") << 1.5 << 2.0;
    // Re / 0.75 is 2.828 here, the geometric mean of 2 and 4. Distance is therefore measured as a
    // ratio, and a tie goes to the lower value.
    QTest::newRow("tie between 2 and 4") << 0.75 * std::sqrt(8.0) << 2.0;
    QTest::newRow("tie between 4 and 6") << 0.75 * std::sqrt(24.0) << 4.0;
    QTest::newRow("tie between 8 and 16") << 0.75 * std::sqrt(128.0) << 8.0;
    QTest::newRow("just above the 2/4 tie") << 0.75 * std::sqrt(8.0) * (1 + 1e-9) << 4.0;
    // 5 / 0.75 = 6.67 lies just under the geometric mean of 6 and 8, which is 6.93.
    QTest::newRow("5 ohm coil") << 5.0 << 6.0;
    // Below and above the range the nearest end is used: 0.13 becomes 1 and 133 becomes 32.
    QTest::newRow("tiny coil") << 0.1 << 1.0;
    QTest::newRow("huge coil") << 100.0 << 32.0;
}

void TestTSCalculator::nominalImpedance()
{
    QFETCH(double, Re);
    QFETCH(double, Znom);
    DriverRecord r = readingsOf(KnownDriver());
    // Only Re changes, so Zmax stays at 66 ohm and is below Re in the last row; Znom must still be
    // found.
    r.Re = Re;
    TSCalculator::calculate(r);
    QCOMPARE(r.Znom, Znom);
}

// spl, fLe and Znom are filled only when missing; Le is always recomputed.
void TestTSCalculator::presentValuesAreKept()
{
    const KnownDriver d;
    DriverRecord fresh = readingsOf(d);
    TSCalculator::calculate(fresh);
    QVERIFY(fresh.spl > 0);

    DriverRecord r = readingsOf(d);
    // Each preset differs from what calculate() would produce (about 87.0 dB, 1194 Hz and 8 ohm),
    // so an overwritten field shows up.
    r.spl = 88.0;
    r.fLe = 1000.0;
    r.Znom = 4.0;
    r.Le = 5.0;
    TSCalculator::calculate(r);
    QCOMPARE(r.spl, 88.0);
    QCOMPARE(r.fLe, 1000.0);
    QCOMPARE(r.Znom, 4.0);
    QVERIFY(near(r.Le, fresh.Le, 1e-12));
}

void TestTSCalculator::missingInputsLeaveFieldsAlone()
{
    const KnownDriver d;
    {
        // Zmax not above Re: no electrical Q and no force factor.
        DriverRecord r = readingsOf(d);
        // R0 becomes 1, and Qes = Qms / (R0 - 1) would divide by zero. The two presets have to
        // survive instead.
        r.Zmax = r.Re;
        r.Qes = 0.33;
        r.BL = 7.0;
        TSCalculator::calculate(r);
        QCOMPARE(r.Qes, 0.33);
        QCOMPARE(r.BL, 7.0);
        QString message;
        QVERIFY(!TSCalculator::validateInputs(r, message));
        QCOMPARE(message, QStringLiteral("Zmax must be > Re"));
    }
    {
        // No piston diameter: no area, and the old Vas stays.
        DriverRecord r = readingsOf(d);
        // Sd is recalculated unconditionally and drops to 0, but Vas needs an area and is skipped.
        // Cms depends only on fs and mms, so it still comes out right.
        r.Dd = 0;
        r.Sd = 0.05;
        r.Vas = 0.123;
        TSCalculator::calculate(r);
        QCOMPARE(r.Sd, 0.0);
        QCOMPARE(r.Vas, 0.123);
        QVERIFY(near(r.Cms, d.Cms(), 1e-9));
    }
    {
        // Nothing measured: only the unconditional fields change, to 0 (Z12 and Sd) or stay.
        DriverRecord r;
        // Without f1 and f2 there is nothing to calculate Qms from, so the preset has to remain.
        r.Qms = 3.0;
        r.spl = 0;
        TSCalculator::calculate(r);
        QCOMPARE(r.Z12, 0.0);
        QCOMPARE(r.R0, 0.0);
        QCOMPARE(r.Sd, 0.0);
        QCOMPARE(r.Qms, 3.0);
        QCOMPARE(r.Qts, 0.0); // a missing Qes combines to 0
        QCOMPARE(r.mms, 0.0);
        QCOMPARE(r.Le, 0.0);
        QCOMPARE(r.fLe, 0.0);
        QCOMPARE(r.spl, 0.0);
        QCOMPARE(r.Znom, 0.0);
    }
}

void TestTSCalculator::negativeProductGivesNaNZ12()
{
    DriverRecord r = readingsOf(KnownDriver());
    // Re * Zmax is -396, whose square root is NaN. calculate() is called without validateInputs()
    // on purpose; the NaN must stay in Z12 and not spread to the fields below.
    r.Re = -6.0;
    TSCalculator::calculate(r);
    QVERIFY(std::isnan(r.Z12));
    QCOMPARE(r.R0, 0.0);
    QCOMPARE(r.Qms, 0.0);
    QCOMPARE(r.Znom, 0.0);
    QCOMPARE(r.Le, 0.0);
}

// The checks the measurement pages show beside the results: f1 and f2 read at |Z| = Z12 lie
// geometrically either side of fs, and the deviation is in percent of fs.
void TestTSCalculator::resonanceCheck_data()
{
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("fsVerify");
    QTest::addColumn<double>("deviationPct");

    QTest::newRow("20 / 45 Hz around 30 Hz") << 20.0 << 45.0 << 30.0 << 30.0 << 0.0;
    // The deviation is (30 - 31.25) / 31.25 = -4 %, measured against the fs that was read and not
    // against the one worked out.
    QTest::newRow("fs read 4 % high") << 20.0 << 45.0 << 31.25 << 30.0 << -4.0;
    // A missing f2 gives a resonance of 0, which then reads as -100 %.
    QTest::newRow("f2 missing") << 20.0 << 0.0 << 30.0 << 0.0 << -100.0;
    // There is no fs to divide by, so the deviation is defined as 0.
    QTest::newRow("fs missing") << 20.0 << 45.0 << 0.0 << 30.0 << 0.0;
}

void TestTSCalculator::resonanceCheck()
{
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(double, fs);
    QFETCH(double, fsVerify);
    QFETCH(double, deviationPct);
    QCOMPARE(TSCalculator::resonanceFromBand(f1, f2), fsVerify);
    QVERIFY(std::abs(TSCalculator::resonanceDeviationPct(fsVerify, fs) - deviationPct) < 1e-12);
    // R0 = Zmax / Re, nothing for a missing value.
    QCOMPARE(TSCalculator::impedanceRatio(6.0, 42.0), 7.0);
    QCOMPARE(TSCalculator::impedanceRatio(0.0, 42.0), 0.0);
    QCOMPARE(TSCalculator::impedanceRatio(6.0, -1.0), 0.0);
}

// Only numbers and strings are handled, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestTSCalculator)
#include "tst_tscalculator.moc"
