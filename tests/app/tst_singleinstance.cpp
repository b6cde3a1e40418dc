// One window per user and data folder, between real processes: a later start hands its files
// to the running window and ends, a window that crashed does not stop the next start, and
// bytes that are not a request of ours open nothing.
//
// The later start is this test program started again with QARVEL_START_ROLE=second: it runs
// the program's own start-up. With QARVEL_START_ROLE=holder it listens like a first window,
// says so and waits to be killed.

#include "app/applaunch.h"
#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget.h"
#include "engine/boxmodelio.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

const char *const kRole = "QARVEL_START_ROLE";

void useTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_singleinstance"));
}

int runRole(int argc, char **argv)
{
    QApplication app(argc, argv);
    useTestFolders();
    if (qEnvironmentVariable(kRole) == QLatin1String("second"))
        return applaunch::run(app);
    SingleInstance instance(SingleInstance::defaultServerName());
    if (instance.start() != SingleInstance::Role::Primary)
        return 3;
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec(); // until it is killed
}

QProcessEnvironment roleEnvironment(const char *role)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRole), QString::fromLatin1(role));
    return env;
}

BoxModel named(const QString &name)
{
    BoxModel m;
    m.name = name;
    return m;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondStartHandsItsFilesOverAndEnds_data();
    void secondStartHandsItsFilesOverAndEnds();
    void crashedWindowDoesNotStopTheNextStart();
    void bytesThatAreNoRequestOpenNothing_data();
    void bytesThatAreNoRequestOpenNothing();
    void nameFollowsTheDataFolder();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SingleInstance> first;
};

void TestSingleInstance::initTestCase()
{
    useTestFolders();
}

void TestSingleInstance::init()
{
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSingleInstance::cleanup()
{
    first.reset();
    dir.reset();
}

void TestSingleInstance::secondStartHandsItsFilesOverAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("models");
    // Relative to the later start's own working folder.
    QTest::newRow("a project and a model")
        << QStringList{"two.tsproj", "gamma.tsbox"} << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("no file: the window comes forward") << QStringList() << QStringList();
}

void TestSingleInstance::secondStartHandsItsFilesOverAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, models);
    QVERIFY(boxmodelio::saveTsproj(dir->filePath(QStringLiteral("two.tsproj")),
                                   {named(QStringLiteral("Alpha")), named(QStringLiteral("Beta"))},
                                   nullptr));
    QVERIFY(boxmodelio::saveTsbox(dir->filePath(QStringLiteral("gamma.tsbox")),
                                  named(QStringLiteral("Gamma")), nullptr));

    first = std::make_unique<SingleInstance>(SingleInstance::defaultServerName());
    QCOMPARE(first->start(), SingleInstance::Role::Primary);
    prompts::ScriptedPrompts prompts;
    MainWindow w(dir->filePath(QStringLiteral("drivers.db")));
    w.acceptHandedFiles(first.get());
    w.show();
    QSignalSpy received(first.get(), &SingleInstance::filesReceived);

    QProcess second;
    second.setProcessEnvironment(roleEnvironment("second"));
    second.setWorkingDirectory(dir->path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(second.waitForStarted(60000));
    // This window answers from its event loop, which the wait keeps turning.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 120000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QTRY_COMPARE(received.size(), 1);
    QStringList absolute;
    for (const QString &name : arguments)
        absolute << dir->filePath(name);
    QCOMPARE(received.first().first().toStringList(), absolute);
    QStringList names;
    for (const BoxModel &m : w.enclosureModelPage()->modelList())
        names << m.name;
    QCOMPARE(names, models);
    if (!arguments.isEmpty())
        QCOMPARE(w.enclosureModelPage()->document()->projectPath(),
                 dir->filePath(QStringLiteral("two.tsproj")));
    QVERIFY(prompts.asked().isEmpty());
}

// The socket of a window killed without warning stays behind; the next start takes it over
// instead of finding nobody to talk to and no way to listen.
void TestSingleInstance::crashedWindowDoesNotStopTheNextStart()
{
    QProcess holder;
    holder.setProcessEnvironment(roleEnvironment("holder"));
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(holder.waitForStarted(60000));
    while (!holder.canReadLine())
        QVERIFY2(holder.waitForReadyRead(60000), "the first window never listened");
    QCOMPARE(holder.readLine().trimmed(), QByteArray("listening"));
    holder.kill();
    QVERIFY(holder.waitForFinished(60000));

    first = std::make_unique<SingleInstance>(SingleInstance::defaultServerName());
    QCOMPARE(first->start(), SingleInstance::Role::Primary);
}

void TestSingleInstance::bytesThatAreNoRequestOpenNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another program's greeting") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    // The magic, then a body length of 4 GB.
    QTest::newRow("a body far too long") << QByteArray("QRVL\xff\xff\xff\xff", 8);
}

void TestSingleInstance::bytesThatAreNoRequestOpenNothing()
{
    QFETCH(QByteArray, bytes);
    first = std::make_unique<SingleInstance>(SingleInstance::defaultServerName());
    QCOMPARE(first->start(), SingleInstance::Role::Primary);
    QSignalSpy received(first.get(), &SingleInstance::filesReceived);

    QLocalSocket stranger;
    stranger.connectToServer(first->serverName());
    QVERIFY(stranger.waitForConnected(10000));
    stranger.write(bytes);
    QVERIFY(stranger.waitForBytesWritten(10000));
    // Dropped unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 60000);
    QCOMPARE(stranger.bytesAvailable(), 0);
    QCOMPARE(received.size(), 0);
}

// Tests run with data folders of their own, and never meet the user's window.
void TestSingleInstance::nameFollowsTheDataFolder()
{
    const QString test = SingleInstance::defaultServerName();
    QStandardPaths::setTestModeEnabled(false);
    const QString user = SingleInstance::defaultServerName();
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(test != user);
    QCOMPARE(SingleInstance::defaultServerName(), test);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kRole))
        return runRole(argc, argv);
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
