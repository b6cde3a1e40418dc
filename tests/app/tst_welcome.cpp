// A first start leads somewhere: the welcome panel stands in for the empty plots while there is
// no model and no stored driver, and each of its choices reaches its page in one click; the
// Help menu reaches the examples, the "Getting started" page and the keyboard shortcuts, which
// are read from the window itself.

#include "app/aboutdialog.h"
#include "app/gettingstarteddialog.h"
#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "enclosure/plotstack.h"
#include "enclosure/welcomepanel.h"
#include "widgets/prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>

#include <memory>

namespace {

// The plots and the welcome panel in their place, as the page shows them.
PlotStack *stackOf(const EnclosureWidget &page)
{
    // findChild() searches the page's whole object tree. Callers use the result unchecked, so the
    // page has to own a PlotStack.
    return page.findChild<PlotStack *>();
}

// QARVEL_TEST_DATA must be defined by the build as a string literal, since it is joined to the
// rest of the path at compile time.
const QString kSourceExamples = QStringLiteral(QARVEL_TEST_DATA "/../../resources/examples");
// Compared as a whole list with what the chooser offers, so wording and order both count. A
// renamed or added example has to be entered here in its place.
const QStringList kTitles = {"Bandpass car subwoofer", "Compact passive radiator",
                             "Lines and horns", "Sealed subwoofer", "Vented bookshelf"};

// Where an installed program's examples are found among the shared data folders.
QString installedExamples()
{
    // Depends on the test mode that initTestCase() switches on. Without it this would name the
    // user's real data folder, which cleanupTestCase() would then delete from.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/qarvel/examples");
}

// The search starts at the welcome panel, so a button of the same name elsewhere in the window is
// not picked up. Gives null if the panel has none.
QPushButton *welcomeButton(MainWindow &w, const char *name)
{
    return stackOf(*w.enclosureModelPage())
        ->welcome()
        ->findChild<QPushButton *>(QLatin1String(name));
}

QAction *helpAction(MainWindow &w, const QString &text)
{
    // Matching by prefix lets a label end in an ellipsis. The raw text is compared, so a
    // mnemonic's ampersand within the prefix would prevent a match.
    for (QAction *a : w.helpMenu()->actions()) {
        if (a->text().startsWith(text))
            return a;
    }
    return nullptr;
}

// Writes a binding as the shortcut list is expected to: the sequences Ctrl+Shift+Z and Ctrl+Y give
// "Ctrl+Shift+Z or Ctrl+Y". NativeText follows the platform's own way of naming keys.
QString keysOf(const QList<QKeySequence> &sequences)
{
    QStringList texts;
    for (const QKeySequence &k : sequences)
        texts.append(k.toString(QKeySequence::NativeText));
    return texts.join(QStringLiteral(" or "));
}

// Both texts must match exactly and in the same entry. The section is not looked at here;
// knownShortcutsAreListed() checks it for a few entries.
bool listed(const QList<ShortcutEntry> &list, const QString &keys, const QString &description)
{
    for (const ShortcutEntry &e : list) {
        if (e.keys == keys && e.description == description)
            return true;
    }
    return false;
}

} // namespace

// Tests of the window as a new user meets it. The example files are installed once for the whole
// run, while settings and the driver database start afresh for each test and data row. Tests that
// script or count questions create their ScriptedPrompts before the window, so it is in place
// during start-up and outlives the window.
class TestWelcome : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void shownOnAnEmptyFirstStart();
    void notShownWhenDriversAreStored();
    void goesWithTheFirstModelAndComesBackWithoutOne();
    void goesWhenADriverIsSaved();
    // Qt Test calls a _data function first, then runs the function of the same name once per row,
    // with init() and cleanup() around each row.
    void choiceReachesItsPage_data();
    void choiceReachesItsPage();
    void exampleOpensAsAnUntitledProject();
    void exampleAsksBeforeReplacingUnsavedModels();
    void helpMenuEntries_data();
    void helpMenuEntries();
    void shortcutListNamesEveryShortcut();
    void knownShortcutsAreListed_data();
    void knownShortcutsAreListed();

private:
    std::unique_ptr<MainWindow> makeWindow(bool withDriver = false);

    // Holds the test's driver database; replaced before each test, so a window made without a
    // driver finds no stored one.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestWelcome::initTestCase()
{
    // Test mode comes before the first use of installedExamples(). The two names select the store
    // a default QSettings opens, which init() clears, so they must be set before it runs.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_welcome"));
    // The examples as an installed program has them, in the shared data folder.
    QVERIFY(QDir().mkpath(installedExamples()));
    for (const QString &name :
         QDir(kSourceExamples).entryList({QStringLiteral("*.tsproj")}, QDir::Files)) {
        const QString target = installedExamples() + QLatin1Char('/') + name;
        // QFile::copy() refuses to overwrite, so a file left by a run that ended early is removed
        // first. The result is ignored because normally there is nothing to remove.
        QFile::remove(target);
        QVERIFY(QFile::copy(kSourceExamples + QLatin1Char('/') + name, target));
    }
}

void TestWelcome::cleanupTestCase()
{
    QDir(installedExamples()).removeRecursively();
}

void TestWelcome::init()
{
    // Windows of earlier tests may have left settings behind, and a first start must see none.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
}

void TestWelcome::cleanup()
{
    // The test's window is local to the test function and already destroyed here, so the folder is
    // deleted after its user is gone.
    dir.reset();
}

// Builds the window on the test's own database path and shows it. With withDriver a record is
// stored beforehand, so the window finds it at start-up.
std::unique_ptr<MainWindow> TestWelcome::makeWindow(bool withDriver)
{
    const QString path = dir->filePath(QStringLiteral("drivers.db"));
    if (withDriver) {
        // The block ends this database object's life before the window opens the same file.
        DriverDatabase db(path);
        // QVERIFY returns without a value on failure, which a function returning a pointer cannot
        // do, hence the lambda. A failure is recorded, but makeWindow() carries on and still
        // returns a window.
        [&db] { QVERIFY(db.open()); }();
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("W8");
        r.fs = 30;
        r.Qts = 0.4;
        r.Vas = 0.05;
        [&db, &r] { QVERIFY(db.saveDriver(r)); }();
    }
    auto w = std::make_unique<MainWindow>(path);
    // The tests ask isVisible() of widgets deep inside the window, which is false for as long as
    // the window itself is not shown.
    w->show();
    [&w] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    return w;
}

void TestWelcome::shownOnAnEmptyFirstStart()
{
    // In place before the window is built, so that the last check also covers questions asked
    // during start-up.
    prompts::ScriptedPrompts prompts;
    auto w = makeWindow();
    EnclosureWidget *page = w->enclosureModelPage();
    QCOMPARE(w->pageStack()->currentIndex(), int(MainWindow::EnclosurePage));
    QVERIFY(stackOf(*page)->isWelcomeShown());
    QVERIFY(stackOf(*page)->welcome()->isVisible());
    // The plot tabs still exist behind the panel and are merely hidden; they are looked up by
    // name, not created on demand.
    QVERIFY(!page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"))->isVisible());
    QVERIFY(prompts.asked().isEmpty());
}

void TestWelcome::notShownWhenDriversAreStored()
{
    // There is a driver but no model: the stored driver alone is enough to keep the panel away.
    auto w = makeWindow(true);
    EnclosureWidget *page = w->enclosureModelPage();
    QVERIFY(!stackOf(*page)->isWelcomeShown());
    QVERIFY(page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"))->isVisible());
}

void TestWelcome::goesWithTheFirstModelAndComesBackWithoutOne()
{
    auto w = makeWindow();
    EnclosureWidget *page = w->enclosureModelPage();
    // Adding a model works with an empty database, so here the model alone makes the panel go.
    page->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    QCOMPARE(page->modelList().size(), 1);
    QVERIFY(!stackOf(*page)->isWelcomeShown());
    QVERIFY(page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"))->isVisible());
    // A single undo must take the whole addition back. With no model and no driver left, both
    // conditions for the panel hold again.
    page->document()->undoStack()->undo();
    QCOMPARE(page->modelList().size(), 0);
    QVERIFY(stackOf(*page)->isWelcomeShown());
}

void TestWelcome::goesWhenADriverIsSaved()
{
    auto w = makeWindow();
    QVERIFY(stackOf(*w->enclosureModelPage())->isWelcomeShown());
    // Only make, model and fs are filled in: an incomplete record counts as a stored driver too.
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.fs = 30;
    // Saved through the window's own database object. The panel is checked straight afterwards
    // with no event processing between, so it has to react during the save; a queued update would
    // come too late.
    QVERIFY(w->driverDatabase()->saveDriver(r));
    QVERIFY(!stackOf(*w->enclosureModelPage())->isWelcomeShown());
}

void TestWelcome::choiceReachesItsPage_data()
{
    // The button is given by object name and the page by its index in the page stack. The prompt's
    // kind is an int so that -1 can stand for no question.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("promptKind"); // -1: none
    QTest::addColumn<QString>("promptTitle");
    QTest::newRow("import drivers") << "welcomeImport" << int(MainWindow::ListPage)
                                    << int(prompts::Kind::OpenFileName) << "Import drivers";
    QTest::newRow("measure a driver")
        << "welcomeMeasure" << int(MainWindow::QuickPage) << -1 << QString();
    QTest::newRow("type a datasheet")
        << "welcomeDatasheet" << int(MainWindow::DatasheetPage) << -1 << QString();
    // This row and the next stay on the page the window starts on, so the page index alone would
    // not show that the click did anything; the expected question does.
    QTest::newRow("open a project") << "welcomeOpenProject" << int(MainWindow::EnclosurePage)
                                    << int(prompts::Kind::OpenFileName) << "Load Project";
    QTest::newRow("open an example") << "welcomeExample" << int(MainWindow::EnclosurePage)
                                     << int(prompts::Kind::Item) << "Open an example";
}

// One click, and the page (or its first question) is there; a cancelled question leaves it.
void TestWelcome::choiceReachesItsPage()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(int, promptKind);
    QFETCH(QString, promptTitle);
    prompts::ScriptedPrompts prompts;
    auto w = makeWindow();
    QPushButton *b = welcomeButton(*w, qPrintable(button));
    QVERIFY(b);
    QVERIFY(b->isVisible());
    // No answer is scripted, so a question raised by the click counts as cancelled.
    b->click();
    QCOMPARE(w->pageStack()->currentIndex(), page);
    if (promptKind < 0) {
        QVERIFY(prompts.asked().isEmpty());
        return;
    }
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(int(prompts.asked().first().kind), promptKind);
    QCOMPARE(prompts.asked().first().title, promptTitle);
    // Cancelling the file or example chooser must leave the model list as empty as it was.
    QVERIFY(w->enclosureModelPage()->modelList().isEmpty());
}

void TestWelcome::exampleOpensAsAnUntitledProject()
{
    prompts::ScriptedPrompts prompts;
    // Queued before the click, because the chooser asks while the click is still being handled.
    prompts.answerText(QStringLiteral("Vented bookshelf"));
    auto w = makeWindow();
    welcomeButton(*w, "welcomeExample")->click();

    QCOMPARE(prompts.asked().size(), 1); // the chooser, and no warning after it
    QCOMPARE(prompts.asked().first().items, kTitles);
    EnclosureWidget *page = w->enclosureModelPage();
    // The counts of two and the name below come from the bookshelf example's file, and have to
    // follow if its models change.
    QCOMPARE(page->modelList().size(), 2);
    QVERIFY(page->modelList().first().name.startsWith(QStringLiteral("6.5-inch woofer")));
    QCOMPARE(page->currentModelIndex(), 0);
    QVERIFY(!stackOf(*page)->isWelcomeShown());
    QCOMPARE(page->plottedModels().size(), 2);
    // Save asks where to keep it; nothing is unsaved until it is changed.
    QVERIFY(page->document()->projectPath().isEmpty());
    QVERIFY(!w->isWindowModified());
}

// An example replaces the models: unsaved ones are offered for saving first, and Cancel keeps
// them without opening anything.
void TestWelcome::exampleAsksBeforeReplacingUnsavedModels()
{
    prompts::ScriptedPrompts prompts;
    auto w = makeWindow();
    EnclosureWidget *page = w->enclosureModelPage();
    page->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    // The count alone could not tell the kept model from an example holding a single one, so the
    // name is compared as well.
    const QString mine = page->modelList().first().name;
    prompts.answer(QMessageBox::Cancel);
    helpAction(*w, QStringLiteral("Examples"))->trigger();
    // One question in total, and it is the warning: after Cancel the example chooser must not
    // open.
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().title, QStringLiteral("Unsaved changes"));
    QCOMPARE(page->modelList().size(), 1);
    QCOMPARE(page->modelList().first().name, mine);
}

void TestWelcome::helpMenuEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("getting started") << "Getting started";
    QTest::newRow("examples") << "Examples";
    QTest::newRow("keyboard shortcuts") << "Keyboard shortcuts";
}

void TestWelcome::helpMenuEntries()
{
    QFETCH(QString, entry);
    prompts::ScriptedPrompts prompts;
    // With a stored driver the welcome panel is not shown, so the menu has to offer these ways
    // without it.
    auto w = makeWindow(true);
    QAction *action = helpAction(*w, entry);
    QVERIFY(action);
    // For the two entries that open a dialog, trigger() must return while the dialog is still
    // open. One run by exec() would hold the test here.
    action->trigger();
    if (entry == QLatin1String("Examples")) {
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().items, kTitles);
    } else if (entry == QLatin1String("Getting started")) {
        GettingStartedDialog *help = w->gettingStarted();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        const QString text = help->browser()->toPlainText();
        QVERIFY(text.contains(QStringLiteral("Getting started")));
        QVERIFY(text.contains(QStringLiteral("Help ▸ Examples")));
        // The page's own way to an example.
        prompts.answerText(QStringLiteral("Sealed subwoofer"));
        // The list is still empty, so no warning about unsaved models comes before the chooser and
        // the one scripted answer goes to it. The two models are those of the sealed example.
        help->findChild<QPushButton *>(QStringLiteral("gettingStartedExample"))->click();
        QCOMPARE(w->enclosureModelPage()->modelList().size(), 2);
    } else {
        auto *about = w->findChild<AboutDialog *>();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        // The box has to open at the shortcuts, not at whatever tab it would otherwise show.
        QCOMPARE(about->tabs()->currentIndex(), int(AboutDialog::ShortcutsTab));
        about->close();
    }
}

// Every key binding of the window, its pages included, is listed with what it does, and the
// About box shows exactly that list.
void TestWelcome::shortcutListNamesEveryShortcut()
{
    auto w = makeWindow();
    const QList<ShortcutEntry> list = w->shortcutList();
    // Counts the bindings found in the object tree. The lookups catch a binding missing from the
    // list, the final count an entry with no binding: with five bindings, a list of six passes
    // each lookup but fails the comparison.
    int bindings = 0;
    for (const QShortcut *s : w->findChildren<QShortcut *>()) {
        QVERIFY2(!s->whatsThis().isEmpty(), qPrintable(keysOf(s->keys())));
        QVERIFY2(listed(list, keysOf(s->keys()), s->whatsThis()),
                 qPrintable(keysOf(s->keys()) + QLatin1Char(' ') + s->whatsThis()));
        ++bindings;
    }
    // Actions without keys are skipped. One with several keys counts once, as keysOf() joins them
    // into a single entry.
    for (const QAction *a : w->findChildren<QAction *>()) {
        if (a->shortcuts().isEmpty())
            continue;
        QVERIFY2(!a->whatsThis().isEmpty(), qPrintable(a->text()));
        QVERIFY2(listed(list, keysOf(a->shortcuts()), a->whatsThis()), qPrintable(a->text()));
        ++bindings;
    }
    QCOMPARE(list.size(), bindings);

    // Opened after the counting, because the box is a child of the window and shortcuts of its own
    // would be counted too.
    w->showShortcuts();
    auto *about = w->findChild<AboutDialog *>();
    QVERIFY(about);
    // The tab's widget must itself be the text browser; wrapped in another widget, the cast would
    // give null. Plain text is compared, so the page's markup does not matter.
    const QString shown =
        qobject_cast<QTextBrowser *>(about->tabs()->widget(AboutDialog::ShortcutsTab))
            ->toPlainText();
    for (const ShortcutEntry &e : list)
        QVERIFY2(shown.contains(e.keys + QStringLiteral(" — ") + e.description),
                 qPrintable(e.keys));
    about->close();
}

void TestWelcome::knownShortcutsAreListed_data()
{
    // The three texts are compared exactly, so rewording a binding's description in the program
    // means changing its row here.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("description");
    QTest::newRow("Ctrl+1") << "Ctrl+1"
                            << "Global"
                            << "Enclosure model";
    QTest::newRow("F1") << "F1"
                        << "Global"
                        << "About";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q"
                            << "Global"
                            << "Quit";
    QTest::newRow("Shift+F1") << "Shift+F1"
                              << "Global"
                              << "What's this? Click a tab or plot to read what it shows";
    QTest::newRow("Ctrl+S") << "Ctrl+S"
                            << "Enclosure page"
                            << "Save project";
    // Bound even where the desktop has no standard key for Save As.
    QTest::newRow("Ctrl+Shift+S") << "Ctrl+Shift+S"
                                  << "Enclosure page"
                                  << "Save project as";
    // One binding with two keys: they share an entry, in the order in which the binding lists
    // them.
    QTest::newRow("redo") << "Ctrl+Shift+Z or Ctrl+Y"
                          << "Enclosure page"
                          << "Redo the change undone last";
    QTest::newRow("Ctrl+F") << "Ctrl+F"
                            << "Database page"
                            << "Search the drivers";
}

void TestWelcome::knownShortcutsAreListed()
{
    QFETCH(QString, keys);
    QFETCH(QString, section);
    QFETCH(QString, description);
    auto w = makeWindow();
    const QList<ShortcutEntry> list = w->shortcutList();
    bool found = false;
    // Keys, section and description must agree within one entry; matches spread over several
    // entries do not count.
    for (const ShortcutEntry &e : list)
        found = found || (e.keys == keys && e.section == section && e.description == description);
    // Passing this also means that the list is not empty, which first() below requires.
    QVERIFY(found);
    // The window's own keys come first.
    QCOMPARE(list.first().section, QStringLiteral("Global"));
}

// Widgets need the QApplication that QTEST_MAIN creates. The class is defined in this source file,
// so its moc output is included after it.
QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
