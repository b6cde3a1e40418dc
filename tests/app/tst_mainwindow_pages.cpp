/*
 * Checks at which moment MainWindow builds each page and reads the stored drivers. init() writes a
 * database with one driver, and each test then constructs its own window on it. One test runs once
 * per data row, switching page by stack index or by a window slot and comparing the stack before
 * and after; the other watches the driver combo box across the first show.
 */
#include "app/mainwindow.h"
#include "db/driverdb.h"

#include <QComboBox>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

// Start-up does only what the first frame needs: the enclosure page alone is built, the other
// pages on first show in their place on the stack, and the stored drivers are read for the
// enclosure page's choice once the window is on screen.
class TestMainWindowPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageIsBuiltWhenFirstShown_data();
    void pageIsBuiltWhenFirstShown();
    void driverChoiceIsFilledAfterTheFirstFrame();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
};

void TestMainWindowPages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // QSettings derives its storage place from these two names, so the clear() in init() empties
    // the settings of this test alone.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_pages"));
}

void TestMainWindowPages::init()
{
    // Settings written by one test's window must not shape the next one.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    dbPath = dir->filePath(QStringLiteral("drivers.db"));
    // db is gone when init() returns, before a test opens the file through its window.
    DriverDatabase db(dbPath);
    QVERIFY(db.open());
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.fs = 32;
    r.Qts = 0.4;
    r.Vas = 0.05;
    QVERIFY(db.saveDriver(r));
}

void TestMainWindowPages::cleanup()
{
    // The windows are local to the test functions, so none still uses the file here.
    dir.reset();
}

void TestMainWindowPages::pageIsBuiltWhenFirstShown_data()
{
    QTest::addColumn<int>("page");
    // False switches the stack directly, true calls the window's slot. Both routes must build the
    // page.
    QTest::addColumn<bool>("bySidebarSlot");
    QTest::newRow("list, by index") << int(MainWindow::ListPage) << false;
    QTest::newRow("list, by its slot") << int(MainWindow::ListPage) << true;
    QTest::newRow("detail, by index") << int(MainWindow::DetailPage) << false;
    QTest::newRow("quick, by its slot") << int(MainWindow::QuickPage) << true;
    QTest::newRow("datasheet, by its slot") << int(MainWindow::DatasheetPage) << true;
}

void TestMainWindowPages::pageIsBuiltWhenFirstShown()
{
    QFETCH(int, page);
    QFETCH(bool, bySidebarSlot);
    MainWindow w(dbPath);
    // Counts through the enum, so it relies on these page values being consecutive and on
    // EnclosurePage lying outside the range.
    for (int i = MainWindow::ListPage; i <= MainWindow::DatasheetPage; ++i)
        QVERIFY2(!w.isPageBuilt(MainWindow::Page(i)), qPrintable(QString::number(i)));
    QVERIFY(w.isPageBuilt(MainWindow::EnclosurePage));

    QStackedWidget *stack = w.pageStack();
    // Taken before the switch and later only compared, never dereferenced, because the window may
    // have deleted it by then.
    QWidget *standIn = stack->widget(page);
    // The last branch serves DatasheetPage; a slot row for another page would need a branch of its
    // own.
    if (!bySidebarSlot)
        stack->setCurrentIndex(page);
    else if (page == MainWindow::ListPage)
        w.showDatabase();
    else if (page == MainWindow::QuickPage)
        w.showQuickMeasurement();
    else
        w.showDatasheetEntry();

    QVERIFY(w.isPageBuilt(MainWindow::Page(page)));
    // The built page must take the place of the old widget. Inserting it without removing that one
    // would give 6 and shift the indexes behind it.
    QCOMPARE(stack->count(), 5);
    QCOMPARE(stack->currentIndex(), page);
    QVERIFY(stack->currentWidget() != standIn);
    QCOMPARE(stack->currentWidget(), w.page(MainWindow::Page(page)));
    QCOMPARE(stack->currentWidget()->parentWidget(), stack);
    // Only the page asked for was built.
    for (int i = MainWindow::ListPage; i <= MainWindow::DatasheetPage; ++i)
        QCOMPARE(w.isPageBuilt(MainWindow::Page(i)), i == page);
}

void TestMainWindowPages::driverChoiceIsFilledAfterTheFirstFrame()
{
    MainWindow w(dbPath);
    // std::as_const picks the const accessor, so that looking at the combo box does not itself
    // cause the drivers to be read.
    const auto *combo = std::as_const(w).enclosureModelPage()->findChild<QComboBox *>(
        QStringLiteral("encDriverCombo"));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 1); // "(manual entry)": nothing read before the window shows
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The fill comes from the event loop some time after the window is exposed, so the count is
    // polled: manual entry plus one stored driver makes 2.
    QTRY_COMPARE(combo->count(), 2);
}

QTEST_MAIN(TestMainWindowPages)
#include "tst_mainwindow_pages.moc"
