/*
 * Checks the wizard's three diagrams by their pixels and geometry, without stored reference
 * pictures. The size tests work on real widgets, which the data functions create and the test
 * bodies take over and delete. The drawing tests call the static paint functions on an image of a
 * chosen size, then search it for ink of a known colour and compare its extent with proportions of
 * that size. The expected positions repeat the layout factors of the drawings, so a change of
 * layout has to be made in both places.
 */
#include "screens/wizardillustrations.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using PaintFn = std::function<void(QPainter &, double, double)>;
// Lets a paint function travel in a test data column. The macro has to stand outside any namespace
// and before the first use of the type as a column.
Q_DECLARE_METATYPE(PaintFn)

namespace {

const QColor kBackground("#fafafa");

QImage render(const PaintFn &paint, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Black differs clearly from the light background, so an area the drawing leaves unpainted
    // shows up in the image.
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, w, h);
    return img;
}

// The three channel differences together must stay below 30. Wine red #8b3a50 is 473 away from the
// background, so an edge pixel blended with more than about 6 % background no longer counts as
// ink.
bool near(QRgb px, const QColor &c)
{
    return std::abs(qRed(px) - c.red()) + std::abs(qGreen(px) - c.green()) +
               std::abs(qBlue(px) - c.blue()) <
           30;
}

// Bounding box of the pixels of (nearly) colour c inside region.
QRect colourBox(const QImage &img, const QColor &c, QRect region = {})
{
    if (region.isNull())
        region = img.rect();
    // Starts null, so the first matching pixel becomes the box and later ones extend it. It stays
    // empty when nothing matches.
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (near(img.pixel(x, y), c))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestWizardIllustrations : public QObject
{
    Q_OBJECT
private slots:
    void sizeLimits_data();
    void sizeLimits();
    void widgetsPaintTheirWholeArea_data();
    void widgetsPaintTheirWholeArea();
    void drawingsScaleWithTheWidget_data();
    void drawingsScaleWithTheWidget();
    void sourceRadiusIsCapped_data();
    void sourceRadiusIsCapped();
};

void TestWizardIllustrations::sizeLimits_data()
{
    QTest::addColumn<QWidget *>("widget");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<int>("maxHeight");
    QTest::newRow("impedance") << static_cast<QWidget *>(new ImpedanceDiagram) << QSize(250, 155)
                               << 180;
    QTest::newRow("setup") << static_cast<QWidget *>(new SetupDiagram) << QSize(320, 120) << 150;
    QTest::newRow("piston") << static_cast<QWidget *>(new PistonDiagram) << QSize(320, 150) << 190;
}

void TestWizardIllustrations::sizeLimits()
{
    QFETCH(QWidget *, widget);
    QFETCH(QSize, minimum);
    QFETCH(int, maxHeight);
    // Takes ownership before the first check, because a failing QCOMPARE returns at once and the
    // widget would otherwise leak.
    std::unique_ptr<QWidget> owner(widget);
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumHeight(), maxHeight);
    // Far beyond the limit, so the height must be cut back to maxHeight.
    widget->resize(2000, 2000);
    QCOMPARE(widget->height(), maxHeight);
}

void TestWizardIllustrations::widgetsPaintTheirWholeArea_data()
{
    // Runs the function again, which creates new widgets; those of the sizeLimits rows are deleted
    // by their own test.
    sizeLimits_data();
}

void TestWizardIllustrations::widgetsPaintTheirWholeArea()
{
    QFETCH(QWidget *, widget);
    std::unique_ptr<QWidget> owner(widget);
    widget->resize(480, 170);
    const QImage img = widget->grab().toImage();
    // Compared with the widget's actual size, since the setup diagram cuts the 170 asked for down
    // to its maximum of 150. The comparison needs a device pixel ratio of 1.
    QCOMPARE(img.size(), widget->size());
    // Corners show the drawing's own light background, not the window colour.
    for (const QPoint &c : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1)})
        QCOMPARE(QColor(img.pixel(c)), kBackground);
}

void TestWizardIllustrations::drawingsScaleWithTheWidget_data()
{
    // The wine-red ink of each drawing: the impedance curve, the meters, the surround rolls.
    QTest::addColumn<PaintFn>("paint");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("expected");
    for (const QSize s : {QSize(250, 155), QSize(600, 180)}) {
        // A top of -1 means that only left and right are checked. For a width of 250 the curve
        // runs from 44 to 241.
        const double W = s.width();
        // Curve from the plot's left edge to its right edge; the peak is hidden under the dot.
        QTest::newRow(qPrintable(QStringLiteral("impedance %1").arg(W)))
            << PaintFn(&ImpedanceDiagram::paint) << s << QRectF(44, -1, W - 53, -1);
    }
    for (const QSize s : {QSize(320, 60), QSize(320, 120), QSize(800, 150)}) {
        const double W = s.width(), H = s.height();
        // The meter radius follows the height up to 15 px: 9 at a height of 60, but 15 at 120,
        // where 0.15 H would be 18.
        const double m = std::min(0.15 * H, 15.0);
        const double yC = (0.30 + 0.74) / 2 * H;
        // The two meters, where V is applied (left) and across the driver (right).
        QTest::newRow(qPrintable(QStringLiteral("setup %1x%2").arg(W).arg(H)))
            << PaintFn(&SetupDiagram::paint) << s
            << QRectF(0.22 * W - m, yC - m, 0.66 * W + 2 * m, 2 * m);
    }
    for (const QSize s : {QSize(320, 150), QSize(700, 190)}) {
        const double W = s.width();
        QTest::newRow(qPrintable(QStringLiteral("piston %1").arg(W)))
            << PaintFn(&PistonDiagram::paint) << s << QRectF(0.145 * W, -1, 0.71 * W, -1);
    }
}

void TestWizardIllustrations::drawingsScaleWithTheWidget()
{
    QFETCH(PaintFn, paint);
    QFETCH(QSize, size);
    QFETCH(QRectF, expected);
    const QImage img = render(paint, size.width(), size.height());
    const QRect box = colourBox(img, QColor("#8b3a50"));
    QVERIFY(!box.isEmpty());
    // Pens are at most 2.5 px wide, so the ink reaches up to ~1.5 px beyond the geometry.
    const double tol = 2.5;
    // A failed check leaves only the lambda, so the remaining sides are still compared and
    // reported.
    const auto check = [&](double got, double want, const char *what) {
        QVERIFY2(std::abs(got - want) <= tol,
                 qPrintable(QStringLiteral("%1: %2, expected %3").arg(what).arg(got).arg(want)));
    };
    check(box.left(), expected.left(), "left");
    // QRect::right() is the last column inside the box, while the expected edge lies just past it,
    // hence the 1.
    check(box.right() + 1, expected.right(), "right");
    if (expected.top() >= 0) {
        check(box.top(), expected.top(), "top");
        check(box.bottom() + 1, expected.bottom(), "bottom");
    }
}

void TestWizardIllustrations::sourceRadiusIsCapped_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("radius");
    // The cap takes over at a height of 100: 0.2·95 is still 19, while 0.2·120 would be 24.
    QTest::newRow("short, follows 0.2 H") << 60 << 12.0;
    QTest::newRow("just below the cap") << 95 << 19.0;
    QTest::newRow("minimum height, capped") << 120 << 20.0;
    QTest::newRow("tall, capped") << 150 << 20.0;
}

void TestWizardIllustrations::sourceRadiusIsCapped()
{
    QFETCH(int, height);
    QFETCH(double, radius);
    const int W = 400;
    const QImage img = render(&SetupDiagram::paint, W, height);
    // On the row through the source's centre the leftmost dark ink is the circle's left edge.
    const int yC = int((0.30 + 0.74) / 2 * height);
    int left = -1;
    for (int x = 0; x < int(0.26 * W) && left < 0; ++x)
        if (qGray(img.pixel(x, yC)) < 160)
            left = x;
    QVERIFY(left >= 0);
    // The circle is centred at 0.10 W, here 40. At a height of 60 the ink should start near 40 −
    // 12 − 0.9 = 27.1, so a first dark column of 27 measures 13 and leaves 12.1 for the radius.
    const double measured = 0.10 * W - left;
    // The 1.8 px pen adds about 0.9 px outside the circle.
    QVERIFY2(std::abs(measured - 0.9 - radius) <= 1.0, qPrintable(QString::number(measured)));
}

QTEST_MAIN(TestWizardIllustrations)
#include "tst_wizardillustrations.moc"
