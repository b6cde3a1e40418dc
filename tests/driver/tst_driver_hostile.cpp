#include "driver/datasheetsuggest.h"
#include "driver/integritycheck.h"
#include "driver/paramcheck.h"
#include "driver/quickreadings.h"
#include "driver/tscalculator.h"

#include <QTest>

#include <cmath>
#include <limits>

// Driver values no real driver has, as a damaged database row or a typed-in slip would give:
// every check and calculation finishes, and the measurement check refuses what it cannot use.
class TestDriverHostile : public QObject
{
    Q_OBJECT
private slots:
    void everyFieldAbsurd_data();
    void everyFieldAbsurd();
};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

void TestDriverHostile::everyFieldAbsurd_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("measurable");
    QTest::newRow("NaN") << kNaN << false;
    QTest::newRow("+inf") << kInf << false;
    QTest::newRow("-inf") << -kInf << false;
    QTest::newRow("-1e308") << -1e308 << false;
    QTest::newRow("0") << 0.0 << false;
    QTest::newRow("1e308") << 1e308 << false;
    QTest::newRow("denormal") << 4.9e-324 << false;
}

void TestDriverHostile::everyFieldAbsurd()
{
    QFETCH(double, value);
    QFETCH(bool, measurable);

    QuickReadings q;
    for (double *field : {&q.Re, &q.fs, &q.Vpeak, &q.f1, &q.f2, &q.deltaM_g, &q.fo, &q.Dd_mm,
                          &q.Vzmin, &q.f3, &q.V, &q.Rs})
        *field = value;
    DriverRecord r = quickreadings::recordFromReadings(q);
    QString message;
    QCOMPARE(TSCalculator::validateInputs(r, message), measurable);
    QVERIFY(!message.isEmpty());
    TSCalculator::calculate(r); // the pages never call it on refused readings; it still ends

    paramcheck::DriverParams p;
    for (double *field :
         {&p.fs, &p.Qms, &p.Qes, &p.Qts, &p.Re, &p.mms_g, &p.BL, &p.Sd_cm2, &p.Vas_L})
        *field = value;
    paramcheck::driverParamWarnings(p);

    datasheetsuggest::Values v;
    for (double *field : {&v.Re, &v.Le_mH, &v.fs, &v.Qms, &v.Qes, &v.Qts, &v.mms_g, &v.Cms_mmN,
                          &v.Rms, &v.BL, &v.Dd_mm, &v.Sd_cm2, &v.Vas_L, &v.spl, &v.Xmax_mm})
        *field = value;
    for (int k = 0; k < datasheetsuggest::KindCount; ++k) {
        const datasheetsuggest::Suggestion s =
            datasheetsuggest::suggest(datasheetsuggest::Kind(k), v);
        // A suggestion the form would offer is a number it can show.
        if (s.available)
            QVERIFY2(std::isfinite(s.value), qPrintable(QStringLiteral("kind %1").arg(k)));
    }
    const QList<integritycheck::Check> checks = integritycheck::runChecks(v);
    const integritycheck::Summary summary = integritycheck::summarize(checks);
    QCOMPARE(summary.passed + summary.failed + summary.skipped, int(checks.size()));
}

QTEST_GUILESS_MAIN(TestDriverHostile)
#include "tst_driver_hostile.moc"
