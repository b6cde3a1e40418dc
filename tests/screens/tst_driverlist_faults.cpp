/*
 * Puts the driver list page in front of a damaged store, of paths that lead to devices or pipes,
 * and of an import stopped halfway, and checks that it says so and leaves everything as it was.
 * Each test builds its own folder, database and page as local variables in that order, so that
 * they are destroyed in the opposite one. Prompts are answered from a script, and a prompt count
 * of two means the file dialog followed by the error. The cancel test instead works through a hook
 * that the import calls to report progress.
 */
#include "support/damagedstore.h"
#include "support/faults.h"
#include "support/runimport.h"

#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "screens/importrunner.h"
#include "widgets/prompts.h"

#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>

// The driver list under faults: a store that cannot be read, files that are not files, and an
// import the user cancels. Nothing the user had may be lost, and no failure may pass for success.
class TestDriverListFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void unreadableStoreShowsTheErrorAndExportsNothing();
    void importRefusesWhatIsNotAFile_data();
    void importRefusesWhatIsNotAFile();
    void exportRefusesAFifo();
    void cancelledImportChangesNothing();
};

namespace {

// Builds a header and the given number of valid rows, numbered from 0: csvOf(2) holds New0 and
// New1.
QString csvOf(int rows)
{
    QString text = QStringLiteral("make,model,re,fs,qts\n");
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("New%1,A,6.1,31,0.35\n").arg(i);
    return text;
}

} // namespace

void TestDriverListFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverListFaults::unreadableStoreShowsTheErrorAndExportsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers.db"));
    QVERIFY(faults::makeDamagedStore(path, 3000));
    DriverDatabase db(path);
    // Opening has to succeed: the damage shows only when rows are read, so it is the page that
    // must notice it.
    QVERIFY(db.open());
    DriverListWidget page(&db);

    const auto *error = page.findChild<QLabel *>(QStringLiteral("readErrorLabel"));
    QVERIFY(error);
    // The page is never shown, so isVisible() would be false in any case; isHidden() tells whether
    // the label itself was hidden.
    QVERIFY(!error->isHidden());
    QVERIFY2(error->text().contains(QLatin1String("could not be read")), qPrintable(error->text()));
    // A count of 0 would look like an empty database, so the label has to name the error instead.
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("countLabel"))->text(),
             QStringLiteral("Database error"));
    QCOMPARE(page.findChild<QTableView *>(QStringLiteral("driverTable"))->model()->rowCount(), 0);

    // The backup the user exported last week survives an export from the unreadable store.
    const QString backup = dir.filePath(QStringLiteral("backup.csv"));
    const QByteArray good("id,make,model\n1,Acme,W8\n2,Borel,T10\n");
    QVERIFY(faults::writeFile(backup, good));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(backup);
    page.onExportCsv();
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().last().kind, prompts::Kind::Critical);
    QCOMPARE(prompts.asked().last().title, QStringLiteral("Export error"));
    QVERIFY(prompts.asked().last().text.contains(QLatin1String("nothing was exported")));
    // Compared byte for byte: an export that emptied the target before it had read the drivers
    // would destroy the backup.
    QCOMPARE(faults::contents(backup), good);
}

void TestDriverListFaults::importRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    // Reading /dev/zero never reaches an end, so an import that read until the end of the file
    // would not finish.
    QTest::newRow("link to /dev/zero") << "zero";
    // Opening a FIFO for reading blocks until some process opens it for writing, and nobody does
    // here.
    QTest::newRow("FIFO") << "fifo";
}

void TestDriverListFaults::importRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverListWidget page(&db);
    const QString path = dir.filePath(QStringLiteral("drivers.csv"));
    if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    QVERIFY(runimport::importFile(page));
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().last().kind, prompts::Kind::Critical);
    QCOMPARE(prompts.asked().last().title, QStringLiteral("Import error"));
    QVERIFY2(prompts.asked().last().text.contains(QLatin1String("Not a regular file")),
             qPrintable(prompts.asked().last().text));
    QCOMPARE(db.driverCount(), 0);
}

// Opening a FIFO for writing would block for lack of a reader, so the export has to look at the
// target before it opens it.
void TestDriverListFaults::exportRefusesAFifo()
{
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverListWidget page(&db);
    const QString fifo = dir.filePath(QStringLiteral("drivers.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    prompts::ScriptedPrompts prompts;
    prompts.answerText(fifo);
    page.onExportCsv();
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().last().title, QStringLiteral("Export error"));
    QVERIFY(prompts.asked().last().text.contains(QLatin1String("not a regular file")));
    // The FIFO must still be there and still not be a regular file, which shows that the export
    // did not put a new file in its place.
    const QFileInfo after(fifo);
    QVERIFY(after.exists() && !after.isFile());
}

void TestDriverListFaults::cancelledImportChangesNothing()
{
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverListWidget page(&db);
    const QString path = dir.filePath(QStringLiteral("many.csv"));
    QVERIFY(faults::writeFile(path, csvOf(3000).toUtf8()));

    // The user presses Cancel at the first report of progress.
    std::atomic<int> steps = 0;
    const ImportRunner::StepHook previous =
        ImportRunner::setStepHook([&steps](const QString &, qint64, qint64) {
            ++steps;
            // Returning false tells the import to stop.
            return false;
        });
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    const bool ended = runimport::importFile(page);
    // Put back before any check: the hook refers to the local counter, and a failing check returns
    // from the function and would leave it pointing at a dead variable.
    ImportRunner::setStepHook(previous);
    QVERIFY(ended);

    // Exactly one report means that the import stopped at the first refusal and did not go on
    // through the 3000 rows.
    QCOMPARE(steps, 1);
    // Only the file dialog was shown: no question about adding, no "Import complete".
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(db.driverCount(), 0);
}

QTEST_MAIN(TestDriverListFaults)
#include "tst_driverlist_faults.moc"
