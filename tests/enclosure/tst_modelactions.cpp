// The model list's actions over a document, without the page: each is one undoable step that
// Undo takes back exactly, the project bound is kept with one message, a drag's order is taken
// only when it is one move, and automatic names carry the driver's listed name.

#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "support/woofers.h"
#include "widgets/prompts.h"

#include <QStandardPaths>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

// Runs ModelActions directly on an EnclosureDocument and judges each action by the document's
// models and its undo stack. Most tests first fill the document and empty the stack, so that the
// step count afterwards belongs to the tested action alone. Actions that ask or tell the user
// something meet a ScriptedPrompts object, which gives prepared answers and records the messages.
// Undo is checked by comparing the state before the action with the state after taking it back.
class TestModelActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void everyActionIsOneStep_data();
    void everyActionIsOneStep();
    void projectBoundIsKept_data();
    void projectBoundIsKept();
    void dragOrderIsOneMoveOrNothing_data();
    void dragOrderIsOneMoveOrNothing();
    void automaticNameCarriesTheListedDriver_data();
    void automaticNameCarriesTheListedDriver();
    void editThatEmptiesAKeyIsAStep_data();
    void editThatEmptiesAKeyIsAStep();
};

namespace {

// Names and volumes of the models in order, the current one marked.
QString snapshot(const EnclosureDocument &doc)
{
    // Only what is written here takes part in the undo comparison; a change to a driver value, for
    // example, would not show. A current, hidden model of 30 L reads as
    // *name/30/type/colour/hidden, with the type as its number.
    QStringList parts;
    for (int i = 0; i < doc.count(); ++i) {
        const BoxModel &m = doc.at(i);
        parts << (i == doc.currentIndex() ? QStringLiteral("*") : QString()) + m.name +
                     QLatin1Char('/') + QString::number(m.volumeL) + QLatin1Char('/') +
                     QString::number(m.encType) + QLatin1Char('/') + m.color.name() +
                     (m.visible ? QString() : QStringLiteral("/hidden"));
    }
    return parts.join(QLatin1Char('|'));
}

// Three models, the second current.
void threeModels(EnclosureDocument &doc, ModelActions &actions)
{
    // The volumes differ so that a test can read the order of the models from them alone.
    for (double v : {20.0, 30.0, 40.0}) {
        BoxModel m = testdrivers::wooferQts040();
        m.volumeL = v;
        actions.append(m, QStringLiteral("Add model"));
    }
    // The stack is emptied last, so the three appends are not counted and a test can expect
    // exactly one step. Clearing it drops the history but leaves the models.
    doc.select(1);
    doc.undoStack()->clear();
}

} // namespace

void TestModelActions::everyActionIsOneStep_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("step");
    QTest::newRow("add") << "add"
                         << "Add model";
    QTest::newRow("duplicate") << "duplicate"
                               << "Duplicate model";
    QTest::newRow("remove") << "remove"
                            << "Remove model";
    QTest::newRow("rename") << "rename"
                            << "Rename model";
    QTest::newRow("hide") << "hide"
                          << "Hide model";
    QTest::newRow("colour") << "colour"
                            << "Change colour";
    QTest::newRow("type") << "type"
                          << "Change enclosure type";
    QTest::newRow("drag") << "drag"
                          << "Move model";
    // No branch of the test looks for "edit" by name: the final else takes it, and would take a
    // misspelt action too.
    QTest::newRow("volume edit") << "edit"
                                 << "Edit box volume";
}

void TestModelActions::everyActionIsOneStep()
{
    QFETCH(QString, action);
    QFETCH(QString, step);
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    threeModels(doc, actions);
    const QString before = snapshot(doc);

    // The prompts object has to exist before the action runs, and an answer has to be queued
    // before the call that asks for it, because rename uses the reply before it returns.
    prompts::ScriptedPrompts prompts;
    if (action == QLatin1String("add"))
        actions.add();
    else if (action == QLatin1String("duplicate"))
        actions.duplicate();
    else if (action == QLatin1String("remove"))
        actions.remove();
    else if (action == QLatin1String("rename")) {
        // The outer spaces show that the answer is trimmed before it becomes the name.
        prompts.answerText(QStringLiteral("  Bass box  "));
        actions.rename();
        QCOMPARE(doc.at(1).name, QStringLiteral("Bass box"));
    } else if (action == QLatin1String("hide"))
        actions.toggleVisibility(1);
    else if (action == QLatin1String("colour")) {
        // The colour must differ from the model's own, or the snapshot would not change and the
        // check after the action would fail.
        prompts.answerColor(QColor(QStringLiteral("#123456")));
        actions.chooseColour(1);
    } else if (action == QLatin1String("type"))
        actions.setEnclosureType(BoxModel::Vented);
    else if (action == QLatin1String("drag"))
        QVERIFY(actions.reorder({1, 2, 0}));
    else {
        // The edit is made on a copy and handed back whole. No step text is given, so commitEdit
        // has to find it by what differs from the current model: only the volume, hence "Edit box
        // volume".
        BoxModel m = doc.at(1);
        m.volumeL = 55;
        actions.commitEdit(m, QString());
    }
    // Without this check an action that pushed a step but changed nothing would pass, as its undo
    // would trivially match the earlier state.
    QVERIFY(snapshot(doc) != before);
    QCOMPARE(doc.undoStack()->count(), 1);
    QCOMPARE(doc.undoStack()->undoText(), step);
    doc.undoStack()->undo();
    QCOMPARE(snapshot(doc), before);
}

// A project holds at most kMaxProjectModels models: beyond it nothing is added and the user is
// told once, in a message parented to the page's window.
void TestModelActions::projectBoundIsKept_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("adding");
    QTest::newRow("add") << "add" << 1;
    QTest::newRow("duplicate") << "duplicate" << 1;
    QTest::newRow("several at once") << "ask" << 2;
}

void TestModelActions::projectBoundIsKept()
{
    QFETCH(QString, action);
    QFETCH(int, adding);
    QWidget window;
    EnclosureDocument doc;
    ModelActions actions(&doc, &window);
    // The comparison counts as 1 for "ask" and 0 otherwise. That row starts one model short of the
    // bound, so asking for two would end one above it; the other rows start full.
    const int full = EnclosureDocument::kMaxProjectModels - (action == QLatin1String("ask"));
    // Filling the document this way leaves no undo step, which the count of 0 below relies on.
    doc.resetModels(QList<BoxModel>(full), 0);
    prompts::ScriptedPrompts prompts;
    if (action == QLatin1String("add"))
        actions.add();
    else if (action == QLatin1String("duplicate"))
        actions.duplicate();
    else
        QVERIFY(!actions.mayAddModels(adding));
    QCOMPARE(doc.count(), full);
    QCOMPARE(doc.undoStack()->count(), 0);
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked()[0].title, QStringLiteral("Too many models"));
    QCOMPARE(prompts.asked()[0].parent, &window);
    // Using up the room exactly is allowed: one more model in the "ask" row, none in the full
    // ones.
    QVERIFY(actions.mayAddModels(EnclosureDocument::kMaxProjectModels - full));
}

// A drag moves one item; any other order (or none) is not taken and the list shows the models
// as they are.
void TestModelActions::dragOrderIsOneMoveOrNothing_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("names"); // volumes in the new order
    // Each entry is the old index of the model that now stands in that place: {1, 2, 0} turns 20
    // 30 40 into 30 40 20.
    QTest::newRow("first to last") << QList<int>{1, 2, 0} << true << "30 40 20";
    QTest::newRow("last to first") << QList<int>{2, 0, 1} << true << "40 20 30";
    QTest::newRow("neighbours swapped") << QList<int>{1, 0, 2} << true << "30 20 40";
    // One move leaves the other two models in their old order. Here every pair is reversed, so no
    // single move can give it.
    QTest::newRow("two moves") << QList<int>{2, 1, 0} << false << "20 30 40";
    QTest::newRow("unchanged") << QList<int>{0, 1, 2} << false << "20 30 40";
    QTest::newRow("wrong length") << QList<int>{1, 0} << false << "20 30 40";
}

void TestModelActions::dragOrderIsOneMoveOrNothing()
{
    QFETCH(QList<int>, order);
    QFETCH(bool, taken);
    QFETCH(QString, names);
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    threeModels(doc, actions);
    // The current model is remembered by its volume because its index may change: with {1, 2, 0}
    // the 30 L model goes from index 1 to 0.
    const double current = doc.at(doc.currentIndex()).volumeL;
    QCOMPARE(actions.reorder(order), taken);
    QStringList volumes;
    for (const BoxModel &m : doc.models())
        volumes << QString::number(m.volumeL);
    QCOMPARE(volumes.join(QLatin1Char(' ')), names);
    QCOMPARE(doc.at(doc.currentIndex()).volumeL, current); // the current model stays current
}

void TestModelActions::automaticNameCarriesTheListedDriver_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<QString>("name");
    // Qt Test matches the type of each value with its column, so the enum values go in as int,
    // here through a variable and below through casts.
    const int normal = BoxModel::Normal;
    QTest::newRow("listed driver, sealed")
        << true << int(BoxModel::Sealed) << normal << "Acme W8 / 40 L / sealed";
    QTest::newRow("unlisted driver, vented")
        << false << int(BoxModel::Vented) << normal << "Driver / 40 L / vented";
    QTest::newRow("listed driver, 4th-order bandpass")
        << true << int(BoxModel::Bandpass4) << normal << "Acme W8 / 40+20 L / BP4";
    // An infinite baffle's name leaves out the volume, although the model is given 40 L, and the
    // isobaric mounting adds "iso".
    QTest::newRow("listed driver, isobaric infinite baffle")
        << true << int(BoxModel::InfiniteBaffle) << int(BoxModel::Isobaric)
        << "Acme W8 / IB / IB iso";
}

void TestModelActions::automaticNameCarriesTheListedDriver()
{
    QFETCH(bool, listed);
    QFETCH(int, encType);
    QFETCH(int, mounting);
    QFETCH(QString, name);
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    // The lookup knows id 7 only. Id 8 gets an empty string, for which the name falls back to
    // "Driver". It is set before the first append because the name is made there.
    actions.setDriverNames([](int id) { return id == 7 ? QStringLiteral("Acme W8") : QString(); });
    BoxModel m;
    m.driverId = listed ? 7 : 8;
    m.encType = encType;
    m.mounting = mounting;
    m.volumeL = 40;
    m.volumeFront_L = 20;
    actions.append(m, QStringLiteral("Add model"));
    QCOMPARE(doc.at(0).name, name);
    // A second model of the same name is numbered.
    actions.append(m, QStringLiteral("Add model"));
    QCOMPARE(doc.at(1).name, name + QStringLiteral(" (2)"));
}

void TestModelActions::editThatEmptiesAKeyIsAStep_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("step");
    QTest::newRow("last stage of the chain removed") << "chain"
                                                     << "Edit signal chain";
    QTest::newRow("amplifier back to none") << "amplifier"
                                            << "Edit amplifier";
    QTest::newRow("radiation space back to half space") << "radiationSpace"
                                                        << "Edit radiation space";
}

// Some keys are written only when the model has them; an edit that takes the last of it away
// removes the key from the file and is as much a step as any other.
void TestModelActions::editThatEmptiesAKeyIsAStep()
{
    QFETCH(QString, key);
    QFETCH(QString, step);
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    // Each row gives the model just one of the three, so the step's name shows which key the edit
    // was found to change.
    BoxModel with = testdrivers::wooferQts040();
    if (key == QLatin1String("chain"))
        with.chain = {SignalStage{}};
    else if (key == QLatin1String("amplifier"))
        with.amplifier = {500, 4, 60, 25};
    else
        with.radiationSpace = BoxModel::QuarterSpace;
    actions.append(with, QStringLiteral("Add model"));
    doc.undoStack()->clear();

    // The edit starts from the stored model rather than from "with", so whatever append set on it
    // does not count as a change.
    BoxModel without = doc.at(0);
    without.chain.clear();
    without.amplifier = Amplifier{};
    without.radiationSpace = BoxModel::HalfSpace;
    actions.commitEdit(without, QString());
    QCOMPARE(doc.undoStack()->count(), 1);
    QCOMPARE(doc.undoStack()->undoText(), step);
    doc.undoStack()->undo();
    // The chain is compared by its length only, the amplifier and the radiation space by value.
    QCOMPARE(doc.at(0).chain.size(), with.chain.size());
    QCOMPARE(doc.at(0).amplifier, with.amplifier);
    QCOMPARE(doc.at(0).radiationSpace, with.radiationSpace);
}

QTEST_MAIN(TestModelActions)
#include "tst_modelactions.moc"
