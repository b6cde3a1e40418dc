// The passive-radiator type on the enclosure page: its own tab appears with the type, each field
// edits the current model as one undoable step, and the tuning button sizes the added mass.

#include "enclosure/enclosuredocument.h"
#include "engine/passiveradiator.h"
#include "tst_enclosure_support.h"
#include "widgets/prompts.h"

#include <QPushButton>
#include <QTabWidget>
#include <QUndoStack>

using namespace enclosuretest;

class TestEnclosureRadiator : public QObject
{
    Q_OBJECT
private slots:
    void tabFollowsTheType();
    void fieldEditsAreUndoable_data();
    void fieldEditsAreUndoable();
    void tuneButtonSizesAddedMass();
    void tuneRefusalLeavesModel();
};

namespace {

constexpr int kPassiveRadiator = 5; // combo index
constexpr int kRadiatorTab = 3;

QTabWidget *paramTabs(const Fixture &f)
{
    return f.child<QTabWidget>("encParamTabs");
}

// A bound driver in a passive-radiator box with one described radiator.
void radiatorModel(Fixture &f)
{
    f.page->addDriverModel(f.idA);
    f.setType(kPassiveRadiator);
    f.box("encPrSp")->setValue(330);
    f.box("encPrMmp")->setValue(120);
    f.box("encPrCmp")->setValue(0.3);
    // Another field last, so that the next radiator edit does not merge into the one above.
    f.box("encVolume")->setValue(45);
}

} // namespace

void TestEnclosureRadiator::tabFollowsTheType()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    QVERIFY(!paramTabs(f)->isTabEnabled(kRadiatorTab));
    f.setType(kPassiveRadiator);
    QCOMPARE(f.current().encType, int(BoxModel::PassiveRadiator));
    QVERIFY(paramTabs(f)->isTabEnabled(kRadiatorTab));
    QVERIFY(!paramTabs(f)->isTabEnabled(2)); // no port
    // The port-velocity plot stays reachable: it says why it draws no curve.
    QVERIFY(f.child<QTabWidget>("encPlotTabs")->isTabEnabled(4));
    paramTabs(f)->setCurrentIndex(kRadiatorTab);
    f.setType(kVented);
    QVERIFY(!paramTabs(f)->isTabEnabled(kRadiatorTab));
    QCOMPARE(paramTabs(f)->currentIndex(), 0);
}

void TestEnclosureRadiator::fieldEditsAreUndoable_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("key");
    QTest::newRow("Sp") << "encPrSp" << 480.0 << "prSp_cm2";
    QTest::newRow("Mmp") << "encPrMmp" << 150.0 << "prMmp_g";
    QTest::newRow("Cmp") << "encPrCmp" << 0.45 << "prCmp_mmPerN";
    QTest::newRow("Qmp") << "encPrQmp" << 8.0 << "prQmp";
    QTest::newRow("added mass") << "encPrAddedMass" << 40.0 << "prAddedMass_g";
    QTest::newRow("Xmax") << "encPrXmax" << 18.0 << "prXmax_mm";
}

void TestEnclosureRadiator::fieldEditsAreUndoable()
{
    QFETCH(QString, box);
    QFETCH(double, value);
    QFETCH(QString, key);
    Fixture f;
    radiatorModel(f);
    const BoxModel before = f.current();
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();

    f.box(qPrintable(box))->setValue(value);
    QCOMPARE(stack->count(), steps + 1);
    const QJsonObject after = boxmodelio::modelToJson(f.current());
    QCOMPARE(after.value(key).toDouble(), value);
    // The tuning follows the edit wherever the radiator is complete.
    QCOMPARE(f.current().fc, pp::radiatorTuning(f.current()));

    stack->undo();
    QCOMPARE(boxmodelio::modelToJson(f.current()), boxmodelio::modelToJson(before));
    QCOMPARE(f.box(qPrintable(box))->value(),
             boxmodelio::modelToJson(before).value(key).toDouble());
}

void TestEnclosureRadiator::tuneButtonSizesAddedMass()
{
    Fixture f;
    radiatorModel(f);
    const BoxModel before = f.current();
    f.box("encPrTarget")->setValue(24);
    f.child<QPushButton>("encPrTune")->click();
    QVERIFY(f.current().prAddedMass_g > 0);
    QVERIFY(std::abs(f.current().fc - 24.0) < 1e-9 * 24.0);
    QCOMPARE(f.box("encPrAddedMass")->value(), std::round(f.current().prAddedMass_g * 10.0) / 10.0);
    QCOMPARE(f.child<QPushButton>("encUndoButton")->text(),
             QStringLiteral("Undo Tune radiators to 24.0 Hz"));
    f.page->document()->undoStack()->undo();
    QCOMPARE(f.current().prAddedMass_g, before.prAddedMass_g);
}

void TestEnclosureRadiator::tuneRefusalLeavesModel()
{
    Fixture f;
    radiatorModel(f);
    const BoxModel before = f.current();
    const int steps = f.page->document()->undoStack()->count();
    prompts::ScriptedPrompts p;
    p.answer(QMessageBox::Ok);
    f.box("encPrTarget")->setValue(250); // far above the bare radiator's tuning
    f.child<QPushButton>("encPrTune")->click();
    QCOMPARE(p.asked().size(), 1);
    QCOMPARE(f.current().prAddedMass_g, before.prAddedMass_g);
    QCOMPARE(f.page->document()->undoStack()->count(), steps);
}

QTEST_MAIN(TestEnclosureRadiator)
#include "tst_enclosure_radiator.moc"
