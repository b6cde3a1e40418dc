/*
 * Every test here starts from a fresh temporary folder whose drivers.db already holds one driver,
 * written before the window opens it. Three small readers pull the count out of the live widgets,
 * and checkCounts compares them with one expected number, so a test changes the store and calls it
 * again. The window is never shown; each test reads its widgets directly. The window depends on
 * the file in the folder, so init builds the folder first and cleanup drops the window first.
 */
#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "support/runimport.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The driver count in the sidebar, the status bar and the enclosure page's driver choice follow
// every write to the store, whichever page made it, on a real database file.
class TestMainWindowDriverCount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importAndDeleteUpdateEveryCount();
    void databaseTextOutlivesATemporaryMessage();
    void incompleteDriverOpensOnTheDatasheetPage();

private:
    QString sidebarText() const
    {
        // The name is looked up as a list and the last match is read, so the order of equally
        // named labels matters. An empty list would make last() assert.
        return window->findChildren<QLabel *>(QStringLiteral("appSub")).last()->text();
    }
    QString statusText() const
    {
        return window->findChild<QLabel *>(QStringLiteral("databaseStatus"))->text();
    }
    int driversInCombo() const
    {
        // The first entry is manual entry. Asked through the page accessor: the window fills the
        // choice after its first frame, and this window is never shown.
        return window->enclosureModelPage()
                   ->findChild<QComboBox *>(QStringLiteral("encDriverCombo"))
                   ->count() -
               1;
    }
    void checkCounts(int n);

    // Members are destroyed in reverse order, so even without cleanup the window would go before
    // the folder that holds its database.
    std::unique_ptr<QTemporaryDir> tmp;
    QString path;
    std::unique_ptr<MainWindow> window;
};

void TestMainWindowDriverCount::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindowDriverCount::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    path = tmp->filePath(QStringLiteral("drivers.db"));
    {
        // The inner block ends this connection object before MainWindow is built on the same path.
        DriverDatabase db(path);
        QVERIFY(db.open());
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("W8");
        r.fs = 30;
        r.Qts = 0.4;
        r.Vas = 0.05;
        QVERIFY(db.saveDriver(r));
    }
    window = std::make_unique<MainWindow>(path);
}

void TestMainWindowDriverCount::cleanup()
{
    window.reset();
    tmp.reset();
}

void TestMainWindowDriverCount::checkCounts(int n)
{
    // Only the sidebar has a singular: 1 gives "1 driver", 3 gives "3 drivers". The status text
    // says "drivers" for any count.
    QCOMPARE(sidebarText(),
             QStringLiteral("Database: %1 driver%2\ndrivers.db").arg(n).arg(n == 1 ? "" : "s"));
    QCOMPARE(statusText(), QStringLiteral("Database open: %1  (%2 drivers)").arg(path).arg(n));
    QCOMPARE(driversInCombo(), n);
}

void TestMainWindowDriverCount::importAndDeleteUpdateEveryCount()
{
    checkCounts(1);
    const QString csv = tmp->filePath(QStringLiteral("new.csv"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two new rows on top of the one from init make the 3 expected below. Leaving the block
        // closes the file, which flushes it before the import reads it.
        f.write("make,model,re,fs,qts,vas_m3\nBorel,T25,5.8,900,0.6,0.0001\n"
                "Cobalt,M5,3.2,60,0.35,0.008\n");
    }
    pages::DriverListWidget *list = window->driverListPage();
    {
        prompts::ScriptedPrompts prompts;
        // Answers are queued before the call that asks: first the file path, then the import
        // choice.
        prompts.answerText(csv);
        prompts.answerText(QStringLiteral("Add to database"));
        QVERIFY(runimport::importFile(*list));
    }
    checkCounts(3);

    auto *table = list->findChild<QTableView *>(QStringLiteral("driverTable"));
    // Deletion works on the selected row, so one must be selected first; 3 - 1 leaves 2.
    table->selectRow(0);
    {
        prompts::ScriptedPrompts prompts;
        prompts.answer(QMessageBox::Yes);
        list->onDeleteClicked();
    }
    checkCounts(2);
}

void TestMainWindowDriverCount::databaseTextOutlivesATemporaryMessage()
{
    const QString before = statusText();
    window->statusBar()->showMessage(QStringLiteral("Saved: model.json"), 50);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Saved: model.json"));
    QCOMPARE(statusText(), before);
    // Spins the event loop until the 50 ms message has timed out.
    QTRY_VERIFY(window->statusBar()->currentMessage().isEmpty());
    QCOMPARE(statusText(), before);
    // isVisible() would be false in a window that was never shown; isVisibleTo() asks whether the
    // label would appear with it.
    QVERIFY(
        window->findChild<QLabel *>(QStringLiteral("databaseStatus"))->isVisibleTo(window.get()));
}

void TestMainWindowDriverCount::incompleteDriverOpensOnTheDatasheetPage()
{
    // A row an import left without fs: Edit opens it where it can be completed.
    DriverRecord r;
    r.make = QStringLiteral("Dunmore");
    r.model = QStringLiteral("X1");
    // The test relies on this call writing the new row's id into r, since r.id is used next.
    QVERIFY(window->driverDatabase()->saveDriver(r));
    window->onEditRequested(r.id);
    QCOMPARE(window->pageStack()->currentIndex(), int(MainWindow::DatasheetPage));
}

QTEST_MAIN(TestMainWindowDriverCount)
#include "tst_mainwindow_drivercount.moc"
