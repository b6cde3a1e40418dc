/*
 * Each test runs one write of a driver page while a fault is in force, then checks the message
 * shown and the data left behind. init() stores two drivers in a fresh temporary folder, and the
 * test opens that file again through openDatabase(), which must come before injectFault() because
 * the lock needs the path of the open database. Scripted prompts stand in for the user and record
 * what the page asked. The fault is released before the checks read anything back, and cleanup()
 * releases it again in case a failed check left the test early.
 */
#include "support/faults.h"
#include "support/runimport.h"

#include "db/driverdb.h"
#include "screens/datasheetentrywidget.h"
#include "screens/driverlistwidget.h"
#include "widgets/prompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The write paths of the driver pages under injected faults: a full disk, a database another
// program holds locked, a read-only database or folder. Each failure reaches the user as the
// page's message, and neither the stored drivers, the file on disk nor what the page holds in
// memory changes.
class TestDriverPagesFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void datasheetSaveFails_data();
    void datasheetSaveFails();
    void overwriteImportFails_data();
    void overwriteImportFails();
    void exportFails_data();
    void exportFails();

private:
    void openDatabase(bool readOnly);
    void injectFault(const QString &fault);
    void releaseFault();

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
    QList<DriverRecord> old;
    // The fault's hold: a full disk, or another program's connection with its lock.
    std::unique_ptr<faults::DiskFull> diskFull;
    // Empty while no lock is held; releaseFault() relies on that to know whether there is a
    // connection to remove.
    QString lockName;
};

namespace {

// The message box with that title, or null.
const prompts::Request *find(const QList<prompts::Request> &asked, const QString &title)
{
    // File choosers are skipped, so one with the same title is not taken for the message box. The
    // result points into `asked` and is valid only as long as that list.
    for (const prompts::Request &r : asked)
        if (r.title == title && r.kind != prompts::Kind::OpenFileName &&
            r.kind != prompts::Kind::SaveFileName)
            return &r;
    return nullptr;
}

void addDatabaseFaults()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("locked by another program") << "locked";
    // This row has no branch in injectFault(): the tests pass it to openDatabase(), as the file
    // must be read-only before it is opened.
    QTest::newRow("read-only database file") << "read-only";
}

} // namespace

void TestDriverPagesFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverPagesFaults::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    // A separate object writes the drivers and is gone when init() returns, so the test's own
    // connection is the first to meet a read-only file.
    DriverDatabase setUp(tmp->filePath(QStringLiteral("drivers.db")));
    QVERIFY(setUp.open());
    old.clear();
    for (const char *make : {"Old1", "Old2"}) {
        DriverRecord r;
        r.make = QLatin1String(make);
        r.model = QStringLiteral("W8");
        r.fs = 33;
        r.Re = 5.9;
        QVERIFY(setUp.saveDriver(r));
        // Appended after saving, so the copy carries the id by which the tests load the driver
        // again.
        old << r;
    }
}

void TestDriverPagesFaults::cleanup()
{
    releaseFault();
    // The connection goes before the folder, since some platforms refuse to delete an open file.
    db.reset();
    if (tmp)
        QFile::setPermissions(tmp->filePath(QStringLiteral("drivers.db")),
                              QFile::ReadOwner | QFile::WriteOwner);
    tmp.reset();
}

void TestDriverPagesFaults::openDatabase(bool readOnly)
{
    const QString path = tmp->filePath(QStringLiteral("drivers.db"));
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    db = std::make_unique<DriverDatabase>(path);
    QVERIFY2(db->open(), qPrintable(db->lastError()));
    // Guards the fixture: without it a read-only row could run against a writable database.
    QCOMPARE(db->isReadOnly(), readOnly);
}

void TestDriverPagesFaults::injectFault(const QString &fault)
{
    if (fault == QLatin1String("disk full")) {
        diskFull = std::make_unique<faults::DiskFull>();
    } else if (fault == QLatin1String("locked")) {
        // Set before the checks below can return, so releaseFault() removes the connection even if
        // opening or locking fails.
        lockName = QStringLiteral("other program");
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        other.setDatabaseName(db->path());
        QVERIFY(other.open());
        // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would lock nothing until its
        // first statement. Other connections can still read.
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
}

void TestDriverPagesFaults::releaseFault()
{
    diskFull.reset();
    if (lockName.isEmpty())
        return;
    {
        // The inner block destroys this handle before removeDatabase(), which otherwise warns that
        // the connection is still in use.
        QSqlDatabase other = QSqlDatabase::database(lockName);
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(lockName);
    lockName.clear();
}

void TestDriverPagesFaults::datasheetSaveFails_data()
{
    addDatabaseFaults();
}

void TestDriverPagesFaults::datasheetSaveFails()
{
    QFETCH(QString, fault);
    openDatabase(fault == QLatin1String("read-only"));
    DatasheetEntryWidget page(db.get());
    page.loadRecord(db->loadDriver(old.first().id));
    page.findChild<QLineEdit *>(QStringLiteral("model"))->setText(QStringLiteral("Edited"));
    QSignalSpy saved(&page, &DatasheetEntryWidget::driverSaved);

    for (const char *button : {"save", "saveAsNew"}) {
        // Made anew for each button, so the count of one below covers this click alone.
        prompts::ScriptedPrompts prompts;
        injectFault(fault);
        page.findChild<QPushButton *>(QLatin1String(button))->click();
        releaseFault();

        QCOMPARE(prompts.asked().size(), 1);
        const prompts::Request &error = prompts.asked().first();
        QCOMPARE(error.kind, prompts::Kind::Critical);
        QCOMPARE(error.title, QStringLiteral("Database error"));
        // The prefix is 16 characters with its line break, so a longer text means a reason follows
        // it.
        QVERIFY2(error.text.startsWith(QStringLiteral("Could not save:\n")) &&
                     error.text.size() > 16,
                 qPrintable(error.text));
    }
    QCOMPARE(saved.size(), 0);
    // The form still holds what was typed, still editing the stored driver.
    QCOMPARE(page.collectRecord().model, QStringLiteral("Edited"));
    QCOMPARE(page.editedId(), old.first().id);
    // The stored drivers are as they were.
    QCOMPARE(db->driverCount(), 2);
    QCOMPARE(db->loadDriver(old.first().id).model, QStringLiteral("W8"));
}

void TestDriverPagesFaults::overwriteImportFails_data()
{
    addDatabaseFaults();
}

void TestDriverPagesFaults::overwriteImportFails()
{
    QFETCH(QString, fault);
    const QString csv = tmp->filePath(QStringLiteral("new.csv"));
    // Written before the fault is in force, so that only the import can fail.
    QVERIFY(faults::writeFile(csv, "make,model,re,fs,qts\nNew1,A,6,31,0.3\nNew2,B,6,40,0.4\n"));
    openDatabase(fault == QLatin1String("read-only"));
    DriverListWidget page(db.get());
    QSignalSpy changed(&page, &DriverListWidget::deleteRequested);

    prompts::ScriptedPrompts prompts;
    prompts.answerText(csv);
    prompts.answerText(QStringLiteral("Overwrite database"));
    prompts.answer(QMessageBox::Yes);
    injectFault(fault);
    QVERIFY(runimport::importFile(page));
    releaseFault();

    const prompts::Request *error = find(prompts.asked(), QStringLiteral("Import error"));
    QVERIFY(error);
    QCOMPARE(error->kind, prompts::Kind::Critical);
    QVERIFY2(error->text.contains(QStringLiteral("nothing was changed")), qPrintable(error->text));
    QVERIFY(!find(prompts.asked(), QStringLiteral("Import complete")));
    QCOMPARE(changed.size(), 0);
    // The file also holds two drivers, so the count alone would not reveal an overwrite; the makes
    // compared below do.
    QCOMPARE(db->driverCount(), 2);
    for (const DriverRecord &r : std::as_const(old))
        QCOMPARE(db->loadDriver(r.id).make, r.make);
}

void TestDriverPagesFaults::exportFails_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("folder removed after choosing") << "vanished";
}

void TestDriverPagesFaults::exportFails()
{
    QFETCH(QString, fault);
    openDatabase(false);
    DriverListWidget page(db.get());

    // An earlier export that must survive the failed one.
    const QString folder = tmp->filePath(QStringLiteral("out"));
    // A folder of its own keeps the database out of the permission change and out of the file
    // listing below.
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + QStringLiteral("/drivers.csv");
    const QByteArray previous = "make,model\nearlier,export\n";
    QVERIFY(faults::writeFile(target, previous));

    bool keepsOldFile = true;
    // makeReadOnly() runs only for its own row. When it succeeds, neither branch is taken and the
    // target stays the earlier export.
    if (fault == QLatin1String("read-only folder") && !faults::makeReadOnly(folder)) {
        // Permission bits do not stop this user: use a folder no one can create files in.
        target = faults::folderNothingCanBeCreatedIn() + QStringLiteral("/drivers.csv");
        keepsOldFile = false;
    } else if (fault == QLatin1String("vanished")) {
        // The folder "gone" is never created, so the chosen path has no parent when the export
        // starts.
        target = tmp->filePath(QStringLiteral("gone/drivers.csv"));
        keepsOldFile = false;
    }

    prompts::ScriptedPrompts prompts;
    prompts.answerText(target);
    if (fault == QLatin1String("disk full"))
        diskFull = std::make_unique<faults::DiskFull>(16);
    page.onExportCsv();
    diskFull.reset();
    // Done for every row and ahead of the checks, so a failing one cannot leave a folder that
    // cleanup() is unable to delete.
    faults::makeWritable(folder);

    const prompts::Request *error = find(prompts.asked(), QStringLiteral("Export error"));
    // The export is smaller than the file's write buffer, so its bytes only reach the disk at
    // the final flush; a flush that fails must not pass for a finished export.
    QVERIFY(error);
    QCOMPARE(error->kind, prompts::Kind::Critical);
    QVERIFY(!find(prompts.asked(), QStringLiteral("Export complete")));
    if (keepsOldFile) {
        QCOMPARE(faults::contents(folder + QStringLiteral("/drivers.csv")), previous);
        // Also proves that the failed export left no partial or temporary file beside the old one.
        QCOMPARE(faults::filesIn(folder), QStringList{QStringLiteral("drivers.csv")});
    }
    QCOMPARE(db->driverCount(), 2);
}

QTEST_MAIN(TestDriverPagesFaults)
#include "tst_driverpages_faults.moc"
