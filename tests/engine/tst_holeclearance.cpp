// The wood a hole leaves to its board's edges: a hole touching the wall's inner face is not
// short of it, one a millimetre nearer is, and the edge named is the one it is shortest of.

#include "engine/holeclearance.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(bafflelayout::Hole)

using holeclearance::Edge;

namespace {

bafflelayout::Hole round(double x, double y, double d)
{
    return bafflelayout::Hole{bafflelayout::HoleKind::Driver, true, x, y, d, d, -1};
}

bafflelayout::Hole slot(double x, double y, double w, double h)
{
    return bafflelayout::Hole{bafflelayout::HoleKind::Slot, false, x, y, w, h, 0};
}

// A 300 × 400 mm front with 18 mm sides and 25 mm top and bottom.
const holeclearance::Board kFront{300, 400, 18, 18, 25, 25};

} // namespace

class TestHoleClearance : public QObject
{
    Q_OBJECT
private slots:
    void tight_data();
    void tight();
};

void TestHoleClearance::tight_data()
{
    QTest::addColumn<bafflelayout::Hole>("hole");
    QTest::addColumn<bool>("tooNear");
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("wood");
    QTest::newRow("centred") << round(150, 200, 200) << false << 0 << 0.0;
    QTest::newRow("slot along the bottom, on the wall's face")
        << slot(150, 25 + 20, 264, 40) << false << 0 << 0.0;
    QTest::newRow("a millimetre into the right side")
        << round(300 - 18 - 50 + 1, 200, 100) << true << int(Edge::Right) << 17.0;
    // 5 mm short of the left side, 15 mm short of the 25 mm top: the top is named.
    QTest::newRow("shortest of the top")
        << round(50 + 13, 400 - 10 - 50, 100) << true << int(Edge::Top) << 10.0;
    QTest::newRow("over the bottom edge")
        << slot(150, 10, 100, 40) << true << int(Edge::Bottom) << -10.0;
}

void TestHoleClearance::tight()
{
    QFETCH(bafflelayout::Hole, hole);
    QFETCH(bool, tooNear);
    QFETCH(int, edge);
    QFETCH(double, wood);
    const QList<holeclearance::Tight> t = holeclearance::tight({round(150, 200, 10), hole}, kFront);
    QCOMPARE(t.size(), tooNear ? 1 : 0);
    if (!tooNear)
        return;
    QCOMPARE(t.first().hole, 1);
    QCOMPARE(int(t.first().edge), edge);
    QVERIFY(std::abs(t.first().wood_mm - wood) < 1e-9);
}

QTEST_GUILESS_MAIN(TestHoleClearance)
#include "tst_holeclearance.moc"
