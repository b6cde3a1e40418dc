// The enclosure page's history: every kind of change is one step that Undo takes back to the
// exact earlier document and Redo brings again, consecutive edits of one field are one step,
// and the saved state is what "modified" is measured against.

#include "enclosure/enclosuredocument.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/recentfiles.h"
#include "engine/boxmodelio.h"
#include "tst_enclosure_support.h"

#include "enclosure/enclosurecommands.h"
#include "widgets/prompts.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QUndoStack>

#include <functional>

using namespace enclosuretest;

// Drives the enclosure page through its widgets, signals and scripted dialogs, then compares text
// snapshots of the document around undo and redo. fill() builds the same three-model starting
// point for the tests that need one, snapshot() turns the state into comparable bytes, and the
// undo stack's count shows how many steps an action cost. Since fill() itself pushes steps, a test
// has to read its baseline snapshot and count after it. Answers to dialogs are queued before the
// click that opens them. The last test needs no page: it checks the wording of steps straight from
// the keys a model is written with.
class TestEnclosureUndo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so settings left by one
    // case, such as remembered files, do not reach the next.
    void init() { QSettings().clear(); }
    void undoRedoRestoresDocument_data();
    void undoRedoRestoresDocument();
    void typedEditsMergeIntoOneStep();
    void editsOfOtherFieldsOrModelsStaySeparate();
    void modifiedFollowsSaveAndUndo();
    void loadProjectAsksFirst_data();
    void loadProjectAsksFirst();
    void recentFilesListAndForgetMissing();
    void everyFieldHasAWordForItsStep();
};

namespace {

// What a project file of the page would hold, and which model is current.
QByteArray snapshot(const Fixture &f)
{
    // The current index is appended to the project's bytes, so an undo that restores the models
    // but leaves another row selected still compares unequal.
    return QJsonDocument(boxmodelio::tsprojDocument(f.page->modelList())).toJson() + "current " +
           QByteArray::number(f.page->currentModelIndex());
}

QPushButton *button(const Fixture &f, const char *name)
{
    return f.child<QPushButton>(name);
}

QPushButton *buttonWithText(const Fixture &f, const QString &text)
{
    // The whole caption has to match, including the two spaces on each side of the middle dot in
    // the file buttons. The callers click the result directly, so a reworded button gives them
    // nullptr; change the tests together with the caption.
    for (QPushButton *b : f.page->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

ModelListPanel *panel(const Fixture &f)
{
    // Tests emit this panel's signals themselves, standing in for the drag or click that would
    // normally raise them.
    return f.page->findChild<ModelListPanel *>();
}

// Types a value into a spin box as the user does: select all, type, confirm.
void typeInto(QDoubleSpinBox *box, const QString &text)
{
    box->setFocus();
    // Without the selection the keys would be inserted into the old number. Typing 63.5 passes
    // through 6 and 63 on the way, so callers that expect a single step also rely on edits of one
    // field merging.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Three models: two bound to drivers, one by hand, the second current.
void fill(Fixture &f)
{
    // The order fixes the rows: idA is row 0, idB row 1 and the unbound model row 2. The actions
    // below address rows by number, and the reorder needs exactly three, so another model here
    // means changing them too.
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    f.child<QPushButton>("encAddModel")->click();
    f.page->findChild<QListWidget *>(QStringLiteral("encModelList"))->setCurrentRow(1);
}

using Action = std::function<void(Fixture &, prompts::ScriptedPrompts &)>;

} // namespace

// Each row pairs one action with the caption the Undo button must show after it. The lambdas are
// wrapped in Action because a value's type has to be exactly the column's type, and each lambda
// has a type of its own.
void TestEnclosureUndo::undoRedoRestoresDocument_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("undoText");

    QTest::newRow("parameter edit") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        typeInto(f.box("encVolume"), QStringLiteral("63.5"));
    }) << QStringLiteral("Undo Edit box volume");
    QTest::newRow("enclosure type")
        << Action([](Fixture &f, prompts::ScriptedPrompts &) { f.setType(kBP6); })
        << QStringLiteral("Undo Change enclosure type");
    // Setting a combo box to the index it already has emits nothing, so entry 1 has to differ from
    // the binding of the current model, which is idB.
    QTest::newRow("driver binding") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        f.combo("encDriverCombo")->setCurrentIndex(1);
    }) << QStringLiteral("Undo Bind driver");
    QTest::newRow("alignment") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        button(f, "encAlignBessel")->click();
    }) << QStringLiteral("Undo Apply alignment");
    QTest::newRow("add") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        button(f, "encAddModel")->click();
    }) << QStringLiteral("Undo Add model");
    QTest::newRow("duplicate") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        button(f, "encDuplicateModel")->click();
    }) << QStringLiteral("Undo Duplicate model");
    // The current model is the middle one, so undo has to put it back between its neighbours and
    // select it again; appending it at the end would change the snapshot.
    QTest::newRow("remove") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        button(f, "encRemoveModel")->click();
    }) << QStringLiteral("Undo Remove model");
    // The dialog is answered while click() runs, so the text must be queued first.
    QTest::newRow("rename") << Action([](Fixture &f, prompts::ScriptedPrompts &p) {
        p.answerText(QStringLiteral("Garage sub"));
        button(f, "encRenameModel")->click();
    }) << QStringLiteral("Undo Rename model");
    // A rotation of all three rows moves the current model as well, so undo has to restore both
    // the order and the selection.
    QTest::newRow("reorder") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        emit panel(f)->reordered({1, 2, 0});
    }) << QStringLiteral("Undo Move model");
    QTest::newRow("hide") << Action([](Fixture &f, prompts::ScriptedPrompts &) {
        emit panel(f)->visibilityToggled(2);
    }) << QStringLiteral("Undo Hide model");
    QTest::newRow("colour") << Action([](Fixture &f, prompts::ScriptedPrompts &p) {
        p.answerColor(QColor(QStringLiteral("#123456")));
        emit panel(f)->colourRequested(0);
    }) << QStringLiteral("Undo Change colour");
    QTest::newRow("load model") << Action([](Fixture &f, prompts::ScriptedPrompts &p) {
        const QString path = f.dir.filePath(QStringLiteral("one.tsbox"));
        // The file is written through boxmodelio and not through the page, so it adds no step. A
        // failing QVERIFY leaves only the lambda; the test function carries on, with the failure
        // already recorded.
        QVERIFY(boxmodelio::saveTsbox(path, f.page->modelList().at(0)));
        p.answerText(path);
        buttonWithText(f, QStringLiteral("Load Model  \u00b7  .tsbox"))->click();
    }) << QStringLiteral("Undo Load model");
    QTest::newRow("load project") << Action([](Fixture &f, prompts::ScriptedPrompts &p) {
        BoxModel other;
        other.name = QStringLiteral("From file");
        other.encType = BoxModel::Vented;
        const QString path = f.dir.filePath(QStringLiteral("other.tsproj"));
        QVERIFY(boxmodelio::saveTsproj(path, {other}));
        // fill() leaves unsaved changes, so the page asks about them before it loads; Discard lets
        // the load go on. Undo then has to bring back three models in place of one.
        p.answer(QMessageBox::Discard);
        p.answerText(path);
        buttonWithText(f, QStringLiteral("Load Project  \u00b7  .tsproj"))->click();
    }) << QStringLiteral("Undo Load project");
}

void TestEnclosureUndo::undoRedoRestoresDocument()
{
    QFETCH(Action, action);
    QFETCH(QString, undoText);
    Fixture f;
    fill(f);
    const QByteArray before = snapshot(f);
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();

    prompts::ScriptedPrompts p;
    action(f, p);
    // Nothing may be left in the queue: an unused answer means that a dialog the action counts on
    // never appeared.
    QCOMPARE(p.pending(), 0);
    const QByteArray after = snapshot(f);
    // Guards the comparisons below, which an action without effect would pass trivially.
    QVERIFY(after != before);
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(button(f, "encUndoButton")->text(), undoText);

    button(f, "encUndoButton")->click();
    QCOMPARE(snapshot(f), before);
    button(f, "encRedoButton")->click();
    QCOMPARE(snapshot(f), after);
    // And back once more, through the keys.
    f.page->show();
    // Key shortcuts need a window that is really shown, unlike the button clicks above.
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QTest::keyClick(f.page.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(snapshot(f), before);
    QTest::keyClick(f.page.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(snapshot(f), after);
    // The plots follow the document.
    int visible = 0;
    // Counted from the model list rather than fixed at three, because add, remove, hide and load
    // each leave a different number to plot.
    for (const BoxModel &m : f.page->modelList())
        visible += m.visible ? 1 : 0;
    QCOMPARE(f.page->plottedModels().size(), visible);
}

void TestEnclosureUndo::typedEditsMergeIntoOneStep()
{
    Fixture f;
    fill(f);
    const QByteArray before = snapshot(f);
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();
    // Digit by digit: 1, 12, 123 and 123.5 are four edits of one field.
    QDoubleSpinBox *volume = f.box("encVolume");
    volume->setFocus();
    volume->selectAll();
    QTest::keyClicks(volume, QStringLiteral("123.5"));
    // The arrow key steps the value by one, from 123.5 to 124.5, and has to join the same step as
    // the typed digits.
    QTest::keyClick(volume, Qt::Key_Up);
    QCOMPARE(f.current().volumeL, 124.5);
    QCOMPARE(stack->count(), steps + 1);
    stack->undo();
    QCOMPARE(snapshot(f), before);
}

void TestEnclosureUndo::editsOfOtherFieldsOrModelsStaySeparate()
{
    Fixture f;
    fill(f);
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();
    typeInto(f.box("encVolume"), QStringLiteral("50"));
    const QByteArray afterVolume = snapshot(f);
    // The box becomes vented before its tuning is edited. This change is a step of its own and
    // also separates the two field edits around it.
    f.setType(kVented);
    typeInto(f.box("encChFb"), QStringLiteral("41"));
    // Another model, the same field: a step of its own.
    f.page->findChild<QListWidget *>(QStringLiteral("encModelList"))->setCurrentRow(0);
    typeInto(f.box("encVolume"), QStringLiteral("22"));
    // The four are volume 50, the type, tuning 41, and volume 22 on row 0. Selecting row 0 adds
    // none. Three undos leave only the first, and as the snapshot holds the current index, they
    // must also return the selection to row 1.
    QCOMPARE(stack->count(), steps + 4);
    stack->undo();
    stack->undo();
    stack->undo();
    QCOMPARE(snapshot(f), afterVolume);
}

void TestEnclosureUndo::modifiedFollowsSaveAndUndo()
{
    Fixture f;
    EnclosureDocument *doc = f.page->document();
    // The spy has to exist before fill(), whose first change is the first signal it counts.
    QSignalSpy changes(doc, &EnclosureDocument::modifiedChanged);
    QVERIFY(!doc->isModified());
    fill(f);
    QVERIFY(doc->isModified());

    prompts::ScriptedPrompts p;
    p.answerText(f.dir.filePath(QStringLiteral("saved.tsproj")));
    // The project has no file yet, so Save asks for a path and takes the queued one.
    buttonWithText(f, QStringLiteral("Save Project  \u00b7  .tsproj"))->click();
    QVERIFY(!doc->isModified());
    typeInto(f.box("encVolume"), QStringLiteral("70"));
    QVERIFY(doc->isModified());
    // Back to what the file holds: nothing is unsaved.
    doc->undoStack()->undo();
    QVERIFY(!doc->isModified());
    // One signal for each flip, not for each edit: fill() sets modified, saving clears it, the
    // volume edit sets it and undo clears it. The several steps inside fill() count once.
    QCOMPARE(changes.size(), 4);
}

// The flags say which files the answer leads to: Save writes the old project and then loads,
// Discard only loads, and Cancel does neither.
void TestEnclosureUndo::loadProjectAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("Save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("Discard") << int(QMessageBox::Discard) << false << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestEnclosureUndo::loadProjectAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, loaded);
    Fixture f;
    BoxModel other;
    other.name = QStringLiteral("From file");
    const QString otherPath = f.dir.filePath(QStringLiteral("other.tsproj"));
    QVERIFY(boxmodelio::saveTsproj(otherPath, {other}));
    fill(f);
    const QByteArray before = snapshot(f);
    const QString savePath = f.dir.filePath(QStringLiteral("mine.tsproj"));

    prompts::ScriptedPrompts p;
    p.answer(QMessageBox::StandardButton(answer));
    // Paths are queued only for the file dialogs this answer should lead to, the save path ahead
    // of the load path. An extra one would stay pending and fail the check below.
    if (saved)
        p.answerText(savePath);
    if (loaded)
        p.answerText(otherPath);
    buttonWithText(f, QStringLiteral("Load Project  \u00b7  .tsproj"))->click();

    QCOMPARE(p.asked().first().text, QStringLiteral("Save changes to the project?"));
    QCOMPARE(p.asked().first().buttons,
             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(p.pending(), 0);
    QCOMPARE(QFile::exists(savePath), saved);
    if (saved) {
        const boxmodelio::LoadResult r = boxmodelio::loadTsprojFile(savePath);
        // Three models show that the save took place before the load replaced them with the single
        // one from the other file.
        QCOMPARE(r.models.size(), 3);
    }
    if (loaded) {
        QCOMPARE(f.page->modelList().size(), 1);
        QCOMPARE(f.page->modelList().first().name, QStringLiteral("From file"));
        // A freshly loaded project is the new saved state, even though the load itself can be
        // undone.
        QVERIFY(!f.page->document()->isModified());
    } else {
        QCOMPARE(p.asked().size(), 1); // no file dialog after Cancel
        QCOMPARE(snapshot(f), before);
    }
}

void TestEnclosureUndo::recentFilesListAndForgetMissing()
{
    Fixture f;
    fill(f);
    const QString first = f.dir.filePath(QStringLiteral("first.tsproj"));
    const QString second = f.dir.filePath(QStringLiteral("second.tsproj"));
    {
        prompts::ScriptedPrompts p;
        // Saves to first, second and first again, so the repeated file has to move to the front
        // instead of being listed twice.
        p.answerText(first);
        buttonWithText(f, QStringLiteral("Save Project  \u00b7  .tsproj"))->click();
        // Once the project has a file, Save writes to it: another file is Save As.
        p.answerText(second);
        f.child<QPushButton>("encSaveProjectAs")->click();
        p.answerText(first);
        f.child<QPushButton>("encSaveProjectAs")->click();
    }
    // Newest first, each file once.
    QCOMPARE(recentfiles::load(), QStringList({first, second}));
    // With the two above, twelve different files are offered, and the list must stop at its limit.
    for (int i = 0; i < 10; ++i)
        recentfiles::remember(f.dir.filePath(QStringLiteral("p%1.tsproj").arg(i)));
    QCOMPARE(recentfiles::load().size(), recentfiles::kMaxEntries);

    // Opening an entry whose file has gone removes it and says so.
    QFile::remove(second);
    // The ten files above may have pushed this one out, so it is remembered again, which also
    // makes it the first menu entry.
    recentfiles::remember(second);
    QMenu *menu = f.page->recentFilesMenu();
    // The entries are brought up to date on this signal, so it is emitted before they are read,
    // without opening the menu.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().first()->data().toString(), second);
    menu->actions().first()->trigger();
    QVERIFY(!recentfiles::load().contains(second));
    QVERIFY(f.child<QLabel>("encErrorLabel")->text().contains(QStringLiteral("second.tsproj")));
    QCOMPARE(f.page->modelList().size(), 3);

    // An entry that exists opens the project (nothing unsaved after the last save).
    recentfiles::remember(first);
    emit menu->aboutToShow();
    prompts::ScriptedPrompts p;
    // The unsaved edit makes the page ask before opening. It lands on row 1, the current model, so
    // a volume other than 99 there shows that the file replaced it.
    typeInto(f.box("encVolume"), QStringLiteral("99"));
    p.answer(QMessageBox::Discard);
    menu->actions().first()->trigger();
    QCOMPARE(p.asked().size(), 1);
    QVERIFY(f.page->modelList().at(1).volumeL != 99);
}

// The Undo button names the step in words: no file key ("wiringMode", "Sd_cm2") ever shows.
void TestEnclosureUndo::everyFieldHasAWordForItsStep()
{
    // Matches an underscore or a small letter directly followed by a capital: "Sd_cm2" by the
    // first, "wiringMode" by its "gM". A step name containing a unit such as kHz would match too.
    static const QRegularExpression fileKeyLike(QStringLiteral("_|[a-z][A-Z]"));
    // Models of every kind and feature, so that each of their keys is met: an open baffle holds
    // the keys of its frame, a driver with two coils its one-coil keys, a line or horn the keys
    // of its line.
    BoxModel openBaffle;
    openBaffle.encType = BoxModel::OpenBaffle;
    BoxModel dual;
    dual.isDVC = true;
    BoxModel line;
    line.encType = BoxModel::TappedHorn;
    QStringList keys;
    for (const BoxModel &m : {openBaffle, dual, line})
        for (const QString &key : boxmodelio::modelToJson(m).keys())
            if (!keys.contains(key))
                keys.append(key);
    // Keeps the loop below from passing on a key list that has shrunk; the next two checks confirm
    // that the two-coil and line models added their own keys.
    QVERIFY(keys.size() > 40);
    QVERIFY(keys.contains(QStringLiteral("BLCoil")));
    QVERIFY(keys.contains(QStringLiteral("lineSegments")));
    for (const QString &key : keys) {
        const QString text = enclosurecommands::editText({key});
        // "Edit model" names no field, so a key that yields it has no word of its own. The failure
        // message gives the key to add one for.
        QVERIFY2(text != QStringLiteral("Edit model"), qPrintable(key));
        QVERIFY2(!text.contains(fileKeyLike), qPrintable(key + QStringLiteral(": ") + text));
    }

    // And the keys a file carries only away from their defaults.
    BoxModel placed;
    placed.radiationSpace = BoxModel::EighthSpace;
    placed.radiationLoad = true;
    // Goes through the whole key set again, which now includes the keys that the two settings
    // above bring in.
    for (const QString &key : boxmodelio::modelToJson(placed).keys()) {
        const QString text = enclosurecommands::editText({key});
        QVERIFY2(text != QStringLiteral("Edit model"), qPrintable(key));
        QVERIFY2(!text.contains(fileKeyLike), qPrintable(key + QStringLiteral(": ") + text));
    }
}

// Supplies a main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEnclosureUndo)
#include "tst_enclosure_undo.moc"
