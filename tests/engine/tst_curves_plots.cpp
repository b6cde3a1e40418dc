/*
 * Checks the group delay, voltage and cone excursion plots, both as whole curves with axes, limit
 * lines and legends and as the read-out rows under a cursor. A test takes a sample model, changes
 * a few fields, wraps it with input() together with a power and a current index, and passes it to
 * a data or cursor function. Expected values come from closed formulas, from direct calls to the
 * engine's solvers, or from a finer numerical derivative. A sample from driver() has no results
 * until storeResults() has been called, and that call has to follow changes the results depend on.
 */
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_voltage.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"

#include "support/curvesamples.h"

#include <QTest>

#include <cmath>
#include <numbers>

using namespace curves;

namespace {

using curvesamples::driver;
using curvesamples::input;
using curvesamples::model;

// Extracts the positions alone, so that a whole axis can be compared with one literal list.
QList<double> tickValues(const plotaxis::Range &r)
{
    QList<double> v;
    for (const plotaxis::Tick &t : r.ticks)
        v << t.value;
    return v;
}

QStringList tickLabels(const plotaxis::Range &r)
{
    QStringList v;
    for (const plotaxis::Tick &t : r.ticks)
        v << t.label;
    return v;
}

// The tolerance is absolute, in the unit of the compared values. A NaN on either side makes the
// result false, so a plain QVERIFY(near(...)) fails on it.
bool near(double a, double b, double tol)
{
    return std::abs(a - b) <= tol;
}

// Phase slope of the radiated output by a much finer central difference than the plot uses.
double fineDelayMs(const BoxModel &m, double f)
{
    // Complex output of the box at x Hz, solved with a power argument of 0. A vented box radiates
    // the difference of cone and port flow; everything else goes to the bandpass solver, so a
    // sealed model must not be passed in.
    const auto out = [&](double x) {
        if (m.encType == BoxModel::Vented) {
            const PortedResult r = pp::portedSolve(m, x, 0);
            return r.coneU - r.portU;
        }
        return pp::bandpassOutputU(m, pp::bandpassSolve(m, x, 0));
    };
    // Group delay is minus the phase change divided by the change in angular frequency. The two
    // points lie 2d Hz apart, or 4 pi d in angular frequency, and the factor 1000 turns seconds
    // into ms. Multiplying by the conjugate yields the phase difference directly, which needs no
    // unwrapping as long as the phase turns by less than pi between the points. At 45 Hz, d is
    // 0.0225 Hz.
    const double d = 0.0005 * f;
    return -std::arg(out(f + d) * std::conj(out(f - d))) / (4 * std::numbers::pi * d) * 1000;
}

} // namespace

// Lets BoxModel be a column type for addColumn() and QFETCH; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(BoxModel)

class TestCurvesPlots : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init() before each test and each data row. pp::g_C is a global that the solvers
    // share, so setting it here keeps one case from affecting the next.
    void init() { pp::g_C = 344.0; }

    void groupDelayClosedForm_data();
    void groupDelayClosedForm();
    void groupDelayNumeric_data();
    void groupDelayNumeric();
    void groupDelayIgnoresPower();
    void groupDelayRange();

    void voltageOneWattNearEightOhms();
    void voltageSeparateWiringSplitsPower();
    void voltageHighPassHalvesPower();
    void voltageRanges();
    void voltageReLine_data();
    void voltageReLine();

    void excursionSmallAxis();
    void excursionCursorPercent();
    void excursionHighPassFallsBelowCorner();
    void excursionLimitLines();
    void excursionPerDriverMode();
};

void TestCurvesPlots::groupDelayClosedForm_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("ms");
    // The numbers follow from a second-order high-pass with fc = 50 Hz and Q = 0.707. At fc its
    // delay is 2Q / (2 pi fc) = 1.414 / 314.16 s = 4.50 ms.
    QTest::newRow("30 Hz: about 5.4 ms") << 30.0 << 5.42;
    QTest::newRow("50 Hz: about 4.5 ms") << 50.0 << 4.50;
    QTest::newRow("100 Hz: about 1.3 ms") << 100.0 << 1.32;
}

void TestCurvesPlots::groupDelayClosedForm()
{
    QFETCH(double, f);
    QFETCH(double, ms);
    BoxModel m = model(BoxModel::Sealed);
    m.fc = 50;
    m.qtc = 0.707;
    const QList<CursorRow> rows = groupDelayCursor(input({m}), f);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(near(rows[0].value, ms, 0.01), qPrintable(QString::number(rows[0].value)));
    QCOMPARE(rows[0].text, QStringLiteral("%1 ms").arg(rows[0].value, 0, 'f', 2));

    // Phases of cascaded stages add, and so do their delays: switching the filter on must raise
    // the result by exactly the delay of a fourth-order filter at 20 Hz. The earlier rows still
    // hold the value without the filter.
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 20;
    const double withFilter = groupDelayCursor(input({m}), f)[0].value;
    QVERIFY(near(withFilter - rows[0].value, filt::groupDelayMs(4, 20, f), 1e-12));
}

void TestCurvesPlots::groupDelayNumeric_data()
{
    QTest::addColumn<BoxModel>("m");
    QTest::newRow("vented") << model(BoxModel::Vented);
    QTest::newRow("bandpass 4") << model(BoxModel::Bandpass4);
    QTest::newRow("bandpass 6") << model(BoxModel::Bandpass6);
}

void TestCurvesPlots::groupDelayNumeric()
{
    QFETCH(BoxModel, m);
    for (double f : {25.0, 45.0, 120.0}) {
        const double expected = fineDelayMs(m, f);
        const double got = groupDelayMs(m, f);
        // One percent of the expected delay plus 0.001 ms; the fixed part keeps the check
        // meaningful where the delay passes close to zero. For 10 ms the allowed error is 0.101
        // ms.
        QVERIFY2(near(got, expected, 0.01 * std::abs(expected) + 1e-3),
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3").arg(f).arg(got).arg(expected)));
    }
}

void TestCurvesPlots::groupDelayIgnoresPower()
{
    const QList<BoxModel> models{model(BoxModel::Vented), model(BoxModel::Bandpass6)};
    // Power and per-driver mode both differ from the reference input, yet the curves must match:
    // group delay is taken from the small-signal response.
    PlotInput loud = input(models, 500);
    loud.perDriverMode = true;
    const GroupDelayData a = groupDelayData(input(models, 1));
    const GroupDelayData b = groupDelayData(loud);
    QCOMPARE(a.series.size(), 2);
    for (int s = 0; s < 2; ++s)
        QCOMPARE(b.series[s].y, a.series[s].y);
}

void TestCurvesPlots::groupDelayRange()
{
    // A small, well-damped box stays below the 10 ms floor: P = 11.5, step 3, 0 ... 12.
    BoxModel fast = model(BoxModel::Sealed);
    fast.fc = 120;
    fast.qtc = 0.5;
    GroupDelayData d = groupDelayData(input({fast}));
    QCOMPARE(d.yRange.step, 3.0);
    QCOMPARE(d.yRange.max, 12.0);
    QCOMPARE(tickValues(d.yRange), (QList<double>{0, 3, 6, 9, 12}));

    PlotInput in = input({fast});
    // A usable user range replaces the automatic one, with a step of 20 / 5 = 4.
    in.userRange = UserRange{0, 20};
    d = groupDelayData(in);
    QCOMPARE(d.yRange.step, 4.0);
    QCOMPARE(tickLabels(d.yRange), (QStringList{"0", "4", "8", "12", "16", "20"}));

    // Equal ends are unusable, so the automatic axis up to 12 returns.
    in.userRange = UserRange{5, 5};
    QCOMPARE(groupDelayData(in).yRange.max, 12.0);

    // Points above twice the maximum are skipped; the rest are drawn.
    in.userRange = UserRange{0, 1};
    d = groupDelayData(in);
    // Skipped points are stored as NaN, which keeps the index aligned with freqs. With Q = 0.5 and
    // fc = 120 Hz the delay is 2.65 ms / (1 + (f / fc)^2), which exceeds 2 ms below about 69 Hz,
    // so both outcomes occur along the curve.
    for (int k = 0; k < 501; ++k) {
        const double tau = groupDelayMs(fast, d.freqs[k]);
        QCOMPARE(std::isnan(d.series[0].y[k]), tau > 2.0);
    }

    // This model never went through storeResults(), so it contributes neither a curve nor a legend
    // entry.
    const GroupDelayData none = groupDelayData(input({effectiveModel(driver(BoxModel::Sealed))}));
    QVERIFY(none.empty);
    QVERIFY(none.series.isEmpty() && none.legend.isEmpty());
}

// The amplifier delivers 1 W into the DC resistance at a voltage constant over frequency:
// 1 W into 8 ohm is 2.83 V, and the current is whatever the impedance then draws.
void TestCurvesPlots::voltageOneWattNearEightOhms()
{
    BoxModel m = driver(BoxModel::Sealed);
    m.Re = 8;
    // The results depend on Re, so they are computed again after the change.
    storeResults(m, computeResults(m));
    for (double f : {20.0, 50.0, 1000.0}) {
        const QList<CursorRow> rows = voltageCursor(input({m}), f);
        QCOMPARE(rows.size(), 1);
        const double z = systemImpedance(m, f, 1);
        QVERIFY(near(rows[0].value, std::sqrt(8.0), 1e-12));
        // The current is the voltage divided by the impedance at f. Impedance is printed with one
        // decimal below 10 ohm and as a whole number from there on.
        QCOMPARE(rows[0].text,
                 QStringLiteral("%1 V  |  %2 A  |  %3 Ω")
                     .arg(std::sqrt(8.0), 0, 'f', 2)
                     .arg(std::sqrt(8.0) / z, 0, 'f', 2)
                     .arg(z < 10 ? QString::number(z, 'f', 1) : QString::number(std::llround(z))));
    }
    QVERIFY(
        voltageCursor(input({m}), 1000)[0].text.startsWith(QStringLiteral("2.83 V  |  0.35 A")));
}

// Separate channels: each channel delivers P/N into one driver's Re, which is the voltage of
// parallel wiring at P; each channel sees one driver's impedance, N times the parallel array's.
void TestCurvesPlots::voltageSeparateWiringSplitsPower()
{
    BoxModel m = driver(BoxModel::Vented);
    m.numDrivers = 2;
    m.wiringMode = BoxModel::Separate;
    storeResults(m, computeResults(m));
    BoxModel parallel = m;
    parallel.wiringMode = BoxModel::Parallel;
    const double f = 33;
    const CursorRow row = voltageCursor(input({m}, 100), f)[0];
    // Each channel gets 50 W into 5.6 ohm, which is 16.7 V. Parallel wiring gives the same: 100 W
    // into 2.8 ohm, and both products are 280.
    QVERIFY(near(row.value, std::sqrt(50 * 5.6), 1e-12));
    QVERIFY(near(row.value, voltageCursor(input({parallel}, 100), f)[0].value, 1e-12));
    const double z = systemImpedance(m, f, 100);
    QVERIFY(near(z, 2 * systemImpedance(parallel, f, 100), 1e-12));
    // Port losses make a vented box's impedance depend on level, so the impedances compared above
    // must be taken at the same power.
    QVERIFY(!near(z, systemImpedance(m, f, 1), 1e-6)); // the power does matter here
}

void TestCurvesPlots::voltageHighPassHalvesPower()
{
    BoxModel plain = model(BoxModel::Sealed);
    BoxModel filtered = plain;
    filtered.hpfOrder = BoxModel::Hpf12dB;
    filtered.hpfFreq = 20;
    // At its corner frequency the filter passes half the power. Voltage goes with the square root
    // of power, hence a ratio of 0.707.
    const double ratio = voltageCursor(input({filtered}, 10), 20)[0].value /
                         voltageCursor(input({plain}, 10), 20)[0].value;
    QVERIFY(near(ratio, std::sqrt(0.5), 1e-12));
}

void TestCurvesPlots::voltageRanges()
{
    // Floors only: V 5 -> 0 ... 10 by 2; I 0.5 -> 0 ... 0.75 by 0.1; Z 10 -> 0 ... 15 by 2.
    VoltageData d = voltageData(input({}));
    QVERIFY(d.empty);
    QCOMPARE(d.vRange.max, 10.0);
    QCOMPARE(d.vRange.step, 2.0);
    QCOMPARE(d.iRange.max, 0.75);
    QCOMPARE(d.iRange.step, 0.1);
    QCOMPARE(tickLabels(d.iRange).mid(0, 3), (QStringList{"0.00", "0.10", "0.20"}));
    QCOMPARE(d.zRange.max, 15.0);
    QCOMPARE(d.zRange.step, 2.0);

    const BoxModel m = model(BoxModel::Vented);
    // Rebuilds the automatic axes independently: the maxima start at the floors and are raised
    // over 501 logarithmic points from 10 to 1000 Hz. Each maximum then gets 10 % of headroom and
    // is rounded up, to multiples of 5 for V and Z and of 0.25 for I. The floor of 0.5 A, for
    // instance, gives 0.55 and then 0.75.
    double vMax = 5, iMax = 0.5, zMax = 10;
    for (int i = 0; i <= 500; ++i) {
        const double f = std::pow(10.0, 1 + 2.0 * i / 500);
        const double z = systemImpedance(m, f, 200);
        vMax = std::max(vMax, std::sqrt(200 * m.Re));
        iMax = std::max(iMax, std::sqrt(200 * m.Re) / z);
        zMax = std::max(zMax, z);
    }
    d = voltageData(input({m}, 200));
    QCOMPARE(d.vRange.max, std::ceil(1.1 * vMax / 5) * 5);
    QCOMPARE(d.iRange.max, std::ceil(1.1 * iMax * 4) / 4);
    QCOMPARE(d.zRange.max, std::ceil(1.1 * zMax / 5) * 5);
    QCOMPARE(d.series.size(), 3);
    QCOMPARE(d.legend.size(), 4); // the model, then the three axis keys

    // A fixed voltage range cuts points above 1.5 x its maximum; a degenerate one is ignored.
    PlotInput in = input({m}, 200);
    in.userRange = UserRange{0, 20};
    d = voltageData(in);
    QCOMPARE(d.vRange.max, 20.0);
    QCOMPARE(d.vRange.step, 2.0);
    bool cut = false;
    for (int k = 0; k < 501; ++k) {
        const double v = std::sqrt(200 * systemImpedance(m, d.freqs[k], 200));
        QCOMPARE(std::isnan(d.series[0].y[k]), v > 30);
        cut = cut || v > 30;
    }
    QVERIFY(cut);
    // Reversed ends count as degenerate too and bring the automatic maximum back.
    in.userRange = UserRange{20, 0};
    QCOMPARE(voltageData(in).vRange.max, std::ceil(1.1 * vMax / 5) * 5);
}

void TestCurvesPlots::voltageReLine_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("re");
    // The expected line is the DC resistance seen by one amplifier channel: 5.6 / 2 in parallel,
    // 5.6 x 2 in series, and a single 5.6 when each driver has its own channel.
    QTest::newRow("one driver") << 1 << int(BoxModel::Series) << 5.6;
    QTest::newRow("two in parallel") << 2 << int(BoxModel::Parallel) << 2.8;
    QTest::newRow("two in series") << 2 << int(BoxModel::Series) << 11.2;
    QTest::newRow("two separate") << 2 << int(BoxModel::Separate) << 5.6;
}

void TestCurvesPlots::voltageReLine()
{
    QFETCH(int, drivers);
    QFETCH(int, wiring);
    QFETCH(double, re);
    BoxModel m = driver(BoxModel::Sealed);
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    storeResults(m, computeResults(m));
    // The last argument is the current index. With 1 the line belongs to m and not to the vented
    // model before it; with -1 no model is current and no line is drawn.
    const VoltageData d = voltageData(input({model(BoxModel::Vented), m}, 1, 1));
    QCOMPARE(d.levels.size(), 1);
    QCOMPARE(d.levels[0].kind, LevelLine::Re);
    QVERIFY(near(d.levels[0].value, re, 1e-12));
    QVERIFY(voltageData(input({m}, 1, -1)).levels.isEmpty());
}

// The smallest automatic axis: the 1 mm floor rounds to P = 2, step 0.4, 0 ... 2 mm.
void TestCurvesPlots::excursionSmallAxis()
{
    // The tiny power keeps the curve below the floor, so the floor alone decides the axis.
    const ExcursionData d = excursionData(input({model(BoxModel::Sealed)}, 1e-4));
    QCOMPARE(d.yRange.min, 0.0);
    QCOMPARE(d.yRange.max, 2.0);
    QVERIFY(near(d.yRange.step, 0.4, 1e-12));
    QCOMPARE(tickLabels(d.yRange), (QStringList{"0.0", "0.4", "0.8", "1.2", "1.6", "2.0"}));
    QVERIFY(d.levels.isEmpty());
    QCOMPARE(d.legend.size(), 1);
}

void TestCurvesPlots::excursionCursorPercent()
{
    BoxModel m = model(BoxModel::Vented);
    const double f = 22;
    const double x = coneDisplacement_mm(m, f, 30);
    // The limits are set as multiples of the displacement found above, so the percentages come out
    // whole: x / 2x is 50% and x / 4x is 25%.
    m.xmax_mm = 2 * x;
    m.xlim_mm = 4 * x;
    const QList<CursorRow> rows = excursionCursor(input({m}, 30), f);
    QCOMPARE(rows.size(), 1);
    QVERIFY(near(rows[0].value, x, 1e-12));
    QCOMPARE(rows[0].text, QStringLiteral("%1 mm  (50% Xmax)  (25% Xlim)").arg(x, 0, 'f', 2));

    // A limit of 0 means that none is given, and its percentage disappears from the text.
    m.xmax_mm = 0;
    m.xlim_mm = 0;
    QCOMPARE(excursionCursor(input({m}, 30), f)[0].text, QStringLiteral("%1 mm").arg(x, 0, 'f', 2));

    const BoxModel noResults = effectiveModel(driver(BoxModel::Sealed));
    QVERIFY(excursionCursor(input({noResults}), f).isEmpty());
    QVERIFY(excursionData(input({noResults})).empty);
}

// Below its tuning a vented cone is unloaded and its excursion rises; a 24 dB/oct filter at
// 25 Hz turns that rise into a steep fall.
void TestCurvesPlots::excursionHighPassFallsBelowCorner()
{
    BoxModel m = model(BoxModel::Vented);
    // The lambda captures m by reference, so later calls see the filter that is set below. That is
    // why the unfiltered value at 12 Hz has to be stored first.
    const auto x = [&](double f) { return excursionCursor(input({m}, 10), f)[0].value; };
    const double unfiltered12 = x(12);
    QVERIFY(unfiltered12 > x(25));
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 25;
    QVERIFY(x(12) < x(25));
    // A fourth-order slope leaves about (12 / 25)^4 = 0.053 of the amplitude at 12 Hz, well under
    // the limit of 0.1.
    QVERIFY(x(12) < 0.1 * unfiltered12);
    QVERIFY(near(x(25), coneDisplacement_mm(m, 25, 10 * hpfPowerScale(m, 25)), 1e-12));
}

void TestCurvesPlots::excursionLimitLines()
{
    BoxModel m = model(BoxModel::Sealed);
    m.xmax_mm = 10;
    m.xlim_mm = 15;
    ExcursionData d = excursionData(input({m}, 1e-3));
    // The automatic axis has to reach the 15 mm limit even though the power is only 1e-3 W;
    // otherwise the line could not be shown.
    QVERIFY(d.yRange.max >= 15);
    QCOMPARE(d.levels.size(), 2);
    QCOMPARE(d.levels[0].kind, LevelLine::Xmax);
    QCOMPARE(d.levels[0].pen, Pen::Dash);
    QCOMPARE(d.levels[1].kind, LevelLine::Xlim);
    QCOMPARE(d.levels[1].pen, Pen::Dot);
    QCOMPARE(d.legend.size(), 3);
    QCOMPARE(d.legend[1].text, QStringLiteral("Xmax 10.0 mm"));
    QCOMPARE(d.legend[2].text, QStringLiteral("Xlim 15.0 mm"));
    QVERIFY(d.legend[2].secondary && d.legend[2].highlighted);

    PlotInput in = input({m}, 1e-3);
    // Xlim at 15 mm lies outside 0 ... 12 and loses its line, while Xmax at 10 mm keeps it.
    in.userRange = UserRange{0, 12};
    d = excursionData(in);
    QCOMPARE(d.levels.size(), 1);
    QCOMPARE(d.levels[0].kind, LevelLine::Xmax);
    QVERIFY(near(d.yRange.step, 3, 1e-12)); // (12 - 0) / 5 = 2.4 rounds to 3

    in.userRange = UserRange{12, 0};
    QCOMPARE(excursionData(in).yRange.max, excursionData(input({m}, 1e-3)).yRange.max);
}

void TestCurvesPlots::excursionPerDriverMode()
{
    BoxModel m = driver(BoxModel::Sealed);
    m.numDrivers = 3;
    storeResults(m, computeResults(m));
    PlotInput perDriver = input({m}, 2);
    perDriver.perDriverMode = true;
    const ExcursionData a = excursionData(perDriver);
    // 2 W for each of three drivers must equal 6 W in total.
    const ExcursionData b = excursionData(input({m}, 6));
    QCOMPARE(a.series[0].y, b.series[0].y);
    QVERIFY(near(a.series[0].y[100], coneDisplacement_mm(m, a.freqs[100], 6), 1e-12));
}

QTEST_GUILESS_MAIN(TestCurvesPlots)
#include "tst_curves_plots.moc"
