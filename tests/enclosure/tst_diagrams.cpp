/*
 * Draws enclosure diagrams into images and judges them by their pixels, since painted output has
 * no values to compare. paint() runs a drawing function on a plain background and inkBox() finds
 * where anything was drawn; the tests use them for the primitives, the label alignment and the
 * chambers of a bandpass box. DiagramView is tested as a real widget for its layout, background
 * and repainting. The port texts are compared as strings, and a final sweep renders many box
 * models in both themes. The theme is one shared instance, so a mode set by one test stays in
 * force for the next.
 */
#include "widgets/theme.h"
#include "enclosure/diagrampainter.h"
#include "enclosure/diagramview.h"
#include "enclosure/portdiagram.h"
#include "engine/boxmodel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <limits>

using DrawFn = std::function<void(DiagramPainter &)>;
// Both types are used as table columns, which requires them to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(BoxModel)
Q_DECLARE_METATYPE(DrawFn)

namespace {

// Opaque, so a pixel read back from the premultiplied image equals this colour exactly.
const QColor kPaper(0x20, 0x20, 0x20);

QImage blank(int w = 240, int h = 120)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(kPaper);
    return img;
}

QImage paint(const std::function<void(DiagramPainter &)> &draw, int w = 240, int h = 120)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing area is inset by 10 px on each side, so the default image offers the painter 220
    // x 100 px.
    DiagramPainter dp(p, QRectF(10, 10, w - 20, h - 20));
    draw(dp);
    return img;
}

// Bounding box of every pixel that differs from `background` inside `region`.
QRect inkBox(const QImage &img, QRgb background, QRect region = {})
{
    // No region means the whole image. A region that is given must lie inside the image, because
    // reading pixels beyond its edge yields no real colour.
    if (region.isNull())
        region = img.rect();
    // Starts as a null rectangle, which uniting ignores, so an image without ink returns an empty
    // box.
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (img.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

BoxModel bandpass(int type)
{
    BoxModel m;
    m.encType = type;
    // The two volumes differ, so swapped chambers would show up in the labels.
    m.volumeL = 20;
    m.volumeFront_L = 10;
    return m;
}

} // namespace

class TestDiagrams : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void degeneratePrimitivesDrawNothing_data();
    void degeneratePrimitivesDrawNothing();
    void labelAlignsOnItsAnchor_data();
    void labelAlignsOnItsAnchor();
    void labelIsUpperCase();

    void viewIsFixedHeightAndExpanding();
    void viewPaintsBackgroundAndInsetRect();
    void viewRepaintsOnThemeChange();

    void texts_data();
    void texts();
    void bandpassRearChamber_data();
    void bandpassRearChamber();
    void everyModelRendersInBothThemes_data();
    void everyModelRendersInBothThemes();
};

void TestDiagrams::initTestCase()
{
    // Test mode and the test's own names keep the user's real settings out of reach. The names
    // must be set before QSettings is constructed, since its default constructor takes the storage
    // location from them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_diagrams"));
    // Removes what an earlier run may have left, so each run starts from the defaults.
    QSettings().clear();
}

void TestDiagrams::degeneratePrimitivesDrawNothing_data()
{
    using Draw = DrawFn;
    QTest::addColumn<Draw>("draw");
    QTest::addColumn<bool>("inks");
    // The lambdas below capture by value because they run after this function has returned.
    const QPointF a(100, 60);
    // Not equal to zero, but far too short to give an arrow a usable direction; a plain test for
    // equal points would miss it.
    const QPointF tiny(1e-7, 0);
    QTest::newRow("arrowHead, same point")
        << Draw([=](DiagramPainter &p) { p.arrowHead(a, a, Qt::white); }) << false;
    QTest::newRow("arrowHead, 1e-7 apart")
        << Draw([=](DiagramPainter &p) { p.arrowHead(a, a + tiny, Qt::white); }) << false;
    // The counterpart that must draw; without it, a primitive that never draws would pass the rows
    // above.
    QTest::newRow("arrowHead, 20 px apart")
        << Draw([=](DiagramPainter &p) { p.arrowHead(a, a + QPointF(20, 0), Qt::white); }) << true;
    QTest::newRow("dimension, same point")
        << Draw([=](DiagramPainter &p) { p.dimension(a, a, QStringLiteral("L")); }) << false;
    QTest::newRow("dimension, 1e-7 apart")
        << Draw([=](DiagramPainter &p) { p.dimension(a, a + tiny, QStringLiteral("L")); }) << false;
    QTest::newRow("dimension, 80 px apart")
        << Draw([=](DiagramPainter &p) { p.dimension(a, a + QPointF(80, 0), QStringLiteral("L")); })
        << true;
}

void TestDiagrams::degeneratePrimitivesDrawNothing()
{
    QFETCH(DrawFn, draw);
    QFETCH(bool, inks);
    // Both images use the default size, so they differ only if the primitive left ink.
    QCOMPARE(paint(draw) != blank(), inks);
}

void TestDiagrams::labelAlignsOnItsAnchor_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(DiagramPainter::Left);
    QTest::newRow("center") << int(DiagramPainter::Center);
    QTest::newRow("right") << int(DiagramPainter::Right);
}

void TestDiagrams::labelAlignsOnItsAnchor()
{
    QFETCH(int, align);
    // The letter H has straight sides and no descender, so its ink box shows the alignment and the
    // baseline directly.
    const double x = 120, baseline = 60;
    const QImage img = paint([&](DiagramPainter &p) {
        p.label(QPointF(x, baseline), QStringLiteral("HHHH"), DiagramPainter::Align(align));
    });
    // QRect edges are inclusive: the last inked row is bottom() and the edge below it is bottom()
    // + 1, likewise for right().
    const QRect ink = inkBox(img, kPaper.rgb());
    QVERIFY(!ink.isEmpty());
    // Capitals sit on the baseline.
    QVERIFY(std::abs(ink.bottom() + 1 - baseline) <= 1);
    const double tol = 2;
    switch (align) {
    case DiagramPainter::Left:
        QVERIFY2(ink.left() >= x - 1 && ink.left() <= x + tol,
                 qPrintable(QString::number(ink.left())));
        break;
    case DiagramPainter::Center:
        // The centre of an inclusive pixel range is (left + right + 1) / 2; pixels 110 to 129 are
        // centred on 120.
        QVERIFY2(std::abs((ink.left() + ink.right() + 1) / 2.0 - x) <= tol,
                 qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
        break;
    default:
        // The advance includes the letter spacing after the last glyph.
        QVERIFY2(ink.right() + 1 <= x + 1 && ink.right() + 1 >= x - 3,
                 qPrintable(QString::number(ink.right())));
    }
}

void TestDiagrams::labelIsUpperCase()
{
    const auto text = [](const QString &s) {
        return paint([&](DiagramPainter &p) { p.label({20, 60}, s, DiagramPainter::Left); });
    };
    // The two strings differ only in the case of the unit; digits, the multiplication sign and the
    // dot must come through unchanged.
    QCOMPARE(text(QStringLiteral("100 × 50 mm · ×2")), text(QStringLiteral("100 × 50 MM · ×2")));
    // Shows that the text affects the image at all; otherwise two empty pictures would satisfy the
    // comparison above.
    QVERIFY(text(QStringLiteral("mm")) != text(QStringLiteral("nn")));
}

void TestDiagrams::viewIsFixedHeightAndExpanding()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *view = new DiagramView(&page);
    layout->addWidget(view);
    // The stretch takes up the rest of the 600 px, so the view is not forced to grow.
    layout->addStretch();
    page.resize(500, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QCOMPARE(view->minimumHeight(), 120);
    QCOMPARE(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // With this attribute Qt does not clear the area first, so the view has to paint every pixel
    // of its background itself.
    QVERIFY(view->testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(view->height(), 120);
    QCOMPARE(view->width(),
             page.width() - layout->contentsMargins().left() - layout->contentsMargins().right());
}

void TestDiagrams::viewPaintsBackgroundAndInsetRect()
{
    DiagramView view;
    view.resize(300, 140);
    QVERIFY(!view.hasDraw());

    // Images are compared in the same format, which is why each grab is converted to RGB32 first.
    QImage background(view.size(), QImage::Format_RGB32);
    background.fill(Theme::instance()->sunkenBg());
    QCOMPARE(view.grab().toImage().convertToFormat(QImage::Format_RGB32), background);

    QRectF seen;
    // Records the rectangle the view hands to the drawing function, then draws a real section so
    // that the image changes.
    view.setDraw([&](DiagramPainter &p) {
        seen = p.rect();
        drawPortSection(p, BoxModel());
    });
    QVERIFY(view.grab().toImage().convertToFormat(QImage::Format_RGB32) != background);
    // 300 x 140 less 10 px on each side.
    QCOMPARE(seen, QRectF(10, 10, 280, 120));

    // An empty function removes the drawing, and the view must go back to the bare background.
    view.setDraw({});
    QCOMPARE(view.grab().toImage().convertToFormat(QImage::Format_RGB32), background);
}

namespace {
// Counts the paint events sent to the widget it is installed on. It returns false so that the
// widget still receives them.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

void TestDiagrams::viewRepaintsOnThemeChange()
{
    DiagramView view;
    view.resize(300, 140);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Works off paint events left over from showing the window, so that they are not counted as a
    // reaction to the theme.
    QCoreApplication::processEvents();

    PaintCounter counter;
    view.installEventFilter(&counter);
    // The signal alone, without the style-sheet walk of a real switch that repolishes everything.
    emit Theme::instance()->themeChanged();
    // A repaint requested with update() arrives through the event loop, so the test keeps
    // processing events until one is seen or the time runs out.
    QTRY_VERIFY(counter.paints > 0);
}

void TestDiagrams::texts_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("rear");
    QTest::addColumn<QString>("front");

    BoxModel m;
    m.encType = BoxModel::Vented;
    QTest::newRow("one round port") << m << "Ø 75 mm"
                                    << "REAR 40 L · Ø 75 mm"
                                    << "FRONT 40 L · Ø 75 mm";

    m.portShape = BoxModel::Rectangular;
    m.portWidth_mm = 100;
    m.portHeight_mm = 50;
    m.numPorts = 2;
    // The caption puts a dot before the port count, while the chamber labels leave it out.
    QTest::newRow("two slots 100 x 50") << m << "100 × 50 mm · ×2"
                                        << "REAR 40 L · 100 × 50 mm ×2"
                                        << "FRONT 40 L · 100 × 50 mm ×2";

    // A fresh model drops the slot settings of the previous row.
    m = BoxModel();
    // 74.5 is exact in binary and must give 75; rounding halves to even would give 74. 39.49 stays
    // below the half and gives 39.
    m.portWidth_mm = 74.5;
    m.volumeL = 39.49;
    QTest::newRow("halves round up") << m << "Ø 75 mm"
                                     << "REAR 39 L · Ø 75 mm"
                                     << "FRONT 40 L · Ø 75 mm";

    // NaN is shown as 0. The volume of 39.49 L carries over from the row before.
    m.portWidth_mm = std::nan("");
    QTest::newRow("no diameter") << m << "Ø 0 mm"
                                 << "REAR 39 L · Ø 0 mm"
                                 << "FRONT 40 L · Ø 0 mm";

    // A 4th-order bandpass has one port, held in the single-port fields; the Front fields are
    // left over from a 6th-order model and must not show.
    m = bandpass(BoxModel::Bandpass4);
    m.portWidth_mm = 90;
    m.portFrontWidth_mm = 50;
    m.numPortsFront = 3;
    QTest::newRow("4th-order bandpass 20/10 L") << m << "Ø 90 mm"
                                                << "REAR 20 L · SEALED"
                                                << "FRONT 10 L · Ø 90 mm";

    m = bandpass(BoxModel::Bandpass6);
    m.portShape = BoxModel::Rectangular;
    m.portWidth_mm = 120.4;
    m.portHeight_mm = 30.6;
    m.numPorts = 2;
    // The front port keeps the default shape and count, so it is described as one round port
    // although the rear has two slots. The caption follows the rear port.
    m.portFrontWidth_mm = 63;
    QTest::newRow("6th-order bandpass") << m << "120 × 31 mm · ×2"
                                        << "REAR 20 L · 120 × 31 mm ×2"
                                        << "FRONT 10 L · Ø 63 mm";
}

void TestDiagrams::texts()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, caption);
    QFETCH(QString, rear);
    QFETCH(QString, front);
    QCOMPARE(portdiagram::portCaption(model), caption);
    QCOMPARE(portdiagram::bandpassRearLabel(model), rear);
    QCOMPARE(portdiagram::bandpassFrontLabel(model), front);
}

void TestDiagrams::bandpassRearChamber_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hatched");
    QTest::addColumn<bool>("rearPort");
    // The rear chamber of a 4th-order box is closed: it is hatched and has no port, whereas in a
    // 6th-order box it is the other way round.
    QTest::newRow("4th order") << int(BoxModel::Bandpass4) << true << false;
    QTest::newRow("6th order") << int(BoxModel::Bandpass6) << false << true;
}

void TestDiagrams::bandpassRearChamber()
{
    QFETCH(int, type);
    QFETCH(bool, hatched);
    QFETCH(bool, rearPort);
    // Painter rect (10, 10, 380, 140): box from x 28 to 372, y 16 to 126; divider at x 200.
    const QImage img =
        paint([&](DiagramPainter &p) { drawBandpassSection(p, bandpass(type)); }, 400, 160);
    const QRgb bg = kPaper.rgb();
    // The strip covers x 10 to 25, left of the wall at 28, so only a rear port reaching out of the
    // box can leave ink there.
    QCOMPARE(!inkBox(img, bg, QRect(10, 20, 16, 100)).isEmpty(), rearPort);
    // Upper part of the rear chamber, clear of the walls, the driver and the airflow.
    QCOMPARE(!inkBox(img, bg, QRect(40, 24, 120, 30)).isEmpty(), hatched);
    // The front chamber is open and its port always drawn.
    QVERIFY(inkBox(img, bg, QRect(240, 24, 120, 30)).isEmpty());
    // The matching strip outside the right wall, x 374 to 389.
    QVERIFY(!inkBox(img, bg, QRect(374, 20, 16, 100)).isEmpty());
}

void TestDiagrams::everyModelRendersInBothThemes_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QSize>("size");

    for (int theme : {int(Theme::Dark), int(Theme::Light)}) {
        const QString t = theme == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The loops over type and flare step through the enum values, so these enums have to stay
        // contiguous and in order.
        for (int type = BoxModel::Sealed; type <= BoxModel::Bandpass6; ++type)
            for (int shape : {int(BoxModel::Round), int(BoxModel::Rectangular)})
                for (int flare = BoxModel::Straight; flare <= BoxModel::BothEndsFlared; ++flare) {
                    BoxModel m;
                    m.encType = type;
                    m.portShape = m.portFrontShape = shape;
                    m.portFlare = m.portFrontFlare = flare;
                    // Varies the number of ports along with the flare, without needing a fourth
                    // loop over models.
                    m.numPorts = 1 + flare;
                    QTest::newRow(qPrintable(QStringLiteral("%1 type %2 shape %3 flare %4")
                                                 .arg(t)
                                                 .arg(type)
                                                 .arg(shape)
                                                 .arg(flare)))
                        << theme << m << QSize(360, 160);
                }
        BoxModel odd;
        // Values a half-edited form or a damaged project could hold: a negative width, an infinite
        // volume and no ports. The view is 12 px wide, less than the two 10 px insets together.
        odd.encType = BoxModel::Bandpass6;
        odd.portWidth_mm = -1;
        odd.volumeFront_L = std::numeric_limits<double>::infinity();
        odd.numPorts = 0;
        odd.portFlare = 7;
        QTest::newRow(qPrintable(t + QStringLiteral(" odd values, tiny view")))
            << theme << odd << QSize(12, 120);
    }
}

void TestDiagrams::everyModelRendersInBothThemes()
{
    QFETCH(int, theme);
    QFETCH(BoxModel, model);
    QFETCH(QSize, size);
    // Must come before the grab, and the background colour is read after it, so that both belong
    // to the same theme.
    Theme::instance()->setMode(Theme::Mode(theme));

    DiagramView view;
    view.resize(size);
    view.setDraw(portdiagram::sectionDrawing(model));
    // grab() renders the widget without showing it on screen.
    const QImage img = view.grab().toImage();
    QCOMPARE(img.size(), size);
    // In the 12 px view there may be no room for ink, so that row only has to render and keep its
    // size.
    if (size.width() > 100)
        QVERIFY(!inkBox(img, Theme::instance()->sunkenBg().rgb()).isEmpty());
}

// Widgets and fonts need a full QApplication, unlike a test that only calculates.
QTEST_MAIN(TestDiagrams)
#include "tst_diagrams.moc"
