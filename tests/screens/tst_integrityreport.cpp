/*
 * Compares the HTML of the consistency report with the exact markup expected, including the
 * theme's colours. The row test takes the full path: typed values go through runChecks and the
 * resulting list through html. The summary test mostly feeds hand-built lists instead, so it can
 * set the number of passes and failures directly. Expected colours are read from the shared Theme
 * instance, so the mode has to be set before either side is built.
 */
#include "screens/integrityreport.h"
#include "widgets/theme.h"

#include <QTest>

using datasheetsuggest::Values;

// The consistency findings as the datasheet page shows them: one row per check in the form's
// units, and a summary in the theme's pass or fail colour.
class TestIntegrityReport : public QObject
{
    Q_OBJECT
private slots:
    void rowFormat_data();
    void rowFormat();
    void summary_data();
    void summary();
};

namespace {

// Makes a check as if both values had been present. The deviation and the verdict come from the
// integritycheck functions, so they agree with each other: 1.0 against 1.0 deviates by 0 and
// passes.
integritycheck::Check finding(integritycheck::Parameter p, double entered, double computed)
{
    integritycheck::Check c;
    c.parameter = p;
    c.valid = true;
    c.entered = entered;
    c.computed = computed;
    c.deviation = integritycheck::deviationPercent(entered, computed);
    c.passed = integritycheck::withinTolerance(c.deviation);
    return c;
}

} // namespace

void TestIntegrityReport::rowFormat_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

void TestIntegrityReport::rowFormat()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    // Read after setMode, because the colour names differ by mode and html picks them up from the
    // same instance.
    const QString ok = Theme::instance()->statusOk().name();
    const QString bad = Theme::instance()->statusError().name();

    // Just enough input for two checks. Qms and Qes give 4 · 0.5 / 4.5 = 0.4444 for Qts, and Dd
    // gives a piston radius of 8 cm for Sd.
    Values v;
    v.Qms = 4;
    v.Qes = 0.5;
    v.Qts = 0.42;
    v.Sd_cm2 = 200;
    v.Dd_mm = 160;
    const QString html = integrityreport::html(integritycheck::runChecks(v));
    QVERIFY(html.startsWith(
        QStringLiteral("<table cellspacing='4' style='width:100%;'><tr style='background:%1;'>"
                       "<th align='left'>Check</th><th align='right'>Entered</th>"
                       "<th align='right'>Computed</th><th align='right'>Deviation</th>"
                       "<th align='left'>  Status</th></tr>")
            .arg(Theme::instance()->sunkenBg().name())));
    // 0.42 against 4/9: 5.50 % off, a failure; the ratio has no unit.
    QVERIFY(html.contains(
        QStringLiteral("<tr><td>Qts  (from Qms+Qes)</td><td align='right'>0.4200 </td>"
                       "<td align='right'>0.4444 </td><td align='right' style='color:%1;'>5.50 "
                       "%</td><td style='color:%1;font-weight:bold;'>  &#10007; FAIL</td></tr>")
            .arg(bad)));
    // π·8² = 201.06 cm² against 200 typed: 0.53 %.
    QVERIFY(html.contains(
        QStringLiteral("<tr><td>Sd   (from Dd)</td><td align='right'>200.00 cm²</td>"
                       "<td align='right'>201.06 cm²</td><td align='right' style='color:%1;'>"
                       "0.53 %</td><td style='color:%1;font-weight:bold;'>  &#10003; PASS</td>"
                       "</tr>")
            .arg(ok)));
    // A check without its inputs keeps its name cell, and one muted cell spans the other four
    // columns.
    QVERIFY(html.contains(QStringLiteral("<tr><td>Cms  (from mms+fₛ)</td><td colspan='4' "
                                         "align='center' style='color:%1;'>– insufficient "
                                         "data –</td></tr>")
                              .arg(Theme::instance()->textMuted().name())));
    // The seven checks split into Qts failed, Sd passed and five without inputs.
    QVERIFY(html.contains(QStringLiteral("1 check(s) FAILED, 1 passed, 5 skipped.")));
    // The theme instance is shared by the whole process, so dark mode is put back for the tests
    // that follow.
    Theme::instance()->setMode(Theme::Dark);
}

void TestIntegrityReport::summary_data()
{
    using integritycheck::Parameter;
    QTest::addColumn<QList<integritycheck::Check>>("checks");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("passRows");
    QTest::addColumn<int>("failRows");

    QList<integritycheck::Check> all;
    for (int i = 0; i < 7; ++i)
        all << finding(Parameter(i), 1.0, 1.0);
    QTest::newRow("all pass") << all << false
                              << "All 7 checks passed (tolerance ±5 %). 0 check(s) skipped "
                                 "(missing inputs)."
                              << 7 << 0;
    // 0.05 against 50 is 99.9 % off, far outside the 5 % tolerance, so one pass turns into one
    // failure.
    QList<integritycheck::Check> slipped = all;
    slipped[5] = finding(Parameter::Vas, 0.05, 50);
    QTest::newRow("Vas in m³ instead of litres")
        << slipped << true
        << "1 check(s) FAILED, 6 passed, 0 skipped.  Review the values above — check for unit "
           "mismatches or transcription errors."
        << 6 << 1;
    // Skipped checks do not count as failures, so an empty form still gets the pass colour and the
    // pass wording.
    QTest::newRow("empty form") << integritycheck::runChecks(Values{}) << false
                                << "All 0 checks passed (tolerance ±5 %). 7 check(s) skipped "
                                   "(missing inputs)."
                                << 0 << 0;
}

void TestIntegrityReport::summary()
{
    QFETCH(QList<integritycheck::Check>, checks);
    QFETCH(bool, failed);
    QFETCH(QString, text);
    QFETCH(int, passRows);
    QFETCH(int, failRows);
    const QString html = integrityreport::html(checks);
    // One failed check is enough to turn the whole summary to the error colour.
    const QString color =
        (failed ? Theme::instance()->statusError() : Theme::instance()->statusOk()).name();
    // Both values go in with a single arg call, so a percent sign inside the text is not taken for
    // a placeholder.
    QVERIFY2(html.endsWith(QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>"
                                          "%2</p>")
                               .arg(color, text)),
             qPrintable(html));
    QCOMPARE(html.count(QStringLiteral("&#10003; PASS")), passRows);
    QCOMPARE(html.count(QStringLiteral("&#10007; FAIL")), failRows);
    // Whatever neither passed nor failed must show as a skipped row: 7 - 0 - 0 = 7 for the empty
    // form.
    QCOMPARE(html.count(QStringLiteral("– insufficient data –")),
             int(checks.size()) - passRows - failRows);
}

QTEST_MAIN(TestIntegrityReport)
#include "tst_integrityreport.moc"
