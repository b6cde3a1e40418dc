/*
 * Checks port sizing by feeding its answer back into the excursion and port-velocity curves, so
 * the result is judged by the same plots a user would read. Each test turns a box into its
 * effective model, asks the sizer for a port, and for accepted requests looks at the power,
 * frequency and size it returns. Table rows supply boxes that must succeed and boxes that must be
 * refused with an exact message. A last pair of runs feeds the filter proposed by the first into
 * the second.
 */
#include "engine/boxmodel.h"
#include "engine/curves_excursion.h"
#include "engine/curves_portvelocity.h"
#include "engine/largesignal.h"
#include "engine/portsizing.h"
#include "support/woofers.h"

#include <QTest>

#include <algorithm>
#include <cmath>

// Lets whole boxes travel through the test tables: addColumn and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(BoxModel)

namespace {

// The shared 12-inch woofer in 60 L tuned to 30 Hz, Xmax 9 mm, with no thermal limit.
BoxModel vented()
{
    BoxModel m = testdrivers::woofer12(BoxModel::Vented);
    m.pe_W = 0;
    return m;
}

// Highest velocity on the first curve. An empty list yields a default curve and so 0, and a NaN
// point is passed over because std::max keeps its first argument when the comparison fails.
double peakOf(const QList<curves::PVCurve> &c)
{
    double peak = 0;
    for (double v : c.value(0).y)
        peak = std::max(peak, v);
    return peak;
}

// Puts a solved size back into a copy of the box. For a slot the width is given and the size is
// the height; otherwise the size goes into the width field and the height stays as it was.
BoxModel sized(BoxModel m, const portsizing::Request &req, double size)
{
    m.portShape = req.shape;
    if (req.shape == BoxModel::Rectangular) {
        m.portWidth_mm = req.width_mm;
        m.portHeight_mm = size;
    } else {
        m.portWidth_mm = size;
    }
    return m;
}

} // namespace

class TestPortSizing : public QObject
{
    Q_OBJECT
private slots:
    void reachesTheVelocityLimitAtTheExcursionPower_data();
    void reachesTheVelocityLimitAtTheExcursionPower();
    void refusals_data();
    void refusals();
    void unloadingUnderTheTuningIsSaid();
};

void TestPortSizing::reachesTheVelocityLimitAtTheExcursionPower_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("xlim");
    QTest::addColumn<double>("velocityLimit");

    // The shape is cast to int because the column is declared as int and QTest checks the type of
    // each value streamed in.
    QTest::newRow("round, straight") << vented() << int(BoxModel::Round) << 0.0 << false << 17.0;
    BoxModel m = vented();
    m.portFlare = BoxModel::BothEndsFlared;
    QTest::newRow("round, both ends flared") << m << int(BoxModel::Round) << 0.0 << false << 28.0;
    QTest::newRow("slot 250 mm wide")
        << vented() << int(BoxModel::Rectangular) << 250.0 << false << 17.0;
    QTest::newRow("for Xlim") << vented() << int(BoxModel::Round) << 0.0 << true << 17.0;
    // Starts again from a fresh box so the flare of the earlier row does not carry over. Two
    // drivers in 120 L keep 60 L for each.
    m = vented();
    m.numPorts = 2;
    m.numDrivers = 2;
    m.wiringMode = BoxModel::Parallel;
    m.volumeL = 120;
    QTest::newRow("two drivers, two ports") << m << int(BoxModel::Round) << 0.0 << false << 17.0;
    m = vented();
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 24;
    QTest::newRow("behind a 24 Hz high-pass") << m << int(BoxModel::Round) << 0.0 << false << 17.0;
}

// At the power where the cone first reaches its limit, the sized port's peak velocity on the
// port-velocity plot is the flare's limit (2 %); a port 3 % smaller exceeds it.
void TestPortSizing::reachesTheVelocityLimitAtTheExcursionPower()
{
    QFETCH(BoxModel, model);
    QFETCH(int, shape);
    QFETCH(double, width);
    QFETCH(bool, xlim);
    QFETCH(double, velocityLimit);
    const portsizing::Request req{shape, width, xlim};
    const BoxModel eff = effectiveModel(model);
    const portsizing::Result r = portsizing::sizeForExcursion(eff, req);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.velocityLimit, velocityLimit);
    const double limit = xlim ? model.xlim_mm : model.xmax_mm;

    const BoxModel port = sized(eff, req, r.size_mm);
    // The cone is at its limit at that power where it moves most.
    const double x = curves::excursionMm(port, r.power_W, r.excursionFreq);
    QVERIFY2(std::abs(x / limit - 1) < 0.02, qPrintable(QString::number(x)));
    // The check above looks at one frequency only; scanning the whole curve shows that no other
    // frequency drives the cone further.
    double most = 0;
    for (const double v : curves::excursionModelCurve(port, r.power_W))
        most = std::max(most, v);
    QVERIFY2(std::abs(most / limit - 1) < 0.02, qPrintable(QString::number(most)));

    const double peak = peakOf(curves::portVelocityModelCurves(port, r.power_W));
    QVERIFY2(std::abs(peak / velocityLimit - 1) < 0.02, qPrintable(QString::number(peak)));
    // Together with the check above this makes the tolerance one-sided: for a 17 limit the peak
    // must lie above 16.66 and not over 17.
    QVERIFY(peak <= velocityLimit);
    // At unchanged flow, 3 % off a round port's diameter cuts the area to 0.97² = 0.941 and raises
    // velocity about 6 %; a slot loses only height, so about 3 %. Either outweighs the 2 % allowed
    // below the limit.
    const double smaller =
        peakOf(curves::portVelocityModelCurves(sized(eff, req, 0.97 * r.size_mm), r.power_W));
    QVERIFY(smaller > velocityLimit);
}

void TestPortSizing::refusals_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("xlim");
    QTest::addColumn<QString>("error");

    BoxModel m = vented();
    m.encType = BoxModel::Sealed;
    QTest::newRow("sealed box") << m << 0 << 0.0 << false
                                << "Port sizing for excursion needs a vented box.";
    m = vented();
    m.xmax_mm = 0;
    QTest::newRow("no Xmax") << m << 0 << 0.0 << false << "The driver has no Xmax.";
    m = vented();
    // NaN fails every ordered comparison, so a plain "<= 0" test would let it through. Xmax stays
    // valid here, which shows that the limit being asked for is the one examined.
    m.xlim_mm = std::nan("");
    QTest::newRow("Xlim not a number") << m << 0 << 0.0 << true << "The driver has no Xlim.";
    QTest::newRow("slot without width")
        << vented() << int(BoxModel::Rectangular) << 0.0 << false << "A slot port needs its width.";
    m = vented();
    m.fb = 0;
    QTest::newRow("no tuning") << m << 0 << 0.0 << false
                               << "The driver and box need fs, Qms, Re, mms, BL, Sd, the volume "
                                  "and the tuning.";
}

void TestPortSizing::refusals()
{
    QFETCH(BoxModel, model);
    QFETCH(int, shape);
    QFETCH(double, width);
    QFETCH(bool, xlim);
    QFETCH(QString, error);
    const portsizing::Result r =
        portsizing::sizeForExcursion(effectiveModel(model), {shape, width, xlim});
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    // A refused request must leave the size at zero, so no half-finished figure comes back with
    // the error.
    QCOMPARE(r.size_mm, 0.0);
}

// The 12-inch vented box without a filter reaches Xmax at 10 Hz, under its 30 Hz tuning, where
// the port no longer loads the cone: the sizing says so and proposes a filter at 0.7 fb. Behind
// that filter the cone's limit moves into the pass band and the box takes more power.
void TestPortSizing::unloadingUnderTheTuningIsSaid()
{
    const BoxModel eff = effectiveModel(vented());
    const portsizing::Request req{BoxModel::Round, 0, false};
    const portsizing::Result bare = portsizing::sizeForExcursion(eff, req);
    QVERIFY(bare.ok);
    QVERIFY2(bare.excursionFreq < eff.fb, qPrintable(QString::number(bare.excursionFreq)));
    QVERIFY(bare.unloadsBelowTuning);
    // With the box tuned to 30 Hz this is 21 Hz.
    QVERIFY(std::abs(bare.suggestedFilterHz - 0.7 * eff.fb) < 1e-12);

    BoxModel filtered = vented();
    // The filter goes on a fresh box, which then passes through effectiveModel like the first, so
    // the filter is the only difference between the two runs.
    filtered.hpfOrder = BoxModel::Hpf24dB;
    filtered.hpfFreq = bare.suggestedFilterHz;
    const portsizing::Result behind = portsizing::sizeForExcursion(effectiveModel(filtered), req);
    QVERIFY(behind.ok);
    QVERIFY(!behind.unloadsBelowTuning);
    QVERIFY2(behind.power_W > 2 * bare.power_W,
             qPrintable(QStringLiteral("%1 W against %2 W").arg(behind.power_W).arg(bare.power_W)));
}

QTEST_GUILESS_MAIN(TestPortSizing)
#include "tst_portsizing.moc"
