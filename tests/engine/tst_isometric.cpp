// The isometric projection of the box drawing: a box's corners land where the 30° axes put
// them, and its extent holds every corner.

#include "engine/isometric.h"

#include <QTest>

#include <cmath>

namespace {

// A 400 wide, 600 high, 300 deep box (mm).
constexpr double W = 400, H = 600, D = 300;
const double kCos30 = std::sqrt(3.0) / 2.0;

} // namespace

class TestIsometric : public QObject
{
    Q_OBJECT
private slots:
    void corners_data();
    void corners();
    void boundsHoldTheCorners();
};

void TestIsometric::corners_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<QPointF>("expected");
    // The width runs down to the right at 30°, the depth up to the right at 30°, the height up;
    // a length along any axis keeps its full length on the drawing.
    QTest::newRow("front bottom left") << 0.0 << 0.0 << 0.0 << QPointF(0, 0);
    QTest::newRow("front bottom right") << W << 0.0 << 0.0 << QPointF(W * kCos30, -W / 2);
    QTest::newRow("front top left") << 0.0 << H << 0.0 << QPointF(0, H);
    QTest::newRow("front top right") << W << H << 0.0 << QPointF(W * kCos30, H - W / 2);
    QTest::newRow("back bottom left") << 0.0 << 0.0 << D << QPointF(D * kCos30, D / 2);
    QTest::newRow("back bottom right") << W << 0.0 << D << QPointF((W + D) * kCos30, (D - W) / 2);
    QTest::newRow("back top left") << 0.0 << H << D << QPointF(D * kCos30, H + D / 2);
    QTest::newRow("back top right") << W << H << D << QPointF((W + D) * kCos30, H + (D - W) / 2);
}

void TestIsometric::corners()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(QPointF, expected);
    const QPointF p = isometric::project(x, y, z);
    QVERIFY2(std::abs(p.x() - expected.x()) < 1e-9 && std::abs(p.y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    // Each edge keeps its length: the distance from the origin along one axis.
    if ((x == 0) + (y == 0) + (z == 0) == 2)
        QVERIFY(std::abs(std::hypot(p.x(), p.y()) - (x + y + z)) < 1e-9);
}

void TestIsometric::boundsHoldTheCorners()
{
    const QRectF b = isometric::bounds(W, H, D);
    QVERIFY(std::abs(b.width() - (W + D) * kCos30) < 1e-9);
    QVERIFY(std::abs(b.height() - (H + (W + D) / 2)) < 1e-9);
    for (double x : {0.0, W}) {
        for (double y : {0.0, H}) {
            for (double z : {0.0, D}) {
                const QPointF p = isometric::project(x, y, z);
                QVERIFY(p.x() >= b.left() - 1e-9 && p.x() <= b.right() + 1e-9);
                QVERIFY(p.y() >= b.top() - 1e-9 && p.y() <= b.bottom() + 1e-9);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestIsometric)
#include "tst_isometric.moc"
