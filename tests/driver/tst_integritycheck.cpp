/*
 * Checks the comparison of entered driver values with those computed from the other fields. One
 * table pins deviationPercent and withinTolerance at the 5 % limit. The remaining tests pass a
 * whole form through runChecks and then summarize: one that agrees with itself, one with a single
 * wrong unit, and an empty one. consistentDriver() supplies the form for the first two.
 */
#include "driver/integritycheck.h"

#include <QTest>

#include <cmath>
#include <numbers>

using datasheetsuggest::Values;

namespace {

// A self-consistent driver (fs 40 Hz, mms 20 g, Re 6 Ω, BL 8 T·m, Qms 5, Sd 220 cm²) in the
// units of the form, every dependent value derived from those choices.
Values consistentDriver()
{
    const double fs = 40, mms = 0.020, re = 6, bl = 8, qms = 5, sd = 0.022;
    const double w = 2 * std::numbers::pi * fs;
    // The compliance that resonates with 20 g at 40 Hz: 1 / (251.3² · 0.020) = 7.92e-4 m/N, or
    // 0.792 mm/N in the form.
    const double cms = 1 / (w * w * mms);
    const double qes = w * mms * re / (bl * bl);
    Values v;
    v.Re = re;
    v.fs = fs;
    v.Qms = qms;
    v.Qes = qes;
    v.Qts = qms * qes / (qms + qes);
    v.mms_g = mms * 1000;
    v.Cms_mmN = cms * 1000;
    v.Rms = w * mms / qms;
    v.BL = bl;
    v.Sd_cm2 = sd * 1e4;
    v.Dd_mm = 2 * std::sqrt(sd / std::numbers::pi) * 1000;
    // Comes to 54.4 L. The product 1.2 · 344² must match the one used by the check, or
    // consistentDriverPassesAll would miss its 1e-9 limit.
    v.Vas_L = 1.2 * 344 * 344 * cms * sd * sd * 1000;
    return v;
}

} // namespace

class TestIntegrityCheck : public QObject
{
    Q_OBJECT
private slots:
    void toleranceBoundary_data();
    void toleranceBoundary();
    void consistentDriverPassesAll();
    void slippedDecimalFailsItsCheck();
    void emptyFormSkipsEverything();
};

void TestIntegrityCheck::toleranceBoundary_data()
{
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<bool>("passes");

    QTest::newRow("5.00 % below") << 95.0 << 100.0 << 5.0 << true;
    QTest::newRow("5.01 % below") << 94.99 << 100.0 << 5.01 << false;
    // Relative to the smaller value this would be 5.26 % and fail, so the row fixes which of the
    // two is the base.
    QTest::newRow("5.00 % above (relative to the larger)") << 100.0 << 95.0 << 5.0 << true;
    // 1 − 0.95 is a hair above 0.05 in binary; the shown 5.00 % must not fail.
    QTest::newRow("5.00 % with rounding noise") << 0.95 << 1.0 << 5.0 << true;
    // Dividing by the larger value would be 0 / 0 here; the deviation has to be 0, not NaN.
    QTest::newRow("both zero") << 0.0 << 0.0 << 0.0 << true;
}

void TestIntegrityCheck::toleranceBoundary()
{
    QFETCH(double, entered);
    QFETCH(double, computed);
    QFETCH(double, deviation);
    QFETCH(bool, passes);
    const double d = integritycheck::deviationPercent(entered, computed);
    QVERIFY(std::abs(d - deviation) < 1e-9);
    QCOMPARE(integritycheck::withinTolerance(d), passes);
}

void TestIntegrityCheck::consistentDriverPassesAll()
{
    const auto checks = integritycheck::runChecks(consistentDriver());
    QCOMPARE(checks.size(), 7);
    for (int i = 0; i < checks.size(); ++i) {
        const integritycheck::Check &c = checks[i];
        // The enum values run from 0 in the order of the list, which is why the next test can find
        // Vas at index 5.
        QCOMPARE(int(c.parameter), i); // display order
        QCOMPARE(c.outcome(), integritycheck::Outcome::Passed);
        QVERIFY2(c.deviation < 1e-9, qPrintable(QString::number(i)));
    }
    const auto s = integritycheck::summarize(checks);
    QCOMPARE(s.passed, 7);
    QCOMPARE(s.failed + s.skipped, 0);
}

void TestIntegrityCheck::slippedDecimalFailsItsCheck()
{
    Values v = consistentDriver();
    v.Vas_L /= 1000; // typed in m³ instead of litres
    const auto checks = integritycheck::runChecks(v);
    const auto s = integritycheck::summarize(checks);
    // The other six checks do not use Vas, so one slipped field must not make them fail.
    QCOMPARE(s.failed, 1);
    QCOMPARE(s.passed, 6);
    QCOMPARE(s.skipped, 0);
    QCOMPARE(checks[5].parameter, integritycheck::Parameter::Vas);
    QCOMPARE(checks[5].outcome(), integritycheck::Outcome::Failed);
    // A thousandfold slip: the deviation is 99.9 % of the larger value.
    QVERIFY(std::abs(checks[5].deviation - 99.9) < 1e-6);
    // The check keeps both numbers in the same unit and as they were, so the factor of 1000
    // between them can still be read off.
    QVERIFY(std::abs(checks[5].entered * 1000 / checks[5].computed - 1) < 1e-9);
}

void TestIntegrityCheck::emptyFormSkipsEverything()
{
    const auto checks = integritycheck::runChecks(Values{});
    QCOMPARE(checks.size(), 7);
    for (const integritycheck::Check &c : checks) {
        QCOMPARE(c.outcome(), integritycheck::Outcome::Skipped);
        // A skipped check reports plain zeros, not a NaN from dividing by empty fields.
        QCOMPARE(c.entered, 0.0);
        QCOMPARE(c.computed, 0.0);
    }
    QCOMPARE(integritycheck::summarize(checks).skipped, 7);
}

QTEST_GUILESS_MAIN(TestIntegrityCheck)
#include "tst_integritycheck.moc"
