/*
 * Checks the SPL plot data and the cursor read-out against levels worked out independently from
 * the circuit solvers. A test builds models with the shared sample helpers, passes them through
 * input() into splData() or splCursor(), and compares the series, legend, markers, level lines,
 * axis range or title that come back. The expected levels come from the volume velocities of
 * pp::portedSolve(), pp::bandpassSolve() or pp::BandpassCircuit, turned into dB by
 * halfSpaceLevel(), or from splSmallSignalDb() for closed boxes. A model yields curves only once
 * its results are computed and stored, so tests that change a driver setting run computeResults(),
 * storeResults() and effectiveModel() in that order. The solvers share the global pp::g_C, which
 * init() sets again before each test.
 */
#include "engine/curves_spl.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"

#include "support/curvesamples.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

using namespace curves;

namespace {

using curvesamples::driver;
using curvesamples::input;
using curvesamples::model;

// Highest finite value of a curve. An empty list, or one without finite values, gives -1e300, far
// below a real level, so a comparison with an expected peak then fails.
double maxFinite(const QList<double> &y)
{
    double best = -1e300;
    for (double v : y) {
        // An infinite point would win the comparison and hide the real peak.
        if (std::isfinite(v))
            best = std::max(best, v);
    }
    return best;
}

// Half-space pressure at 1 m of a volume velocity U per volt at the drive that puts `watts`
// into the DC resistance: p = rho0 * 2 pi f |U| * sqrt(watts * Re) / (2 pi * 1 m), in dB SPL.
double halfSpaceLevel(double f, std::complex<double> u, double watts, double re)
{
    // U is per volt, so sqrt(watts * re) supplies the drive voltage: 1 W into 4 ohms is 2 V. The
    // two factors of 2 pi cancel; with |U| = 0.001 at 50 Hz that leaves p = 1.2 * 50 * 0.001 * 2 =
    // 0.12 Pa, or 20 log10(6000) = 75.6 dB.
    const double p = 1.2 * 2 * std::numbers::pi * f * std::abs(u) * std::sqrt(watts * re) /
                     (2 * std::numbers::pi);
    return 20 * std::log10(p / 20e-6);
}

// Level of a one-driver vented model at an applied power, port compression included.
double ventedLevel(const BoxModel &m, double watts, double f)
{
    // The solver gets the real power, not 1 W, because compression makes the port's volume
    // velocity per volt depend on it. Cone and port are combined as complex numbers before the
    // level is taken: their phases decide how much they reinforce or cancel, which the two dB
    // levels alone can't tell.
    const PortedResult r = pp::portedSolve(m, f, watts);
    return halfSpaceLevel(f, r.coneU - r.portU, watts, m.Re);
}

} // namespace

// QTest::addColumn() and QFETCH pass values through Qt's metatype system, so both types must be
// declared at global scope before the first test uses them. Declaring Role also makes QList<Role>
// usable as a column.
Q_DECLARE_METATYPE(BoxModel)
Q_DECLARE_METATYPE(curves::Role)

class TestCurvesSpl : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. pp::g_C is a
    // mutable global, so setting it here keeps results independent of the order in which tests
    // run.
    void init() { pp::g_C = 344.0; }
    void seriesPerType_data();
    void seriesPerType();
    void perDriverModeShiftsLevel_data();
    void perDriverModeShiftsLevel();
    void cursorMatchesSolvers();
    void bandpassPeaksAtItsPassbandLevel();
    void highPassLowersLevel();
    void cabinGainNeverNegative();
    void yRange();
    void markersInsideAxisOnly_data();
    void markersInsideAxisOnly();
    void levelLinesInsideRange();
    void axisNamesTheSpace_data();
    void axisNamesTheSpace();
};

// The roles are listed in the order the series must come out, with the radiated total first. The
// last three rows each lack something the curve needs, and such a model must give no series and no
// legend row.
void TestCurvesSpl::seriesPerType_data()
{
    QTest::addColumn<BoxModel>("m");
    QTest::addColumn<QList<Role>>("roles");
    QTest::addColumn<int>("legendRows");
    using R = QList<Role>;
    QTest::newRow("sealed") << model(BoxModel::Sealed) << R{Role::Main} << 1;
    QTest::newRow("infinite baffle") << model(BoxModel::InfiniteBaffle) << R{Role::Main} << 1;
    QTest::newRow("vented: total, cone, port")
        << model(BoxModel::Vented) << R{Role::Main, Role::Cone, Role::Port} << 3;
    QTest::newRow("bandpass 4: main only") << model(BoxModel::Bandpass4) << R{Role::Main} << 1;
    QTest::newRow("bandpass 6: main, front, rear")
        << model(BoxModel::Bandpass6) << R{Role::Main, Role::FrontPort, Role::RearPort} << 3;
    BoxModel noTuning = model(BoxModel::Vented);
    noTuning.fb = 0;
    QTest::newRow("vented without tuning") << noTuning << R{} << 0;
    // driver() without computeResults() and storeResults() leaves the model without the results
    // its curve is built from.
    QTest::newRow("sealed without results") << effectiveModel(driver(BoxModel::Sealed)) << R{} << 0;
    BoxModel noFront = model(BoxModel::Bandpass6);
    noFront.volumeFront_L = 0;
    QTest::newRow("bandpass 6 without front chamber") << noFront << R{} << 0;
}

void TestCurvesSpl::seriesPerType()
{
    QFETCH(BoxModel, m);
    QFETCH(QList<Role>, roles);
    QFETCH(int, legendRows);
    const SplData d = splData(input({m}), std::nullopt);
    QCOMPARE(d.series.size(), roles.size());
    for (int i = 0; i < roles.size(); ++i) {
        QCOMPARE(d.series[i].role, roles[i]);
        QCOMPARE(d.series[i].y.size(), 501);
        // Only the first series of a model is primary; the cone and port curves that follow are
        // marked as its parts.
        QCOMPARE(d.series[i].secondary, i > 0);
    }
    QCOMPARE(d.empty, roles.isEmpty());
    QCOMPARE(d.legend.size(), legendRows);
    // The frequency axis is there even when no model can be drawn: the rows without series must
    // pass these checks too.
    QCOMPARE(d.freqs.size(), 501);
    QCOMPARE(d.freqs.first(), 10.0);
    QCOMPARE(d.freqs.last(), 1000.0);
}

void TestCurvesSpl::perDriverModeShiftsLevel_data()
{
    QTest::addColumn<int>("encType");
    QTest::newRow("sealed") << int(BoxModel::Sealed);
    QTest::newRow("vented") << int(BoxModel::Vented);
    QTest::newRow("bandpass 6") << int(BoxModel::Bandpass6);
}

// Four drivers at 1 W each receive 4 W in total: 6.02 dB more wherever the circuit is linear.
// The power goes through port compression, so the comparison is made against total mode at
// the same total power.
void TestCurvesSpl::perDriverModeShiftsLevel()
{
    QFETCH(int, encType);
    // The driver count is set before the results are computed, and effectiveModel() comes last, so
    // that the plotted model reflects all four drivers.
    BoxModel m = driver(encType);
    m.numDrivers = 4;
    storeResults(m, computeResults(m));
    m = effectiveModel(m);

    // The plot is told 1 W but must apply 4 * 1 W = 4 W. It therefore has to match total mode at 4
    // W at every point of every series, including ports that already compress at that power.
    PlotInput perDriver = input({m}, 1);
    perDriver.perDriverMode = true;
    const SplData a = splData(perDriver, std::nullopt);
    const SplData total4 = splData(input({m}, 4), std::nullopt);
    const SplData total1 = splData(input({m}, 1), std::nullopt);
    QVERIFY(a.yTitle.contains(QStringLiteral("1 W/driver")));
    QVERIFY(total1.yTitle.endsWith(QStringLiteral("(dB, 1 W / 1 m)")));
    for (int s = 0; s < a.series.size(); ++s) {
        for (int k = 0; k < 501; ++k) {
            const double got = a.series[s].y[k];
            QVERIFY(std::isfinite(got));
            QCOMPARE(got, total4.series[s].y[k]);
        }
    }
    // At powers too small to compress the ports the circuit is linear: four times the power is
    // exactly 10 log10(4) louder everywhere. At 1 W per driver the ports may compress.
    PlotInput quiet = input({m}, 1e-6);
    // Now 4e-6 W is compared with 1e-6 W, so the expected shift is 10 log10(4) = 6.02 dB. The 1e-3
    // dB tolerance leaves room for the tiny compression that remains.
    quiet.perDriverMode = true;
    const SplData q4 = splData(quiet, std::nullopt);
    const SplData q1 = splData(input({m}, 1e-6), std::nullopt);
    for (int k = 0; k < 501; k += 50) {
        const double shift = q4.series[0].y[k] - q1.series[0].y[k];
        QVERIFY2(std::abs(shift - 10 * std::log10(4.0)) < 1e-3, qPrintable(QString::number(shift)));
        // Compression can only take level away as the power rises, so at 1 W per driver 6.02 dB is
        // an upper bound, not an equality; the 1e-9 absorbs rounding.
        QVERIFY(a.series[0].y[k] - total1.series[0].y[k] <= 10 * std::log10(4.0) + 1e-9);
    }
}

// The read-out must solve at the cursor's own frequency. With 501 points over the two decades,
// 42.5 Hz lies at index 250 * log10(4.25) = 157.1, between two plotted points, so a value taken
// from the nearest point would miss the 1e-9 dB tolerance.
void TestCurvesSpl::cursorMatchesSolvers()
{
    const BoxModel sealed = model(BoxModel::Sealed);
    const BoxModel vented = model(BoxModel::Vented);
    const BoxModel bp = model(BoxModel::Bandpass4);
    const BoxModel bp6 = model(BoxModel::Bandpass6);
    const double f = 42.5;
    const double watts = 10;
    // The last argument of input() makes index 1, the vented box, the current model; that is why
    // its total row is the highlighted one below.
    const QList<CursorRow> rows =
        splCursor(input({sealed, vented, bp, bp6}, watts, 1), std::nullopt, f);
    // sealed; vented total, cone, port; 4th-order output; 6th-order total, front, rear port
    QCOMPARE(rows.size(), 8);

    // splSmallSignalDb() gives the level at 1 W, and 10 W adds 10 log10(10) = 10 dB.
    const double sealedLevel = splSmallSignalDb(sealed, makeSplContext(sealed), f) + 10;
    QVERIFY(std::abs(rows[0].value - sealedLevel) < 1e-9);
    QCOMPARE(rows[0].name, QStringLiteral("M"));
    QCOMPARE(rows[0].text, QStringLiteral("%1 dB").arg(sealedLevel, 0, 'f', 1));
    QVERIFY(!rows[0].highlighted);

    QCOMPARE(rows[1].name, QStringLiteral("M (total)"));
    QVERIFY(rows[1].highlighted && !rows[1].secondary);
    QVERIFY(std::abs(rows[1].value - ventedLevel(vented, watts, f)) < 1e-9);
    QCOMPARE(rows[2].name, QStringLiteral("  cone"));
    QCOMPARE(rows[3].name, QStringLiteral("  port"));
    // The part rows stay unhighlighted even though they belong to the current model.
    QVERIFY(rows[2].secondary && !rows[2].highlighted);
    const PortedResult r = pp::portedSolve(vented, f, watts);
    QVERIFY(std::abs(rows[2].value - halfSpaceLevel(f, r.coneU, watts, vented.Re)) < 1e-9);
    QVERIFY(std::abs(rows[3].value - halfSpaceLevel(f, r.portU, watts, vented.Re)) < 1e-9);

    // The bandpass boxes read what their curves draw: the radiated output, and the 6th order's
    // two ports beside it.
    const BandpassResult b4 = pp::BandpassCircuit(bp).solve(f, watts);
    // Rows run model by model: one for the sealed box and three for the vented one put model 2 at
    // row 4.
    QCOMPARE(rows[4].modelIndex, 2);
    QCOMPARE(rows[4].name, QStringLiteral("M"));
    QVERIFY(std::abs(rows[4].value - halfSpaceLevel(f, pp::bandpassOutputU(bp, b4), watts, bp.Re)) <
            1e-9);
    const BandpassResult b6 = pp::BandpassCircuit(bp6).solve(f, watts);
    QCOMPARE(rows[5].name, QStringLiteral("M (total)"));
    QVERIFY(std::abs(rows[5].value -
                     halfSpaceLevel(f, pp::bandpassOutputU(bp6, b6), watts, bp6.Re)) < 1e-9);
    QCOMPARE(rows[6].name, QStringLiteral("  front port"));
    QVERIFY(rows[6].secondary);
    QVERIFY(std::abs(rows[6].value - halfSpaceLevel(f, b6.frontPortU, watts, bp6.Re)) < 1e-9);
    QCOMPARE(rows[7].name, QStringLiteral("  rear port"));
    QVERIFY(std::abs(rows[7].value - halfSpaceLevel(f, b6.rearPortU, watts, bp6.Re)) < 1e-9);

    // The frequency axis is logarithmic, so 0 Hz has no place on it; the cursor gives no rows
    // instead of a level of minus infinity.
    QVERIFY(splCursor(input({sealed}), std::nullopt, 0).isEmpty());
}

// A bandpass curve is the absolute level of its radiated output at the applied power: at a
// power too small to compress the ports it peaks at the passband level plus 10 log10(P), with
// or without a computed passband level (which only decides the legend row).
void TestCurvesSpl::bandpassPeaksAtItsPassbandLevel()
{
    // The sample must have a computed passband level, otherwise the comparison below would have no
    // reference.
    BoxModel m = model(BoxModel::Bandpass6);
    QVERIFY(m.bpPeakSpl > 0);
    const double watts = 1e-4;
    SplData d = splData(input({m}, watts), std::nullopt);
    // 1e-4 W is 40 dB below 1 W. The 0.01 dB tolerance is needed because the highest plotted point
    // need not fall exactly on the true peak.
    QVERIFY(std::abs(maxFinite(d.series[0].y) - (m.bpPeakSpl + 10 * std::log10(watts))) < 0.01);
    QCOMPARE(d.legend.size(), 3);
    for (int k = 0; k < 501; k += 25) {
        const double f = d.freqs[k];
        const BandpassResult r = pp::bandpassSolve(m, f, watts);
        const double level = halfSpaceLevel(f, pp::bandpassOutputU(m, r), watts, m.Re);
        QVERIFY(std::abs(d.series[0].y[k] - level) < 1e-9);
    }

    const double peak = maxFinite(d.series[0].y);
    // Clearing the passband level must change neither the curve nor the empty flag, only the
    // legend. The curve is thus an absolute level, not a shape scaled to that number.
    m.bpPeakSpl = 0;
    d = splData(input({m}, watts), std::nullopt);
    QCOMPARE(maxFinite(d.series[0].y), peak);
    QVERIFY(d.legend.isEmpty());
    QVERIFY(!d.empty);
}

void TestCurvesSpl::highPassLowersLevel()
{
    // Both models are the same apart from the filter, so the difference of the two read-outs is
    // the filter's term alone.
    BoxModel plain = model(BoxModel::Sealed);
    BoxModel filtered = plain;
    filtered.hpfOrder = BoxModel::Hpf24dB;
    filtered.hpfFreq = 20;
    const double at20 = splCursor(input({filtered}), std::nullopt, 20)[0].value -
                        splCursor(input({plain}), std::nullopt, 20)[0].value;
    // At its corner frequency the filter passes half the power, so the level drops by 10
    // log10(0.5) = -3.01 dB.
    QVERIFY2(std::abs(at20 - 10 * std::log10(0.5)) < 1e-9, qPrintable(QString::number(at20)));
    const double at5 = hpfTermDb(filtered, 5);
    QVERIFY(std::abs(at5 - 10 * std::log10(hpfPowerScale(filtered, 5))) < 1e-9);
    // The term has a floor. A fourth-order slope would reach about 80 * log10(1e-9 / 20) = -824 dB
    // here, and the limit of -240 dB keeps the value finite as the frequency nears zero.
    QCOMPARE(hpfTermDb(filtered, 1e-9), -240.0);
    QCOMPARE(hpfTermDb(plain, 5), 0.0);
}

// The cabin term is added on top of the free level, so the difference between the curves with and
// without it must be cabinTermDb() at each point. It stays above zero over the whole axis and has
// almost died out at 1000 Hz.
void TestCurvesSpl::cabinGainNeverNegative()
{
    const BoxModel m = model(BoxModel::Sealed);
    const cabingain::CabinEnv env{20, 3, 10};
    const SplData with = splData(input({m}), env);
    const SplData without = splData(input({m}), std::nullopt);
    for (int k = 0; k < 501; ++k) {
        const double added = with.series[0].y[k] - without.series[0].y[k];
        QVERIFY(added > 0);
        QVERIFY(std::abs(added - cabingain::cabinTermDb(env, with.freqs[k])) < 1e-9);
    }
    QVERIFY(with.series[0].y[500] - without.series[0].y[500] < 0.05);
    QCOMPARE(with.legend.last().text, QStringLiteral("in-cabin  f0=20 Hz  Q=3.0  +10 dB"));
    // The cabin row belongs to no single model, hence the index -1; it comes after the rows of the
    // models.
    QCOMPARE(with.legend.last().modelIndex, -1);
    QCOMPARE(with.legend.last().pen, Pen::Dot);

    // A cut carries its own minus sign in the legend, where a boost gets an explicit plus.
    const SplData negative = splData(input({m}), cabingain::CabinEnv{25, 2.5, -4});
    QCOMPARE(negative.legend.last().text, QStringLiteral("in-cabin  f0=25 Hz  Q=2.5  -4 dB"));
    // Without models there is no curve for the cabin to act on, so its legend row is left out too.
    QCOMPARE(splData(input({}), env).legend.size(), 0);
}

void TestCurvesSpl::yRange()
{
    const BoxModel m = model(BoxModel::Sealed);
    // The automatic range spans the drawn curve: the 501 points of the closed form.
    const SplContext ctx = makeSplContext(m);
    // The extremes are searched on the same logarithmic grid as the plot, where i = 0, 250 and 500
    // are 10, 100 and 1000 Hz. A different grid could find another extreme and round to another
    // limit.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i <= 500; ++i) {
        const double v = splSmallSignalDb(m, ctx, std::pow(10.0, 1 + 2.0 * i / 500));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const SplData autoData = splData(input({m}), std::nullopt);
    // The range leaves 3 dB of margin and then rounds outwards to multiples of 5. A curve from 61
    // to 88.2 dB would get 58 rounded down to 55 and 91.2 rounded up to 95.
    QCOMPARE(autoData.yRange.max, std::ceil((hi + 3) / 5) * 5);
    QCOMPARE(autoData.yRange.min, std::floor((lo - 3) / 5) * 5);
    QCOMPARE(autoData.yRange.ticks.first().value, autoData.yRange.min);
    QCOMPARE(autoData.yRange.ticks.last().value, autoData.yRange.max);

    PlotInput user = input({m});
    // A user range is taken as it stands, without rounding. Ticks start at its lower end and step
    // by 5 dB, so the next one after 97 would be 102, outside the range.
    user.userRange = UserRange{62, 101};
    const SplData fixed = splData(user, std::nullopt);
    QCOMPARE(fixed.yRange.min, 62.0);
    QCOMPARE(fixed.yRange.max, 101.0);
    QCOMPARE(fixed.yRange.ticks.size(), 8); // 62, 67, ... 97
    QCOMPARE(fixed.yRange.ticks.last().label, QStringLiteral("97"));

    // An empty, a reversed and a non-numeric range are ignored in favour of the automatic one.
    for (const UserRange bad : {UserRange{90, 90}, UserRange{100, 60}, UserRange{NAN, 90}}) {
        user.userRange = bad;
        const SplData fallback = splData(user, std::nullopt);
        QCOMPARE(fallback.yRange.min, autoData.yRange.min);
        QCOMPARE(fallback.yRange.max, autoData.yRange.max);
    }

    // With nothing to draw there are no extremes to round, so a fixed range of 70 to 100 dB stands
    // in.
    const SplData none = splData(input({effectiveModel(driver(BoxModel::Sealed))}), std::nullopt);
    QVERIFY(none.empty);
    QCOMPARE(none.yRange.min, 70.0);
    QCOMPARE(none.yRange.max, 100.0);
    QVERIFY(none.markers.isEmpty() && none.legend.isEmpty());
}

// Markers need a frequency strictly inside the axis: 10 and 1000 Hz, exactly on its ends, give
// none, and neither does 1200 Hz. The sealed row sets f2H to 300 Hz yet expects no label for it,
// since that marker isn't drawn for a closed box. An f3 of 0 means unknown. Labels round to one
// decimal, as 31.26 becomes 31.3.
void TestCurvesSpl::markersInsideAxisOnly_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("tuning");
    QTest::addColumn<double>("f3");
    QTest::addColumn<double>("f2H");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("vented, all inside")
        << int(BoxModel::Vented) << 35.0 << 31.26 << 480.0
        << QStringList{"fb = 35.0 Hz", "f₋₃ = 31.3 Hz", "f₂H = 480.0 Hz"};
    QTest::newRow("vented at the axis ends")
        << int(BoxModel::Vented) << 10.0 << 1000.0 << 1200.0 << QStringList{};
    QTest::newRow("sealed: Fc, no harmonic") << int(BoxModel::Sealed) << 62.34 << 55.0 << 300.0
                                             << QStringList{"Fc = 62.3 Hz", "f₋₃ = 55.0 Hz"};
    QTest::newRow("sealed, f3 unknown")
        << int(BoxModel::Sealed) << 62.34 << 0.0 << 0.0 << QStringList{"Fc = 62.3 Hz"};
}

void TestCurvesSpl::markersInsideAxisOnly()
{
    QFETCH(int, encType);
    QFETCH(double, tuning);
    QFETCH(double, f3);
    QFETCH(double, f2H);
    QFETCH(QStringList, labels);
    // The frequencies are written over the stored results, so the labels can be predicted exactly.
    // The tuning goes to the field that the box type's marker reads: fb when vented, otherwise fc.
    BoxModel m = model(encType);
    (encType == BoxModel::Vented ? m.fb : m.fc) = tuning;
    m.f3 = f3;
    m.f2H = f2H;
    // Another model first: markers belong to the current model only.
    const SplData d = splData(input({model(BoxModel::Sealed), m}, 1, 1), std::nullopt);
    QStringList got;
    for (const FreqMarker &mk : d.markers)
        got << mk.label;
    QCOMPARE(got, labels);
}

// The lines sit at the current model's reference level, raised by 10 log10(4) = 6.02 dB for the 4
// W applied, and 3 dB to either side. The first range reaches 3.5 dB above the reference, so all
// three fit; the second spans only 2 dB each way, which leaves just the reference.
void TestCurvesSpl::levelLinesInsideRange()
{
    const BoxModel m = model(BoxModel::Sealed);
    const double ref = m.splRef + 10 * std::log10(4.0);
    PlotInput in = input({m}, 4);
    in.userRange = UserRange{ref - 10, ref + 3.5};
    SplData d = splData(in, std::nullopt);
    QCOMPARE(d.levels.size(), 3);
    QCOMPARE(d.levels[0].label, QStringLiteral("+3 dB"));
    QVERIFY(std::abs(d.levels[0].value - (ref + 3)) < 1e-9);
    QCOMPARE(d.levels[1].label, QStringLiteral("−3 dB"));
    QCOMPARE(d.levels[2].kind, LevelLine::Reference);
    QCOMPARE(d.levels[2].modelIndex, -1);

    in.userRange = UserRange{ref - 2, ref + 2};
    d = splData(in, std::nullopt);
    QCOMPARE(d.levels.size(), 1);
    QCOMPARE(d.levels[0].label, QStringLiteral("ref"));

    // Without a current model there is no reference level to draw from.
    in.currentIndex = -1;
    QVERIFY(splData(in, std::nullopt).levels.isEmpty());
}

// The level axis says where the levels are heard once a model leaves the classic wall: the
// space all share, or that each has its own; standing free on their baffles, none.
void TestCurvesSpl::axisNamesTheSpace_data()
{
    QTest::addColumn<QList<int>>("spaces");
    QTest::addColumn<bool>("freeStanding");
    QTest::addColumn<QString>("ending");
    const int full = BoxModel::FullSpace;
    const int half = BoxModel::HalfSpace;
    const int corner = BoxModel::EighthSpace;
    // The endings include the closing bracket, so this row also proves that no space is named for
    // the classic wall: extra text after "1 m" would break the match.
    QTest::newRow("in a wall") << QList<int>{half, half} << false << "(dB, 1 W / 1 m)";
    QTest::newRow("in a corner") << QList<int>{corner} << false << "(dB, 1 W / 1 m, eighth space)";
    QTest::newRow("free field and wall")
        << QList<int>{full, half} << false << "(dB, 1 W / 1 m, each in its space)";
    // The free-standing setting takes precedence over the model's own space, so the corner isn't
    // named.
    QTest::newRow("corner, on its baffle") << QList<int>{corner} << true << "(dB, 1 W / 1 m)";
}

void TestCurvesSpl::axisNamesTheSpace()
{
    QFETCH(QList<int>, spaces);
    QFETCH(bool, freeStanding);
    QFETCH(QString, ending);
    QList<BoxModel> models;
    for (int space : spaces) {
        // The space is set before computeResults(), so the stored results belong to the space the
        // model is plotted in.
        BoxModel m = driver(BoxModel::Sealed);
        m.radiationSpace = space;
        storeResults(m, computeResults(m));
        models.append(effectiveModel(m));
    }
    PlotInput in = input(models, 1);
    in.freeStanding = freeStanding;
    const SplData d = splData(in, std::nullopt);
    QVERIFY2(d.yTitle.endsWith(ending), qPrintable(d.yTitle));
}

// The tests need an event loop application but no display, so the GUI-less main is enough. The moc
// include after it is required because the Q_OBJECT class is defined in this source file instead
// of a header.
QTEST_GUILESS_MAIN(TestCurvesSpl)
#include "tst_curves_spl.moc"
