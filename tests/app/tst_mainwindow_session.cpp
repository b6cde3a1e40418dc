// Nothing the user typed or modelled goes without their say: the unsaved mark in the title, the
// question before the window closes, the recovery of a session that did not end, and the
// measurement pages that keep their forms across navigation.

#include "app/mainwindow.h"

#include "db/driverdb.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/sessionrecovery.h"
#include "engine/boxmodelio.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

// Each test drives a real MainWindow on a database path in its own temporary folder, through
// buttons, keys and slots, then checks the title, the questions asked, the files on disk or the
// form contents. init() runs before each test or data row and sets the folder and dbPath that
// makeWindow() relies on; cleanup() deletes the folder afterwards. Answers to dialogs are queued
// in a ScriptedPrompts before the action that asks, since the action runs to its end within the
// call.
class TestMainWindowSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void titleMarksUnsavedModels();
    void titleNamesTheProject();
    void quitKeyAsksFirst();
    void closeAsksFirst_data();
    void closeAsksFirst();
    void recoveryFileFollowsChangesAndCleanExit();
    void measurementPagesKeepTypedValues();
    void reviewRecordIsNotDroppedSilently_data();
    void reviewRecordIsNotDroppedSilently();

private:
    // Needs the dbPath that init() sets. The caller owns the window, and as a local of the test it
    // is gone before cleanup() removes the folder under it.
    std::unique_ptr<MainWindow> makeWindow() { return std::make_unique<MainWindow>(dbPath); }

    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
};

namespace {

// Serialises the whole model list, so two states can be compared byte for byte without naming the
// fields.
QByteArray projectJson(const MainWindow &w)
{
    return QJsonDocument(boxmodelio::tsprojDocument(w.enclosureModelPage()->modelList())).toJson();
}

// Two models, one of them edited: an ordinary unsaved session.
void model(MainWindow &w)
{
    EnclosureWidget *page = w.enclosureModelPage();
    page->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    page->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    page->findChild<QDoubleSpinBox *>(QStringLiteral("encVolume"))->setValue(62.5);
}

// Sends real key events, so the edit sees typing rather than a programmatic setText(). Selecting
// all first makes the text replace what the field held instead of adding to it.
void typeText(QWidget *page, const char *name, const QString &text)
{
    auto *edit = page->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

DriverRecord measured()
{
    DriverRecord r;
    r.make = QStringLiteral("Bench");
    r.model = QStringLiteral("W6");
    r.fs = 41;
    r.Qts = 0.38;
    r.Vas = 0.021;
    return r;
}

} // namespace

void TestMainWindowSession::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // QSettings picks its store from these names, so they must be set before init() first clears
    // it; the clearing then stays within this test's own settings.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_session"));
}

void TestMainWindowSession::init()
{
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dbPath = dir->filePath(QStringLiteral("drivers.db"));
}

void TestMainWindowSession::cleanup()
{
    dir.reset();
}

void TestMainWindowSession::titleMarksUnsavedModels()
{
    auto w = makeWindow();
    // windowTitle() returns the raw text with Qt's [*] placeholder, which is drawn as a mark only
    // while the window is modified. The state itself is therefore read from isWindowModified().
    QVERIFY(w->windowTitle().contains(QStringLiteral("[*]")));
    QVERIFY(!w->isWindowModified());
    model(*w);
    QVERIFY(w->isWindowModified());
    QUndoStack *stack = w->enclosureModelPage()->document()->undoStack();
    // Undoes until nothing is left, so the test does not depend on how many commands model()
    // pushes.
    while (stack->canUndo())
        stack->undo();
    QVERIFY(!w->isWindowModified());
}

void TestMainWindowSession::titleNamesTheProject()
{
    auto w = makeWindow();
    model(*w);
    const QString path = dir->filePath(QStringLiteral("Garage sub.tsproj"));
    {
        prompts::ScriptedPrompts p;
        p.answerText(path);
        // Window and test share a thread, so the slot is called directly and the save is over
        // before the next line.
        QMetaObject::invokeMethod(w->enclosureModelPage(), "onSaveProject");
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Garage sub.tsproj[*] – Qarvel"));
    QVERIFY(!w->isWindowModified());
    // 70 differs from the 62.5 set by model(); a spin box given its present value signals no
    // change, and the mark would stay off.
    w->enclosureModelPage()->findChild<QDoubleSpinBox *>(QStringLiteral("encVolume"))->setValue(70);
    QVERIFY(w->isWindowModified());
}

// Ctrl+Q closes the window the way its close button does: unsaved models are asked about.
void TestMainWindowSession::quitKeyAsksFirst()
{
    auto w = makeWindow();
    model(*w);
    w->show();
    w->activateWindow();
    // The shortcut is delivered to the active window, so the key must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    prompts::ScriptedPrompts p;
    p.answer(QMessageBox::Cancel);
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(p.asked().size(), 1);
    QCOMPARE(p.asked().first().text, QStringLiteral("Save changes to the project?"));
    QVERIFY(w->isVisible());
}

void TestMainWindowSession::closeAsksFirst_data()
{
    // The button travels as an int and is cast back to StandardButton in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("Discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestMainWindowSession::closeAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    model(*w);
    // Taken before closing and compared after it in every row. The window must therefore outlive
    // close(), which hides it while the unique_ptr still owns it.
    const QByteArray before = projectJson(*w);
    const QString path = dir->filePath(QStringLiteral("closing.tsproj"));

    prompts::ScriptedPrompts p;
    p.answer(QMessageBox::StandardButton(answer));
    // The models have no project file yet, so Save goes on to ask for a path. The other rows queue
    // none: an unused answer would leave pending() at 1 instead of 0.
    if (saved)
        p.answerText(path);
    QCOMPARE(w->close(), closes);
    QCOMPARE(p.asked().first().text, QStringLiteral("Save changes to the project?"));
    QCOMPARE(p.pending(), 0);
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(QFile::exists(path), saved);
    if (saved)
        QCOMPARE(boxmodelio::loadTsprojFile(path).models.size(), 2);
    // Cancel keeps everything, the unsaved mark included.
    QCOMPARE(projectJson(*w), before);
    // Holds for Discard too: the window closes, but its models still count as unsaved.
    QCOMPARE(w->isWindowModified(), !saved);

    // Nothing unsaved: no question.
    if (!closes) {
        // Drops the first question from the record, so the empty check below sees only the second
        // close.
        p.clearAsked();
        // Marks the document clean without writing a file, which is enough for close() to go
        // through unasked.
        w->enclosureModelPage()->document()->markSaved();
        QVERIFY(w->close());
        QVERIFY(p.asked().isEmpty());
    }
}

void TestMainWindowSession::recoveryFileFollowsChangesAndCleanExit()
{
    // Kept outside the block because the last check needs the path after the window is destroyed.
    QString path;
    {
        auto w = makeWindow();
        path = w->sessionRecovery()->filePath();
        model(*w);
        // Written a few seconds after the change, not at once.
        QVERIFY(w->sessionRecovery()->isWritePending());
        QVERIFY(!QFile::exists(path));
        // Waiting here runs the event loop, which the delayed write needs. The extra 60000 ms on
        // top of the delay leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), SessionRecovery::kDelayMs + 60000);
        const boxmodelio::LoadResult r = boxmodelio::loadTsprojFile(path);
        QVERIFY(r.ok);
        QCOMPARE(QJsonDocument(boxmodelio::tsprojDocument(r.models)).toJson(), projectJson(*w));

        // Back at the saved state there is nothing to recover.
        w->enclosureModelPage()->document()->markSaved();
        // Checked with no event loop in between, so the file must be removed within markSaved()
        // itself.
        QVERIFY(!QFile::exists(path));
        model(*w);
        // Skips the delay so a file surely exists when the block ends; otherwise the final check
        // could pass with nothing to remove.
        QVERIFY(w->sessionRecovery()->writeNow());
        QVERIFY(QFile::exists(path));
    }
    // A clean exit takes the file with it.
    QVERIFY(!QFile::exists(path));
}

void TestMainWindowSession::measurementPagesKeepTypedValues()
{
    auto w = makeWindow();
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    prompts::ScriptedPrompts p;

    QTest::keyClick(w.get(), Qt::Key_3, Qt::ControlModifier);
    QWidget *quick = w->quickEntryPage();
    typeText(quick, "makeEdit", QStringLiteral("Half"));
    quick->findChild<QDoubleSpinBox *>(QStringLiteral("fsSpin"))->setValue(37.5);
    QTest::keyClick(w.get(), Qt::Key_4, Qt::ControlModifier);
    QWidget *sheet = w->datasheetEntryPage();
    typeText(sheet, "make", QStringLiteral("Typed"));
    // Leaves both forms for another page before coming back, so the values must survive a full
    // round trip.
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(w->pageStack()->currentIndex(), int(MainWindow::QuickPage));
    QCOMPARE(w->quickEntryPage()->collectRecord().make, QStringLiteral("Half"));
    QCOMPARE(w->quickEntryPage()->collectRecord().fs, 37.5);
    w->showDatasheetEntry();
    QCOMPARE(w->datasheetEntryPage()->collectRecord().make, QStringLiteral("Typed"));
    // Moving between pages with unsaved typing asks nothing, as nothing is lost.
    QVERIFY(p.asked().isEmpty());
}

void TestMainWindowSession::reviewRecordIsNotDroppedSilently_data()
{
    // Picks the way the second record arrives: true sends it through onRecordReady(), false
    // through onEditRequested().
    QTest::addColumn<bool>("newReadings");
    QTest::addColumn<int>("answer");
    // Readings just calculated are the newest work: Enter takes them. A stored driver opened for
    // editing is safe in the database: Enter keeps the page.
    QTest::newRow("readings, Yes replaces") << true << int(QMessageBox::Yes);
    QTest::newRow("readings, No keeps") << true << int(QMessageBox::No);
    QTest::newRow("stored driver, Yes replaces") << false << int(QMessageBox::Yes);
    QTest::newRow("stored driver, No keeps") << false << int(QMessageBox::No);
}

void TestMainWindowSession::reviewRecordIsNotDroppedSilently()
{
    QFETCH(bool, newReadings);
    QFETCH(int, answer);
    auto w = makeWindow();
    DriverRecord stored = measured();
    // The three records differ in model name, so the name left on the page tells which one won.
    stored.model = QStringLiteral("W6 stored");
    // Saved first because onEditRequested() is later given this record's id.
    QVERIFY(w->driverDatabase()->saveDriver(stored));
    // A first measurement waits for review on the datasheet page.
    w->onRecordReady(measured());
    QCOMPARE(w->datasheetEntryPage()->collectRecord().model, QStringLiteral("W6"));

    // Created after the first measurement has landed, so the single question counted below belongs
    // to the second record.
    prompts::ScriptedPrompts p;
    p.answer(QMessageBox::StandardButton(answer));
    QString incoming;
    if (newReadings) {
        DriverRecord second = measured();
        second.model = QStringLiteral("W6 again");
        w->onRecordReady(second);
        incoming = QStringLiteral("W6 again");
    } else {
        w->onEditRequested(stored.id);
        incoming = QStringLiteral("W6 stored");
    }
    QCOMPARE(p.asked().size(), 1);
    const prompts::Request &asked = p.asked().first();
    QCOMPARE(asked.defaultButton, newReadings ? QMessageBox::Yes : QMessageBox::No);
    // Each button says what it keeps, and so does the question.
    const QString yes = newReadings ? QStringLiteral("Use the new readings")
                                    : QStringLiteral("Open the stored driver");
    QCOMPARE(asked.buttonLabels,
             (QList<QPair<QMessageBox::StandardButton, QString>>{
                 {QMessageBox::Yes, yes}, {QMessageBox::No, QStringLiteral("Keep the page")}}));
    QVERIFY2(asked.text.contains(QStringLiteral("Bench W6")), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(yes + QLatin1Char(':')), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("Keep the page: the unsaved driver stays")),
             qPrintable(asked.text));
    // Either answer ends on the datasheet page; only its contents differ.
    QCOMPARE(w->pageStack()->currentIndex(), int(MainWindow::DatasheetPage));
    // With new readings, Yes expects "W6 again" and No expects "W6"; with the stored driver, Yes
    // expects "W6 stored" and No again "W6".
    QCOMPARE(w->datasheetEntryPage()->collectRecord().model,
             answer == QMessageBox::Yes ? incoming : QStringLiteral("W6"));
}

QTEST_MAIN(TestMainWindowSession)
#include "tst_mainwindow_session.moc"
