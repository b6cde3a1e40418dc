// The page's files without the page: Save writes to the project's own file and asks only when
// it has none, a recent file that is gone leaves the list, and what was done is said in plain
// text — real files in a temporary folder, answers through the prompts seam.

#include "enclosure/enclosurecontrollers.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "enclosure/projectfiles.h"
#include "enclosure/recentfiles.h"
#include "engine/boxmodelio.h"
#include "support/woofers.h"
#include "widgets/prompts.h"

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

class TestProjectFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }
    void saveGoesToTheProjectsOwnFile();
    void recentFileOpens_data();
    void recentFileOpens();
};

namespace {

int fileQuestions(const prompts::ScriptedPrompts &p)
{
    int n = 0;
    for (const prompts::Request &r : p.asked())
        n += r.kind == prompts::Kind::SaveFileName ? 1 : 0;
    return n;
}

void addWoofer(EnclosureControllers &ctl, double volumeL)
{
    BoxModel m = testdrivers::wooferQts040();
    m.volumeL = volumeL;
    ctl.models()->append(m, QStringLiteral("Add model"));
}

} // namespace

void TestProjectFiles::saveGoesToTheProjectsOwnFile()
{
    QTemporaryDir dir;
    EnclosureControllers ctl(nullptr, nullptr);
    ProjectFiles *files = ctl.files();
    QSignalSpy status(files, &ProjectFiles::statusChanged);
    addWoofer(ctl, 40);
    const QString first = dir.filePath(QStringLiteral("first"));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(first);
    QVERIFY(files->saveProject()); // a new project: asks
    QCOMPARE(fileQuestions(prompts), 1);
    QCOMPARE(ctl.document()->projectPath(), first + QStringLiteral(".tsproj"));
    QCOMPARE(status.last()[0].toString(), QStringLiteral("Project saved: first.tsproj"));
    QVERIFY(!ctl.document()->isModified());

    addWoofer(ctl, 60);
    QVERIFY(files->saveProject()); // its own file: no question
    QCOMPARE(fileQuestions(prompts), 1);
    QCOMPARE(boxmodelio::loadTsprojFile(first + QStringLiteral(".tsproj")).models.size(), 2);

    const QString second = dir.filePath(QStringLiteral("second.tsproj"));
    prompts.answerText(second);
    QVERIFY(files->saveProjectAs()); // always asks
    QCOMPARE(fileQuestions(prompts), 2);
    QCOMPARE(ctl.document()->projectPath(), second);
    QCOMPARE(recentfiles::load().first(), QFileInfo(second).absoluteFilePath());
}

void TestProjectFiles::recentFileOpens_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("models");  // on the page afterwards
    QTest::addColumn<bool>("listed"); // still in the recent files
    QTest::addColumn<QString>("status");
    QTest::newRow("project") << "box.tsproj" << 2 << true << "Project loaded: box.tsproj";
    QTest::newRow("model beside the models") << "one.tsbox" << 2 << true << "Loaded: One";
    QTest::newRow("file gone") << "gone.tsproj" << 1 << false
                               << "Not found, removed from recent files: gone.tsproj";
}

void TestProjectFiles::recentFileOpens()
{
    QFETCH(QString, file);
    QFETCH(int, models);
    QFETCH(bool, listed);
    QFETCH(QString, status);
    QTemporaryDir dir;
    const QString path = QFileInfo(dir.filePath(file)).absoluteFilePath();
    BoxModel one = testdrivers::wooferQts040();
    one.name = QStringLiteral("One");
    one.autoName = false;
    QString error;
    if (file == QLatin1String("box.tsproj"))
        QVERIFY(boxmodelio::saveTsproj(path, {one, one}, &error));
    else if (file == QLatin1String("one.tsbox"))
        QVERIFY(boxmodelio::saveTsbox(path, one, &error));
    recentfiles::remember(path);

    EnclosureControllers ctl(nullptr, nullptr);
    addWoofer(ctl, 40);
    ctl.document()->markSaved(); // nothing unsaved: no question before a project replaces it
    QSignalSpy said(ctl.files(), &ProjectFiles::statusChanged);
    prompts::ScriptedPrompts prompts;
    ctl.files()->openRecent(path);
    QVERIFY(prompts.asked().isEmpty());
    QCOMPARE(ctl.document()->count(), models);
    QCOMPARE(recentfiles::load().contains(path), listed);
    QCOMPARE(said.count(), 1);
    QCOMPARE(said[0][0].toString(), status);
}

QTEST_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
