// The BUILD tab on its own over a document: it shows the current model's box, writes every edit
// as one undoable step, keeps the chosen sides when the net volume changes, and saves the plan.

#include "enclosure/buildtab.h"
#include "enclosure/enclosuredocument.h"
#include "engine/openbaffle.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"

#include "support/woofers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>

namespace {

// The 8-inch woofer in a vented 30 L box tuned to 40 Hz.
BoxModel vented()
{
    BoxModel m = testdrivers::wooferQts040();
    m.name = QStringLiteral("Vented <30 L>");
    m.encType = BoxModel::Vented;
    m.volumeL = 30;
    m.fb = 40;
    m.portWidth_mm = 60;
    return m;
}

struct Fixture
{
    EnclosureDocument doc;
    BuildTab tab{&doc};

    explicit Fixture(const BoxModel &m = vented())
    {
        doc.appendModel(m);
        tab.resize(1400, 600);
    }
    template <typename T> T *child(const char *name) const
    {
        T *w = tab.findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    void choose(const char *combo, int value) const
    {
        QComboBox *c = child<QComboBox>(combo);
        c->setCurrentIndex(c->findData(value));
    }
    const BoxModel &model() const { return doc.at(0); }
};

} // namespace

class TestBuildTab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void showsGrossBesideNet();
    void fixedSidesHoldWhileTheNetVolumeChanges();
    void everyEditIsOneUndoableStep();
    void drawingFollowsEditsAndUndo();
    void savesThePlan_data();
    void savesThePlan();
    void aFailedSaveIsSaid();
    void aBoxThatCannotBeBuiltSaysWhy();
    // An open baffle has no box, but its board and wings are listed and can be saved.
    void anOpenBaffleListsItsBoardAndWings();
    void anOpenBaffleReadsOutItsDipole();
    void anOpenBaffleIsDrawnWithItsFrame();
    void drawingsTooltipFollowsTheKind_data();
    void drawingsTooltipFollowsTheKind();
};

void TestBuildTab::showsGrossBesideNet()
{
    Fixture f;
    const QString volumes = f.child<QLabel>("encBuildVolumes")->text();
    const boxgeometry::BoxGeometry &g = f.tab.shownBuild()->geometry;
    QVERIFY2(volumes.contains(QStringLiteral("Gross %1 L").arg(g.gross_L, 0, 'f', 2)),
             qPrintable(volumes));
    QVERIFY(volumes.contains(QStringLiteral("Net 30.00 L")));
    // The cut list: two sides, top, bottom, baffle, back, and the port tube.
    QCOMPARE(f.child<QTableWidget>("encBuildCutList")->rowCount(), 7);
}

void TestBuildTab::fixedSidesHoldWhileTheNetVolumeChanges()
{
    Fixture f;
    f.choose("encBuildFit", BoxDesign::FreeDepth);
    f.child<WheelWhenFocusedSpinBox>("encBuildWidth")->setValue(300);
    f.child<WheelWhenFocusedSpinBox>("encBuildHeight")->setValue(450);
    QCOMPARE(f.model().design.fit, int(BoxDesign::FreeDepth));
    QCOMPARE(f.model().design.width_mm, 300.0);
    const double depth = f.tab.shownBuild()->geometry.outerD_mm;

    BoxModel bigger = f.model();
    bigger.volumeL = 45;
    f.doc.setModelAt(0, bigger);
    const boxgeometry::BoxGeometry &g = f.tab.shownBuild()->geometry;
    QCOMPARE(g.outerW_mm, 300.0);
    QCOMPARE(g.outerH_mm, 450.0);
    QVERIFY(g.outerD_mm > depth);
    QVERIFY(std::abs(g.net_L - 45) < 1e-9);
    // The depth box is the one the volume sets: it takes no typing.
    QVERIFY(!f.child<WheelWhenFocusedSpinBox>("encBuildDepth")->isEnabled());
}

void TestBuildTab::everyEditIsOneUndoableStep()
{
    Fixture f;
    QUndoStack *stack = f.doc.undoStack();
    const int before = stack->count();
    f.child<QCheckBox>("encBuildDoubled")->setChecked(true);
    QCOMPARE(f.model().design.baffleLayers, 2);
    QCOMPARE(stack->count(), before + 1);
    QCOMPARE(stack->undoText(), QStringLiteral("Edit baffle layers"));
    f.child<WheelWhenFocusedSpinBox>("encBuildDisplacement")->setValue(1.5);
    QCOMPARE(f.model().driverDisplacement_L, 1.5);
    QCOMPARE(stack->count(), before + 2);

    stack->undo();
    QCOMPARE(f.model().driverDisplacement_L, 0.0);
    QCOMPARE(f.child<WheelWhenFocusedSpinBox>("encBuildDisplacement")->value(), 0.0);
    stack->undo();
    QCOMPARE(f.model().design.baffleLayers, 1);
    QVERIFY(!f.child<QCheckBox>("encBuildDoubled")->isChecked());
    QCOMPARE(stack->count(), before + 2); // redo is still there
}

// The box drawing is redrawn from the edited box, and from the old one again on undo.
void TestBuildTab::drawingFollowsEditsAndUndo()
{
    Fixture f;
    QWidget *view = f.child<QWidget>("encBuildView");
    view->resize(300, 260);
    const QImage before = view->grab().toImage();
    f.child<WheelWhenFocusedSpinBox>("encBuildSides")->setValue(40);
    const QImage thicker = view->grab().toImage();
    QVERIFY(thicker != before);
    f.doc.undoStack()->undo();
    QCOMPARE(view->grab().toImage(), before);
}

void TestBuildTab::savesThePlan_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("svg, suffix added") << "encBuildSaveSvg"
                                       << "plan" << QByteArray("<?xml");
    QTest::newRow("dxf") << "encBuildSaveDxf"
                         << "plan.dxf" << QByteArray("0\nSECTION");
}

void TestBuildTab::savesThePlan()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QByteArray, starts);
    Fixture f;
    QTemporaryDir dir;
    prompts::ScriptedPrompts p;
    p.answerText(dir.filePath(typed));
    f.child<QPushButton>(qPrintable(button))->click();
    QCOMPARE(p.asked().size(), 1);
    QCOMPARE(p.asked().first().kind, prompts::Kind::SaveFileName);
    const QString saved =
        dir.filePath(typed.contains(u'.') ? typed : typed + QStringLiteral(".svg"));
    QFile file(saved);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saved));
    QVERIFY(file.readAll().startsWith(starts));
}

void TestBuildTab::aFailedSaveIsSaid()
{
    Fixture f;
    QTemporaryDir dir;
    prompts::ScriptedPrompts p;
    p.answerText(dir.filePath(QStringLiteral("no/such/folder/plan.svg")));
    p.answer(QMessageBox::Ok);
    f.child<QPushButton>("encBuildSaveSvg")->click();
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked().at(1).kind, prompts::Kind::Critical);
    QCOMPARE(p.asked().at(1).title, QStringLiteral("Save error"));
}

void TestBuildTab::aBoxThatCannotBeBuiltSaysWhy()
{
    BoxModel ib = vented();
    ib.encType = BoxModel::InfiniteBaffle;
    Fixture f(ib);
    QLabel *problem = f.child<QLabel>("encBuildProblem");
    QVERIFY(!problem->isHidden());
    QVERIFY(problem->text().startsWith(QStringLiteral("A driver on a baffle has no box")));
    QVERIFY(!f.child<QPushButton>("encBuildSaveDxf")->isEnabled());
    QCOMPARE(f.child<QTableWidget>("encBuildCutList")->rowCount(), 0);
}

void TestBuildTab::anOpenBaffleListsItsBoardAndWings()
{
    BoxModel ob = vented();
    ob.encType = BoxModel::OpenBaffle;
    ob.design.width_mm = 450;
    ob.design.height_mm = 900;
    ob.design.baffleFrame = BoxDesign::HFrame;
    ob.design.wingDepth_mm = 150;
    Fixture f(ob);
    // Its board and frame are read out and drawn, not reported as a box that cannot be built.
    QVERIFY(f.child<QLabel>("encBuildProblem")->isHidden());
    const QString sizes = f.child<QLabel>("encBuildSizes")->text();
    QVERIFY2(sizes.contains(QStringLiteral("Board 450.0 × 900.0 mm, 18.0 mm thick")),
             qPrintable(sizes));
    QVERIFY2(sizes.contains(QStringLiteral("wings 150.0 mm")), qPrintable(sizes));
    // 18 + 2 × 18 wide, 150 + 18 + 150 deep.
    QVERIFY2(sizes.contains(QStringLiteral("Overall 486.0 × 900.0 × 318.0 mm")), qPrintable(sizes));
    QTableWidget *table = f.child<QTableWidget>("encBuildCutList");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("450.0 × 900.0"));
    // The wings reach 150 mm in front of the 18 mm board and 150 mm behind it.
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("318.0 × 900.0"));
    QVERIFY(f.child<QPushButton>("encBuildSaveDxf")->isEnabled());

    QTemporaryDir dir;
    prompts::ScriptedPrompts p;
    const QString path = dir.filePath(QStringLiteral("ob.svg"));
    p.answerText(path);
    f.child<QPushButton>("encBuildSaveSvg")->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<svg"));
}

// The dipole's figures, as the engine computes them for the stored model at the document's
// speed of sound, rounded as shown.
void TestBuildTab::anOpenBaffleReadsOutItsDipole()
{
    BoxModel ob = vented();
    ob.encType = BoxModel::OpenBaffle;
    ob.design.width_mm = 400;
    ob.design.height_mm = 600;
    Fixture f(ob);
    const openbaffle::Figures fig = openbaffle::figures(f.model(), f.doc.speedOfSound());
    QVERIFY(fig.valid);
    // A flat board: f_eq = c / (2 δ̄) of its mean path difference.
    QVERIFY(std::abs(fig.equalisationHz - f.doc.speedOfSound() / (2.0 * fig.path_m)) < 1e-9);
    const QString text = f.child<QLabel>("encBuildResonances")->text();
    QVERIFY2(
        text.contains(QStringLiteral("Path difference %1 mm").arg(fig.path_m * 1000, 0, 'f', 0)),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("f_eq %1 Hz").arg(fig.equalisationHz, 0, 'f', 0)),
             qPrintable(text));
    QVERIFY(!f.child<QLabel>("encBuildResonances")->isHidden());
    QVERIFY(f.child<QLabel>("encBuildVolumes")->isHidden());
}

// The board is drawn (not a blank view), and the wings of a frame change the drawing.
void TestBuildTab::anOpenBaffleIsDrawnWithItsFrame()
{
    BoxModel ob = vented();
    ob.encType = BoxModel::OpenBaffle;
    ob.design.width_mm = 400;
    ob.design.height_mm = 600;
    Fixture f(ob);
    QWidget *view = f.child<QWidget>("encBuildView");
    view->resize(300, 260);
    QImage blank(view->size(), QImage::Format_ARGB32_Premultiplied);
    {
        BoxModel none = ob;
        none.design.width_mm = 0;
        Fixture empty(none);
        // Without a board there is nothing to cut, and the tab says what is missing.
        QVERIFY(empty.child<QLabel>("encBuildProblem")
                    ->text()
                    .contains(QStringLiteral("give the board a width and height")));
        QWidget *v = empty.child<QWidget>("encBuildView");
        v->resize(300, 260);
        blank = v->grab().toImage();
    }
    const QImage flat = view->grab().toImage();
    QVERIFY(flat != blank);
    BoxModel framed = f.model();
    framed.design.baffleFrame = BoxDesign::UFrame;
    framed.design.wingDepth_mm = 200;
    f.doc.setModelAt(0, framed);
    const QImage u = view->grab().toImage();
    QVERIFY(u != flat);
}

QTEST_MAIN(TestBuildTab)
// A box's drawing shows its cavity dashed; an open baffle has none, so its tooltip says what is
// drawn instead, also once a box on the tab turns into a baffle and back.
void TestBuildTab::drawingsTooltipFollowsTheKind_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("then");
    QTest::newRow("vented box") << int(BoxModel::Vented) << int(BoxModel::Vented);
    QTest::newRow("open baffle") << int(BoxModel::OpenBaffle) << int(BoxModel::OpenBaffle);
    QTest::newRow("box turned baffle") << int(BoxModel::Vented) << int(BoxModel::OpenBaffle);
    QTest::newRow("baffle turned box") << int(BoxModel::OpenBaffle) << int(BoxModel::Vented);
}

void TestBuildTab::drawingsTooltipFollowsTheKind()
{
    QFETCH(int, first);
    QFETCH(int, then);
    BoxModel m = vented();
    m.design.width_mm = 400;
    m.design.height_mm = 600;
    m.encType = first;
    Fixture f(m);
    m.encType = then;
    f.doc.setModelAt(0, m);
    const QString tip = f.child<QWidget>("encBuildView")->toolTip();
    const bool baffle = then == BoxModel::OpenBaffle;
    QVERIFY2(tip.contains(QStringLiteral("cavity")) != baffle, qPrintable(tip));
    QVERIFY2(tip.startsWith(baffle ? QStringLiteral("The baffle") : QStringLiteral("The box")),
             qPrintable(tip));
}

#include "tst_buildtab.moc"
