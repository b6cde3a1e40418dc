#include "engine/boxmodelio.h"
#include "engine/curves_complex.h"
#include "engine/curves_gd.h"
#include "engine/curves_spl.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/openbaffle.h"
#include "engine/openbafflecuts.h"
#include "engine/splterms.h"
#include "support/curvesamples.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

using diffraction::Point;
using openbaffle::Dipole;

Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kC = 344.0;
constexpr double kPi = std::numbers::pi;

// A circle of radius a as a 720-sided polygon around the origin whose sides' midpoints lie on
// it: a centred source sees every edge piece at the same distance a.
QList<Point> circle(double a)
{
    QList<Point> out;
    const int n = 720;
    const double corner = a / std::cos(kPi / n);
    for (int i = 0; i < n; ++i)
        out.append({corner * std::cos(2 * kPi * (i + 0.5) / n),
                    corner * std::sin(2 * kPi * (i + 0.5) / n)});
    return out;
}

QList<int> allSides(int n)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append(i);
    return out;
}

// The path difference of a round baffle's edge against the direct sound, heard on axis at R:
// a along the baffle, then √(a² + R²) to the listener, less R.
double roundPath(double a, double r)
{
    return a + std::hypot(a, r) - r;
}

Dipole roundBaffle(double a, double r, int frame = BoxDesign::FlatBaffle, double wing = 0)
{
    openbaffle::Frame f;
    f.kind = frame;
    f.wing_m = wing;
    f.sides = allSides(720);
    return openbaffle::make(circle(a), {{0.0, 0.0}}, r, f);
}

// A 12-inch woofer on a 500 × 800 mm baffle, the driver 320 mm up and 200 mm in.
BoxModel onBaffle(int frame = BoxDesign::FlatBaffle, double wing_mm = 0)
{
    BoxModel m = curvesamples::driver(BoxModel::OpenBaffle);
    m.design.width_mm = 500;
    m.design.height_mm = 800;
    m.design.driverX_mm = 200;
    m.design.driverY_mm = 320;
    m.design.baffleFrame = frame;
    m.design.wingDepth_mm = wing_mm;
    return m;
}

BoxModel computed(BoxModel m)
{
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

} // namespace

class TestOpenBaffle : public QObject
{
    Q_OBJECT

private slots:
    // Far below the equalisation frequency the two sides cancel but for the path difference:
    // |D| ≈ k·δ̄ rises 20·log10(2) = 6.02 dB per octave.
    void dipoleRisesSixDbPerOctaveBelowEqualisation_data();
    void dipoleRisesSixDbPerOctaveBelowEqualisation();
    // A round baffle with a centred driver: every edge piece has the path difference δ, so
    // D = 1 − (R/d)·e^(−jkδ) peaks where δ is half a wavelength, by 20·log10(1 + R/d).
    void roundBaffleFirstPeakAtHalfWavelength_data();
    void roundBaffleFirstPeakAtHalfWavelength();
    // Wings lengthen the rear wave's way round: an H-frame's by 2w, a U-frame's by w, on the
    // edges that carry them; f_eq = c / (2·δ̄) moves down accordingly.
    void framesLengthenThePathAround_data();
    void framesLengthenThePathAround();
    // The rear wave also crosses the board's edge: a thick board's path grows by its thickness.
    void boardThicknessLengthensTheRearPath();
    // A U-frame's cavity is a quarter-wave pipe closed by the board: with a narrow mouth (a high
    // Q) the response's first peak is its resonance c / (4·(w + 0.6·a)).
    void uFrameCavityResonatesAtAQuarterWave();
    // The dipole's −3 dB point of a flat driver: |1 − g·e^(−jθ)|² = ½ at cos θ = (½ + g²)/(2g).
    void roundBaffleMinusThreeDbPoint();
    // The model's SPL is the infinite baffle's (the cone in free air) heard through the dipole:
    // their difference falls 6 dB per octave at low frequency and the excursion is the same.
    void modelIsTheFreeAirDriverThroughItsDipole();
    // Results: the cone's fc and Q are the free-air ones, f₋₃ is the dipole response's.
    void resultsAreTheFreeAirDriversAndTheDipoles();
    // A baffle without a size, or a driver off it, gives no curve rather than a wrong one.
    void noBaffleNoCurve_data();
    void noBaffleNoCurve();
    // The frame is written for open baffles only and read back within its bounds.
    void frameKeysRoundTrip();
    // The wood: the board keeps its size with the drivers' holes where the dipole has them; the
    // wings stand outside its edges, as deep as the frame reaches.
    void cutListIsTheBoardAndItsWings_data();
    void cutListIsTheBoardAndItsWings();
};

void TestOpenBaffle::dipoleRisesSixDbPerOctaveBelowEqualisation_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("wing_mm");
    // How far under f_eq the octave starts: a U-frame's pipe lifts the rear wave by (kL)²/2
    // on the way to its resonance, which bends the slope as much as the dipole's own
    // sin(kδ/2) does; an octave lower both are a quarter of that.
    QTest::addColumn<double>("below");
    QTest::newRow("flat") << int(BoxDesign::FlatBaffle) << 0.0 << 16.0;
    QTest::newRow("H-frame, 200 mm wings") << int(BoxDesign::HFrame) << 200.0 << 16.0;
    QTest::newRow("U-frame, 250 mm wings") << int(BoxDesign::UFrame) << 250.0 << 32.0;
}

void TestOpenBaffle::dipoleRisesSixDbPerOctaveBelowEqualisation()
{
    QFETCH(int, frame);
    QFETCH(double, wing_mm);
    QFETCH(double, below);
    // Heard from 10 m, where the rear wave's longer way hardly lowers its level (the near
    // field's 1/r² term, which levels the slope off far down, is negligible there).
    BoxModel m = onBaffle(frame, wing_mm);
    m.design.listenDistance_m = 10;
    const Dipole d = openbaffle::forModel(m);
    QVERIFY(d.valid());
    const double feq = openbaffle::equalisationHz(d, kC);
    QVERIFY(feq > 100 && feq < 1000);
    const double f = feq / below;
    const double slope = openbaffle::levelDb(d, 2 * f, kC) - openbaffle::levelDb(d, f, kC);
    QVERIFY2(std::abs(slope - 20 * std::log10(2.0)) < 0.2, qPrintable(QString::number(slope)));
}

void TestOpenBaffle::roundBaffleFirstPeakAtHalfWavelength_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("distance");
    QTest::newRow("r 0.3 m, 2 m") << 0.3 << 2.0;
    QTest::newRow("r 0.5 m, 3 m") << 0.5 << 3.0;
    QTest::newRow("r 0.2 m, 1 m") << 0.2 << 1.0;
}

void TestOpenBaffle::roundBaffleFirstPeakAtHalfWavelength()
{
    QFETCH(double, radius);
    QFETCH(double, distance);
    const Dipole d = roundBaffle(radius, distance);
    const double delta = roundPath(radius, distance);
    const double expected = kC / (2 * delta);
    QVERIFY(std::abs(openbaffle::pathDifference_m(d) / delta - 1) < 1e-4);
    QVERIFY(std::abs(openbaffle::equalisationHz(d, kC) / expected - 1) < 1e-4);
    const openbaffle::Peak p = openbaffle::firstPeak(d, kC);
    QVERIFY2(std::abs(p.f / expected - 1) < 0.002, qPrintable(QString::number(p.f)));
    const double g = distance / std::hypot(radius, distance);
    QVERIFY(std::abs(p.gainDb - 20 * std::log10(1 + g)) < 0.01);
}

void TestOpenBaffle::framesLengthenThePathAround_data()
{
    QTest::addColumn<bool>("round");
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("wing");
    // How much 1/f_eq grows, times c/2: the mean extra path of the rear wave.
    QTest::addColumn<double>("extraPath");
    // Wings all round a round baffle: every piece carries the frame's extra path.
    QTest::newRow("round, H-frame 0.2 m") << true << int(BoxDesign::HFrame) << 0.2 << 0.4;
    QTest::newRow("round, U-frame 0.2 m") << true << int(BoxDesign::UFrame) << 0.2 << 0.2;
    // A square baffle's left and right edges carry half the weight of a centred driver.
    QTest::newRow("square, H-frame 0.15 m") << false << int(BoxDesign::HFrame) << 0.15 << 0.15;
    QTest::newRow("square, U-frame 0.15 m") << false << int(BoxDesign::UFrame) << 0.15 << 0.075;
}

void TestOpenBaffle::framesLengthenThePathAround()
{
    QFETCH(bool, round);
    QFETCH(int, frame);
    QFETCH(double, wing);
    QFETCH(double, extraPath);
    Dipole flat, framed;
    if (round) {
        flat = roundBaffle(0.3, 2.0);
        framed = roundBaffle(0.3, 2.0, frame, wing);
    } else {
        BoxModel m = onBaffle();
        m.design.width_mm = m.design.height_mm = 600;
        m.numDrivers = 1;
        m.design.driverX_mm = m.design.driverY_mm = 300;
        flat = openbaffle::forModel(m);
        m.design.baffleFrame = frame;
        m.design.wingDepth_mm = wing * 1000;
        framed = openbaffle::forModel(m);
    }
    const double grown =
        1 / openbaffle::equalisationHz(framed, kC) - 1 / openbaffle::equalisationHz(flat, kC);
    QVERIFY2(std::abs(grown - 2 * extraPath / kC) < 1e-9, qPrintable(QString::number(grown)));
}

void TestOpenBaffle::boardThicknessLengthensTheRearPath()
{
    openbaffle::Frame thick;
    thick.board_m = 0.036;
    const Dipole d = openbaffle::make(circle(0.3), {{0.0, 0.0}}, 2.0, thick);
    const double path = roundPath(0.3, 2.0) + 0.036;
    QVERIFY(std::abs(openbaffle::equalisationHz(d, kC) / (kC / (2 * path)) - 1) < 1e-4);
}

void TestOpenBaffle::uFrameCavityResonatesAtAQuarterWave()
{
    openbaffle::Frame u;
    u.kind = BoxDesign::UFrame;
    u.wing_m = 1.0;
    u.sides = allSides(720);
    u.mouth_m2 = 0.01;
    const Dipole d = openbaffle::make(circle(0.3), {{0.0, 0.0}}, 2.0, u);
    const double a = std::sqrt(0.01 / kPi);
    const double expected = kC / (4 * (1.0 + 0.6 * a));
    // Well below the dipole's own peak.
    QVERIFY(openbaffle::equalisationHz(d, kC) > 1.4 * expected);
    const openbaffle::Peak p = openbaffle::firstPeak(d, kC);
    QVERIFY2(std::abs(p.f / expected - 1) < 0.01, qPrintable(QString::number(p.f)));
}

void TestOpenBaffle::roundBaffleMinusThreeDbPoint()
{
    const double a = 0.4, r = 2.0;
    const Dipole d = roundBaffle(a, r);
    const double g = r / std::hypot(a, r);
    const double theta = std::acos((0.5 + g * g) / (2 * g));
    const double expected = theta * kC / (2 * kPi * roundPath(a, r));
    const double f3 = openbaffle::f3(
        d, kC, [&](double f) { return std::abs(openbaffle::response(d, f, kC)); }, 1.0);
    QVERIFY2(std::abs(f3 / expected - 1) < 1e-4, qPrintable(QString::number(f3)));
}

void TestOpenBaffle::modelIsTheFreeAirDriverThroughItsDipole()
{
    const BoxModel open = computed(onBaffle());
    BoxModel ib = open;
    ib.encType = BoxModel::InfiniteBaffle;
    ib = computed(ib);
    const curves::SplModelCurves o = curves::splModelCurves(open, 1.0, std::nullopt);
    const curves::SplModelCurves i = curves::splModelCurves(ib, 1.0, std::nullopt);
    QCOMPARE(o.main.size(), curves::kGridPoints);
    const QList<double> grid = curves::frequencyGrid(curves::kGridPoints);
    const auto at = [&](const QList<double> &y, double f) {
        int k = 0;
        while (k + 1 < grid.size() && grid[k] < f)
            ++k;
        return y[k];
    };
    // 20 and 40 Hz lie far below this baffle's equalisation frequency (about 450 Hz).
    const double loss20 = at(o.main, 20) - at(i.main, 20);
    const double loss40 = at(o.main, 40) - at(i.main, 40);
    QVERIFY2(std::abs(loss40 - loss20 - 6.02) < 0.2, qPrintable(QString::number(loss40 - loss20)));
    QVERIFY(loss40 < -10);
    // The cone does not know about the baffle: its excursion is the infinite baffle's.
    for (double f : {10.0, 30.0, 100.0})
        QCOMPARE(coneDisplacement_mm(open, f, 10.0), coneDisplacement_mm(ib, f, 10.0));
    QVERIFY(curves::groupDelayDrawable(open));
}

void TestOpenBaffle::resultsAreTheFreeAirDriversAndTheDipoles()
{
    const BoxModel m = onBaffle();
    const BoxModel eff = effectiveModel(m);
    const ModelResults r = computeResults(m);
    QVERIFY(r.computed);
    QCOMPARE(r.fc, eff.fs);
    QCOMPARE(r.qtc, eff.Qts);
    // The dipole's loss lifts f₋₃ well above the free-air driver's.
    QVERIFY(r.f3 > 2 * secondOrderF3(eff.Qts, eff.fs));
    // At f₋₃ the level is 3 dB under the half-space reference.
    const BoxModel shown = computed(m);
    const double level = curves::splModelCurves(shown, 1.0, std::nullopt).main.isEmpty()
                             ? NAN
                             : shown.splRef + curves::splterms::closedShapeDb(shown, r.f3) +
                                   openbaffle::levelDb(openbaffle::forModel(shown), r.f3, pp::g_C);
    QVERIFY2(std::abs(level - (shown.splRef - 3.01)) < 0.02, qPrintable(QString::number(level)));
}

void TestOpenBaffle::noBaffleNoCurve_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel noWidth = onBaffle();
    noWidth.design.width_mm = 0;
    BoxModel offIt = onBaffle();
    offIt.design.driverX_mm = 600;
    QTest::newRow("no width") << noWidth;
    QTest::newRow("driver off the baffle") << offIt;
    // As a hand-edited file may ask: no dipole rather than a sum over two billion drivers.
    BoxModel crowd = onBaffle();
    crowd.numDrivers = 2000000000;
    QTest::newRow("more drivers than a baffle carries") << crowd;
}

void TestOpenBaffle::noBaffleNoCurve()
{
    QFETCH(BoxModel, model);
    const BoxModel m = computed(model);
    QVERIFY(!openbaffle::fits(m));
    QVERIFY(curves::splModelCurves(m, 1.0, std::nullopt).main.isEmpty());
    QVERIFY(!curves::groupDelayDrawable(m));
    QVERIFY(!curves::splPressure(m, 1.0, 100.0));
    QCOMPARE(computeResults(model).f3, 0.0);
}

void TestOpenBaffle::frameKeysRoundTrip()
{
    BoxModel m = onBaffle(BoxDesign::UFrame, 240);
    const QJsonObject o = boxmodelio::modelToJson(m);
    QCOMPARE(o.value(QLatin1String("encType")).toString(), QStringLiteral("openBaffle"));
    const BoxModel back = boxmodelio::modelFromJson(o);
    QCOMPARE(back.encType, int(BoxModel::OpenBaffle));
    QCOMPARE(back.design.baffleFrame, int(BoxDesign::UFrame));
    QCOMPARE(back.design.wingDepth_mm, 240.0);

    m.encType = BoxModel::Sealed;
    const QJsonObject sealed = boxmodelio::modelToJson(m);
    QVERIFY(!sealed.contains(QLatin1String("baffleFrame")));
    QVERIFY(!sealed.contains(QLatin1String("wingDepth_mm")));

    QJsonObject wild = o;
    wild.insert(QLatin1String("baffleFrame"), -3);
    wild.insert(QLatin1String("wingDepth_mm"), -50);
    const BoxModel held = boxmodelio::modelFromJson(wild);
    QCOMPARE(held.design.baffleFrame, int(BoxDesign::FlatBaffle));
    QCOMPARE(held.design.wingDepth_mm, 0.0);
}

void TestOpenBaffle::cutListIsTheBoardAndItsWings_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("panels");
    // Outer extent across (x) and from front to back (z), mm.
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("deep");
    // Board 500 × 800 mm of 18 mm, wings of 15 mm reaching 200 mm.
    QTest::newRow("flat") << int(BoxDesign::FlatBaffle) << 1 << 1 << 500.0 << 18.0;
    QTest::newRow("flat, doubled") << int(BoxDesign::FlatBaffle) << 2 << 2 << 500.0 << 36.0;
    QTest::newRow("H-frame") << int(BoxDesign::HFrame) << 1 << 3 << 530.0 << 418.0;
    QTest::newRow("U-frame") << int(BoxDesign::UFrame) << 1 << 3 << 530.0 << 218.0;
}

void TestOpenBaffle::cutListIsTheBoardAndItsWings()
{
    QFETCH(int, frame);
    QFETCH(int, layers);
    QFETCH(int, panels);
    QFETCH(double, across);
    QFETCH(double, deep);
    BoxModel m = onBaffle(frame, 200);
    m.numDrivers = 1;
    m.design.baffleLayers = layers;
    m.design.sideThick_mm = 15;
    const cutlist::CutList c = openbafflecuts::compute(m);
    QCOMPARE(c.panels.size(), panels);
    double x1 = 0, z1 = 0;
    for (const cutlist::Panel &p : c.panels) {
        x1 = std::max(x1, p.x + p.sx);
        z1 = std::max(z1, p.z + p.sz);
        QVERIFY(p.x >= 0 && p.z >= 0);
    }
    QCOMPARE(x1, across);
    QCOMPARE(z1, deep);
    const cutlist::Panel &board = c.panels.first();
    QCOMPARE(board.role, cutlist::Role::Baffle);
    QCOMPARE(board.a_mm, 500.0);
    QCOMPARE(board.b_mm, 800.0);
    QCOMPARE(board.holes.size(), 1);
    QCOMPARE(board.holes.first().x_mm, 200.0);
    QCOMPARE(board.holes.first().y_mm, 320.0);

    m.encType = BoxModel::InfiniteBaffle;
    QVERIFY(openbafflecuts::compute(m).panels.isEmpty());
}

QTEST_GUILESS_MAIN(TestOpenBaffle)
#include "tst_openbaffle.moc"
