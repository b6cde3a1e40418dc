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
    void rowFormat();
};

void TestIntegrityCheck::toleranceBoundary_data()
{
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<bool>("passes");

    QTest::newRow("5.00 % below") << 95.0 << 100.0 << 5.0 << true;
    QTest::newRow("5.01 % below") << 94.99 << 100.0 << 5.01 << false;
    QTest::newRow("5.00 % above (relative to the larger)") << 100.0 << 95.0 << 5.0 << true;
    // 1 − 0.95 is a hair above 0.05 in binary; the shown 5.00 % must not fail.
    QTest::newRow("5.00 % with rounding noise") << 0.95 << 1.0 << 5.0 << true;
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
    for (const auto &c : checks) {
        QVERIFY2(c.valid && c.passed, qPrintable(c.name));
        QVERIFY2(c.deviation < 1e-9, qPrintable(c.name));
    }
    const QString html = integritycheck::reportHtml(checks);
    QVERIFY(html.contains(QStringLiteral("<p style='margin-top:8px;color:#27ae60;"
                                         "font-weight:bold;'>All 7 checks passed (tolerance "
                                         "±5 %). 0 check(s) skipped (missing inputs).</p>")));
    QCOMPARE(html.count(QStringLiteral("&#10003; PASS")), 7);
}

void TestIntegrityCheck::slippedDecimalFailsItsCheck()
{
    Values v = consistentDriver();
    v.Vas_L /= 1000; // typed in m³ instead of litres
    const auto checks = integritycheck::runChecks(v);
    const auto s = integritycheck::summarize(checks);
    QCOMPARE(s.failed, 1);
    QCOMPARE(s.passed, 6);
    QCOMPARE(s.skipped, 0);
    QVERIFY(checks[5].name.startsWith(QStringLiteral("Vas")));
    QVERIFY(!checks[5].passed);

    const QString html = integritycheck::reportHtml(checks);
    QVERIFY(html.contains(QStringLiteral(
        "<p style='margin-top:8px;color:#c0392b;font-weight:bold;'>1 check(s) FAILED, 6 passed, "
        "0 skipped.  Review the values above — check for unit mismatches or transcription "
        "errors.</p>")));
    QCOMPARE(html.count(QStringLiteral("&#10007; FAIL")), 1);
}

void TestIntegrityCheck::emptyFormSkipsEverything()
{
    const auto checks = integritycheck::runChecks(Values{});
    const QString html = integritycheck::reportHtml(checks);
    QCOMPARE(html.count(QStringLiteral("– insufficient data –")), 7);
    QVERIFY(html.contains(QStringLiteral("color:#27ae60;font-weight:bold;'>All 0 checks passed "
                                         "(tolerance ±5 %). 7 check(s) skipped")));
}

void TestIntegrityCheck::rowFormat()
{
    Values v;
    v.Qms = 4;
    v.Qes = 0.5;
    v.Qts = 0.42;
    v.Sd_cm2 = 200;
    v.Dd_mm = 160;
    const QString html = integritycheck::reportHtml(integritycheck::runChecks(v));
    QVERIFY(html.startsWith(QStringLiteral(
        "<table cellspacing='4' style='width:100%;'><tr style='background:#dfe6e9;'>"
        "<th align='left'>Check</th><th align='right'>Entered</th><th align='right'>Computed"
        "</th><th align='right'>Deviation</th><th align='left'>  Status</th></tr>")));
    // 0.42 against 4/9: 5.50 % off, a failure; the ratio has no unit.
    QVERIFY(html.contains(QStringLiteral(
        "<tr><td>Qts  (from Qms+Qes)</td><td align='right'>0.4200 </td>"
        "<td align='right'>0.4444 </td><td align='right' style='color:#c0392b;'>5.50 %</td>"
        "<td style='color:#c0392b;font-weight:bold;'>  &#10007; FAIL</td></tr>")));
    // π·8² = 201.06 cm² against 200 typed: 0.53 %.
    QVERIFY(html.contains(QStringLiteral(
        "<tr><td>Sᵈ   (from Dᵈ)</td><td align='right'>200.00 cm²</td>"
        "<td align='right'>201.06 cm²</td><td align='right' style='color:#27ae60;'>0.53 %</td>"
        "<td style='color:#27ae60;font-weight:bold;'>  &#10003; PASS</td></tr>")));
    QVERIFY(html.contains(QStringLiteral("<tr><td>Cms  (from mms+fₛ)</td><td colspan='4' "
                                         "align='center' style='color:#888;'>– insufficient "
                                         "data –</td></tr>")));
    QVERIFY(html.contains(QStringLiteral("1 check(s) FAILED, 1 passed, 5 skipped.")));
}

QTEST_GUILESS_MAIN(TestIntegrityCheck)
#include "tst_integritycheck.moc"
