#include "engine/cutlist.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using cutlist::Panel;
using cutlist::Role;

Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kC = 344.0;

// 300 × 450 mm outside, 30 L net (depth free), 18 mm sides and top/bottom, a 19 mm back and a
// baffle of two 15 mm layers: every wall its own thickness, so a swapped one shows.
BoxModel box(int joint)
{
    BoxModel m;
    m.volumeL = 30;
    m.Sd_cm2 = 132.7;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 300;
    m.design.height_mm = 450;
    m.design.sideThick_mm = 18;
    m.design.topBottomThick_mm = 21;
    m.design.backThick_mm = 19;
    m.design.baffleThick_mm = 15;
    m.design.baffleLayers = 2;
    m.design.joint = joint;
    return m;
}

QList<Panel> shell(const cutlist::CutList &c)
{
    QList<Panel> out;
    for (const Panel &p : c.panels) {
        if (p.role != Role::Brace && p.role != Role::SlotWall && p.role != Role::Divider)
            out.append(p);
    }
    return out;
}

const Panel *panel(const cutlist::CutList &c, Role role, int index = 0)
{
    for (const Panel &p : c.panels) {
        if (p.role == role && p.index == index)
            return &p;
    }
    return nullptr;
}

bool overlapAlong(double a0, double as, double b0, double bs)
{
    return a0 < b0 + bs - 1e-9 && b0 < a0 + as - 1e-9;
}

} // namespace

class TestCutList : public QObject
{
    Q_OBJECT
private slots:
    void panelsAssembleToTheOuterBox_data();
    void panelsAssembleToTheOuterBox();
    void finishedSizesForTheJoint_data();
    void finishedSizesForTheJoint();
    void driverAndPortHolesOnTheBaffle();
    void userPlacedDriver();
    void slotOpeningAndItsBoards();
    void bandpassDriverSitsOnTheDivider();
    void holesThatDoNotFitAreSaid();
};

void TestCutList::panelsAssembleToTheOuterBox_data()
{
    QTest::addColumn<int>("joint");
    QTest::newRow("baffle between sides, sides between top and bottom")
        << int(BoxDesign::TopSidesBaffle);
    QTest::newRow("top and bottom over all, sides between baffle and back")
        << int(BoxDesign::TopBaffleSides);
    QTest::newRow("sides over all, baffle between top and bottom")
        << int(BoxDesign::SidesTopBaffle);
    QTest::newRow("sides over all, top and bottom between baffle and back")
        << int(BoxDesign::SidesBaffleTop);
    QTest::newRow("baffle and back over all, sides between top and bottom")
        << int(BoxDesign::BaffleTopSides);
    QTest::newRow("baffle and back over all, top and bottom between the sides")
        << int(BoxDesign::BaffleSidesTop);
}

// The six walls fill exactly the shell between the outer and the inner box: they span the outer
// size, they do not overlap, and their wood adds up to the outer less the inner volume.
void TestCutList::panelsAssembleToTheOuterBox()
{
    QFETCH(int, joint);
    const BoxModel m = box(joint);
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, kC);
    QVERIFY(g.ok());
    const QList<Panel> walls = shell(cutlist::compute(m, g));
    QCOMPARE(walls.size(), 7); // two baffle layers, back, two sides, top, bottom
    double x0 = 1e9, y0 = 1e9, z0 = 1e9, x1 = -1e9, y1 = -1e9, z1 = -1e9, wood = 0;
    for (int i = 0; i < walls.size(); ++i) {
        const Panel &p = walls[i];
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), z0 = std::min(z0, p.z);
        x1 = std::max(x1, p.x + p.sx), y1 = std::max(y1, p.y + p.sy), z1 = std::max(z1, p.z + p.sz);
        wood += p.sx * p.sy * p.sz;
        // The cut size is the placed size: a × b × thickness in some order.
        QVERIFY(std::abs(p.a_mm * p.b_mm * p.thick_mm - p.sx * p.sy * p.sz) < 1e-6);
        for (int j = i + 1; j < walls.size(); ++j) {
            const Panel &q = walls[j];
            QVERIFY2(!(overlapAlong(p.x, p.sx, q.x, q.sx) && overlapAlong(p.y, p.sy, q.y, q.sy) &&
                       overlapAlong(p.z, p.sz, q.z, q.sz)),
                     qPrintable(QStringLiteral("%1 and %2 overlap").arg(i).arg(j)));
        }
    }
    QCOMPARE(x0, 0.0);
    QCOMPARE(y0, 0.0);
    QCOMPARE(z0, 0.0);
    QVERIFY(std::abs(x1 - 300) < 1e-9);
    QVERIFY(std::abs(y1 - 450) < 1e-9);
    QVERIFY(std::abs(z1 - g.outerD_mm) < 1e-9);
    const double inner = g.innerW_mm * g.innerH_mm * g.innerD_mm;
    QVERIFY(std::abs(wood - (300 * 450 * g.outerD_mm - inner)) < 1e-3);
}

void TestCutList::finishedSizesForTheJoint_data()
{
    QTest::addColumn<int>("joint");
    // The baffle's a × b, the side's a (as the outer depth less so much) × b, the top's a × b
    // (the outer depth less so much). Outer 300 × 450 mm; sides 18, top and bottom 21, the
    // baffle 30 (two layers) and the back 19 mm: a panel between the baffle and the back is 49 mm
    // shorter than the box is deep.
    QTest::addColumn<QList<double>>("sizes");
    QTest::newRow("baffle between sides, sides between top and bottom")
        << int(BoxDesign::TopSidesBaffle) << QList<double>{264, 408, 0, 408, 300, 0};
    QTest::newRow("baffle and back over all, sides between top and bottom")
        << int(BoxDesign::BaffleTopSides) << QList<double>{300, 450, 49, 408, 300, 49};
    QTest::newRow("sides over all, top and bottom between baffle and back")
        << int(BoxDesign::SidesBaffleTop) << QList<double>{264, 450, 0, 450, 264, 49};
}

void TestCutList::finishedSizesForTheJoint()
{
    QFETCH(int, joint);
    QFETCH(QList<double>, sizes);
    const BoxModel m = box(joint);
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, kC);
    const cutlist::CutList c = cutlist::compute(m, g);
    const Panel *baffle = panel(c, Role::Baffle);
    const Panel *side = panel(c, Role::Side);
    const Panel *top = panel(c, Role::TopBottom, 1);
    QVERIFY(baffle && side && top);
    const double D = g.outerD_mm;
    const double got[6] = {baffle->a_mm, baffle->b_mm, side->a_mm,
                           side->b_mm,   top->a_mm,    top->b_mm};
    const double want[6] = {sizes[0], sizes[1], D - sizes[2], sizes[3], sizes[4], D - sizes[5]};
    for (int i = 0; i < 6; ++i)
        QVERIFY2(std::abs(got[i] - want[i]) < 1e-9, qPrintable(QString::number(i)));
    QCOMPARE(baffle->thick_mm, 15.0);
    QCOMPARE(panel(c, Role::Baffle, 1)->thick_mm, 15.0);
}

// One driver (cut-out 1.1 × Dd = 143.0 mm) above one 75 mm port in a 3 mm tube (hole 81 mm),
// centred across the baffle, each layer with both holes.
void TestCutList::driverAndPortHolesOnTheBaffle()
{
    BoxModel m = box(BoxDesign::TopSidesBaffle);
    m.encType = BoxModel::Vented;
    m.fb = 45;
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, kC);
    const cutlist::CutList c = cutlist::compute(m, g);
    QVERIFY(c.layout.fits);
    for (int layer = 0; layer < 2; ++layer) {
        const Panel *baffle = panel(c, Role::Baffle, layer);
        QCOMPARE(baffle->holes.size(), 2);
        const bafflelayout::Hole &driver = baffle->holes[0];
        const bafflelayout::Hole &port = baffle->holes[1];
        QCOMPARE(driver.kind, bafflelayout::HoleKind::Driver);
        QVERIFY(std::abs(driver.w_mm - g.cutout_mm) < 1e-9);
        QCOMPARE(port.kind, bafflelayout::HoleKind::Tube);
        QCOMPARE(port.w_mm, 81.0);
        // Panel coordinates: the inset baffle starts 18 mm in from the left side's outside.
        QVERIFY(std::abs(driver.x_mm - baffle->a_mm / 2) < 1e-9);
        QVERIFY(std::abs(port.x_mm - baffle->a_mm / 2) < 1e-9);
        QVERIFY(driver.y_mm > port.y_mm);
    }
    QCOMPARE(c.tubes.size(), 1);
    QCOMPARE(c.tubes[0].outer_mm, 81.0);
    QVERIFY(std::abs(c.tubes[0].length_mm - g.ports[0].length_mm) < 1e-12);
}

void TestCutList::userPlacedDriver()
{
    BoxModel m = box(BoxDesign::BaffleTopSides);
    m.design.driverX_mm = 100;
    m.design.driverY_mm = 320;
    const cutlist::CutList c = cutlist::compute(m, boxgeometry::compute(m, kC));
    // The baffle runs the full front here: its corner is the box's.
    const bafflelayout::Hole &h = panel(c, Role::Baffle)->holes.at(0);
    QCOMPARE(h.x_mm, 100.0);
    QCOMPARE(h.y_mm, 320.0);
    QVERIFY(c.layout.fits);
}

// A 200 × 25 mm slot of 12 mm boards along the bottom: its opening sits on the bottom panel's
// inside, centred; a top board 224 mm wide and two 25 mm side boards close it.
void TestCutList::slotOpeningAndItsBoards()
{
    BoxModel m = box(BoxDesign::BaffleTopSides);
    m.encType = BoxModel::Vented;
    m.fb = 35;
    m.portShape = BoxModel::Rectangular;
    m.portWidth_mm = 200;
    m.portHeight_mm = 25;
    m.portWalls = 1;
    m.portWallThick_mm = 12;
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, kC);
    const cutlist::CutList c = cutlist::compute(m, g);
    const Panel *baffle = panel(c, Role::Baffle);
    const bafflelayout::Hole *slot = nullptr;
    for (const bafflelayout::Hole &h : baffle->holes) {
        if (h.kind == bafflelayout::HoleKind::Slot)
            slot = &h;
    }
    QVERIFY(slot);
    QCOMPARE(slot->y_mm - slot->h_mm / 2, 21.0);
    QCOMPARE(slot->x_mm, 150.0);
    QList<double> boards;
    for (const Panel &p : c.panels) {
        if (p.role == Role::SlotWall) {
            QVERIFY(std::abs(p.a_mm - (g.ports[0].length_mm - 30)) < 1e-9);
            boards.append(p.b_mm);
        }
    }
    std::sort(boards.begin(), boards.end());
    QCOMPARE(boards, (QList<double>{25, 25, 224}));
}

void TestCutList::bandpassDriverSitsOnTheDivider()
{
    BoxModel m = box(BoxDesign::TopSidesBaffle);
    m.encType = BoxModel::Bandpass4;
    m.volumeFront_L = 15;
    m.fbFront = 60;
    m.design.fit = BoxDesign::FreeHeight;
    m.design.depth_mm = 350;
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, kC);
    const cutlist::CutList c = cutlist::compute(m, g);
    const Panel *divider = panel(c, Role::Divider);
    QVERIFY(divider);
    QCOMPARE(divider->a_mm, g.innerW_mm);
    QCOMPARE(divider->b_mm, g.innerD_mm);
    QCOMPARE(divider->holes.size(), 1);
    QCOMPARE(divider->holes[0].kind, bafflelayout::HoleKind::Driver);
    // The port opens from the upper (front) chamber: above the divider on the baffle.
    const Panel *baffle = panel(c, Role::Baffle);
    QCOMPARE(baffle->holes.size(), 1);
    const double dividerTop = divider->y + divider->sy - baffle->y;
    QVERIFY(baffle->holes[0].y_mm - baffle->holes[0].h_mm / 2 >= dividerTop);
}

void TestCutList::holesThatDoNotFitAreSaid()
{
    BoxModel m = box(BoxDesign::TopSidesBaffle);
    m.numDrivers = 4; // four 143 mm holes on a 408 mm high baffle
    QVERIFY(!cutlist::compute(m, boxgeometry::compute(m, kC)).layout.fits);
    m.numDrivers = 2;
    QVERIFY(cutlist::compute(m, boxgeometry::compute(m, kC)).layout.fits);
}

QTEST_GUILESS_MAIN(TestCutList)
#include "tst_cutlist.moc"
