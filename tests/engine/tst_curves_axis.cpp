/*
 * Checks the axis arithmetic of the plots on plain numbers: rounding a raw step, building ranges
 * from a peak or a level span, accepting a user range, and producing ticks with their labels. The
 * cases call free functions of the plotaxis namespace directly, so no box model or curve is
 * involved. Where a test has a twin slot ending in _data, QTest runs the twin first and then
 * repeats the test for each row, which QFETCH reads by column name. The tests share no state and
 * do not depend on their order.
 */
#include "engine/plotaxis.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace plotaxis;

class TestCurvesAxis : public QObject
{
    Q_OBJECT
private slots:
    void roundedStepRoundsUpInItsDecade_data();
    void roundedStepRoundsUpInItsDecade();
    void roundedRanges_data();
    void roundedRanges();
    void levelRangeHeadroom();
    void usableUserRange_data();
    void usableUserRange();
    void tickLabels_data();
    void tickLabels();
    void ticksStayInsideTheRange();
};

void TestCurvesAxis::roundedStepRoundsUpInItsDecade_data()
{
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("step");
    // The expected step is one leading digit times a power of ten, rounded up: 2.3 gives 3, and 95
    // lies above 90 and so moves on to 100. A value already in that form, such as 0.4, must not
    // slip to the next digit through binary rounding.
    QTest::newRow("0.23 -> 0.3") << 0.23 << 0.3;
    QTest::newRow("0.4 stays") << 0.4 << 0.4;
    QTest::newRow("2.3 -> 3") << 2.3 << 3.0;
    QTest::newRow("4.1 -> 5") << 4.1 << 5.0;
    QTest::newRow("12 -> 20") << 12.0 << 20.0;
    QTest::newRow("95 -> 100") << 95.0 << 100.0;
    QTest::newRow("zero raised to 1e-9") << 0.0 << 1e-9;
    QTest::newRow("negative raised to 1e-9") << -4.0 << 1e-9;
}

void TestCurvesAxis::roundedStepRoundsUpInItsDecade()
{
    QFETCH(double, raw);
    QFETCH(double, step);
    // A relative comparison, because the expected steps run from 1e-9 to 100 and one absolute
    // tolerance would not suit both ends.
    QVERIFY2(std::abs(roundedStep(raw) / step - 1) < 1e-12,
             qPrintable(QString::number(roundedStep(raw), 'g', 17)));
}

void TestCurvesAxis::roundedRanges_data()
{
    QTest::addColumn<bool>("fromUnit");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // Group delay floor: 1.15 x 10 ms.
    QTest::newRow("11.5") << false << 11.5 << 12.0 << 3.0;
    // The expected pairs follow peak / 5 rounded up to a step, then the next multiple of that
    // step: 34.5 / 5 = 6.9 gives 7, and 5 x 7 = 35.
    QTest::newRow("34.5") << false << 34.5 << 35.0 << 7.0;
    QTest::newRow("1.15 -> 0 ... 1.2 by 0.3") << true << 1.15 << 1.2 << 0.3;
    QTest::newRow("2 -> 0 ... 2 by 0.4") << true << 2.0 << 2.0 << 0.4;
    QTest::newRow("below 1 -> 0 ... 1 by 0.2") << true << 0.6 << 1.0 << 0.2;
    QTest::newRow("230") << true << 230.0 << 250.0 << 50.0;
}

void TestCurvesAxis::roundedRanges()
{
    QFETCH(bool, fromUnit);
    QFETCH(double, peak);
    QFETCH(double, max);
    QFETCH(double, step);
    const Range r = fromUnit ? roundedRangeFromUnit(peak) : roundedRange(peak);
    // QCOMPARE on doubles is relative, so against an expected 0.0 it passes for an exact zero
    // alone.
    QCOMPARE(r.min, 0.0);
    QVERIFY2(std::abs(r.max - max) < 1e-9, qPrintable(QString::number(r.max, 'g', 17)));
    QVERIFY2(std::abs(r.step - step) < 1e-12, qPrintable(QString::number(r.step, 'g', 17)));
}

void TestCurvesAxis::levelRangeHeadroom()
{
    // The expected ends leave 3 dB of room and then snap outwards to multiples of 5: 81.2 - 3 =
    // 78.2 goes down to 75, 96.9 + 3 = 99.9 goes up to 100.
    Range r = levelRange(81.2, 96.9);
    QCOMPARE(r.min, 75.0);
    QCOMPARE(r.max, 100.0);
    QCOMPARE(r.step, 5.0);
    r = levelRange(92, 92); // a flat curve still gets a 10 dB axis
    QCOMPARE(r.min, 85.0);
    QCOMPARE(r.max, 95.0);
    r = levelRange(-7, 2);
    QCOMPARE(r.min, -10.0);
    QCOMPARE(r.max, 5.0);

    // User limits are kept as typed and only the step is derived: (40 - 10) / 5 = 6.
    r = roundedUserRange(10, 40);
    QCOMPARE(r.min, 10.0);
    QCOMPARE(r.max, 40.0);
    QCOMPARE(r.step, 6.0);
}

void TestCurvesAxis::usableUserRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("usable");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("ordinary") << 60.0 << 110.0 << true;
    QTest::newRow("negative minimum") << -40.0 << 0.0 << true;
    // A range needs two finite ends with the minimum strictly below the maximum; zero width would
    // leave nothing to scale by.
    QTest::newRow("equal ends") << 5.0 << 5.0 << false;
    QTest::newRow("reversed") << 110.0 << 60.0 << false;
    QTest::newRow("NaN") << std::nan("") << 60.0 << false;
    QTest::newRow("infinite") << 0.0 << inf << false;
}

void TestCurvesAxis::usableUserRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, usable);
    QCOMPARE(isUsableUserRange(min, max), usable);
}

void TestCurvesAxis::tickLabels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("label");
    // The style travels through the table as an int and is cast back to Labels in tickLabels().
    const int integer = int(Labels::Integer);
    const int decimal = int(Labels::OneDecimalBelowUnitStep);
    const int current = int(Labels::Current);
    QTest::newRow("integer") << integer << 85.0 << 5.0 << "85";
    QTest::newRow("integer rounds") << integer << 1.6 << 0.4 << "2";
    QTest::newRow("negative integer") << integer << -10.0 << 5.0 << "-10";
    // This value is what 0.1 + 0.2 gives in double arithmetic; the label must hide the error.
    QTest::newRow("one decimal below a unit step")
        << decimal << 0.30000000000000004 << 0.3 << "0.3";
    QTest::newRow("integers from a unit step") << decimal << 4.0 << 1.0 << "4";
    QTest::newRow("current below 1") << current << 0.25 << 0.25 << "0.25";
    QTest::newRow("current below 10") << current << 2.5 << 0.5 << "2.5";
    QTest::newRow("current from 10") << current << 12.0 << 2.0 << "12";
}

void TestCurvesAxis::tickLabels()
{
    QFETCH(int, style);
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(QString, label);
    QCOMPARE(tickLabel(value, step, Labels(style)), label);
}

void TestCurvesAxis::ticksStayInsideTheRange()
{
    // Up to the maximum plus the tolerance, not beyond.
    QList<Tick> t = ticks(0, 0, 2.0000000001, 0.4, 1e-9, Labels::OneDecimalBelowUnitStep);
    QCOMPARE(t.size(), 6);
    QCOMPARE(t.last().label, QStringLiteral("2.0"));
    t = ticks(0, 0, 1.99, 0.4, 1e-9, Labels::OneDecimalBelowUnitStep);
    // The sixth tick at 2.0 lies beyond 1.99 by far more than the tolerance, so 0 to 1.6 remain.
    QCOMPARE(t.size(), 5);

    // Counting from 0 inside a range that starts higher: nothing below the plot.
    t = ticks(0, 7, 20, 2, 0.01, Labels::Integer);
    QCOMPARE(t.first().label, QStringLiteral("8"));
    // Multiples of 2 from 8 to 20 make seven ticks.
    QCOMPARE(t.size(), 7);

    // A zero step would never advance, so the result must be an empty list.
    QVERIFY(ticks(0, 0, 10, 0, 0.01, Labels::Integer).isEmpty());
    // A range absurdly larger than its step stays bounded.
    QVERIFY(ticks(0, 0, 1e12, 2, 0.01, Labels::Integer).size() <= 1000);
}

QTEST_GUILESS_MAIN(TestCurvesAxis)
#include "tst_curves_axis.moc"
