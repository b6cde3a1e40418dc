#include "tst_enclosure_support.h"

#include "enclosure/chamberstab.h"
#include "enclosure/enclosuredocument.h"
#include "engine/boxmodel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QUndoStack>

#include <cmath>

using namespace enclosuretest;

class TestEnclosureRadiation : public QObject
{
    Q_OBJECT
private slots:
    void spaceEditsAreNamedUndoableSteps_data();
    void spaceEditsAreNamedUndoableSteps();
    void loadIsAnUndoableStep();
    void groupShowsTheCurrentModel();
    void openBaffleTakesNoSpace();
    void loadChoiceOnlyWhereItActs_data();
    void loadChoiceOnlyWhereItActs();
};

namespace {

QComboBox *spaceCombo(const Fixture &f)
{
    return f.combo("encRadiationSpace");
}

QCheckBox *loadBox(const Fixture &f)
{
    return f.child<QCheckBox>("encRadiationLoad");
}

} // namespace

void TestEnclosureRadiation::spaceEditsAreNamedUndoableSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("levelChangeDb");
    QTest::newRow("half to eighth space")
        << int(BoxModel::HalfSpace) << int(BoxModel::EighthSpace) << 12.0412;
    QTest::newRow("half to full space")
        << int(BoxModel::HalfSpace) << int(BoxModel::FullSpace) << -6.0206;
    // Back to the default: the key leaves the file, and the step is still named.
    QTest::newRow("quarter back to half space")
        << int(BoxModel::QuarterSpace) << int(BoxModel::HalfSpace) << -6.0206;
}

// The sensitivity moves by the space's ideal gain; one step, named in words, undone exactly.
void TestEnclosureRadiation::spaceEditsAreNamedUndoableSteps()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, levelChangeDb);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kVented);
    QComboBox *combo = spaceCombo(f);
    combo->setCurrentIndex(combo->findData(from));
    QCOMPARE(f.current().radiationSpace, from);
    // Another field between, so that the edit below does not merge into the one above.
    f.box("encVolume")->setValue(45);
    const BoxModel before = f.current();
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();

    combo->setCurrentIndex(combo->findData(to));
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->undoText(), QStringLiteral("Edit radiation space"));
    QCOMPARE(f.current().radiationSpace, to);
    QVERIFY(std::abs(f.current().splRef - before.splRef - levelChangeDb) < 1e-3);

    stack->undo();
    QCOMPARE(f.current().radiationSpace, from);
    QCOMPARE(f.current().splRef, before.splRef);
    QCOMPARE(combo->currentData().toInt(), from);
}

// The piston's load reaches the results; undo puts back the classic model.
void TestEnclosureRadiation::loadIsAnUndoableStep()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kSealed);
    QComboBox *combo = spaceCombo(f);
    combo->setCurrentIndex(combo->findData(int(BoxModel::EighthSpace)));
    const BoxModel before = f.current();
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();

    loadBox(f)->click();
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->undoText(), QStringLiteral("Edit radiation impedance"));
    QVERIFY(f.current().radiationLoad);
    QCOMPARE(f.current().radiationSpace, int(BoxModel::EighthSpace));
    // The results follow the loaded cone.
    QVERIFY(f.current().f3 > 0);
    QVERIFY(std::abs(f.current().f3 - before.f3) > 0.1);

    stack->undo();
    QVERIFY(!f.current().radiationLoad);
    QVERIFY(!loadBox(f)->isChecked());
    QCOMPARE(f.current().f3, before.f3);
}

void TestEnclosureRadiation::groupShowsTheCurrentModel()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    spaceCombo(f)->setCurrentIndex(spaceCombo(f)->findData(int(BoxModel::QuarterSpace)));
    loadBox(f)->click();
    f.page->addDriverModel(f.idB);
    QCOMPARE(spaceCombo(f)->currentData().toInt(), int(BoxModel::HalfSpace));
    QVERIFY(!loadBox(f)->isChecked());
    f.page->document()->select(0);
    QCOMPARE(spaceCombo(f)->currentData().toInt(), int(BoxModel::QuarterSpace));
    QVERIFY(loadBox(f)->isChecked());
}

// An open baffle is heard as a dipole in free air: the group stays shown but takes no edit.
void TestEnclosureRadiation::openBaffleTakesNoSpace()
{
    ChambersTab tab;
    BoxModel board;
    board.encType = BoxModel::OpenBaffle;
    tab.setModel(board);
    QGroupBox *group = tab.findChild<QGroupBox *>(QStringLiteral("encRadiationGroup"));
    QVERIFY(group && !group->isEnabled());
    board.encType = BoxModel::Sealed;
    tab.setModel(board);
    QVERIFY(group->isEnabled());
}

// The load box acts on a cone that radiates (boxes, a line's cone front and a mass-loaded line's
// port); a horn's mouth always has the piston's impedance, so for a horn the box is greyed and
// says why instead of doing nothing.
void TestEnclosureRadiation::loadChoiceOnlyWhereItActs_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("acts");
    QTest::newRow("sealed") << int(BoxModel::Sealed) << true;
    QTest::newRow("transmission line") << int(BoxModel::TransmissionLine) << true;
    QTest::newRow("mass-loaded line") << int(BoxModel::MassLoadedLine) << true;
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn) << false;
    QTest::newRow("front-loaded horn") << int(BoxModel::FrontLoadedHorn) << false;
}

void TestEnclosureRadiation::loadChoiceOnlyWhereItActs()
{
    QFETCH(int, encType);
    QFETCH(bool, acts);
    ChambersTab tab;
    BoxModel m;
    m.encType = encType;
    tab.setModel(m);
    auto *load = tab.findChild<QCheckBox *>(QStringLiteral("encRadiationLoad"));
    QVERIFY(load);
    QCOMPARE(load->isEnabled(), acts);
    QCOMPARE(load->toolTip().contains(QStringLiteral("horn's mouth always")), !acts);
}

QTEST_MAIN(TestEnclosureRadiation)
#include "tst_enclosure_radiation.moc"
