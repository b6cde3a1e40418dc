// A fitted value and its uncertainty as the fit dialog shows them: at the value's decimals,
// and an uncertainty too small for them said as such, never in exponent form.

#include "screens/fitvaluetext.h"

#include <QTest>

#include <limits>

class TestFitValueText : public QObject
{
    Q_OBJECT
private slots:
    void readsInTheValuesNotation_data();
    void readsInTheValuesNotation();
};

void TestFitValueText::readsInTheValuesNotation_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("sigma at the shown digits") << 6.01234 << 0.0042 << 3 << "6.012 ± 0.004";
    QTest::newRow("sigma of half the last digit") << 37.94 << 0.005 << 2 << "37.94 ± 0.01";
    QTest::newRow("sigma far below the last digit") << 0.3134 << 5.3e-07 << 3 << "0.313 ± <0.001";
    QTest::newRow("no sigma") << 7.5 << none << 3 << "7.500";
    QTest::newRow("large sigma") << 21.0 << 1.24 << 1 << "21.0 ± 1.2";
}

void TestFitValueText::readsInTheValuesNotation()
{
    QFETCH(double, value);
    QFETCH(double, sigma);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(fitValueText(value, sigma, decimals), text);
}

QTEST_GUILESS_MAIN(TestFitValueText)
#include "tst_fitvaluetext.moc"
