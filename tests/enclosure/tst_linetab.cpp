// The LINE tab of the enclosure page and the line kinds on the CHAMBERS tab: a model that becomes
// a line gets a line sized for its driver in the same step, every edit of the segments, the taps
// and chambers and each sizing step is one undoable step, and the tab is only there for a line.

#include "enclosure/enclosuredocument.h"
#include "enclosure/linesegmenttable.h"
#include "engine/linecircuit.h"
#include "tst_enclosure_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUndoStack>

#include <cmath>
#include <numbers>

using namespace enclosuretest;

namespace {

QUndoStack *history(const Fixture &f)
{
    return f.page->document()->undoStack();
}

void chooseType(const Fixture &f, int encType)
{
    QComboBox *types = f.combo("encTypeCombo");
    types->setCurrentIndex(types->findData(encType));
}

int lineTabIndex(const Fixture &f)
{
    auto *tabs = f.child<QTabWidget>("encParamTabs");
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QStringLiteral("LINE"))
            return i;
    }
    return -1;
}

LineSegmentTable *segments(const Fixture &f)
{
    return f.child<LineSegmentTable>("encLineSegments");
}

double totalLength(const LineDesign &line)
{
    double l = 0;
    for (const LineSegment &s : line.segments)
        l += s.length_cm;
    return l;
}

void click(const Fixture &f, const char *button)
{
    f.child<QPushButton>(button)->click();
}

} // namespace

class TestLineTab : public QObject
{
    Q_OBJECT
private slots:
    void lineKindGetsAStarterLineInOneStep_data();
    void lineKindGetsAStarterLineInOneStep();
    void tabIsThereForLinesOnly();
    void segmentEditIsOneUndoableStep();
    void segmentCellsShowTheirWholeValue();
    void passBandOfADriverWithoutSensitivityIsRelative();
    void segmentsAreAddedRemovedAndMoved();
    void tapAndChamberEditsAreUndoable();
    void sizingStepsAreOneStepEach();
};

void TestLineTab::lineKindGetsAStarterLineInOneStep_data()
{
    QTest::addColumn<int>("encType");
    QTest::newRow("transmission line") << int(BoxModel::TransmissionLine);
    QTest::newRow("mass-loaded line") << int(BoxModel::MassLoadedLine);
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn);
    QTest::newRow("front-loaded horn") << int(BoxModel::FrontLoadedHorn);
}

// The driver's box becomes a line the engine can solve (its results computed, a first resonance
// found), and one Undo gives back the sealed box without a line.
void TestLineTab::lineKindGetsAStarterLineInOneStep()
{
    QFETCH(int, encType);
    Fixture f;
    f.page->addDriverModel(f.idA);
    const int before = history(f)->count();
    chooseType(f, encType);
    QCOMPARE(f.current().encType, encType);
    QCOMPARE(f.current().line.segments.size(), 1);
    QVERIFY(totalLength(f.current().line) > 0);
    QVERIFY2(f.page->document()->stateAt(0).results.computed, "no results");
    QVERIFY(f.current().fc > 0);
    QCOMPARE(segments(f)->rowCount(), 1);
    // The tab gives the line's layout as the builder reads it.
    const QString figures = f.child<QLabel>("encLineFigures")->text();
    QVERIFY2(figures.contains(QString::number(totalLength(f.current().line), 'f', 1) +
                              QStringLiteral(" cm")),
             qPrintable(figures));
    QVERIFY2(figures.contains(QStringLiteral("dB SPL, 1 W / 1 m")), qPrintable(figures));
    QCOMPARE(history(f)->count(), before + 1);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Change enclosure type"));

    history(f)->undo();
    QCOMPARE(f.current().encType, int(BoxModel::Sealed));
    QVERIFY(f.current().line.segments.isEmpty());
}

void TestLineTab::tabIsThereForLinesOnly()
{
    Fixture f;
    auto *tabs = f.child<QTabWidget>("encParamTabs");
    const int line = lineTabIndex(f);
    QVERIFY(line >= 0);
    QVERIFY(!tabs->isTabEnabled(line));
    f.page->addDriverModel(f.idA);
    QVERIFY(!tabs->isTabEnabled(line));
    chooseType(f, BoxModel::TappedHorn);
    QVERIFY(tabs->isTabEnabled(line));
    QVERIFY(f.child<QLabel>("encLineKindNote")->isHidden());
    // A tapped horn has a second tap and no chambers.
    tabs->setCurrentIndex(line);
    QWidget *panel = f.child<QWidget>("encLinePanel");
    QVERIFY(f.box("encLineTap2")->isVisibleTo(panel));
    QVERIFY(!f.box("encLineRear")->isVisibleTo(panel));
    // A line is laid out by its figures, not cut as a box.
    int build = -1;
    for (int i = 0; i < tabs->count(); ++i)
        build = tabs->tabText(i) == QStringLiteral("BUILD") ? i : build;
    QVERIFY(!tabs->isTabEnabled(build));
    chooseType(f, BoxModel::Vented);
    QVERIFY(!tabs->isTabEnabled(line));
    QVERIFY(tabs->isTabEnabled(build));
    QCOMPARE(tabs->currentIndex(), 0);
}

// Typing a segment's length is one step however many keystrokes it takes; Undo restores the
// length and the box that shows it.
void TestLineTab::segmentEditIsOneUndoableStep()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    chooseType(f, BoxModel::TransmissionLine);
    const double start = f.current().line.segments.first().length_cm;
    const int before = history(f)->count();
    QDoubleSpinBox *length = segments(f)->valueBox(0, LineSegmentTable::LengthColumn);
    length->setValue(150);
    length->setValue(180.5);
    QCOMPARE(f.current().line.segments.first().length_cm, 180.5);
    QCOMPARE(history(f)->count(), before + 1);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Edit segment length"));
    history(f)->undo();
    QCOMPARE(f.current().line.segments.first().length_cm, start);
    QCOMPARE(length->value(), std::round(start * 10) / 10);

    // A cylinder switched to a cone starts from a straight piece, its end area its start area.
    segments(f)->profileBox(0)->setCurrentIndex(LineSegment::Conical);
    const LineSegment cone = f.current().line.segments.first();
    QCOMPARE(cone.profile, int(LineSegment::Conical));
    QCOMPARE(cone.area2_cm2, cone.area1_cm2);
    QVERIFY(segments(f)->valueBox(0, LineSegmentTable::Area2Column)->isEnabled());
}

// A horn's large mouth and long path show in full in their cells at the smallest window size,
// units included, rather than cut off at the spin buttons.
void TestLineTab::segmentCellsShowTheirWholeValue()
{
    Fixture f;
    f.page->resize(1280, 720);
    f.page->show();
    f.page->addDriverModel(f.idA);
    chooseType(f, BoxModel::TappedHorn);
    f.child<QTabWidget>("encParamTabs")->setCurrentIndex(lineTabIndex(f));
    LineSegmentTable *table = segments(f);
    table->profileBox(0)->setCurrentIndex(LineSegment::Hyperbolic);
    table->valueBox(0, LineSegmentTable::Area1Column)->setValue(12000);
    table->valueBox(0, LineSegmentTable::Area2Column)->setValue(30000);
    table->valueBox(0, LineSegmentTable::LengthColumn)->setValue(1250);
    table->valueBox(0, LineSegmentTable::StuffingColumn)->setValue(12);
    QCoreApplication::processEvents();
    QVERIFY(table->isVisible());
    for (int c = LineSegmentTable::Area1Column; c < LineSegmentTable::ColumnCount; ++c) {
        QDoubleSpinBox *box = table->valueBox(0, c);
        const auto *edit = box->findChild<QLineEdit *>();
        QVERIFY(edit);
        const int needed = edit->fontMetrics().horizontalAdvance(box->text());
        QVERIFY2(edit->width() >= needed,
                 qPrintable(QStringLiteral("column %1: '%2' needs %3 px, has %4")
                                .arg(c)
                                .arg(box->text())
                                .arg(needed)
                                .arg(edit->width())));
    }
}

// A driver without sensitivity data gives the line a shape, not a level: the tab says so
// instead of showing its stand-in motor's level as dB SPL, and the results grid shows none.
void TestLineTab::passBandOfADriverWithoutSensitivityIsRelative()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    chooseType(f, BoxModel::FrontLoadedHorn);
    const QLabel *figures = f.child<QLabel>("encLineFigures");
    QVERIFY2(figures->text().contains(QStringLiteral("dB SPL, 1 W / 1 m")),
             qPrintable(figures->text()));
    BoxModel bare = f.current();
    bare.Qes = 0;
    bare.Qms = 0;
    bare.BL = 0;
    f.page->document()->setModelAt(f.page->currentModelIndex(), bare);
    QVERIFY2(figures->text().contains(QStringLiteral("relative only (no sensitivity data)")),
             qPrintable(figures->text()));
    QVERIFY(!figures->text().contains(QStringLiteral("dB SPL")));
    QCOMPARE(f.current().splRef, 0.0);
}

void TestLineTab::segmentsAreAddedRemovedAndMoved()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    chooseType(f, BoxModel::TransmissionLine);
    const LineDesign first = f.current().line;
    const int before = history(f)->count();

    click(f, "encLineAdd");
    QCOMPARE(f.current().line.segments.size(), 2);
    QCOMPARE(segments(f)->rowCount(), 2);
    // The new piece continues the line straight on.
    QCOMPARE(f.current().line.segments[1].area1_cm2, first.segments[0].area1_cm2);
    segments(f)->valueBox(1, LineSegmentTable::LengthColumn)->setValue(25);
    segments(f)->setCurrentCell(1, LineSegmentTable::LengthColumn);
    click(f, "encLineUp");
    QCOMPARE(f.current().line.segments[0].length_cm, 25.0);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Move line segment"));
    click(f, "encLineRemove");
    QCOMPARE(f.current().line.segments.size(), 1);
    QCOMPARE(f.current().line.segments[0].length_cm, first.segments[0].length_cm);
    // The last piece of a line stays.
    QVERIFY(!f.child<QPushButton>("encLineRemove")->isEnabled());
    QCOMPARE(history(f)->count(), before + 4);

    for (int i = 0; i < 4; ++i)
        history(f)->undo();
    QCOMPARE(f.current().line, first);
    QCOMPARE(segments(f)->rowCount(), 1);
}

void TestLineTab::tapAndChamberEditsAreUndoable()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    chooseType(f, BoxModel::FrontLoadedHorn);
    const LineDesign before = f.current().line;
    f.box("encLineRear")->setValue(12.5);
    f.box("encLineThroat")->setValue(0.75);
    f.box("encLineMouthDistance")->setValue(-20);
    QCOMPARE(f.current().line.rearChamber_L, 12.5);
    QCOMPARE(f.current().line.throatChamber_L, 0.75);
    QCOMPARE(f.current().line.mouthDistance_cm, -20.0);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Edit mouth distance"));
    for (int i = 0; i < 3; ++i)
        history(f)->undo();
    QCOMPARE(f.current().line, before);
    QCOMPARE(f.box("encLineRear")->value(), std::round(before.rearChamber_L * 100) / 100);
}

// "Set length" moves the line's first resonance to the asked tuning with its shape kept; "Make
// horn" makes an exponential horn whose flare constant m = 4 pi fc / c gives the cut-off. Each
// is one step that one Undo takes back whole.
void TestLineTab::sizingStepsAreOneStepEach()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    chooseType(f, BoxModel::TappedHorn);
    const LineDesign starter = f.current().line;
    const int before = history(f)->count();

    f.box("encLineTuning")->setValue(45);
    click(f, "encLineApplyTuning");
    QCOMPARE(history(f)->count(), before + 1);
    QVERIFY(std::abs(lineFigures(f.current()).firstResonance_Hz - 45) < 0.5);
    const double k = totalLength(f.current().line) / totalLength(starter);
    QVERIFY(std::abs(f.current().line.driverTap2_cm - k * starter.driverTap2_cm) < 1e-6);
    QCOMPARE(f.current().line.segments.first().area1_cm2, starter.segments.first().area1_cm2);

    f.box("encLineCutoff")->setValue(35);
    f.box("encLineMouth")->setValue(8000);
    click(f, "encLineApplyHorn");
    QCOMPARE(history(f)->count(), before + 2);
    const LineSegment horn = f.current().line.segments.first();
    QCOMPARE(horn.profile, int(LineSegment::Exponential));
    QCOMPARE(horn.area2_cm2, 8000.0);
    const double m = std::log(horn.area2_cm2 / horn.area1_cm2) / (horn.length_cm / 100.0);
    QVERIFY2(std::abs(m - 4 * std::numbers::pi * 35 / pp::g_C) < 1e-6 * m,
             qPrintable(QString::number(m)));

    // A mouth smaller than the throat makes no horn: no step, and the tab says why.
    f.box("encLineMouth")->setValue(10);
    click(f, "encLineApplyHorn");
    QCOMPARE(history(f)->count(), before + 2);
    QVERIFY(!f.child<QLabel>("encLineSizingNote")->isHidden());

    history(f)->undo();
    history(f)->undo();
    QCOMPARE(f.current().line, starter);
    QVERIFY(f.child<QLabel>("encLineSizingNote")->isHidden());
}

QTEST_MAIN(TestLineTab)
#include "tst_linetab.moc"
