#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "screens/datasheetentrywidget.h"
#include "screens/driverlistwidget.h"
#include "widgets/prompts.h"

#include "support/faults.h"
#include "support/unprivileged.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Another user's shared collection opened in the window by an unprivileged user: a database file
// this user may read but not write, in a folder this user may not write to. The window lists it
// and exports it; saving and deleting are refused with a message that names the read-only state,
// and the file stays as it was.
//
// The window runs in a second process as that user (root passes every permission check): this
// test program runs itself unprivileged, and the child (selected by QARVEL_SHARED_DB) drives the
// window.
class TestMainWindowReadOnly : public QObject
{
    Q_OBJECT
private slots:
    void sharedCollectionListsExportsAndRefusesChanges();
};

// The checks of the unprivileged child process.
class SharedCollectionInWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listsAndExports();
    void saveAndDeleteNameTheReadOnlyState();

private:
    QString path() const { return qEnvironmentVariable("QARVEL_SHARED_DB"); }
    QString home() const { return qEnvironmentVariable("HOME"); }
};

namespace {

constexpr int kStored = 3;

void addDriver(DriverDatabase &db, const QString &make, const QString &model)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = 30;
    r.Qts = 0.4;
    r.Vas = 0.05;
    QVERIFY(db.saveDriver(r));
}

} // namespace

void TestMainWindowReadOnly::sharedCollectionListsExportsAndRefusesChanges()
{
    if (const QString why = unprivileged::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir tmp;
    const QString home = unprivileged::sharedFolder(tmp.path(), QStringLiteral("home"));
    const QString folder = tmp.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/drivers.db");
    {
        DriverDatabase owner(path);
        QVERIFY(owner.open());
        addDriver(owner, QStringLiteral("Acme"), QStringLiteral("W8"));
        addDriver(owner, QStringLiteral("Borel"), QStringLiteral("T25"));
        addDriver(owner, QStringLiteral("Cobalt"), QStringLiteral("M5"));
    }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther));
    const QByteArray digest = faults::digest(path);

    QProcessEnvironment env;
    env.insert(QStringLiteral("QARVEL_SHARED_DB"), path);
    const unprivileged::Result child =
        unprivileged::run(QCoreApplication::applicationFilePath(), {}, home, env);
    if (!child.started || child.exitCode == 126 || child.exitCode == 127)
        QSKIP("this test program cannot be run by an unprivileged user from this build folder");
    // Every check of the child ran and passed; none was skipped.
    QVERIFY2(child.exitCode == 0, (child.out + child.err).constData());
    QVERIFY2(child.out.contains("Totals: 4 passed, 0 failed, 0 skipped"), child.out.constData());

    QCOMPARE(faults::filesIn(folder), QStringList{QStringLiteral("drivers.db")});
    QCOMPARE(faults::digest(path), digest);
    faults::makeWritable(folder);
}

void SharedCollectionInWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!path().isEmpty());
    // The premise: this process really cannot write there.
    QVERIFY(!QFileInfo(path()).isWritable());
    QVERIFY(!QFileInfo(QFileInfo(path()).absolutePath()).isWritable());
}

void SharedCollectionInWindow::listsAndExports()
{
    prompts::ScriptedPrompts prompts;
    MainWindow window(path());
    // Opened without an error box, and marked read-only.
    QCOMPARE(prompts.asked().size(), 0);
    QVERIFY(window.driverDatabase()->isReadOnly());
    const QString status = window.findChild<QLabel *>(QStringLiteral("databaseStatus"))->text();
    QVERIFY2(status.contains(QStringLiteral("3 drivers, read-only")), qPrintable(status));

    DriverListWidget *list = window.driverListPage();
    QCOMPARE(list->findChild<QTableView *>(QStringLiteral("driverTable"))->model()->rowCount(),
             kStored);
    QCOMPARE(list->findChild<QLabel *>(QStringLiteral("countLabel"))->text(),
             QStringLiteral("3 drivers"));

    const QString csv = home() + QStringLiteral("/shared.csv");
    prompts.answerText(csv);
    list->onExportCsv();
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Export complete"));
    const QByteArray exported = faults::contents(csv);
    for (const char *row : {"Acme,W8", "Borel,T25", "Cobalt,M5"})
        QVERIFY2(exported.contains(row), exported.constData());
}

void SharedCollectionInWindow::saveAndDeleteNameTheReadOnlyState()
{
    MainWindow window(path());
    const QList<DriverRecord> drivers = window.driverDatabase()->allDrivers();
    QCOMPARE(drivers.size(), kStored);

    // Save of an opened driver.
    prompts::ScriptedPrompts prompts;
    window.onEditRequested(drivers.first().id);
    DatasheetEntryWidget *sheet = window.datasheetEntryPage();
    QCOMPARE(sheet->editedId(), drivers.first().id);
    sheet->findChild<QPushButton *>(QStringLiteral("save"))->click();
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().at(0).kind, prompts::Kind::Critical);
    QVERIFY2(prompts.asked().at(0).text.contains(QStringLiteral("read-only")),
             qPrintable(prompts.asked().at(0).text));

    // Delete from the list.
    DriverListWidget *list = window.driverListPage();
    list->findChild<QTableView *>(QStringLiteral("driverTable"))->selectRow(0);
    prompts.clearAsked();
    prompts.answer(QMessageBox::Yes);
    list->onDeleteClicked();
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().at(1).kind, prompts::Kind::Critical);
    QVERIFY2(prompts.asked().at(1).text.contains(QStringLiteral("read-only")),
             qPrintable(prompts.asked().at(1).text));

    QCOMPARE(window.driverDatabase()->driverCount(), kStored);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet("QARVEL_SHARED_DB")) {
        SharedCollectionInWindow child;
        return QTest::qExec(&child, argc, argv);
    }
    TestMainWindowReadOnly tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mainwindow_readonly.moc"
