// Files given to the program: each kind lands on its page with the file loaded, a project
// over unsaved models asks first, and what cannot be opened is said in one message.

#include "app/appcommandline.h"
#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget.h"
#include "engine/boxmodelio.h"
#include "screens/driverlistwidget.h"
#include "screens/impedancefitdialog.h"
#include "widgets/prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Names keep the order of the model list, so comparing the result checks order as well as content.
QStringList modelNames(const MainWindow &w)
{
    QStringList names;
    for (const BoxModel &m : w.enclosureModelPage()->modelList())
        names << m.name;
    return names;
}

// A default model apart from its name, which is enough to recognise it after a save and a load.
BoxModel named(const QString &name)
{
    BoxModel m;
    m.name = name;
    return m;
}

} // namespace

// Tests share only the folder, refilled by init with one set of sample files. Each test that needs
// a window builds it as a local, so it is destroyed before cleanup removes the folder with its
// database.
class TestMainWindowOpen : public QObject
{
    Q_OBJECT
public:
    // The expected outcome of a data row. Q_ENUM registers the type with Qt's meta-object system,
    // which lets it serve as a test data column.
    enum class Lands { Project, Model, Curve, DriverList };
    Q_ENUM(Lands)

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandLineNamesFiles_data();
    void commandLineNamesFiles();
    void eachKindLandsOnItsPage_data();
    void eachKindLandsOnItsPage();
    void projectOverUnsavedModelsAsksFirst_data();
    void projectOverUnsavedModelsAsksFirst();
    void filesThatCannotBeOpenedAreSaidTogether();

private:
    // Only builds a path and creates nothing, so a test can also name a file that does not exist,
    // as with gone.tsbox.
    QString file(const QString &name) const { return dir->filePath(name); }
    std::unique_ptr<MainWindow> makeWindow()
    {
        return std::make_unique<MainWindow>(file(QStringLiteral("drivers.db")));
    }

    std::unique_ptr<QTemporaryDir> dir;
};

void TestMainWindowOpen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_open"));
}

void TestMainWindowOpen::init()
{
    // Clears what an earlier test may have stored. The organization and application names from
    // initTestCase decide which settings this touches, so they must be set first.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // A project with two models, whose order the tests check later. The second project has a
    // differently named model, so it is clear which of the two was loaded.
    QVERIFY(boxmodelio::saveTsproj(file(QStringLiteral("two.tsproj")),
                                   {named(QStringLiteral("Alpha")), named(QStringLiteral("Beta"))},
                                   nullptr));
    QVERIFY(boxmodelio::saveTsproj(file(QStringLiteral("other.tsproj")),
                                   {named(QStringLiteral("Other"))}, nullptr));
    QVERIFY(boxmodelio::saveTsbox(file(QStringLiteral("gamma.tsbox")),
                                  named(QStringLiteral("Gamma")), nullptr));
    // The copy gets an upper-case extension and a space in its name, so opening it covers both.
    QVERIFY(QFile::copy(QStringLiteral(QARVEL_TEST_DATA "/zfit_free_air.txt"),
                        file(QStringLiteral("free air.ZMA"))));
    QVERIFY(QFile::copy(QStringLiteral(QARVEL_TEST_DATA "/cli/two_drivers.csv"),
                        file(QStringLiteral("drivers.csv"))));
}

void TestMainWindowOpen::cleanup()
{
    dir.reset();
}

void TestMainWindowOpen::commandLineNamesFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("refused");
    const QStringList none;
    // Relative names are joined to the /work folder given to parse and then tidied: sub/../b.tsbox
    // becomes /work/b.tsbox. These paths are compared as text; the test creates none of them.
    QTest::newRow("relative to the working folder")
        << QStringList{"a.tsproj", "sub/../b.tsbox"}
        << QStringList{"/work/a.tsproj", "/work/b.tsbox"} << false;
    QTest::newRow("absolute") << QStringList{"/data/x.csv"} << QStringList{"/data/x.csv"} << false;
    QTest::newRow("no files") << none << none << false;
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "a.tsproj"} << none << true;
    QTest::newRow("after --, a dash is a name")
        << QStringList{"--", "-odd.tsbox"} << QStringList{"/work/-odd.tsbox"} << false;
}

void TestMainWindowOpen::commandLineNamesFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(bool, refused);
    const appcommandline::Arguments args =
        appcommandline::parse(arguments, QStringLiteral("/work"));
    // A row expects either an error or a file list. When refused, the message must quote the first
    // argument, here --frobnicate, and the file list is not looked at.
    QCOMPARE(!args.error.isEmpty(), refused);
    if (refused)
        QVERIFY2(args.error.contains(arguments.first()), qPrintable(args.error));
    else
        QCOMPARE(args.files, files);
}

void TestMainWindowOpen::eachKindLandsOnItsPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Lands>("lands");
    QTest::newRow("project") << "two.tsproj" << Lands::Project;
    QTest::newRow("model") << "gamma.tsbox" << Lands::Model;
    QTest::newRow("impedance curve, any case") << "free air.ZMA" << Lands::Curve;
    QTest::newRow("driver list") << "drivers.csv" << Lands::DriverList;
}

void TestMainWindowOpen::eachKindLandsOnItsPage()
{
    QFETCH(QString, name);
    QFETCH(Lands, lands);
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->showDatasheetEntry(); // somewhere else, so that landing on the page is seen
    prompts::ScriptedPrompts prompts;
    // Only the import gets an answer queued. For the other kinds the queue stays empty, and the
    // loop at the end fails on any question.
    if (lands == Lands::DriverList)
        prompts.answerText(QStringLiteral("Add to database"));

    const QString path = file(name);
    w->openFiles({path});

    switch (lands) {
    case Lands::Project:
        QCOMPARE(w->pageStack()->currentIndex(), int(MainWindow::EnclosurePage));
        QCOMPARE(w->enclosureModelPage()->document()->projectPath(), path);
        QCOMPARE(modelNames(*w), QStringList({"Alpha", "Beta"}));
        break;
    case Lands::Model:
        QCOMPARE(w->pageStack()->currentIndex(), int(MainWindow::EnclosurePage));
        QCOMPARE(modelNames(*w), QStringList({"Gamma"}));
        break;
    case Lands::Curve: {
        // The dialog is looked up as a child of the window, and its path field shows that the
        // given file reached it.
        auto *dialog = w->findChild<ImpedanceFitDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("zfitFreePath"))->text(), path);
        break;
    }
    case Lands::DriverList:
        QCOMPARE(w->pageStack()->currentIndex(), int(MainWindow::ListPage));
        // The import reads and stores beside the window.
        // The list page reads and stores the import beside the window and says when it is done.
        if (w->driverDatabase()->driverCount() != 2) {
            // The spy is needed only while the rows are not yet stored. No events are processed
            // between the count check and its creation, so a signal delivered through the event
            // loop cannot slip by. wait() then runs that loop for up to 60 seconds and returns
            // false if nothing arrives.
            QSignalSpy imported(w->findChild<DriverListWidget *>(),
                                &DriverListWidget::importFinished);
            QVERIFY(imported.wait(60000));
        }
        QCOMPARE(w->driverDatabase()->driverCount(), 2);
        break;
    }
    // Nothing but the import's own questions was asked: how to import, and about values that
    // look mistyped.
    QCOMPARE(prompts.pending(), 0);
    // For a project, model or curve a single request fails the test. For a driver list only one
    // titled "Open files" does.
    for (const prompts::Request &asked : prompts.asked())
        QVERIFY2(lands == Lands::DriverList && asked.title != QStringLiteral("Open files"),
                 qPrintable(asked.title + u' ' + asked.text));
}

void TestMainWindowOpen::projectOverUnsavedModelsAsksFirst_data()
{
    // The button travels through the table as an int and is cast back to StandardButton before it
    // is queued.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Discard") << int(QMessageBox::Discard) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

void TestMainWindowOpen::projectOverUnsavedModelsAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    auto w = makeWindow();
    // Adding a model makes the document modified, which is the condition for the question. The
    // names are recorded after this step, so the Cancel row expects the added model to be still
    // there.
    w->enclosureModelPage()->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    QVERIFY(w->enclosureModelPage()->document()->isModified());
    const QStringList before = modelNames(*w);

    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::StandardButton(answer));
    w->openFiles({file(QStringLiteral("two.tsproj"))});

    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().title, QStringLiteral("Unsaved changes"));
    // Discard leaves exactly the project's two models; Cancel leaves the list as it was before the
    // call.
    QCOMPARE(modelNames(*w), replaced ? QStringList({"Alpha", "Beta"}) : before);
}

// A second project, a kind Qarvel does not open and a file that is not there: the good file
// opens, the others are named in one warning.
void TestMainWindowOpen::filesThatCannotBeOpenedAreSaidTogether()
{
    auto w = makeWindow();
    // The file must exist, though empty, so that it is refused for its kind and not for being
    // absent.
    QFile notes(file(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    prompts::ScriptedPrompts prompts;
    // The order matters: two.tsproj comes before other.tsproj, so it is the project that opens and
    // the later one is refused. The last entry is the folder itself, which exists but is not a
    // file.
    w->openFiles({file(QStringLiteral("notes.txt")), file(QStringLiteral("two.tsproj")),
                  file(QStringLiteral("gone.tsbox")), file(QStringLiteral("other.tsproj")),
                  file(QStringLiteral("gamma.tsbox")), dir->path()});

    QCOMPARE(w->enclosureModelPage()->document()->projectPath(),
             file(QStringLiteral("two.tsproj")));
    // A single model file is added to the open project instead of replacing it, so Gamma follows
    // Alpha and Beta while the project path stays two.tsproj.
    QCOMPARE(modelNames(*w), QStringList({"Alpha", "Beta", "Gamma"}));
    // Four of the six entries are refused, yet only one request may be recorded.
    QCOMPARE(prompts.asked().size(), 1);
    const prompts::Request &told = prompts.asked().first();
    QCOMPARE(told.kind, prompts::Kind::Warning);
    // The missing file and the folder are expected with their full path, the other two by file
    // name alone. Each text is searched for on its own, so their order in the message is free.
    // Inside this loop the variable hides the named() helper.
    for (const QString &named :
         {QStringLiteral("notes.txt: not a kind of file Qarvel opens"),
          file(QStringLiteral("gone.tsbox")) + QStringLiteral(": no such file"),
          QStringLiteral("other.tsproj: not opened, two.tsproj was opened"),
          dir->path() + QStringLiteral(": not a file")})
        QVERIFY2(told.text.contains(named), qPrintable(told.text));
    QVERIFY(told.text.contains(QStringLiteral(".tsproj")));
}

QTEST_MAIN(TestMainWindowOpen)
#include "tst_mainwindow_open.moc"
