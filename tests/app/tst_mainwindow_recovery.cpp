// Recovery of unsaved enclosure sessions between real windows in real processes: each running
// window keeps its own recovery file, a window that still runs is never offered or deleted by
// another, a window killed without warning is offered at the next start, and a recovery file
// that cannot be written is said.
//
// The window that gets killed is this test program started again with QARVEL_SESSION_HOLDER
// set: it models, saves, changes, writes its recovery file, prints the file's path and waits.

#include "app/mainwindow.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget.h"
#include "enclosure/sessionrecovery.h"
#include "engine/boxmodelio.h"
#include "support/faults.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cstdio>
#include <memory>

namespace {

const char *const kHolderRole = "QARVEL_SESSION_HOLDER";
const char *const kHolderDb = "QARVEL_HOLDER_DB";
const char *const kHolderProject = "QARVEL_HOLDER_PROJECT";

void useTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_recovery"));
}

// Two models, one of them edited: an ordinary unsaved session.
void model(MainWindow &w)
{
    EnclosureWidget *page = w.enclosureModelPage();
    page->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    page->findChild<QPushButton *>(QStringLiteral("encAddModel"))->click();
    page->findChild<QDoubleSpinBox *>(QStringLiteral("encVolume"))->setValue(62.5);
}

QByteArray modelsJson(const QList<BoxModel> &models)
{
    return QJsonDocument(boxmodelio::tsprojDocument(models)).toJson();
}

QStringList sessionFiles()
{
    return QDir(SessionRecovery::folder())
        .entryList({QStringLiteral("enclosure-session*")}, QDir::Files);
}

// The window to be killed: saved once to its project, changed since, its session written.
int runHolder(int argc, char **argv)
{
    QApplication app(argc, argv);
    useTestFolders();
    prompts::ScriptedPrompts prompts; // never a real dialog in the background
    MainWindow w(qEnvironmentVariable(kHolderDb));
    model(w);
    if (!w.enclosureModelPage()->document()->saveProject(qEnvironmentVariable(kHolderProject),
                                                         nullptr))
        return 2;
    model(w);
    if (!w.sessionRecovery()->writeNow())
        return 3;
    std::printf("%s\n", qPrintable(w.sessionRecovery()->filePath()));
    std::fflush(stdout);
    return app.exec(); // until it is killed
}

} // namespace

class TestMainWindowRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killedWindowIsOfferedLiveOneIsNot_data();
    void killedWindowIsOfferedLiveOneIsNot();
    void recoveryFileThatCannotBeWrittenIsSaid();

private:
    std::unique_ptr<MainWindow> makeWindow() { return std::make_unique<MainWindow>(dbPath); }

    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
};

void TestMainWindowRecovery::initTestCase()
{
    useTestFolders();
}

void TestMainWindowRecovery::init()
{
    QSettings().clear();
    for (const QString &name : sessionFiles())
        QFile::remove(QDir(SessionRecovery::folder()).filePath(name));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dbPath = dir->filePath(QStringLiteral("drivers.db"));
}

void TestMainWindowRecovery::cleanup()
{
    for (const QString &name : sessionFiles())
        QFile::remove(QDir(SessionRecovery::folder()).filePath(name));
    dir.reset();
}

void TestMainWindowRecovery::killedWindowIsOfferedLiveOneIsNot_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("Restore") << true;
    QTest::newRow("Discard") << false;
}

void TestMainWindowRecovery::killedWindowIsOfferedLiveOneIsNot()
{
    QFETCH(bool, restore);
    const QString projectFile = dir->filePath(QStringLiteral("before.tsproj"));
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHolderRole), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kHolderDb), dir->filePath(QStringLiteral("holder.db")));
    env.insert(QString::fromLatin1(kHolderProject), projectFile);
    holder.setProcessEnvironment(env);
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(holder.waitForStarted(60000));
    while (!holder.canReadLine())
        QVERIFY2(holder.waitForReadyRead(60000), "the first window never wrote its session");
    const QString heldPath = QString::fromLocal8Bit(holder.readLine()).trimmed();
    const boxmodelio::LoadResult held = boxmodelio::loadTsprojFile(heldPath);
    QVERIFY(held.ok);
    const QByteArray heldBytes = faults::contents(heldPath);

    // A second window while the first runs: nothing to offer, its own file beside the first's,
    // and closing it leaves the first's session alone.
    {
        prompts::ScriptedPrompts p;
        auto second = makeWindow();
        QVERIFY(p.asked().isEmpty());
        model(*second);
        QVERIFY(second->sessionRecovery()->writeNow());
        QVERIFY(second->sessionRecovery()->filePath() != heldPath);
        QVERIFY(QFile::exists(second->sessionRecovery()->filePath()));
        p.answer(QMessageBox::Discard);
        QVERIFY(second->close());
    }
    QCOMPARE(faults::contents(heldPath), heldBytes);

    // The first window dies without a word.
    holder.kill();
    QVERIFY(holder.waitForFinished(60000));
    QVERIFY(QFile::exists(heldPath));

    prompts::ScriptedPrompts p;
    p.answer(restore ? QMessageBox::Yes : QMessageBox::Discard);
    auto next = makeWindow();
    QCOMPARE(p.asked().size(), 1);
    const prompts::Request &asked = p.asked().first();
    QVERIFY(asked.text.startsWith(QStringLiteral("Restore the unsaved enclosure session from ")));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::Discard);
    QCOMPARE(asked.buttonLabels.value(0).second, QStringLiteral("Restore"));
    QVERIFY(!QFile::exists(heldPath)); // restored into this window's session, or given up

    if (restore) {
        QCOMPARE(modelsJson(next->enclosureModelPage()->modelList()), modelsJson(held.models));
        // Saved before the crash, the models go back to their project file.
        QCOMPARE(next->enclosureModelPage()->document()->projectPath(), projectFile);
        QVERIFY(next->windowTitle().startsWith(QStringLiteral("before.tsproj")));
        // No project file holds them: they are unsaved, the history starts here, and they are
        // protected by this window's own recovery file at once.
        QVERIFY(next->isWindowModified());
        QVERIFY(!next->enclosureModelPage()->document()->undoStack()->canUndo());
        QCOMPARE(boxmodelio::loadTsprojFile(next->sessionRecovery()->filePath()).models.size(),
                 held.models.size());
    } else {
        QVERIFY(next->enclosureModelPage()->modelList().isEmpty());
    }
}

// A full disk: the user is told once, in the status bar and the title, that the unsaved models
// are not protected, and the write is tried again until it succeeds.
void TestMainWindowRecovery::recoveryFileThatCannotBeWrittenIsSaid()
{
    auto w = makeWindow();
    model(*w);
    {
        faults::DiskFull full(16);
        QVERIFY(!w->sessionRecovery()->writeNow());
    }
    QVERIFY(w->sessionRecovery()->isFailing());
    QVERIFY(w->sessionRecovery()->isWritePending()); // tried again later
    QVERIFY(w->windowTitle().contains(QStringLiteral("not protected")));
    QVERIFY2(w->statusBar()->currentMessage().contains(QStringLiteral("cannot be protected")),
             qPrintable(w->statusBar()->currentMessage()));

    QVERIFY(w->sessionRecovery()->writeNow());
    QVERIFY(!w->sessionRecovery()->isFailing());
    QVERIFY(!w->windowTitle().contains(QStringLiteral("not protected")));
    QVERIFY(QFile::exists(w->sessionRecovery()->filePath()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kHolderRole))
        return runHolder(argc, argv);
    QApplication app(argc, argv);
    TestMainWindowRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_recovery.moc"
