/*
 * Follows imports of fixture files from the file prompt through to the stored drivers, the report
 * and the box of suspicious values. Settings, folder, database and page are new for each test, and
 * the collection installed in the data location is removed afterwards, because remembered answers
 * and that file would change what the next test sees. Imports run in the background, so a test
 * sets up a spy on importFinished before it starts one and then waits, unless
 * runimport::importFile() does the waiting. A spreadsheet import pauses at the mapping dialog,
 * which the test inspects and then accepts or rejects.
 */
#include "support/runimport.h"

#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "screens/importcheckdialog.h"
#include "screens/sheetmappingdialog.h"
#include "widgets/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <sys/stat.h>

// Drivers from other programs on the driver list: a spreadsheet through the mapping dialog, a
// driver collection by content, the list of implausible drivers, and the first-start offer of
// an installed collection.
class TestDriverListImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void spreadsheetThroughMappingDialog_data();
    void spreadsheetThroughMappingDialog();
    void mappingDialogRefusesUnusableMapping();
    void collectionByContent_data();
    void collectionByContent();
    void importingTwiceAsksAboutDuplicates_data();
    void importingTwiceAsksAboutDuplicates();
    void installedCollectionOfferedOnce_data();
    void installedCollectionOfferedOnce();
    void installedCollectionNotOfferedWhenUnsure_data();
    void installedCollectionNotOfferedWhenUnsure();

private:
    SheetMappingDialog *openSheet(prompts::ScriptedPrompts &prompts);
    QString installCollection();

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DriverListWidget> page;
};

namespace {

// The macro is a string literal that the compiler joins with the file name.
const QString sheet = QStringLiteral(QARVEL_TEST_DATA "/sheet_semicolon_decimal_comma.csv");
// A foot is 0.3048 m, so this is about 0.0283168, and 1.5 cubic feet come to about 0.0424753 m³.
constexpr double cubicFoot = 0.3048 * 0.3048 * 0.3048; // m^3
// Columns are counted from 0, so this is the sixth one.
constexpr int vasColumn = 5;

// Takes the first request with the title whatever its kind, so it suits only titles that the file
// dialog does not use. Null when there is none.
const prompts::Request *find(const QList<prompts::Request> &asked, const QString &title)
{
    for (const prompts::Request &r : asked)
        if (r.title == title)
            return &r;
    return nullptr;
}

// The first match wins. Without a match the result is a default record, so a missing driver shows
// up as a failed comparison of its values.
DriverRecord byModel(const DriverDatabase &db, const QString &model)
{
    for (const DriverRecord &d : db.allDrivers())
        if (d.model == model)
            return d;
    return DriverRecord();
}

void pressImport(SheetMappingDialog *dialog)
{
    // click() does nothing on a disabled button, so the mapping has to be acceptable at this
    // point.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// The check box left open over the page after an import, or null.
ImportCheckDialog *checkBox(const QWidget &page)
{
    // Closed boxes can still be children of the page, hence the test for visibility. A dialog is a
    // window of its own and counts as visible even when the page was never shown.
    for (ImportCheckDialog *d : page.findChildren<ImportCheckDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// The rows of the check box as it copies them, without the header line.
QStringList checkRows(const ImportCheckDialog &box)
{
    // Skipping empty parts drops what follows a final line break. removeFirst() needs at least the
    // header line to be there.
    QStringList rows = box.tableText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    rows.removeFirst();
    return rows;
}

} // namespace

void TestDriverListImport::initTestCase()
{
    // Without test mode installCollection() and cleanup() would write to and delete from the
    // user's real data folder.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverListImport::init()
{
    // An answer to the offer of an installed collection is kept in the settings and would silence
    // the offer in later tests.
    QSettings().clear();
    tmp = std::make_unique<QTemporaryDir>();
    db = std::make_unique<DriverDatabase>(tmp->filePath(QStringLiteral("drivers.db")));
    QVERIFY(db->open());
    // The page is not shown here. The offer of an installed collection comes with show(), so the
    // tests for it can first prepare the file and the store.
    page = std::make_unique<DriverListWidget>(db.get());
}

void TestDriverListImport::cleanup()
{
    page.reset();
    db.reset();
    tmp.reset();
    // A collection left in place would be offered again to whichever test shows its page next.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/qspeakers"))
        .removeRecursively();
    QSettings().clear();
}

// Starts an import of the fixture sheet and returns the mapping dialog once it is open, or null
// after 60 seconds. The script belongs to the caller because the questions after the dialog need
// it too.
SheetMappingDialog *TestDriverListImport::openSheet(prompts::ScriptedPrompts &prompts)
{
    prompts.answerText(sheet);
    page->onImportCsv();
    // The file is read off the GUI thread; the dialog opens when it has been. A dialog closed
    // before is deleted later; the open one is the visible one.
    SheetMappingDialog *open = nullptr;
    // Run again and again by qWaitFor(), which processes events in between. The dialog is handed
    // out through the captured variable, since the return value only says whether to stop waiting.
    const auto find = [this, &open] {
        for (SheetMappingDialog *dialog : page->findChildren<SheetMappingDialog *>())
            if (dialog->isVisible())
                open = dialog;
        return open != nullptr;
    };
    if (!QTest::qWaitFor(find, 60000))
        return nullptr;
    return open;
}

void TestDriverListImport::spreadsheetThroughMappingDialog_data()
{
    QTest::addColumn<QString>("unit"); // empty: keep the guess
    QTest::addColumn<double>("w8Vas");
    // Both rows read the same cell, 1.5, and differ only in its unit: about 0.0425 m³ as cubic
    // feet, 0.0015 m³ as litres.
    QTest::newRow("cubic feet, from the header") << "" << 1.5 * cubicFoot;
    QTest::newRow("litres, chosen by hand") << "L" << 1.5e-3;
}

void TestDriverListImport::spreadsheetThroughMappingDialog()
{
    QFETCH(QString, unit);
    QFETCH(double, w8Vas);
    prompts::ScriptedPrompts prompts;
    SheetMappingDialog *dialog = openSheet(prompts);
    QVERIFY(dialog);

    // What was detected and guessed.
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("separatorCombo"))->currentText(),
             QStringLiteral("Semicolon"));
    QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("decimalCommaCheck"))->isChecked());
    // The header line is not counted as a row of the preview.
    QCOMPARE(dialog->findChild<QTableView *>(QStringLiteral("previewTable"))->model()->rowCount(),
             2);
    QCOMPARE(dialog->fieldCombo(0)->currentText(), QStringLiteral("Make"));
    QCOMPARE(dialog->fieldCombo(vasColumn)->currentText(), QStringLiteral("Vas"));
    QCOMPARE(dialog->unitCombo(vasColumn)->currentText(), QStringLiteral("cu ft"));
    QCOMPARE(dialog->unitCombo(6)->currentText(), QStringLiteral("cm²"));
    // A column whose header is not recognised is left out rather than assigned to some field.
    QCOMPARE(dialog->fieldCombo(8)->currentText(), QStringLiteral("(ignore)"));

    if (!unit.isEmpty())
        dialog->unitCombo(vasColumn)->setCurrentText(unit);
    prompts.answerText(QStringLiteral("Add to database"));
    // The spy has to exist before the button is pressed, and so do the queued answers, because the
    // question comes up while wait() runs the event loop.
    QSignalSpy done(page.get(), &DriverListWidget::importFinished);
    pressImport(dialog);
    QVERIFY(done.wait(60000));

    const prompts::Request *choice = find(prompts.asked(), QStringLiteral("Import spreadsheet"));
    QVERIFY(choice);
    QVERIFY(choice->text.startsWith(QStringLiteral("Found 2 drivers in the file.")));
    QVERIFY(find(prompts.asked(), QStringLiteral("Import complete")));
    QCOMPARE(db->driverCount(), 2);
    const DriverRecord w8 = byModel(*db, QStringLiteral("W8"));
    QCOMPARE(w8.make, QStringLiteral("Acme"));
    QCOMPARE(w8.fs, 35.5);
    QCOMPARE(w8.Re, 5.6);
    QCOMPARE(w8.Qts, 0.38);
    // Converted values may differ in the last digits, so a small tolerance is allowed: relative
    // for the volume, which depends on the data row, absolute for the other two. The expected Sd
    // of 0.0215 m² is 215 cm².
    QVERIFY(std::abs(w8.Vas - w8Vas) <= 1e-12 * w8Vas);
    QVERIFY(std::abs(w8.Sd - 0.0215) <= 1e-15);
    QVERIFY(std::abs(w8.Le - 0.6e-3) <= 1e-15);

    // W10 has no Rₑ: imported, and listed.
    ImportCheckDialog *flagged = checkBox(*page);
    QVERIFY(flagged);
    const QString intro = flagged->findChild<QLabel *>(QStringLiteral("importCheckIntro"))->text();
    QVERIFY2(intro.startsWith(
                 QStringLiteral("1 of the 2 imported drivers has values that look mistyped.")),
             qPrintable(intro));
    // Each row starts with the driver's name, then a tab and the reason. One row means that W8 was
    // not flagged.
    const QStringList rows = checkRows(*flagged);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].startsWith(QStringLiteral("Acme W10\tRₑ is missing")), qPrintable(rows[0]));
    flagged->accept();

    // The next file with this header line opens with the choices made.
    prompts::ScriptedPrompts again;
    SheetMappingDialog *second = openSheet(again);
    QVERIFY(second);
    // The row with "L" is the one that proves the memory, since a new guess from the header would
    // give "cu ft" again.
    QCOMPARE(second->unitCombo(vasColumn)->currentText(), unit.isEmpty() ? "cu ft" : unit);
    // Rejecting ends the second import without storing anything.
    second->reject();
}

void TestDriverListImport::mappingDialogRefusesUnusableMapping()
{
    prompts::ScriptedPrompts prompts;
    SheetMappingDialog *dialog = openSheet(prompts);
    QVERIFY(dialog);
    QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    auto *problem = dialog->findChild<QLabel *>(QStringLiteral("problemLabel"));
    // The guesses alone are enough to import, so each refusal below comes from the change made
    // just before it.
    QVERIFY(ok->isEnabled());

    // Columns 0 and 1 were guessed as make and model; one of them is required, so ignoring both
    // blocks the import.
    dialog->fieldCombo(0)->setCurrentText(QStringLiteral("(ignore)"));
    dialog->fieldCombo(1)->setCurrentText(QStringLiteral("(ignore)"));
    QVERIFY(!ok->isEnabled());
    QCOMPARE(problem->text(),
             QStringLiteral("Choose the column that holds the make or the model."));

    // The model alone satisfies the first rule, which lets the next complaint come through: Qts is
    // already taken by another column when column 8 claims it.
    dialog->fieldCombo(1)->setCurrentText(QStringLiteral("Model"));
    dialog->fieldCombo(8)->setCurrentText(QStringLiteral("Qts"));
    QVERIFY(!ok->isEnabled());
    QCOMPARE(problem->text(), QStringLiteral("Qts is chosen for more than one column."));

    // Split with commas, the decimal commas make other columns: guessed again from scratch.
    dialog->findChild<QComboBox *>(QStringLiteral("separatorCombo"))
        ->setCurrentText(QStringLiteral("Comma"));
    // The first line has no comma in it, so it stays in one piece and leaves no usable mapping.
    QCOMPARE(dialog->rows().first().size(), 1);
    QVERIFY(!ok->isEnabled());

    QSignalSpy done(page.get(), &DriverListWidget::importFinished);
    dialog->reject();
    // The signal also comes when an import is abandoned, and at once on reject(), so there is no
    // need to wait.
    QCOMPARE(done.size(), 1);
    QCOMPARE(db->driverCount(), 0);
    QCOMPARE(prompts.asked().size(), 1); // only the file dialog
}

void TestDriverListImport::collectionByContent_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("imported");
    QTest::addColumn<QString>("shown"); // title of the last message
    QTest::addColumn<QString>("text");
    // The fixture holds three speakers, one of which has values that get it listed in the check
    // box.
    QTest::newRow("three speakers") << "collection_three_speakers.xml" << 3 << "Import complete"
                                    << "Imported 3 drivers successfully.";
    // Nothing may be stored from an incomplete file, not even speakers that come before the cut.
    QTest::newRow("cut off") << "collection_cut_off.xml" << 0 << "Import error"
                             << "The collection could not be read:";
}

void TestDriverListImport::collectionByContent()
{
    QFETCH(QString, fixture);
    QFETCH(int, imported);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    // Named like a spreadsheet: the content decides.
    const QString path = tmp->filePath(QStringLiteral("drivers.txt"));
    QVERIFY(QFile::copy(QStringLiteral(QARVEL_TEST_DATA "/") + fixture, path));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(QStringLiteral("Add to database"));
    QVERIFY(runimport::importFile(*page));

    // A collection needs no mapping, so no such dialog may have been made even though the name
    // ends in .txt.
    QVERIFY(!page->findChild<SheetMappingDialog *>());
    QCOMPARE(db->driverCount(), imported);
    const prompts::Request &last = prompts.asked().last();
    QCOMPARE(last.title, shown);
    QVERIFY2(last.text.startsWith(text), qPrintable(last.text));
    if (imported > 0) {
        QVERIFY(find(prompts.asked(), QStringLiteral("Import collection")));
        ImportCheckDialog *box = checkBox(*page);
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("importCheckIntro"))->text(),
                 QStringLiteral("1 of the 3 imported drivers has values that look mistyped. "
                                "They were imported as they are; check them on the detail "
                                "page."));
        // In XML an ampersand is written as an entity, so the name also shows that it was decoded.
        // The tab marks the end of the name.
        QVERIFY(checkRows(*box).first().startsWith(QStringLiteral("Bolt & Co 15\" sub\t")));
    }
}

void TestDriverListImport::importingTwiceAsksAboutDuplicates_data()
{
    // The buttons stand for the choices: Ignore skips, Discard replaces the stored drivers,
    // SaveAll keeps both.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("count");     // drivers stored afterwards
    QTest::addColumn<bool>("replaced"); // the stored W8 took the file's values
    QTest::newRow("skip") << int(QMessageBox::Ignore) << 4 << false;
    QTest::newRow("replace") << int(QMessageBox::Discard) << 4 << true;
    // The store holds 3 imported drivers and 1 added by the test before the second import, so
    // keeping both gives 4 + 3 = 7; the other answers leave 4.
    QTest::newRow("keep both") << int(QMessageBox::SaveAll) << 7 << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 4 << false;
}

// The same collection imported again: its three drivers are already stored, and the user says
// what happens to them; nothing is doubled without a word.
void TestDriverListImport::importingTwiceAsksAboutDuplicates()
{
    QFETCH(int, answer);
    QFETCH(int, count);
    QFETCH(bool, replaced);
    const QString path = QStringLiteral(QARVEL_TEST_DATA "/collection_three_speakers.xml");
    {
        // The block ends the first script and its spy before those of the second import are set
        // up.
        prompts::ScriptedPrompts first;
        first.answerText(path);
        first.answerText(QStringLiteral("Add to database"));
        QSignalSpy done(page.get(), &DriverListWidget::importFinished);
        page->onImportCsv();
        QVERIFY(done.wait(60000));
    }
    QCOMPARE(db->driverCount(), 3);
    // One more driver of the same name but measured differently, and the stored W8 edited.
    DriverRecord other = byModel(*db, QStringLiteral("T1"));
    // With an id of -1 the record is stored as a new driver instead of changing T1. Its different
    // fs sets it apart from the T1 in the file.
    other.id = -1;
    other.fs = 750;
    QVERIFY(db->saveDriver(other));
    DriverRecord w8 = byModel(*db, QStringLiteral("W8"));
    // The edit marks the stored W8: it must still be recognised as a duplicate, and whether the
    // note survives tells if the file's values were taken.
    w8.notes = QStringLiteral("edited after the import");
    QVERIFY(db->saveDriver(w8));

    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(QStringLiteral("Add to database"));
    prompts.answer(QMessageBox::StandardButton(answer));
    QSignalSpy done(page.get(), &DriverListWidget::importFinished);
    page->onImportCsv();
    QVERIFY(done.wait(60000));

    const prompts::Request *asked = find(prompts.asked(), QStringLiteral("Drivers already stored"));
    QVERIFY(asked);
    // The count is of drivers in the file, not of stored ones, so the extra T1 does not raise it.
    QVERIFY2(asked->text.startsWith(QStringLiteral("3 of the 3 drivers in the file are already")),
             qPrintable(asked->text));
    // The default is the answer that changes nothing in the store.
    QCOMPARE(asked->defaultButton, QMessageBox::Ignore);
    QVERIFY(asked->buttons & QMessageBox::Cancel);
    QCOMPARE(db->driverCount(), count);
    // Looked up by its old id, which has to stay valid even when the values are replaced. The file
    // has no note for W8, so an empty note means replaced.
    const DriverRecord stored = db->loadDriver(w8.id);
    QCOMPARE(stored.notes.isEmpty(), replaced);
    QCOMPARE(stored.fs, 35.0);
    // The report says what became of them.
    const prompts::Request *report = find(prompts.asked(), QStringLiteral("Import complete"));
    // Cancelling gives no report. Past this check the pointer is known to be set for the two
    // answers examined below.
    QCOMPARE(report != nullptr, answer != int(QMessageBox::Cancel));
    if (answer == int(QMessageBox::Ignore))
        QVERIFY(report->text.contains(
            QStringLiteral("3 drivers already in the database were skipped.")));
    if (answer == int(QMessageBox::Discard))
        QVERIFY(report->text.contains(
            QStringLiteral("3 stored drivers took the values from the file.")));
}

QString TestDriverListImport::installCollection()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/qspeakers");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/qspeakers_db.xml");
    // QFile::copy() does not overwrite, so a file left by an earlier run that broke off has to go
    // first.
    QFile::remove(path);
    // Ends the program because QVERIFY cannot be used in a function that returns a value.
    if (!QFile::copy(QStringLiteral(QARVEL_TEST_DATA "/collection_three_speakers.xml"), path))
        qFatal("cannot install the collection fixture");
    return path;
}

void TestDriverListImport::installedCollectionOfferedOnce_data()
{
    QTest::addColumn<bool>("emptyDatabase");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("remembered");
    QTest::newRow("accepted") << true << QMessageBox::Yes << 3 << "imported";
    QTest::newRow("declined") << true << QMessageBox::No << 0 << "declined";
    // When drivers are already stored no question is asked and nothing is remembered.
    QTest::newRow("database not empty") << false << QMessageBox::NoButton << 1 << "";
}

void TestDriverListImport::installedCollectionOfferedOnce()
{
    QFETCH(bool, emptyDatabase);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, drivers);
    QFETCH(QString, remembered);
    const QString path = installCollection();
    if (!emptyDatabase) {
        DriverRecord own;
        own.make = QStringLiteral("Own");
        own.model = QStringLiteral("M1");
        QVERIFY(db->saveDriver(own));
    }

    prompts::ScriptedPrompts prompts;
    if (answer != QMessageBox::NoButton)
        prompts.answer(answer);
    // Made before show(), which is what sets off the offer.
    QSignalSpy done(page.get(), &DriverListWidget::importFinished);
    page->show();
    if (emptyDatabase) {
        // Read and stored off the GUI thread.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 60000);
        QVERIFY(!prompts.asked().isEmpty());
        // The offer comes first because there is no file dialog on this path.
        const prompts::Request &offer = prompts.asked().first();
        QCOMPARE(offer.title, QStringLiteral("Import drivers"));
        QCOMPARE(offer.text, QStringLiteral("Import the 3 drivers found in %1?")
                                 .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(offer.defaultButton, QMessageBox::Yes);
    } else {
        // No signal tells that an offer was not made, so the event loop runs for a moment to give
        // a wrong one time to appear.
        QTest::qWait(50);
        QVERIFY(prompts.asked().isEmpty());
    }
    QCOMPARE(db->driverCount(), drivers);
    QCOMPARE(QSettings().value(QStringLiteral("import/installedCollectionOffer")).toString(),
             remembered);

    if (remembered.isEmpty())
        return;
    // Answered once: another start, even with the database emptied again, does not ask.
    QVERIFY(db->clearAllDrivers());
    // Forgets the first offer, so that the last check sees only what the new page asks.
    prompts.clearAsked();
    DriverListWidget next(db.get());
    next.show();
    QTest::qWait(50);
    QVERIFY(prompts.asked().isEmpty());
}

// The offer is made only when the store is known to be empty and the collection is a file: a
// FIFO in its place would block the first start for good, and a store whose rows cannot be
// counted may hold the user's drivers.
void TestDriverListImport::installedCollectionNotOfferedWhenUnsure_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("uncountable");
    QTest::newRow("collection is a FIFO") << true << false;
    QTest::newRow("store cannot be counted") << false << true;
}

void TestDriverListImport::installedCollectionNotOfferedWhenUnsure()
{
    QFETCH(bool, fifo);
    QFETCH(bool, uncountable);
    const QString path = installCollection();
    if (fifo) {
        QVERIFY(QFile::remove(path));
        // The path is the same as that of the real collection, so a test for mere existence would
        // be misled.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    if (uncountable) {
        {
            QSqlDatabase raw =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(tmp->filePath(QStringLiteral("drivers.db")));
            QVERIFY(raw.open());
            // Dropping the table through a second connection makes counting fail while the page's
            // database stays open.
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("DROP TABLE drivers")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        // Starts as true so that the check proves driverCount() reported the failure. The flag is
        // what tells a count of 0 from a count that could not be made.
        bool ok = true;
        db->driverCount(&ok);
        QVERIFY(!ok);
    }

    prompts::ScriptedPrompts prompts;
    page->show();
    QTest::qWait(100);
    // Only the offer is ruled out; the page may have shown other messages.
    for (const prompts::Request &r : prompts.asked())
        QVERIFY2(r.title != QStringLiteral("Import drivers"), qPrintable(r.text));
    // Nothing was answered, so nothing may be remembered, and a later start can still make the
    // offer.
    QVERIFY(!QSettings().contains(QStringLiteral("import/installedCollectionOffer")));
}

QTEST_MAIN(TestDriverListImport)
#include "tst_driverlist_import.moc"
