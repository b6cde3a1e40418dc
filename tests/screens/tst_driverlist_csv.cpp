/*
 * Exercises CSV import and export on the driver list page with scripted answers to its prompts,
 * then checks the messages shown and the rows left in the database. Before each test a fresh
 * folder, a database file with two drivers and a page on top of them are built, and afterwards
 * they are taken down in reverse. A test queues its answers in the order the page will ask, the
 * file path first, runs the import or export, and looks up the recorded requests by title. Write
 * failures come from a trigger planted in the same database file through a second connection.
 */
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "support/runimport.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// CSV import and export from the driver list, on a real database file holding two drivers.
class TestDriverListCsv : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, while init() and cleanup() run around every
    // test and again for each data row, so no row sees drivers that another one stored.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data only fills the table for the test of the same name; Qt Test does not
    // run it as a test of its own.
    void importListsUnreadableValues_data();
    void importListsUnreadableValues();
    void importAddsOrOverwrites_data();
    void importAddsOrOverwrites();
    void failedOverwriteChangesNothing();
    void refusedRowsAreReported_data();
    void refusedRowsAreReported();
    void unreadableFilesAreReported_data();
    void unreadableFilesAreReported();
    void exportWritesEveryDriverWhateverTheFilter();
    void failedExportIsReported_data();
    void failedExportIsReported();

private:
    QString writeFile(const QString &name, const QString &text);
    void refuseMake(const QString &make);
    QStringList makesInDatabase() const;

    // Members are destroyed in reverse order of declaration, so even without cleanup() the page
    // goes before the database it points to, and the database before the folder that holds its
    // file.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DriverListWidget> page;
    // The two starting drivers, copied after saving so that they carry the ids they are stored
    // under.
    QList<DriverRecord> old;
};

namespace {

// Three complete rows: importing them on top of the two old drivers gives five, overwriting gives
// three.
const char *const newDrivers = "make,model,re,fs,qts\n"
                               "New1,A,6.1,31,0.35\n"
                               "New2,B,5.8,42,0.41\n"
                               "New3,C,3.3,25,0.52\n";

// The first prompt of that title that is not a file dialog.
const prompts::Request *find(const QList<prompts::Request> &asked, const QString &title)
{
    // A file dialog may share its title with a message that follows, so the kind is tested too.
    // The result points into the list passed in and is valid only as long as that list is.
    for (const prompts::Request &r : asked)
        if (r.title == title && r.kind != prompts::Kind::OpenFileName &&
            r.kind != prompts::Kind::SaveFileName)
            return &r;
    // Null is an expected answer as well: several tests use it to show that a message did not
    // appear.
    return nullptr;
}

} // namespace

void TestDriverListCsv::initTestCase()
{
    // Keeps standard paths away from the user's real data and settings folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverListCsv::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    db = std::make_unique<DriverDatabase>(tmp->filePath(QStringLiteral("drivers.db")));
    // When a check in init() fails, Qt Test skips the test function, so no test runs on a
    // half-built fixture.
    QVERIFY(db->open());
    old.clear();
    for (const char *make : {"Old1", "Old2"}) {
        DriverRecord r;
        r.make = QLatin1String(make);
        r.model = QStringLiteral("W8");
        r.fs = 33;
        r.Re = 5.9;
        QVERIFY(db->saveDriver(r));
        old << r;
    }
    // The page gets a plain pointer and does not own the database, which therefore has to outlive
    // it.
    page = std::make_unique<DriverListWidget>(db.get());
}

void TestDriverListCsv::cleanup()
{
    // The page goes first because it uses the database, and the database before the folder because
    // an open file can keep the folder from being removed on some platforms.
    page.reset();
    db.reset();
    tmp.reset();
}

// Stores the text as UTF-8 in the test's folder and returns the full path, ready to be given as
// the answer to the file dialog. The file is closed on return, so its content is on disk before an
// import reads it.
QString TestDriverListCsv::writeFile(const QString &name, const QString &text)
{
    const QString path = tmp->filePath(name);
    QFile f(path);
    // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
    // failed write ends the program instead.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        qFatal("cannot write fixture");
    return path;
}

// A real SQLite trigger on the test database refuses every insert of this make, as a full disk
// or a constraint would, in the middle of a bulk write.
void TestDriverListCsv::refuseMake(const QString &make)
{
    {
        // The inner block destroys the connection object and its query before removeDatabase() is
        // called; Qt warns that the connection is still in use otherwise.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(db->path());
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // A trigger is part of the database file, so it also acts on inserts made through the
        // page's own connection. ABORT takes back only the failing statement and leaves an open
        // transaction running, so the import code decides what becomes of earlier rows. The text
        // 'injected' comes back as the SQLite error message.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER inject BEFORE INSERT ON drivers "
                                      "WHEN NEW.make = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                           .arg(make)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

QStringList TestDriverListCsv::makesInDatabase() const
{
    QStringList makes;
    for (const DriverRecord &r : db->allDrivers())
        makes << r.make;
    // Sorted so that the comparison does not depend on the order in which the database returns its
    // rows.
    makes.sort();
    return makes;
}

void TestDriverListCsv::importListsUnreadableValues_data()
{
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<bool>("importAnyway");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("more");
    // The warning lists at most 12 values, so with 13 of them one is left for the closing line: 13
    // - 12 = 1.
    QTest::newRow("13 values, cancelled") << 13 << false << 12 << "…and 1 more.\n";
    QTest::newRow("13 values, imported as 0") << 13 << true << 12 << "…and 1 more.\n";
    // A single value checks the singular wording and that no closing line is added.
    QTest::newRow("one value") << 1 << false << 1 << "";
}

void TestDriverListCsv::importListsUnreadableValues()
{
    QFETCH(int, unreadable);
    QFETCH(bool, importAnyway);
    QFETCH(int, listed);
    QFETCH(QString, more);
    QString csv = QStringLiteral("make,model,re,fs,qts\n");
    // arg() replaces both places marked %1, so i = 3 gives "Bad,M3,6,x3,0.3", a row whose only
    // unreadable value is x3 in the fs column.
    for (int i = 1; i <= unreadable; ++i)
        csv += QStringLiteral("Bad,M%1,6,x%1,0.3\n").arg(i);
    const QString path = writeFile(QStringLiteral("bad.csv"), csv);

    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answer(importAnyway ? QMessageBox::Yes : QMessageBox::Cancel);
    // Needed only when the user imports anyway; after Cancel the import ends before this question
    // and the answer stays unused.
    prompts.answerText(QStringLiteral("Add to database"));
    QVERIFY(runimport::importFile(*page));

    const prompts::Request *warn = find(prompts.asked(), QStringLiteral("Import warnings"));
    QVERIFY(warn);
    QCOMPARE(warn->buttons, QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(warn->defaultButton, QMessageBox::Cancel);
    QString lines;
    // Rows are counted from 1 without the header line, so the first bad value is reported as row 1
    // with "x1".
    for (int i = 1; i <= listed; ++i)
        lines += QStringLiteral("• row %1, column 'fs': \"x%1\"\n").arg(i);
    // The second arg() call fills its three places in one pass, so text inside the listed lines is
    // not taken for a placeholder. With 13 values the message starts "13 values could", with one
    // "1 value could".
    QCOMPARE(warn->text, QStringLiteral("%1 value%2 could not be read and would be imported as "
                                        "0:\n\n%3%4\nImport anyway?")
                             .arg(unreadable)
                             .arg(unreadable == 1 ? "" : "s", lines, more));
    // Importing anyway keeps the rows with unreadable values: 2 + 13 = 15 drivers. After Cancel
    // the two old ones remain.
    QCOMPARE(db->driverCount(), importAnyway ? 2 + unreadable : 2);
}

void TestDriverListCsv::importAddsOrOverwrites_data()
{
    QTest::addColumn<QString>("mode");
    // NoButton means that no confirmation is expected; an empty mode stands for cancelling the
    // choice, and an empty done for no closing message.
    QTest::addColumn<QMessageBox::StandardButton>("confirm");
    QTest::addColumn<QStringList>("makes");
    QTest::addColumn<QString>("done");

    const QStringList both{"New1", "New2", "New3", "Old1", "Old2"};
    const QStringList oldOnly{"Old1", "Old2"};
    const QStringList newOnly{"New1", "New2", "New3"};
    QTest::newRow("add") << "Add to database" << QMessageBox::NoButton << both
                         << "Imported 3 drivers successfully.";
    QTest::newRow("overwrite, confirmed") << "Overwrite database" << QMessageBox::Yes << newOnly
                                          << "Imported 3 drivers successfully.";
    QTest::newRow("overwrite, cancelled")
        << "Overwrite database" << QMessageBox::Cancel << oldOnly << "";
    QTest::newRow("choice cancelled") << "" << QMessageBox::NoButton << oldOnly << "";
}

void TestDriverListCsv::importAddsOrOverwrites()
{
    QFETCH(QString, mode);
    QFETCH(QMessageBox::StandardButton, confirm);
    QFETCH(QStringList, makes);
    QFETCH(QString, done);
    const QString path = writeFile(QStringLiteral("new.csv"), QLatin1String(newDrivers));

    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    // Answers are queued in the order of the questions: file, mode, then the confirmation that
    // only an overwrite asks for.
    if (mode.isEmpty())
        prompts.cancel();
    else
        prompts.answerText(mode);
    if (confirm != QMessageBox::NoButton)
        prompts.answer(confirm);
    // The spy records only what is emitted after it is made, so it has to come before the import.
    QSignalSpy changed(page.get(), &DriverListWidget::deleteRequested);
    QVERIFY(runimport::importFile(*page));

    const prompts::Request *choice = find(prompts.asked(), QStringLiteral("Import CSV"));
    QVERIFY(choice);
    QCOMPARE(choice->items, (QStringList{"Add to database", "Overwrite database"}));
    QVERIFY(choice->text.contains(QStringLiteral("Found 3 drivers in the file.")));
    QVERIFY(choice->text.contains(QStringLiteral("The database currently has 2 drivers.")));
    // This also runs for the cancelled overwrite, since the question is asked there too and only
    // the answer differs.
    if (confirm != QMessageBox::NoButton) {
        const prompts::Request *sure = find(prompts.asked(), QStringLiteral("Confirm overwrite"));
        QVERIFY(sure);
        QCOMPARE(sure->text,
                 QStringLiteral("This will permanently delete all 2 existing drivers and replace "
                                "them with the 3 imported drivers.\n\nThis cannot be undone. "
                                "Proceed?"));
        QCOMPARE(sure->defaultButton, QMessageBox::Cancel);
    }

    QCOMPARE(makesInDatabase(), makes);
    const auto *table = page->findChild<QTableView *>(QStringLiteral("driverTable"));
    // The table must follow the database without a reload by the test: 5 rows after adding, 3
    // after overwriting, 2 after either cancel.
    QCOMPARE(table->model()->rowCount(), makes.size());
    const prompts::Request *complete = find(prompts.asked(), QStringLiteral("Import complete"));
    // Without a closing message a null string is compared with an empty one, which Qt treats as
    // equal.
    QCOMPARE(complete ? complete->text : QString(), done);
    // The page announces a successful import by one deleteRequested with -1, and stays silent when
    // the user cancelled.
    QCOMPARE(changed.size(), done.isEmpty() ? 0 : 1);
    if (!done.isEmpty())
        QCOMPARE(changed.first().first().toInt(), -1);
}

void TestDriverListCsv::failedOverwriteChangesNothing()
{
    // The refused row stands between two good ones, so the error comes in the middle of the write
    // and the overwrite has to take back whatever it did before.
    refuseMake(QStringLiteral("Boom"));
    const QString path =
        writeFile(QStringLiteral("boom.csv"),
                  QStringLiteral(
                      "make,model,re,fs,qts\nNew1,A,6,31,0.3\nBoom,B,6,40,0.4\nNew3,C,6,50,0.5\n"));

    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(QStringLiteral("Overwrite database"));
    prompts.answer(QMessageBox::Yes);
    QSignalSpy changed(page.get(), &DriverListWidget::deleteRequested);
    QVERIFY(runimport::importFile(*page));

    const prompts::Request *error = find(prompts.asked(), QStringLiteral("Import error"));
    QVERIFY(error);
    QCOMPARE(error->kind, prompts::Kind::Critical);
    QVERIFY2(error->text.contains(QStringLiteral("nothing was changed")), qPrintable(error->text));
    // The database's own error text has to reach the user along with the plain statement.
    QVERIFY(error->text.contains(QStringLiteral("injected")));
    QVERIFY(!find(prompts.asked(), QStringLiteral("Import complete")));
    QCOMPARE(changed.size(), 0);
    // Every old driver is still there, under its old id.
    QCOMPARE(db->driverCount(), 2);
    // as_const keeps the loop from detaching the shared list. Looking drivers up by id catches an
    // undo that only stored them again as new rows.
    for (const DriverRecord &r : std::as_const(old))
        QCOMPARE(db->loadDriver(r.id).make, r.make);
}

void TestDriverListCsv::refusedRowsAreReported_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Adding keeps the good rows, unlike overwriting: 2 old + 2 new = 4, and the lost row is
    // mentioned in the success message.
    QTest::newRow("one of three refused")
        << "make,model,re,fs,qts\nNew1,A,6,31,0.3\nBoom,B,6,40,0.4\nNew3,C,6,50,0.5\n"
        << "Import complete"
        << "Imported 2 drivers successfully.\n\n1 row failed to save." << 4;
    // With nothing saved the report must turn into an error, and the count stays at 2.
    QTest::newRow("every row refused")
        << "make,model,re,fs,qts\nBoom,A,6,31,0.3\nBoom,B,6,40,0.4\n"
        << "Import error"
        << "No driver could be saved; the database was not changed." << 2;
}

void TestDriverListCsv::refusedRowsAreReported()
{
    QFETCH(QString, csv);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, count);
    refuseMake(QStringLiteral("Boom"));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(writeFile(QStringLiteral("boom.csv"), csv));
    prompts.answerText(QStringLiteral("Add to database"));
    QVERIFY(runimport::importFile(*page));

    const prompts::Request *report = find(prompts.asked(), title);
    QVERIFY(report);
    // Only the beginning is compared, so details may follow in the message.
    QVERIFY2(report->text.startsWith(text), qPrintable(report->text));
    QCOMPARE(db->driverCount(), count);
}

void TestDriverListCsv::unreadableFilesAreReported_data()
{
    QTest::addColumn<QString>("content"); // empty: no file at all
    QTest::addColumn<prompts::Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Empty content selects a path that was never written, so opening it fails.
    QTest::newRow("missing file") << "" << prompts::Kind::Critical << "Import error"
                                  << "Cannot open file for reading.";
    QTest::newRow("header without fs") << "make,model,re,qts\nA,B,6,0.3\n"
                                       << prompts::Kind::Critical << "Import error"
                                       << "Column 'fs' not found";
    // A well-formed file without rows is a warning, not an error.
    QTest::newRow("header only") << "make,model,re,fs,qts\n"
                                 << prompts::Kind::Warning << "Import"
                                 << "No valid driver rows found in the file.";
}

void TestDriverListCsv::unreadableFilesAreReported()
{
    QFETCH(QString, content);
    QFETCH(prompts::Kind, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QString path = content.isEmpty() ? tmp->filePath(QStringLiteral("none.csv"))
                                           : writeFile(QStringLiteral("f.csv"), content);
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    QVERIFY(runimport::importFile(*page));
    // The file dialog and the report are the only prompts: an unusable file must not lead to the
    // question whether to add or overwrite.
    QCOMPARE(prompts.asked().size(), 2);
    const prompts::Request &shown = prompts.asked().last();
    QCOMPARE(shown.kind, kind);
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.text.startsWith(text), qPrintable(shown.text));
    QCOMPARE(makesInDatabase(), (QStringList{"Old1", "Old2"}));
}

void TestDriverListCsv::exportWritesEveryDriverWhateverTheFilter()
{
    // The search alone would leave Old1, and the upper limit of 10 removes that one too because
    // its fs is 33. The empty table proves that the filter is in force before the export.
    page->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(QStringLiteral("Old1"));
    page->findChild<FlexibleDoubleSpinBox *>(QStringLiteral("fsMaxSpin"))->setValue(10);
    QCOMPARE(page->findChild<QTableView *>(QStringLiteral("driverTable"))->model()->rowCount(), 0);

    const QString path = tmp->filePath(QStringLiteral("out.csv"));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    page->onExportCsv();

    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked()[0].title, QStringLiteral("Export to CSV"));
    // For a file dialog the recorded text is the suggested path.
    QCOMPARE(prompts.asked()[0].text, QDir::homePath() + QStringLiteral("/drivers.csv"));
    QCOMPARE(prompts.asked()[1].title, QStringLiteral("Export complete"));
    QCOMPARE(prompts.asked()[1].text, QStringLiteral("Exported 2 drivers to:\n") + path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Reading the result back with the importer checks that both drivers survive the round trip
    // and that no exported value is unreadable to it.
    const drivercsv::ImportResult back = drivercsv::importCsv(QString::fromUtf8(f.readAll()));
    QVERIFY(back.success);
    QCOMPARE(back.drivers.size(), 2);
    QVERIFY(back.issues.isEmpty());
}

void TestDriverListCsv::failedExportIsReported_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder does not exist") << "missing/out.csv";
    QTest::newRow("target is a folder") << "folder.csv";
}

void TestDriverListCsv::failedExportIsReported()
{
    QFETCH(QString, target);
    // Made for both rows, but only the second one uses it as its target; the first points into a
    // folder that does not exist.
    QVERIFY(QDir(tmp->path()).mkdir(QStringLiteral("folder.csv")));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(tmp->filePath(target));
    page->onExportCsv();
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().last().kind, prompts::Kind::Critical);
    QCOMPARE(prompts.asked().last().title, QStringLiteral("Export error"));
    QVERIFY(!find(prompts.asked(), QStringLiteral("Export complete")));
}

// The class is declared in a source file, so the moc output for it is included below; without it
// the program would not link.
QTEST_MAIN(TestDriverListCsv)
#include "tst_driverlist_csv.moc"
