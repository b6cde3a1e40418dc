#include "support/runimport.h"

#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "screens/importrunner.h"
#include "screens/sheetmappingdialog.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

// Large and odd imports through the driver list: the window keeps running while a file is read
// and stored, Cancel while storing leaves the database as it was, a bulk import leaves no log,
// a sheet of fifty thousand columns opens its mapping without a widget per column, and a
// collection saved as UTF-16 is read as a collection.
class TestDriverListBigImports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readingAndStoringRunOffTheGuiThread();
    void cancelWhileStoringChangesNothing_data();
    void cancelWhileStoringChangesNothing();
    void bulkImportLeavesNoLog();
    void closingThePageMidImportChangesNothing();
    void wideSheetMapsWithoutAWidgetPerColumn();
    void unicodeCollectionIsNoSpreadsheet();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QStringList makes() const;

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DriverListWidget> page;
    QList<DriverRecord> old;
};

namespace {

constexpr int kRows = 3000;

QByteArray csvOf(int rows)
{
    QByteArray text = "make,model,re,fs,qts\n";
    for (int i = 0; i < rows; ++i)
        text += "New,M" + QByteArray::number(i) + ",6.1," + QByteArray::number(20 + i % 300) +
                ",0.35\n";
    return text;
}

const prompts::Request *find(const QList<prompts::Request> &asked, const QString &title)
{
    for (const prompts::Request &r : asked)
        if (r.title == title && r.kind != prompts::Kind::OpenFileName)
            return &r;
    return nullptr;
}

// Installs a step hook for its lifetime.
class HookScope
{
public:
    explicit HookScope(ImportRunner::StepHook hook)
        : previous(ImportRunner::setStepHook(std::move(hook)))
    {}
    ~HookScope() { ImportRunner::setStepHook(std::move(previous)); }

private:
    ImportRunner::StepHook previous;
};

} // namespace

void TestDriverListBigImports::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverListBigImports::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    db = std::make_unique<DriverDatabase>(tmp->filePath(QStringLiteral("drivers.db")));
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
    page = std::make_unique<DriverListWidget>(db.get());
}

void TestDriverListBigImports::cleanup()
{
    page.reset();
    db.reset();
    tmp.reset();
}

QString TestDriverListBigImports::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = tmp->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

QStringList TestDriverListBigImports::makes() const
{
    QStringList out;
    for (const DriverRecord &r : db->allDrivers())
        out << r.make;
    out.removeDuplicates();
    out.sort();
    return out;
}

// Each step reports from a thread other than the window's, and while the drivers are being
// stored the window's event loop serves a queued call: a step on the GUI thread could do
// neither, and the wait below would run out instead.
void TestDriverListBigImports::readingAndStoringRunOffTheGuiThread()
{
    const QString path = writeFile(QStringLiteral("many.csv"), csvOf(kRows));
    QThread *gui = QThread::currentThread();
    std::atomic<int> onGui = 0;
    std::atomic<int> steps = 0;
    std::atomic<bool> served = false;
    std::atomic<bool> asked = false;
    QSemaphore turn;
    HookScope hook([&](const QString &label, qint64, qint64) {
        ++steps;
        if (QThread::currentThread() == gui)
            ++onGui;
        if (label.startsWith(QLatin1String("Storing")) && !asked.exchange(true)) {
            QMetaObject::invokeMethod(
                page.get(), [&turn] { turn.release(); }, Qt::QueuedConnection);
            served = turn.tryAcquire(1, 60000);
        }
        return true;
    });
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(QStringLiteral("Add to database"));
    QVERIFY(runimport::importFile(*page));

    QVERIFY(steps > 2);
    QCOMPARE(onGui.load(), 0);
    QVERIFY(served);
    QVERIFY(find(prompts.asked(), QStringLiteral("Import complete")));
    QCOMPARE(db->driverCount(), kRows + 2);
    // The page shows what was stored through the other connection.
    QCOMPARE(page->findChild<QObject *>(QStringLiteral("countLabel"))->property("text").toString(),
             QStringLiteral("%1 drivers").arg(kRows + 2));
}

void TestDriverListBigImports::cancelWhileStoringChangesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("add") << "Add to database";
    QTest::newRow("overwrite") << "Overwrite database";
}

void TestDriverListBigImports::cancelWhileStoringChangesNothing()
{
    QFETCH(QString, mode);
    const QString path = writeFile(QStringLiteral("many.csv"), csvOf(kRows));
    // Cancel once 1,024 of the 3,000 drivers have been written in the open transaction.
    HookScope hook([](const QString &label, qint64 done, qint64) {
        return !(label.startsWith(QLatin1String("Storing")) && done >= 1024);
    });
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(mode);
    prompts.answer(QMessageBox::Yes); // the overwrite's confirmation
    QSignalSpy changed(page.get(), &DriverListWidget::deleteRequested);
    QVERIFY(runimport::importFile(*page));

    QVERIFY(!find(prompts.asked(), QStringLiteral("Import complete")));
    QVERIFY(!find(prompts.asked(), QStringLiteral("Import error")));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(makes(), (QStringList{"Old1", "Old2"}));
    for (const DriverRecord &r : std::as_const(old))
        QCOMPARE(db->loadDriver(r.id).make, r.make);
    // The page takes the next import.
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("importButton"))->isEnabled());
}

// The window keeps its connection open, so SQLite never removes the log on its own.
void TestDriverListBigImports::bulkImportLeavesNoLog()
{
    const QString path = writeFile(QStringLiteral("many.csv"), csvOf(kRows));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(QStringLiteral("Overwrite database"));
    prompts.answer(QMessageBox::Yes);
    QVERIFY(runimport::importFile(*page));
    QCOMPARE(db->driverCount(), kRows);
    QCOMPARE(QFileInfo(db->path() + QStringLiteral("-wal")).size(), 0);
}

// Closing the window while the drivers are stored stops the step and waits for it to roll back:
// the database is as it was and nothing is left half-written. The step is held at 1,024 drivers
// until the closing page has asked it to stop.
void TestDriverListBigImports::closingThePageMidImportChangesNothing()
{
    const QString path = writeFile(QStringLiteral("many.csv"), csvOf(kRows));
    QSemaphore storing;
    QSemaphore gate;
    HookScope hook([&](const QString &label, qint64 done, qint64) {
        if (label.startsWith(QLatin1String("Storing")) && done == 1024) {
            storing.release();
            gate.acquire();
        }
        return true;
    });
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    prompts.answerText(QStringLiteral("Add to database"));
    page->onImportCsv();
    QVERIFY(QTest::qWaitFor([&storing] { return storing.available() > 0; }, 60000));
    ImportRunner *runner = page->findChild<ImportRunner *>();
    QVERIFY(runner);
    std::thread opener([runner, &gate] {
        while (!runner->wasCancelled())
            std::this_thread::yield();
        gate.release();
    });
    page.reset();
    opener.join();
    QCOMPARE(makes(), (QStringList{"Old1", "Old2"}));
    QCOMPARE(db->driverCount(), 2);
}

void TestDriverListBigImports::wideSheetMapsWithoutAWidgetPerColumn()
{
    constexpr int kColumns = 50000;
    QByteArray header = "Make;Fs (Hz)";
    QByteArray row = "Acme;35";
    for (int c = 2; c < kColumns; ++c) {
        header += ";Column " + QByteArray::number(c + 1);
        row += ";x";
    }
    const QString path = writeFile(QStringLiteral("wide.csv"), header + "\n" + row + "\n");
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    QSignalSpy done(page.get(), &DriverListWidget::importFinished);
    page->onImportCsv();
    SheetMappingDialog *dialog = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (dialog = page->findChild<SheetMappingDialog *>()) != nullptr; }, 60000));
    QCOMPARE(dialog->mapping().columns.size(), kColumns);
    // The separator box only: the choices of a column are made when it is edited.
    QCOMPARE(dialog->findChildren<QComboBox *>().size(), 1);
    QCOMPARE(dialog->fieldCombo(kColumns - 1)->currentText(), QStringLiteral("(ignore)"));
    QCOMPARE(dialog->fieldCombo(1)->currentText(), QStringLiteral("fₛ"));

    prompts.answerText(QStringLiteral("Add to database"));
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(done.wait(60000));
    QCOMPARE(db->driverCount(), 3);
    QCOMPARE(makes(), (QStringList{"Acme", "Old1", "Old2"}));
}

// Saved by an editor as UTF-16, a collection is still XML: no mapping dialog, no NULs.
void TestDriverListBigImports::unicodeCollectionIsNoSpreadsheet()
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<speakers>"
                                        "<speaker vendor=\"Åcme\" model=\"W8\" fs=\"35\" "
                                        "re=\"5.6\"/></speakers>\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    prompts::ScriptedPrompts prompts;
    prompts.answerText(writeFile(QStringLiteral("speakers.txt"), bytes));
    prompts.answerText(QStringLiteral("Add to database"));
    QVERIFY(runimport::importFile(*page));
    QVERIFY(!page->findChild<SheetMappingDialog *>());
    QVERIFY(find(prompts.asked(), QStringLiteral("Import collection")));
    QCOMPARE(makes(), (QStringList{"Old1", "Old2", "Åcme"}));
}

QTEST_MAIN(TestDriverListBigImports)
#include "tst_driverlist_bigimports.moc"
