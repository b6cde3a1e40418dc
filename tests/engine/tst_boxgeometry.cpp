/*
 * Checks how boxgeometry::compute() turns a net volume and a set of design choices into inner and
 * outer dimensions. Expected values come from hand calculation: what takes up room inside is added
 * to the net volume, the gross volume gives the inner sides, and wood is then added outside. Other
 * tests go the opposite way, from outer size back to net volume, or expect a specific Problem for
 * input that can't give a box. Volumes are in litres and lengths in millimetres, so a factor of
 * 1e6 joins them.
 */
#include "engine/boxgeometry.h"

#include <QTest>

#include <cmath>
#include <numbers>

using boxgeometry::BoxGeometry;
using boxgeometry::Problem;

// Lets the data tables carry these types through QVariant to QFETCH.
Q_DECLARE_METATYPE(BoxModel)
Q_DECLARE_METATYPE(Problem)

namespace {

// Speed of sound in m/s, handed to compute() as an argument; it sets the port lengths.
constexpr double kC = 344.0;
constexpr double kPi = std::numbers::pi;

// The worked box: 30 L net tuned to 40 Hz by one round port of 60 mm bore in a 3 mm tube,
// 300 × 450 mm outside with the depth free, 18 mm walls and a doubled baffle (36 mm), a driver
// that takes 1.2 L and two bars of 40 × 18 mm across the inside.
BoxModel workedBox()
{
    BoxModel m;
    m.encType = BoxModel::Vented;
    m.volumeL = 30;
    m.fb = 40;
    m.portShape = BoxModel::Round;
    m.portWidth_mm = 60;
    m.portWallThick_mm = 3;
    m.driverDisplacement_L = 1.2;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 300;
    m.design.height_mm = 450;
    // The panel thickness isn't set here, so the 18 mm walls and the 36 mm baffle made of two
    // layers rest on the defaults of BoxDesign. A change of default would break the hand
    // calculation.
    m.design.baffleLayers = 2;
    m.design.braces = BoxDesign::BraceBars;
    m.design.braceCount = 2;
    m.design.braceWidth_mm = 40;
    m.design.braceThick_mm = 18;
    return m;
}

// The worked box by hand. Port: Leff = A·c²/(V·ω²) (Helmholtz), Δ = 0.732·D for a flush round
// tube, Lp = Leff − Δ; behind the 36 mm baffle Lp − 36 mm of a 66 mm tube. Bars: 2 × 40 × 18
// × the inner width 264 mm. The depth holds the gross volume over 264 × 414 mm.
struct Worked
{
    double portLength_mm, portVolume_L, braces_L, gross_L, innerD_mm;
};

// Works in metres up to the port length, then in millimetres. The port is tuned against the 30 L
// net volume, not the gross one, so its length doesn't depend on the room it takes up itself and
// no iteration is needed.
Worked byHand()
{
    Worked w;
    const double A = kPi * 0.03 * 0.03;
    const double omega = 2 * kPi * 40;
    // 0.002827 m² * 344² / (0.030 * 251.3²) gives 176.6 mm. Less the end correction of 43.9 mm,
    // the tube is 132.6 mm long.
    const double leff = A * kC * kC / (0.030 * omega * omega);
    w.portLength_mm = (leff - 0.732 * 0.060) * 1000;
    // The radius is 33 mm because the tube's 3 mm wall displaces air too, and the 36 mm inside the
    // baffle takes nothing from the box. The 96.6 mm left make 0.33 L.
    w.portVolume_L = kPi * 33 * 33 * (w.portLength_mm - 36) / 1e6;
    w.braces_L = 2 * 40 * 18 * 264 / 1e6;
    w.gross_L = 30 + 1.2 + w.portVolume_L + w.braces_L;
    // 31.91 L over 264 * 414 mm gives a depth of 292.0 mm.
    w.innerD_mm = w.gross_L * 1e6 / (264 * 414);
    return w;
}

// Sets the volume and nothing else. The sealed type, the fit by ratio and the absence of ports,
// braces and driver displacement are defaults that the tests below rely on.
BoxModel sealed(double litres)
{
    BoxModel m;
    m.volumeL = litres;
    return m;
}

} // namespace

// Qt Test pairs a _data slot with its test by name alone, so the two must be renamed together or
// the test loses its rows.
class TestBoxGeometry : public QObject
{
    Q_OBJECT
private slots:
    void workedBoxAddsWhatTakesRoom();
    void netIsExternalLessWallsAndDisplacements_data();
    void netIsExternalLessWallsAndDisplacements();
    void freeSideFollowsTheVolume_data();
    void freeSideFollowsTheVolume();
    void ratioPresetsKeepTheirProportions_data();
    void ratioPresetsKeepTheirProportions();
    void bandpassStacksTwoChambersOverTheDivider();
    void slotTakesItsAirAndItsOwnWalls_data();
    void slotTakesItsAirAndItsOwnWalls();
    void bracesByShareOfTheGrossVolume();
    void boxesThatCannotBeBuilt_data();
    void boxesThatCannotBeBuilt();
    void portEndTooCloseToTheBack();
    void cutoutDefaultsToAShareOfTheCone();
};

void TestBoxGeometry::workedBoxAddsWhatTakesRoom()
{
    const Worked w = byHand();
    const BoxGeometry g = boxgeometry::compute(workedBox(), kC);
    QVERIFY(g.ok());
    QCOMPARE(g.ports.size(), 1);
    // Checked part by part before the sum, so a failure shows which contribution is wrong.
    QVERIFY(std::abs(g.ports[0].length_mm - w.portLength_mm) < 1e-6);
    QVERIFY(std::abs(g.ports_L - w.portVolume_L) < 1e-6);
    QVERIFY(std::abs(g.braces_L - w.braces_L) < 1e-6);
    QVERIFY(std::abs(g.drivers_L - 1.2) < 1e-9);
    QVERIFY(std::abs(g.gross_L - w.gross_L) < 1e-6);
    QVERIFY(std::abs(g.innerD_mm - w.innerD_mm) < 1e-6);
    // Outside: the fixed 300 × 450 mm, and the depth with the 36 mm baffle and the 18 mm back.
    QCOMPARE(g.outerW_mm, 300.0);
    QCOMPARE(g.outerH_mm, 450.0);
    // 292.0 mm inside plus 54 mm of wood makes about 346.0 mm.
    QVERIFY(std::abs(g.outerD_mm - (w.innerD_mm + 54)) < 1e-6);
}

void TestBoxGeometry::netIsExternalLessWallsAndDisplacements_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("worked box") << workedBox();
    BoxModel bp = workedBox();
    // Uses the rear port of the worked box and adds a tuned front chamber, so two ports and a
    // divider have to be accounted for.
    bp.encType = BoxModel::Bandpass6;
    bp.volumeFront_L = 18;
    bp.fbFront = 70;
    QTest::newRow("6th-order bandpass with its divider") << bp;
    BoxModel pr = workedBox();
    pr.encType = BoxModel::PassiveRadiator;
    pr.numDrivers = 2;
    pr.design.fit = BoxDesign::FitRatio;
    QTest::newRow("two drivers, ratio box") << pr;
}

// What the builder checks with a tape measure: the outer volume, less the walls (and a
// divider), less everything inside that is not air, is the volume the model is tuned for.
void TestBoxGeometry::netIsExternalLessWallsAndDisplacements()
{
    QFETCH(BoxModel, model);
    const BoxGeometry g = boxgeometry::compute(model, kC);
    QVERIFY(g.ok());
    // The inner height spans both chambers and the divider, so the divider's slab is wood that
    // outer minus inner leaves out. Without a divider its thickness must be 0 for the sum to hold.
    const double wood = g.outerW_mm * g.outerH_mm * g.outerD_mm -
                        g.innerW_mm * g.innerH_mm * g.innerD_mm +
                        g.innerW_mm * g.divider_mm * g.innerD_mm;
    // For the worked box: 46.71 L outside less 14.79 L of wood, 1.2 L of driver, 0.33 L of port
    // and 0.38 L of bars leaves 30 L.
    const double net = g.external_L - wood / 1e6 - g.drivers_L - g.ports_L - g.braces_L;
    const double wanted = model.volumeL + (g.bandpass ? model.volumeFront_L : 0.0);
    QVERIFY2(std::abs(net - wanted) < 1e-3, qPrintable(QString::number(net, 'f', 6)));
    QVERIFY(std::abs(g.net_L - wanted) < 1e-9);
    // walls_L doesn't contain the divider, which is why both are subtracted to reach the gross
    // volume.
    QVERIFY(std::abs(g.external_L - g.walls_L - g.divider_L - g.gross_L) < 1e-9);
}

void TestBoxGeometry::freeSideFollowsTheVolume_data()
{
    // w, h and d are the sizes as entered, with 0 for the free side; the inner columns are the
    // expected result.
    QTest::addColumn<int>("fit");
    QTest::addColumn<bool>("outer");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("innerW");
    QTest::addColumn<double>("innerH");
    QTest::addColumn<double>("innerD");
    // 40 L = 40e6 mm³; 18 mm walls take 36 mm from every side.
    QTest::newRow("outer width and height, depth free")
        << int(BoxDesign::FreeDepth) << true << 336.0 << 536.0 << 0.0 << 300.0 << 500.0
        << 40e6 / (300.0 * 500.0);
    QTest::newRow("outer width and depth, height free")
        << int(BoxDesign::FreeHeight) << true << 336.0 << 0.0 << 336.0 << 300.0
        << 40e6 / (300.0 * 300.0) << 300.0;
    // With outer set to false the entered 400 and 250 mm are already inner sizes, so no wall is
    // taken off and the width comes to 400 mm.
    QTest::newRow("inner height and depth, width free")
        << int(BoxDesign::FreeWidth) << false << 0.0 << 400.0 << 250.0 << 40e6 / (400.0 * 250.0)
        << 400.0 << 250.0;
}

void TestBoxGeometry::freeSideFollowsTheVolume()
{
    QFETCH(int, fit);
    QFETCH(bool, outer);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, d);
    BoxModel m = sealed(40);
    m.design.fit = fit;
    m.design.outerDims = outer;
    m.design.width_mm = w;
    m.design.height_mm = h;
    m.design.depth_mm = d;
    const BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.ok());
    QFETCH(double, innerW);
    QFETCH(double, innerH);
    QFETCH(double, innerD);
    QVERIFY(std::abs(g.innerW_mm - innerW) < 1e-9);
    QVERIFY(std::abs(g.innerH_mm - innerH) < 1e-9);
    QVERIFY(std::abs(g.innerD_mm - innerD) < 1e-9);
    // Holds for entered, computed, inner and outer depths alike: one 18 mm panel in front and one
    // behind.
    QVERIFY(std::abs(g.outerD_mm - g.innerD_mm - 36.0) < 1e-9);
}

void TestBoxGeometry::ratioPresetsKeepTheirProportions_data()
{
    QTest::addColumn<int>("ratio");
    QTest::addColumn<bool>("outer");
    QTest::addColumn<double>("rw");
    QTest::addColumn<double>("rh");
    QTest::addColumn<double>("rd");
    const double phi = (1 + std::sqrt(5.0)) / 2;
    // The three factors multiply to 1, so the golden box has the same inner width as the cube of
    // equal volume, 368.4 mm for 50 L.
    QTest::newRow("golden, inside") << int(BoxDesign::Golden) << false << 1.0 << phi << 1 / phi;
    QTest::newRow("1 : 1.26 : 1.59, outside")
        << int(BoxDesign::Ratio126_159) << true << 1.26 << 1.59 << 1.0;
    QTest::newRow("cube, inside") << int(BoxDesign::Cube) << false << 1.0 << 1.0 << 1.0;
    QTest::newRow("user 2 : 3 : 1, outside")
        << int(BoxDesign::UserRatio) << true << 2.0 << 3.0 << 1.0;
}

void TestBoxGeometry::ratioPresetsKeepTheirProportions()
{
    QFETCH(int, ratio);
    QFETCH(bool, outer);
    QFETCH(double, rw);
    QFETCH(double, rh);
    QFETCH(double, rd);
    BoxModel m = sealed(50);
    m.design.ratio = ratio;
    m.design.outerDims = outer;
    // Set for each row, although just the last one selects UserRatio. The presets must therefore
    // ignore these numbers.
    m.design.ratioW = 2;
    m.design.ratioH = 3;
    m.design.ratioD = 1;
    const BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.ok());
    // The proportions apply to whichever set of sides the user chose, outer or inner. The volume
    // checked below is the inner one in both cases.
    const double w = outer ? g.outerW_mm : g.innerW_mm;
    const double h = outer ? g.outerH_mm : g.innerH_mm;
    const double d = outer ? g.outerD_mm : g.innerD_mm;
    QVERIFY(std::abs(h / w - rh / rw) < 1e-9);
    QVERIFY(std::abs(d / w - rd / rw) < 1e-9);
    QVERIFY(std::abs(g.innerW_mm * g.innerH_mm * g.innerD_mm - 50e6) < 1e-3);
    if (ratio == BoxDesign::Cube) // the inner cube of 50 L
        QVERIFY(std::abs(g.innerW_mm - std::cbrt(50e6)) < 1e-6);
}

// Rear chamber below, front chamber above, one divider between: 20 L and 10 L sealed and
// ported behind 336 × 336 mm outside (300 × 300 inside), 18 mm divider.
void TestBoxGeometry::bandpassStacksTwoChambersOverTheDivider()
{
    BoxModel m = sealed(20);
    m.encType = BoxModel::Bandpass4;
    m.volumeFront_L = 10;
    m.fbFront = 60;
    m.design.fit = BoxDesign::FreeHeight;
    m.design.width_mm = 336;
    m.design.depth_mm = 336;
    const BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.ok());
    QVERIFY(g.bandpass);
    QCOMPARE(g.chambers.size(), 2);
    // A 4th-order box has one port, and it belongs to chamber 1, the front one; chamber 0 is the
    // rear.
    QCOMPARE(g.ports.size(), 1);
    QCOMPARE(g.ports[0].chamber, 1);
    // The rear chamber holds its 20 L and nothing else, so it is 222.2 mm high. The port's volume
    // is added to the front chamber alone, which has to grow above 111.1 mm to keep 10 L net.
    const double rearH = 20e6 / 90000.0;
    const double frontH = (10 + g.ports[0].volume_L) * 1e6 / 90000.0;
    QVERIFY(std::abs(g.chambers[0].innerHeight_mm - rearH) < 1e-9);
    QVERIFY(std::abs(g.chambers[1].innerHeight_mm - frontH) < 1e-9);
    QVERIFY(std::abs(g.innerH_mm - (rearH + 18 + frontH)) < 1e-9);
    QVERIFY(std::abs(g.divider_L - 300 * 18 * 300 / 1e6) < 1e-12);
}

void TestBoxGeometry::slotTakesItsAirAndItsOwnWalls_data()
{
    // Counts the box walls that the slot shares. A shared wall is already part of the box and adds
    // no wood of its own.
    QTest::addColumn<int>("walls");
    QTest::addColumn<double>("outerArea");
    // A 200 × 25 mm slot of 18 mm boards: (200 + 18·own sides) × (25 + 18·own top/bottom).
    QTest::newRow("free duct, four own walls") << 0 << (200.0 + 36) * (25 + 36);
    QTest::newRow("along the bottom: top and two sides") << 1 << (200.0 + 36) * (25 + 18);
    QTest::newRow("in an edge: top and one side") << 2 << (200.0 + 18) * (25 + 18);
    QTest::newRow("in a corner: its top only") << 3 << 200.0 * (25 + 18);
}

void TestBoxGeometry::slotTakesItsAirAndItsOwnWalls()
{
    QFETCH(int, walls);
    QFETCH(double, outerArea);
    BoxModel m = sealed(40);
    m.encType = BoxModel::Vented;
    m.fb = 35;
    m.portShape = BoxModel::Rectangular;
    m.portWidth_mm = 200;
    m.portHeight_mm = 25;
    m.portWalls = walls;
    m.portWallThick_mm = 18;
    const BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.ok());
    const boxgeometry::PortPart &p = g.ports.at(0);
    QVERIFY(std::abs(p.outerArea_mm2 - outerArea) < 1e-9);
    // The first 18 mm of the duct lie within the front panel and take no room from the box.
    QVERIFY(std::abs(p.volume_L - outerArea * (p.length_mm - 18) / 1e6) < 1e-12);
}

// 10 % of the gross volume in braces: gross = (net + the rest) / 0.9.
void TestBoxGeometry::bracesByShareOfTheGrossVolume()
{
    BoxModel m = sealed(45);
    m.driverDisplacement_L = 0.9;
    m.design.braces = BoxDesign::BracePercent;
    m.design.bracePercent = 10;
    const BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.ok());
    // The share is of the gross volume, which includes the braces themselves: 45.9 / 0.9 = 51 L,
    // of which 5.1 L are braces. Ten percent of 45.9 L would be too little.
    QVERIFY(std::abs(g.gross_L - 45.9 / 0.9) < 1e-9);
    QVERIFY(std::abs(g.braces_L - 0.1 * g.gross_L) < 1e-9);
}

void TestBoxGeometry::boxesThatCannotBeBuilt_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<Problem>("problem");
    BoxModel ib = sealed(40);
    ib.encType = BoxModel::InfiniteBaffle;
    QTest::newRow("infinite baffle") << ib << Problem::NoBox;
    BoxModel open = sealed(40);
    open.encType = BoxModel::OpenBaffle;
    QTest::newRow("open baffle") << open << Problem::NoBox;
    // A line's box fields (a 40 L ratio box) do not describe its folded path.
    for (int kind : {int(BoxModel::TransmissionLine), int(BoxModel::MassLoadedLine),
                     int(BoxModel::TappedHorn), int(BoxModel::FrontLoadedHorn)}) {
        BoxModel line = sealed(40);
        line.encType = kind;
        QTest::addRow("line kind %d", kind) << line << Problem::LineLayout;
    }
    QTest::newRow("no volume") << sealed(0) << Problem::NoVolume;
    // The rear chamber is valid here, so the problem must come from the front volume.
    BoxModel bp = sealed(20);
    bp.encType = BoxModel::Bandpass4;
    bp.volumeFront_L = 0;
    QTest::newRow("bandpass without its front chamber") << bp << Problem::NoVolume;
    BoxModel ratio = sealed(40);
    ratio.design.ratio = BoxDesign::UserRatio;
    ratio.design.ratioD = 0;
    QTest::newRow("user ratio with a zero side") << ratio << Problem::BadRatio;
    // One of the two fixed sides is given. The height is left at its default, which has to count
    // as not given.
    BoxModel missing = sealed(40);
    missing.design.fit = BoxDesign::FreeDepth;
    missing.design.width_mm = 300;
    QTest::newRow("fixed height not given") << missing << Problem::MissingSize;
    // Gets the missing height as well, so the size check passes and the wall check is reached: 30
    // - 36 leaves -6 mm inside.
    BoxModel thin = missing;
    thin.design.width_mm = 30;
    thin.design.height_mm = 400;
    QTest::newRow("30 mm outside, 36 mm of walls") << thin << Problem::WallsTooThick;
}

void TestBoxGeometry::boxesThatCannotBeBuilt()
{
    QFETCH(BoxModel, model);
    QFETCH(Problem, problem);
    const BoxGeometry g = boxgeometry::compute(model, kC);
    // Comparing the exact problem also fixes which check wins when a model could fail more than
    // one.
    QCOMPARE(g.problem, problem);
    QVERIFY(!g.ok());
}

// A 16 L box tuned low with a wide port: the tube reaches the back wall.
void TestBoxGeometry::portEndTooCloseToTheBack()
{
    BoxModel m = sealed(16);
    m.encType = BoxModel::Vented;
    m.fb = 30;
    m.portWidth_mm = 70;
    const BoxGeometry g = boxgeometry::compute(m, kC);
    // A port end near the back is a flag on the port, not a Problem: the geometry is still
    // computed and ok() stays true.
    QVERIFY(g.ok());
    const boxgeometry::PortPart &p = g.ports.at(0);
    // At 30 Hz the tube is about 750 mm long. The gap behind it must be under one port diameter,
    // and it goes negative when the tube is longer than the box is deep.
    QVERIFY(g.innerD_mm - p.inBox_mm < 70.0);
    QVERIFY(p.endTooClose);
    // Three times the tuning needs a ninth of the effective length, 89 mm instead of 801 mm,
    // before the end correction comes off.
    m.fb = 90; // a 38 mm tube, 20 mm of it behind the baffle
    QVERIFY(!boxgeometry::compute(m, kC).ports.at(0).endTooClose);
}

void TestBoxGeometry::cutoutDefaultsToAShareOfTheCone()
{
    BoxModel m = sealed(40);
    m.Sd_cm2 = 132.7; // Dd = 2·sqrt(Sd/π) = 130.0 mm
    // Without a given cut-out, the diameter is estimated from the cone area and the result is
    // marked as a default.
    BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.cutoutDefaulted);
    // 132.7 cm² is 13270 mm². The factor is taken from the engine's own constant, so this checks
    // the formula and not the value of the share.
    const double Dd = 2 * std::sqrt(13270.0 / kPi);
    QVERIFY(std::abs(g.cutout_mm - boxgeometry::kCutoutPerDd * Dd) < 1e-9);
    // A given size replaces the estimate unchanged and clears the flag.
    m.driverCutout_mm = 142;
    g = boxgeometry::compute(m, kC);
    QVERIFY(!g.cutoutDefaulted);
    QCOMPARE(g.cutout_mm, 142.0);
}

QTEST_GUILESS_MAIN(TestBoxGeometry)
#include "tst_boxgeometry.moc"
