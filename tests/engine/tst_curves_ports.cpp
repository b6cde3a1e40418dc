/*
 * Checks the port velocity plot and the maximum SPL plot, again as full curves and as cursor rows.
 * The port tests compare the output with the vented and bandpass solvers and look at which ports
 * get a curve, a legend entry or a limit line. The maximum SPL tests rebuild the level from the
 * small-signal response plus the gain of the largest permitted power, and check which limit the
 * read-out names: Xmax, port or Pe. That plot needs a positive Xmax and ignores the applied power,
 * whereas port velocity depends on it.
 */
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"

#include "support/curvesamples.h"

#include <QTest>

#include <cmath>

using namespace curves;

namespace {

using curvesamples::driver;
using curvesamples::input;
using curvesamples::model;

QStringList tickLabels(const plotaxis::Range &r)
{
    QStringList v;
    for (const plotaxis::Tick &t : r.ticks)
        v << t.label;
    return v;
}

// The tolerance is absolute, and a NaN argument gives false.
bool near(double a, double b, double tol)
{
    return std::abs(a - b) <= tol;
}

} // namespace

Q_DECLARE_METATYPE(BoxModel)

class TestCurvesPorts : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and data row, so that all of them solve with the same value of the
    // shared global.
    void init() { pp::g_C = 344.0; }

    void portCurvesPerType_data();
    void portCurvesPerType();
    void portVelocitySmallAxis();
    void portVelocityCursorMatchesSolvers();
    void portLimitLinesOfCurrentModel();
    void compressionSlowsTheRise();

    void maxSplSealedCeiling();
    void maxSplVentedPortLimited();
    void maxSplThermal();
    void maxSplNeedsXmax();
    void maxSplRange();
};

void TestCurvesPorts::portCurvesPerType_data()
{
    QTest::addColumn<BoxModel>("m");
    QTest::addColumn<QStringList>("legend");
    // The pens are the integer values of the pen styles, in the same order as the legend texts: 1
    // is solid and 2 is dashed. An empty legend list also means that the plot must report itself
    // as empty.
    QTest::addColumn<QList<int>>("pens");
    QTest::newRow("vented") << model(BoxModel::Vented) << QStringList{"M"} << QList<int>{1};
    QTest::newRow("bandpass 4: front only")
        << model(BoxModel::Bandpass4) << QStringList{"M (front)"} << QList<int>{1};
    QTest::newRow("bandpass 6: front solid, rear dashed")
        << model(BoxModel::Bandpass6) << QStringList{"M (front)", "M (rear)"} << QList<int>{1, 2};
    QTest::newRow("sealed") << model(BoxModel::Sealed) << QStringList{} << QList<int>{};
    // Setting one dimension to 0 removes the port area. The model stays valid otherwise, but has
    // no velocity to plot.
    BoxModel noPort = model(BoxModel::Vented);
    noPort.portWidth_mm = 0;
    QTest::newRow("vented without port area") << noPort << QStringList{} << QList<int>{};
    BoxModel noRear = model(BoxModel::Bandpass6);
    // The width and height fields describe the rear port here, since the front curve survives when
    // the height becomes 0.
    noRear.portShape = BoxModel::Rectangular;
    noRear.portHeight_mm = 0;
    QTest::newRow("bandpass 6 without rear port area")
        << noRear << QStringList{"M (front)"} << QList<int>{1};
}

void TestCurvesPorts::portCurvesPerType()
{
    QFETCH(BoxModel, m);
    QFETCH(QStringList, legend);
    QFETCH(QList<int>, pens);
    const PortVelocityData d = portVelocityData(input({m}, 100));
    QCOMPARE(d.empty, legend.isEmpty());
    QCOMPARE(d.curves.size(), legend.size());
    // Curves and legend entries run in parallel, so the same index must describe the same port in
    // both.
    for (int i = 0; i < legend.size(); ++i) {
        QCOMPARE(d.legend[i].text, legend[i]);
        QCOMPARE(int(d.legend[i].pen), pens[i]);
        QCOMPARE(int(d.curves[i].penStyle), pens[i]);
        QCOMPARE(d.curves[i].y.size(), 501);
    }
}

// The smallest automatic axis: the 1 m/s floor gives P = 1.15, step 0.3, 0 ... 1.2 m/s.
void TestCurvesPorts::portVelocitySmallAxis()
{
    const PortVelocityData d = portVelocityData(input({model(BoxModel::Vented)}, 1e-6));
    QCOMPARE(d.yRange.min, 0.0);
    QVERIFY(near(d.yRange.max, 1.2, 1e-12));
    QVERIFY(near(d.yRange.step, 0.3, 1e-12));
    QCOMPARE(tickLabels(d.yRange), (QStringList{"0.0", "0.3", "0.6", "0.9", "1.2"}));

    PlotInput in = input({model(BoxModel::Vented)}, 1e-6);
    // The axis starts at the user's minimum, with a step of (12 - 2) / 5 = 2. From a step of 1
    // upwards the labels have no decimals.
    in.userRange = UserRange{2, 12};
    const PortVelocityData user = portVelocityData(in);
    QCOMPARE(user.yRange.step, 2.0);
    QCOMPARE(tickLabels(user.yRange), (QStringList{"2", "4", "6", "8", "10", "12"}));
    // Reversed ends are rejected and the automatic axis returns.
    in.userRange = UserRange{12, 2};
    QVERIFY(near(portVelocityData(in).yRange.max, 1.2, 1e-12));
}

void TestCurvesPorts::portVelocityCursorMatchesSolvers()
{
    BoxModel vented = model(BoxModel::Vented);
    vented.hpfOrder = BoxModel::Hpf12dB;
    vented.hpfFreq = 25;
    vented.numDrivers = 2;
    const BoxModel bp6 = model(BoxModel::Bandpass6);
    PlotInput in = input({vented, bp6}, 50, 1);
    // In this mode the 50 W apply to each driver, so the vented box with two drivers is solved at
    // 100 W while the bandpass box stays at 50 W.
    in.perDriverMode = true;
    const double f = 31;
    const QList<CursorRow> rows = portVelocityCursor(in, f);
    QCOMPARE(rows.size(), 3);
    // The filter scales the power before the solver runs. Scaling the velocity afterwards would
    // give a different result, because port losses depend on the level.
    const double v0 = pp::portedSolve(vented, f, 100 * hpfPowerScale(vented, f)).portVelocity;
    const BandpassResult r = pp::bandpassSolve(bp6, f, 50);
    QCOMPARE(rows[0].value, v0);
    QCOMPARE(rows[1].value, r.frontPortVelocity);
    QCOMPARE(rows[2].value, r.rearPortVelocity);
    QCOMPARE(rows[1].name, QStringLiteral("M (front)"));
    QCOMPARE(rows[2].text, QStringLiteral("%1 m/s").arg(r.rearPortVelocity, 0, 'f', 2));
    // The current index is 1, so the rows of the bandpass box are highlighted and the vented one
    // is not. Both of its rows follow the model's index, not the row number.
    QVERIFY(!rows[0].highlighted && rows[2].highlighted);

    // The curve holds the same values on the grid.
    const PortVelocityData d = portVelocityData(in);
    QCOMPARE(d.curves[0].y[250],
             pp::portedSolve(vented, d.freqs[250], 100 * hpfPowerScale(vented, d.freqs[250]))
                 .portVelocity);
}

void TestCurvesPorts::portLimitLinesOfCurrentModel()
{
    BoxModel flared = model(BoxModel::Vented);
    flared.portFlare = BoxModel::BothEndsFlared;
    const BoxModel straight = model(BoxModel::Vented);
    PlotInput in = input({flared, straight}, 100, 0);
    // The axis reaches 40 so that either limit, 28 or 17 m/s, would fit; what decides is the flare
    // of the current model.
    in.userRange = UserRange{0, 40};
    PortVelocityData d = portVelocityData(in);
    QCOMPARE(d.levels.size(), 1);
    QCOMPARE(d.levels[0].value, 28.0);
    QCOMPARE(d.levels[0].label, QStringLiteral("28 m/s limit"));

    in.currentIndex = 1;
    d = portVelocityData(in);
    QCOMPARE(d.levels.size(), 1);
    QCOMPARE(d.levels[0].value, 17.0);

    // The 17 m/s limit lies above this axis, so its line is left out.
    in.userRange = UserRange{0, 10};
    QVERIFY(portVelocityData(in).levels.isEmpty());

    // Two ports of the same flare give one line.
    in = input({model(BoxModel::Bandpass6)}, 100, 0);
    in.userRange = UserRange{0, 40};
    QCOMPARE(portVelocityData(in).levels.size(), 1);
}

// Port losses grow with the velocity: doubling the power raises it by less than sqrt 2 near
// the tuning of a small port.
void TestCurvesPorts::compressionSlowsTheRise()
{
    BoxModel m = model(BoxModel::Vented);
    m.portWidth_mm = 40;
    // Only the port width was changed, so m.fb is still the value that model() supplied. Both
    // powers are evaluated at that one frequency.
    const double v1 = portVelocityCursor(input({m}, 200), m.fb)[0].value;
    const double v2 = portVelocityCursor(input({m}, 400), m.fb)[0].value;
    // Makes sure that the port is already fast enough for losses to matter. Without losses the
    // ratio below would be exactly sqrt 2, or 1.414; the test asks for less than 1.404.
    QVERIFY(v1 > 17);
    QVERIFY2(v2 / v1 < std::sqrt(2.0) - 0.01, qPrintable(QString::number(v2 / v1)));
}

void TestCurvesPorts::maxSplSealedCeiling()
{
    BoxModel m = model(BoxModel::Sealed);
    m.xmax_mm = 5;
    const MaxSplData d = maxSplData(input({m}, 123));
    QCOMPARE(d.freqs.size(), 201);
    QCOMPARE(d.series.size(), 1);
    const SplContext ctx = makeSplContext(m);
    for (int k : {0, 60, 200}) {
        const double f = d.freqs[k];
        const double expected =
            splSmallSignalDb(m, ctx, f) + 10 * std::log10(maxPowerAt(m, f).watts);
        QVERIFY(near(d.series[0].y[k], expected, 1e-9));
    }
    // Excursion-limited far below resonance: the ceiling rises about 12 dB per octave.
    const double rise = d.series[0].y[30] - d.series[0].y[0]; // 10 -> 20 Hz
    QVERIFY2(rise > 10 && rise < 13, qPrintable(QString::number(rise)));

    QList<CursorRow> rows = maxSplCursor(input({m}), 1000);
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows[0].text.endsWith(QStringLiteral(" dB @ 20000 W (Xmax)")));
    rows = maxSplCursor(input({m}), 15);
    const MaxPower mp = maxPowerAt(m, 15);
    // Below 100 W the read-out shows one decimal, unlike the whole number at 1000 Hz.
    QVERIFY(mp.watts < 100);
    const double level = splSmallSignalDb(m, ctx, 15) + 10 * std::log10(mp.watts);
    QCOMPARE(rows[0].text,
             QStringLiteral("%1 dB @ %2 W (Xmax)").arg(level, 0, 'f', 1).arg(mp.watts, 0, 'f', 1));
}

void TestCurvesPorts::maxSplVentedPortLimited()
{
    BoxModel m = model(BoxModel::Vented);
    m.xmax_mm = 8;
    // At the tuning frequency the cone of a vented box moves least and the port does most of the
    // work, so the port limit is met before the 8 mm of Xmax.
    const QList<CursorRow> rows = maxSplCursor(input({m}), m.fb);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].text.endsWith(QStringLiteral("(port)")), qPrintable(rows[0].text));
}

void TestCurvesPorts::maxSplThermal()
{
    BoxModel m = driver(BoxModel::Sealed);
    m.numDrivers = 2;
    m.xmax_mm = 5;
    m.pe_W = 100;
    storeResults(m, computeResults(m));
    // The order matters: the driver fields are set first, the results are stored from them, and
    // the effective model is taken last.
    m = effectiveModel(m);
    const MaxSplData d = maxSplData(input({m}));
    QCOMPARE(d.series.size(), 2);
    QCOMPARE(d.series[1].role, Role::Thermal);
    QCOMPARE(d.series[1].pen, Pen::Dash);
    QCOMPARE(d.legend.size(), 2);
    QCOMPARE(d.legend[1].text, QStringLiteral("Pe 2×100 W (thermal)"));
    QVERIFY(d.legend[1].secondary && !d.legend[1].highlighted);
    const SplContext ctx = makeSplContext(m);
    // The rating applies to each driver, so two of 100 W allow 200 W, which adds 23.0 dB to the
    // level at 1 W.
    QVERIFY(near(d.series[1].y[100],
                 splSmallSignalDb(m, ctx, d.freqs[100]) + 10 * std::log10(200.0), 1e-9));

    // Where the cone allows more than the thermal rating, the read-out shows the thermal level.
    const QList<CursorRow> rows = maxSplCursor(input({m}), 500);
    const double level = splSmallSignalDb(m, ctx, 500) + 10 * std::log10(200.0);
    QCOMPARE(rows[0].text, QStringLiteral("%1 dB @ 200 W (Pe)").arg(level, 0, 'f', 1));

    // With one driver the multiplier disappears from the legend text.
    m.numDrivers = 1;
    QCOMPARE(maxSplData(input({m})).legend[1].text, QStringLiteral("Pe 100 W (thermal)"));
}

void TestCurvesPorts::maxSplNeedsXmax()
{
    BoxModel m = model(BoxModel::Sealed);
    // A thermal rating alone is not enough: without Xmax the model gets no curve at all, not even
    // the thermal one, and the axis falls back to 80 ... 120 dB.
    m.pe_W = 100;
    const MaxSplData d = maxSplData(input({m}));
    QVERIFY(d.empty);
    QVERIFY(d.series.isEmpty() && d.legend.isEmpty());
    QCOMPARE(d.yRange.min, 80.0);
    QCOMPARE(d.yRange.max, 120.0);
    QVERIFY(maxSplCursor(input({m}), 50).isEmpty());
}

void TestCurvesPorts::maxSplRange()
{
    BoxModel m = model(BoxModel::Bandpass4);
    m.xmax_mm = 6;
    MaxSplData d = maxSplData(input({m}));
    // The start values are beyond any real level, so the first finite point replaces both.
    // Non-finite points are gaps in the curve, and the points that remain must not lie below -20
    // dB.
    double lo = 1e9, hi = -1e9;
    for (double v : d.series[0].y) {
        if (std::isfinite(v)) {
            QVERIFY(v >= -20);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // 3 dB of headroom, then outwards to a multiple of 5: a peak of 101.2 dB would give 104.2 and
    // then 105.
    QCOMPARE(d.yRange.max, std::ceil((hi + 3) / 5) * 5);
    QCOMPARE(d.yRange.min, std::floor((lo - 3) / 5) * 5);
    QCOMPARE(d.yRange.ticks.first().value, d.yRange.min);

    // The applied power does not enter.
    PlotInput loud = input({m}, 1000);
    loud.perDriverMode = true;
    QCOMPARE(maxSplData(loud).series[0].y, d.series[0].y);

    loud.userRange = UserRange{90, 130};
    d = maxSplData(loud);
    QCOMPARE(d.yRange.min, 90.0);
    // 90 to 130 dB in steps of 5 makes eight intervals and nine ticks.
    QCOMPARE(d.yRange.ticks.size(), 9);
    // A range of zero width is ignored in favour of the automatic one.
    loud.userRange = UserRange{130, 130};
    QCOMPARE(maxSplData(loud).yRange.max, std::ceil((hi + 3) / 5) * 5);
}

QTEST_GUILESS_MAIN(TestCurvesPorts)
#include "tst_curves_ports.moc"
