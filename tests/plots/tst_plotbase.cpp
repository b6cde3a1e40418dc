/*
 * Checks the shared behaviour of the plot widgets and the free functions that lay out their frame,
 * legend, cursor box, marker labels and axis titles. Two kinds of test alternate: some build a
 * GroupDelayPlot or ResponsePlot, send it synthetic events and read its state back, while others
 * pass a fixed rectangle to a layout function and compare pixel positions. Nothing compares
 * rendered images, so expectations are numbers or strings. The widget tests take their pointer
 * positions from plotRect(), which ties them to the frequency axis of 10 to 1000 Hz. One test
 * temporarily changes the global speed of sound and has to put it back for the others.
 */
#include "plots/groupdelayplot.h"
#include "plots/plotdrawing.h"
#include "plots/plotframe.h"
#include "plots/responseplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/woofers.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

// Results are computed and stored in the model first, and the effective model is derived from that
// filled-in copy. A caller that changes the box afterwards, as speedOfSoundChangeRecomputes()
// does, has to compute and store the results again.
BoxModel sealedModel(const QString &name)
{
    BoxModel m = testdrivers::driver12();
    m.name = name;
    m.encType = BoxModel::Sealed;
    m.volumeL = 60;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

// Delivers a button-less move synchronously, so the cursor frequency can be read on the very next
// line. The position is in widget coordinates, the same system plotRect() uses.
void moveMouse(QWidget &w, QPointF pos)
{
    QMouseEvent ev(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &ev);
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() once before the rest. A
// slot ending in _data is not a test itself: it fills the table for the test of the same name,
// which then runs once per row.
class TestPlotBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modelPowerFollowsPerDriverMode_data();
    void modelPowerFollowsPerDriverMode();
    void plotRectAndFrequencyAxis();
    void frequencyLabels();
    void mouseSetsCursorFrequency();
    void tinyMouseMovesKeepTheCursor();
    void leavingRemovesTheCursor_data();
    void leavingRemovesTheCursor();
    void legendRowsAreLaidOutInTheCorner();
    void longLegendNamesAreElidedInTheMiddle();
    void cursorBoxFlipsNearTheRightEdge();
    void cursorHeaderSwitchesToKilohertz();
    void markerLabelStaysInsideThePlot();
    void curveSkipsMissingPointsAndJoinsAcross();
    void speedOfSoundChangeRecomputes();
    void longAxisTitleFitsOnTwoLines_data();
    void longAxisTitleFitsOnTwoLines();
};

void TestPlotBase::initTestCase()
{
    // Redirects the standard paths to test locations, so that a run neither reads nor overwrites
    // the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPlotBase::modelPowerFollowsPerDriverMode_data()
{
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("expected");
    QTest::newRow("total mode, 4 drivers") << false << 4 << 10.0;
    QTest::newRow("per driver, 4 drivers") << true << 4 << 40.0;
    QTest::newRow("per driver, 1 driver") << true << 1 << 10.0;
    // Counts below one are treated as a single driver, so 0 and -3 both give 10 W rather than zero
    // or negative power.
    QTest::newRow("per driver, count 0") << true << 0 << 10.0;
    QTest::newRow("per driver, negative count") << true << -3 << 10.0;
}

// The set power is 10 W. In total mode it is returned unchanged whatever the driver count; in
// per-driver mode it is multiplied by the count, so 4 drivers give 40 W.
void TestPlotBase::modelPowerFollowsPerDriverMode()
{
    QFETCH(bool, perDriver);
    QFETCH(int, drivers);
    QFETCH(double, expected);
    ResponsePlot plot;
    plot.setPower(10);
    plot.setPerDriverMode(perDriver);
    BoxModel m;
    m.numDrivers = drivers;
    QCOMPARE(plot.modelPower(m), expected);
}

void TestPlotBase::plotRectAndFrequencyAxis()
{
    GroupDelayPlot plot;
    plot.resize(1200, 600);
    const QRectF r = plot.plotRect();
    // The margins are 58 px left, 16 px top, 16 px right (74 - 58) and 42 px bottom (58 - 16).
    QCOMPARE(r, QRectF(58, 16, 1200 - 74, 600 - 58));
    QCOMPARE(plotframe::freqToX(r, 10), r.left());
    QCOMPARE(plotframe::freqToX(r, 1000), r.right());
    // The axis is logarithmic: 100 Hz is one of the two decades from 10 to 1000 Hz, so it lies
    // exactly halfway across.
    QVERIFY(std::abs(plotframe::freqToX(r, 100) - (r.left() + r.width() / 2)) < 1e-9);
    QCOMPARE(plot.sizeHint(), QSize(640, 320));
    QCOMPARE(plot.minimumSize(), QSize(400, 280));
    QCOMPARE(ResponsePlot().minimumSize(), QSize(400, 300));
    // Qt drops moves without a pressed button for a widget that has no mouse tracking, so hovering
    // depends on this flag.
    QVERIFY(plot.hasMouseTracking());
}

void TestPlotBase::frequencyLabels()
{
    QStringList labels;
    for (double f : plotframe::gridFrequencies())
        labels << plotframe::freqLabel(f);
    QCOMPARE(labels,
             QStringList({"20", "30", "50", "70", "100", "200", "300", "500", "700", "1k"}));
}

void TestPlotBase::mouseSetsCursorFrequency()
{
    GroupDelayPlot plot;
    plot.resize(800, 400);
    const QRectF r = plot.plotRect();
    // -1 stands for "no cursor" here and in the tests below.
    QCOMPARE(plot.cursorFrequency(), -1.0);

    // Checks the inverse of the axis mapping at its right end, middle and left end. Both edges
    // still count as inside the plot.
    moveMouse(plot, QPointF(r.right(), r.center().y()));
    QVERIFY(std::abs(plot.cursorFrequency() - 1000.0) < 1e-6);
    moveMouse(plot, QPointF(r.left() + r.width() / 2, r.center().y()));
    QVERIFY(std::abs(plot.cursorFrequency() - 100.0) < 1e-6);
    moveMouse(plot, QPointF(r.left(), r.center().y()));
    QVERIFY(std::abs(plot.cursorFrequency() - 10.0) < 1e-6);

    // Below the plot (over the frequency labels) there is no cursor.
    moveMouse(plot, QPointF(r.center().x(), r.bottom() + 10));
    QCOMPARE(plot.cursorFrequency(), -1.0);
}

void TestPlotBase::tinyMouseMovesKeepTheCursor()
{
    // At 800 px wide the plot is 726 px for two decades, so one pixel near 10 Hz is about 0.06 Hz
    // and a tenth of a pixel about 0.006 Hz.
    GroupDelayPlot plot;
    plot.resize(800, 400);
    const QRectF r = plot.plotRect();
    moveMouse(plot, QPointF(r.left() + 1, r.center().y()));
    const double f = plot.cursorFrequency();
    // A tenth of a pixel near 10 Hz moves the frequency by far less than 0.05 Hz.
    moveMouse(plot, QPointF(r.left() + 1.1, r.center().y()));
    QCOMPARE(plot.cursorFrequency(), f);
    // 40 px from the edge is about 12.9 Hz, well over 1 Hz above the first position, so a real
    // move must still get through.
    moveMouse(plot, QPointF(r.left() + 40, r.center().y()));
    QVERIFY(plot.cursorFrequency() > f + 1);
}

void TestPlotBase::leavingRemovesTheCursor_data()
{
    // The string selects the branch in the test. Anything other than the first three values falls
    // into the dialog branch, so a new way of leaving needs its own branch there.
    QTest::addColumn<QString>("how");
    QTest::newRow("pointer leaves") << "leave";
    QTest::newRow("right click, before its menu") << "right click";
    QTest::newRow("another page hides the plot") << "hide";
    QTest::newRow("a dialog takes the window") << "deactivate";
}

// The hover read-out goes with the pointer: after a right click (whose menu sends no leave
// event), over another page and under a dialog it is no longer drawn.
void TestPlotBase::leavingRemovesTheCursor()
{
    QFETCH(QString, how);
    GroupDelayPlot plot;
    plot.resize(800, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    moveMouse(plot, plot.plotRect().center());
    // Proves that a cursor exists first; without this the final check would pass even if the move
    // had done nothing.
    QVERIFY(plot.cursorFrequency() > 0);
    if (how == QLatin1String("leave")) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&plot, &leave);
    } else if (how == QLatin1String("right click")) {
        QMouseEvent press(QEvent::MouseButtonPress, plot.plotRect().center(),
                          plot.mapToGlobal(plot.plotRect().center()), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&plot, &press);
    } else if (how == QLatin1String("hide")) {
        plot.hide();
    } else {
        // The plot has to be the active window before the dialog opens, otherwise it would have no
        // activation to lose.
        plot.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plot));
        QWidget dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Checked while the dialog is still open, since it is destroyed at the end of this block.
        QCOMPARE(plot.cursorFrequency(), -1.0);
        return;
    }
    QCOMPARE(plot.cursorFrequency(), -1.0);
}

void TestPlotBase::legendRowsAreLaidOutInTheCorner()
{
    const QRectF plot(58, 16, 1000, 500);
    const QList<LegendEntry> entries = {{Qt::red, "Sub", 1, true, false},
                                        {Qt::red, "Cone", 2, true, true},
                                        {Qt::blue, "Other", 1, false, false}};
    const QList<LegendRowLayout> right = layoutLegend(plot, entries, Qt::TopRightCorner);
    // A failing QCOMPARE returns from the test, so this also guards the indexing below.
    QCOMPARE(right.size(), 3);
    // Primary rows are 16 px tall with a 20 px sample; secondary rows 13 px, indented by 8.
    QCOMPARE(right[0].textBox.top(), plot.top() + 8);
    // Row tops add up from the heights of the rows above: 8 + 16 = 24, then 24 + 13 = 37.
    QCOMPARE(right[1].textBox.top(), plot.top() + 24);
    QCOMPARE(right[2].textBox.top(), plot.top() + 37);
    QCOMPARE(right[0].sample.length(), 20.0);
    QCOMPARE(right[1].sample.length(), 16.0);
    QCOMPARE(right[1].sample.x1() - right[0].sample.x1(), 8.0);
    QCOMPARE(right[0].textBox.left(), right[0].sample.x2() + 4);
    // Right-aligned: the widest row ends 6 px inside the plot's right edge.
    double end = 0;
    // Rows differ in text width, so the largest right edge is the one that must meet the margin.
    for (const LegendRowLayout &row : right)
        end = std::max(end, row.textBox.right());
    QVERIFY(std::abs(end - (plot.right() - 6)) < 1e-9);
    for (const LegendRowLayout &row : right)
        QVERIFY(!row.text.contains(QChar(0x2026)));

    const QList<LegendRowLayout> left = layoutLegend(plot, entries, Qt::TopLeftCorner);
    QCOMPARE(left[0].sample.x1(), plot.left() + 8);
    // At the bottom the last row ends 8 px above the plot's bottom edge.
    const QList<LegendRowLayout> bottom = layoutLegend(plot, entries, Qt::BottomLeftCorner);
    QCOMPARE(bottom[0].sample.x1(), plot.left() + 8);
    QVERIFY(std::abs(bottom[2].textBox.bottom() - (plot.bottom() - 8)) < 1e-9);
    QVERIFY(layoutLegend(plot, {}, Qt::TopRightCorner).isEmpty());
}

void TestPlotBase::longLegendNamesAreElidedInTheMiddle()
{
    const QRectF plot(58, 16, 400, 300);
    // The name is 90 characters long, far more than the 180 px that 45 % of this plot allows.
    // Distinct words at both ends show that the cut falls in the middle.
    const QString name = QStringLiteral("Front ") + QString(80, QLatin1Char('x')) + " end";
    const QList<LegendRowLayout> rows =
        layoutLegend(plot, {{Qt::red, name, 1, false, false}}, Qt::TopRightCorner);
    QCOMPARE(rows.size(), 1);
    const QString shown = rows[0].text;
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.startsWith("Front"));
    QVERIFY(shown.endsWith("end"));
    // The whole legend (sample, gap, text) fits in 45 % of the plot width.
    QVERIFY(rows[0].textBox.right() - rows[0].sample.x1() <= 0.45 * plot.width() + 1e-9);
    QVERIFY(QFontMetricsF(rows[0].font).horizontalAdvance(shown) <= rows[0].textBox.width());
}

void TestPlotBase::cursorBoxFlipsNearTheRightEdge()
{
    const QRectF plot(58, 16, 1000, 500);
    const QList<CursorEntry> entries = {{Qt::red, true, "Sub", 100, "91.2 dB"}};
    const QRectF nearLeft = cursorBoxRect(plot, plot.left() + 50, 30, entries);
    // The box normally starts 10 px right of the cursor line; near the right edge it ends 10 px
    // left of it instead.
    QCOMPARE(nearLeft.left(), plot.left() + 60);
    QCOMPARE(nearLeft.top(), plot.top() + 8);
    const QRectF nearRight = cursorBoxRect(plot, plot.right() - 5, 900, entries);
    QVERIFY(nearRight.right() < plot.right() - 5);
    QCOMPARE(nearRight.right(), plot.right() - 5 - 10);
    // Header plus one row.
    const double lineH = QFontMetricsF(cursorFont()).height() + 2;
    QCOMPARE(nearLeft.height(), 2 * lineH + 10);
}

void TestPlotBase::cursorHeaderSwitchesToKilohertz()
{
    const QList<CursorEntry> entries = {{Qt::red, false, "Sub", 0, "4.50 ms"}};
    QCOMPARE(cursorLines(45.26, entries), QStringList({"f = 45.3 Hz", "  Sub: 4.50 ms"}));
    QCOMPARE(cursorLines(1000, {}), QStringList({"f = 1.00 kHz"}));
    // The switch happens between 999.9 and 1000 Hz, and the kilohertz form has two decimals where
    // hertz has one.
    QCOMPARE(cursorLines(999.9, {}), QStringList({"f = 999.9 Hz"}));
}

void TestPlotBase::markerLabelStaysInsideThePlot()
{
    const QRectF plot(58, 16, 1000, 500);
    const QRectF inside = markerLabelRect(plot, 300, 20, "fb = 35.0 Hz");
    QCOMPARE(inside.left(), 304.0);
    QCOMPARE(inside.top(), 20.0);
    const QRectF flipped = markerLabelRect(plot, plot.right() - 3, 20, "fb = 35.0 Hz");
    // The 4 px gap is kept on whichever side the label sits: 300 gives a left edge of 304, while
    // 1055 gives a right edge of 1051.
    QCOMPARE(flipped.right(), plot.right() - 3 - 4);
}

void TestPlotBase::curveSkipsMissingPointsAndJoinsAcross()
{
    const QRectF plot(0, 0, 200, 100);
    const double nan = std::nan("");
    // The NaN at 100 Hz adds no point, leaving one line from the bottom left (value 0) to the top
    // right (value 10).
    const QPolygonF poly = plotframe::curvePolygon(plot, {10, 100, 1000}, {0, nan, 10}, 0, 10);
    QCOMPARE(poly.size(), 2);
    QCOMPARE(poly[0], QPointF(0, 100));
    QCOMPARE(poly[1], QPointF(200, 0));
    // A value a million times over the axis is pulled in, not handed to the painter as is.
    const QPolygonF far = plotframe::curvePolygon(plot, {10}, {1e7}, 0, 10);
    // Unlimited, 1e7 on a 0 to 10 axis of 100 px would land near y = -1e8.
    QVERIFY(far[0].y() > -1e5);
}

void TestPlotBase::speedOfSoundChangeRecomputes()
{
    BoxModel m = sealedModel("Sub");
    m.encType = BoxModel::Vented;
    m.fb = 30;
    // The box type and tuning changed after sealedModel() stored its results, so they are computed
    // again.
    storeResults(m, computeResults(m));
    ResponsePlot plot;
    plot.resize(800, 400);
    plot.setModels({effectiveModel(m)}, 0);
    const QString before = plot.cursorEntries(40).first().text;
    const double saved = pp::g_C;
    pp::g_C = 300;
    const QString after = plot.cursorEntries(40).first().text;
    // Restored before the first check, because a failing check leaves the function and would
    // otherwise carry the altered value into later tests.
    pp::g_C = saved;
    QVERIFY2(before != after, qPrintable(before));
    // Going back to the old value must also bring back the old text, so a result kept from the
    // changed speed would be caught.
    QCOMPARE(plot.cursorEntries(40).first().text, before);
}

// A level title longer than a short plot (a 720-pixel window) is split onto two lines that both
// fit; a title that fits stays one line, as drawn before.
void TestPlotBase::longAxisTitleFitsOnTwoLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("lines");
    const QString relative =
        QStringLiteral("Relative level (no sensitivity data)  (dB re pass band)");
    QTest::newRow("fits") << QStringLiteral("SPL  (dB, 1 W / 1 m)") << 400.0 << 1;
    QTest::newRow("long on a short plot") << relative << 180.0 << 2;
    QTest::newRow("long on a tall plot") << relative << 2000.0 << 1;
    // A single word has no space to break at, so it stays on one line and is shortened to fit.
    QTest::newRow("one word, elided") << QStringLiteral("Levelleveleveleveleveleve") << 40.0 << 1;
}

void TestPlotBase::longAxisTitleFitsOnTwoLines()
{
    QFETCH(QString, title);
    QFETCH(double, length);
    QFETCH(int, lines);
    // The braces matter: with parentheses this would declare a function instead of a variable.
    const QFontMetricsF metrics{QFont()};
    const QStringList got = plotframe::axisTitleLines(metrics, title, length);
    QCOMPARE(got.size(), lines);
    for (const QString &line : got)
        QVERIFY2(metrics.horizontalAdvance(line) <= length, qPrintable(line));
    // Splitting must lose no words. Both sides are simplified because the title contains double
    // spaces and the break replaces whitespace.
    if (lines == 2)
        QCOMPARE(got.join(QLatin1Char(' ')).simplified(), title.simplified());
}

// Supplies main() with the application object that widgets and fonts need. The moc file is
// included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestPlotBase)
#include "tst_plotbase.moc"
