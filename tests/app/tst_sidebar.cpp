/*
 * Drives a real MainWindow and checks its sidebar: which entry is marked, how it looks collapsed,
 * expanded and in both themes, and what its icons draw. Before a test runs, init() clears the
 * settings, writes a one-driver database into a temporary folder and opens a fresh window on it;
 * cleanup() takes them down again. The tests act through the window's public calls or button
 * clicks, then read the widgets back. Animation and layout results are polled, since they arrive
 * through the event loop. The theme and the application style sheet are shared by the whole
 * process, so they are put back between tests.
 */
#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "widgets/sidebaricons.h"
#include "widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using WindowAction = std::function<void(MainWindow *, int storedId)>;
// A test data column needs a type known to Qt's meta-type system. The macro has to stand at global
// scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(WindowAction)

namespace {

// Reads only the first three entries, the checkable ones, in the order enclosure, database, new
// entry. A result of {false, true, false} therefore means the database entry is marked.
QList<bool> checkedStates(const MainWindow &w)
{
    QList<bool> states;
    for (int i = 0; i < 3; ++i)
        states.append(w.navigationEntries().at(i).button->isChecked());
    return states;
}

// Opaque pixel near a logical point of an 18 x 18 icon drawn at twice the resolution.
QColor inkNear(const QImage &image, QPointF logical)
{
    // Scales to device pixels and rounds: (8.3, 9.7) becomes (16.6, 19.4) and then (17, 19).
    const QPoint c = (logical * 2).toPoint();
    // The 3 x 3 search absorbs rounding and antialiasing. It returns the first match in row order,
    // not the nearest one, and the centre must lie at least one pixel inside the image.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor px = image.pixelColor(c + QPoint(dx, dy));
            // Fainter edge pixels are passed over, because their colour is too imprecise to
            // compare with the pen colour.
            if (px.alpha() > 160)
                return px;
        }
    // An invalid colour tells the caller that no ink was found.
    return QColor();
}

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each data
// row, so rows never share a window. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestSidebar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buildsTheEntriesInOrder();
    void activeEntryFollowsThePage_data();
    void activeEntryFollowsThePage();
    void clickingTheActiveEntryKeepsItChecked();
    void newEntryMenu();
    void collapsedLook();
    void expandAppliesTheFullLookWhenTheAnimationEnds();
    void quickDoubleToggleEndsAtTheLastTarget();
    void themeSwitchRestylesTheSidebar_data();
    void themeSwitchRestylesTheSidebar();
    void iconsAreDrawn_data();
    void iconsAreDrawn();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;
    // Id of the driver saved by init(), passed to the actions that need an existing record.
    int storedId = -1;
};

void TestSidebar::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These names select the store behind a default-constructed QSettings, so they must be set
    // before init() clears it.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_sidebar"));
}

void TestSidebar::init()
{
    QSettings().clear();
    Theme::instance()->setMode(Theme::Dark);
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("drivers.db"));
    {
        // The inner block destroys this database object before the window is built on the same
        // file.
        DriverDatabase db(path);
        QVERIFY(db.open());
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("W8");
        r.fs = 30;
        QVERIFY(db.saveDriver(r));
        // Read after the save, when the record has its id.
        storedId = r.id;
    }
    window = std::make_unique<MainWindow>(path);
}

void TestSidebar::cleanup()
{
    // The window goes before the folder, because the database it was opened on lies inside.
    window.reset();
    dir.reset();
    Theme::instance()->setMode(Theme::Dark);
}

void TestSidebar::buildsTheEntriesInOrder()
{
    const QList<NavEntry> &entries = window->navigationEntries();
    // Checked first, since the lines below index up to entry 6.
    QCOMPARE(entries.size(), 7);
    const QStringList labels = {
        "Enclosure Model", "Driver Database", "New Entry", "Advanced Settings",
        "Educate",         "About",           "Help"};
    const QStringList keys = {"box", "db", "pencil", "gear", "book", "info", "help"};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].label, labels[i]);
        QCOMPARE(entries[i].iconKey, keys[i]);
        QCOMPARE(entries[i].button->objectName(), QStringLiteral("sidebarNav"));
        // Entries 0 to 2 stand for pages and can stay marked; 3 to 6 cannot be checked.
        QCOMPARE(entries[i].button->isCheckable(), i < 3);
    }
    // The arrow belongs to the button text only; the entry's label stays plain.
    QCOMPARE(entries[2].button->text(), QStringLiteral("New Entry  ▾"));
    QCOMPARE(entries[6].button->text(), QStringLiteral("Help  ▾"));
    QCOMPARE(entries[1].button->toolTip(), QStringLiteral("Driver Database  (Ctrl+2)"));
    // The window has not been shown yet, so the expanded width must already hold after
    // construction.
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("sidebar"))->width(),
             MainWindow::SidebarExpandedWidth);
}

void TestSidebar::activeEntryFollowsThePage_data()
{
    QTest::addColumn<WindowAction>("action");
    QTest::addColumn<QList<bool>>("checked");
    const QList<bool> enclosure = {true, false, false};
    const QList<bool> database = {false, true, false};
    const QList<bool> entry = {false, false, true};
    QTest::newRow("quick measurement")
        << WindowAction([](MainWindow *w, int) { w->showQuickMeasurement(); }) << entry;
    QTest::newRow("datasheet entry")
        << WindowAction([](MainWindow *w, int) { w->showDatasheetEntry(); }) << entry;
    QTest::newRow("driver detail")
        << WindowAction([](MainWindow *w, int id) { w->showDetail(id); }) << database;
    QTest::newRow("driver list") << WindowAction([](MainWindow *w, int) { w->showDatabase(); })
                                 << database;
    QTest::newRow("edit request") << WindowAction([](MainWindow *w, int id) {
        w->onEditRequested(id);
    }) << entry;
    // Leaves the start page first; otherwise the row would pass even if showEnclosureModel() did
    // nothing.
    QTest::newRow("back to enclosure") << WindowAction([](MainWindow *w, int) {
        w->showDatabase();
        w->showEnclosureModel();
    }) << enclosure;
}

void TestSidebar::activeEntryFollowsThePage()
{
    QFETCH(WindowAction, action);
    QFETCH(QList<bool>, checked);
    // Confirms the starting state, so a later match comes from the action. The parentheses keep
    // the macro from splitting the braced list at its commas.
    QCOMPARE(checkedStates(*window), (QList<bool>{true, false, false}));
    action(window.get(), storedId);
    QCOMPARE(checkedStates(*window), checked);
}

void TestSidebar::clickingTheActiveEntryKeepsItChecked()
{
    QPushButton *enclosure = window->navigationEntries().at(0).button;
    QVERIFY(enclosure->isChecked());
    // A click normally toggles a checkable button, so without special handling this one would
    // clear the mark of the page still shown.
    enclosure->click();
    QVERIFY(enclosure->isChecked());
    QCOMPARE(window->pageStack()->currentIndex(), 0);

    window->navigationEntries().at(1).button->click();
    QCOMPARE(window->pageStack()->currentIndex(), 1);
    QCOMPARE(checkedStates(*window), (QList<bool>{false, true, false}));
}

void TestSidebar::newEntryMenu()
{
    QMenu *menu = window->newEntryMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("sidebarMenu"));
    QStringList texts;
    // Separators have no text of their own, so a dash holds their place and the list also pins the
    // action indexes used below.
    for (const QAction *a : menu->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts,
             (QStringList{"⚡  Quick Measurement\tCtrl+3", "🔬  Guided Wizard\tCtrl+5",
                          "〰  From impedance curve…", "🎚  Measure impedance…", "-",
                          "📋  Manual / Datasheet\tCtrl+4"}));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QPushButton *newEntry = window->navigationEntries().at(2).button;

    // Closed without a choice: the click's own check mark is undone.
    QTimer::singleShot(50, menu, &QMenu::close);
    // The menu runs inside the click, which returns only once the menu has closed. The timer must
    // therefore be armed beforehand, or the test would hang here.
    newEntry->click();
    QCOMPARE(window->pageStack()->currentIndex(), 0);
    QCOMPARE(checkedStates(*window), (QList<bool>{true, false, false}));

    // A choice opens its page and marks the entry.
    QTimer::singleShot(50, menu, [menu] {
        // Index 5 is the manual entry, because the separator counts as action 4.
        menu->actions().at(5)->trigger();
        menu->close();
    });
    newEntry->click();
    QCOMPARE(window->pageStack()->currentIndex(), 4);
    QCOMPARE(checkedStates(*window), (QList<bool>{false, false, true}));
}

void TestSidebar::collapsedLook()
{
    auto *title = window->findChild<QLabel *>(QStringLiteral("appTitleInner"));
    // The title is rich text in two runs; the angle brackets match a whole run between its tags.
    QVERIFY(title->text().contains(QStringLiteral(">Qa<")));
    QVERIFY(title->text().contains(QStringLiteral(">rvel<")));

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->toggleSidebar();
    QVERIFY(!window->isSidebarExpanded());
    // The width changes at once; the animation only moves the splitter.
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("sidebar"))->width(),
             MainWindow::SidebarCollapsedWidth);
    QVERIFY(title->text().contains(QStringLiteral(">Qa<")));
    // Searched without brackets, so that no remnant can hide inside another run.
    QVERIFY(!title->text().contains(QStringLiteral("rvel")));
    QVERIFY(title->text().contains(Theme::instance()->accentLight().name()));
    // The monogram is not clipped by the narrower title button.
    QTRY_VERIFY(title->height() >= title->sizeHint().height());
    QVERIFY(title->width() >= title->sizeHint().width());
    for (QLabel *sub : window->findChildren<QLabel *>(QStringLiteral("appSub")))
        QVERIFY(!sub->isVisible());
    for (const NavEntry &e : window->navigationEntries()) {
        QVERIFY(e.button->text().isEmpty());
        const QIcon icon = e.button->icon();
        QVERIFY(!icon.isNull());
        // Checked and unchecked states draw in different colours.
        QVERIFY(icon.pixmap(QSize(18, 18), QIcon::Normal, QIcon::On).toImage() !=
                icon.pixmap(QSize(18, 18), QIcon::Normal, QIcon::Off).toImage());
    }
    QVERIFY(window->navigationEntries().at(0).button->property("collapsed").toBool());
}

void TestSidebar::expandAppliesTheFullLookWhenTheAnimationEnds()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->toggleSidebar();
    // Waits for the collapse to finish, so the next toggle starts from rest. The splitter is
    // polled because the sidebar's own width changes at once and says nothing about the animation.
    QTRY_COMPARE(window->findChild<QSplitter *>()->sizes().first(),
                 MainWindow::SidebarCollapsedWidth);
    window->toggleSidebar();
    QVERIFY(window->isSidebarExpanded());
    // Expanding shows the labels only once the sidebar is wide enough for them.
    QVERIFY(window->navigationEntries().at(0).button->text().isEmpty());
    QTRY_COMPARE(window->navigationEntries().at(0).button->text(),
                 QStringLiteral("Enclosure Model"));
    // Needs no polling: once the first label is back, the rest of the expanded look must be in
    // place too.
    QCOMPARE(window->navigationEntries().at(2).button->text(), QStringLiteral("New Entry  ▾"));
    QCOMPARE(window->findChild<QSplitter *>()->sizes().first(), MainWindow::SidebarExpandedWidth);
    for (QLabel *sub : window->findChildren<QLabel *>(QStringLiteral("appSub")))
        QVERIFY(sub->isVisible());
}

void TestSidebar::quickDoubleToggleEndsAtTheLastTarget()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->toggleSidebar();
    QCoreApplication::processEvents(); // the collapse has started
    window->toggleSidebar();
    // However the two animations interleave on this machine, the last target wins.
    QVERIFY(window->isSidebarExpanded());
    // Polling ends as soon as the value matches; the 60 seconds only bound a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QWidget *>(QStringLiteral("sidebar"))->width(),
                              MainWindow::SidebarExpandedWidth, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QSplitter *>()->sizes().first(),
                              MainWindow::SidebarExpandedWidth, 60000);
    // The labels return when expanding ends, so this shows that the final step ran as well.
    QTRY_COMPARE_WITH_TIMEOUT(window->navigationEntries().at(1).button->text(),
                              QStringLiteral("Driver Database"), 60000);
}

void TestSidebar::themeSwitchRestylesTheSidebar_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sidebarBg");
    // Looked for in the title's markup; the checked button is compared with textPrimary() instead.
    QTest::addColumn<QString>("checkedText");
    QTest::newRow("light") << int(Theme::Light) << "#e8e0cb"
                           << "#8c3f06";
    QTest::newRow("dark") << int(Theme::Dark) << "#0a0c10"
                          << "#f5c887";
}

// The sidebar's colours come from the application style sheet: after a switch the widgets show
// the new mode's colours without being rebuilt.
void TestSidebar::themeSwitchRestylesTheSidebar()
{
    QFETCH(int, mode);
    QFETCH(QString, sidebarBg);
    QFETCH(QString, checkedText);
    // Start from the other mode so that the switch happens while the window lives.
    Theme::instance()->setMode(mode == Theme::Light ? Theme::Dark : Theme::Light);
    Theme::instance()->applyToApplication(qApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Nothing reapplies the style sheet after this call, so setMode() itself has to refresh the
    // running application.
    Theme::instance()->setMode(Theme::Mode(mode));
    auto *sidebar = window->findChild<QWidget *>(QStringLiteral("sidebar"));
    QCOMPARE(sidebar->palette().color(sidebar->backgroundRole()).name(), sidebarBg);
    QPushButton *active = window->navigationEntries().at(0).button;
    QVERIFY(active->isChecked());
    QCOMPARE(active->palette().color(QPalette::ButtonText).name(),
             Theme::instance()->textPrimary().name());
    auto *title = window->findChild<QLabel *>(QStringLiteral("appTitleInner"));
    // The title carries its colours in its own markup, so its text must be rewritten on a switch.
    QVERIFY(title->text().contains(checkedText));
    QVERIFY(title->text().contains(Theme::instance()->textSecondary().name()));
    // The sheet belongs to the application and would otherwise style the windows of later tests.
    qApp->setStyleSheet(QString());
}

void TestSidebar::iconsAreDrawn_data()
{
    QTest::addColumn<QString>("key");
    // Points are in the icon's 18 x 18 units. The gear's (14.3, 9) becomes pixel (29, 18), so x 28
    // to 30 and y 17 to 19 are searched.
    QTest::addColumn<QPointF>("onStroke");
    QTest::newRow("box") << "box" << QPointF(3, 9);
    QTest::newRow("db") << "db" << QPointF(4, 9);
    QTest::newRow("pencil") << "pencil" << QPointF(8.3, 9.7);
    QTest::newRow("gear") << "gear" << QPointF(14.3, 9);
    QTest::newRow("book") << "book" << QPointF(9, 9);
    QTest::newRow("info") << "info" << QPointF(9, 10.5);
    QTest::newRow("help") << "help" << QPointF(11.1, 7.4);
}

void TestSidebar::iconsAreDrawn()
{
    QFETCH(QString, key);
    QFETCH(QPointF, onStroke);
    const QColor colour(QStringLiteral("#d97706"));
    const QPixmap pm = navPixmap(key, colour);
    // 18 logical units at ratio 2 give 36 device pixels a side.
    QCOMPARE(pm.size(), QSize(36, 36));
    QCOMPARE(pm.devicePixelRatio(), 2.0);
    const QImage image = pm.toImage();
    const QColor ink = inkNear(image, onStroke);
    QVERIFY2(ink.isValid(), "no stroke where the drawing has one");
    // Allows for blending: with red 217 and green 119 wanted, 210 to 224 and 112 to 126 pass.
    QVERIFY(qAbs(ink.red() - colour.red()) < 8 && qAbs(ink.green() - colour.green()) < 8);
    // Opposite corners must stay clear, which shows that the background is transparent.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(35, 35).alpha(), 0);

    // An unknown key must leave no ink at all.
    const QImage unknown = navPixmap(QStringLiteral("nothing"), colour).toImage();
    for (int y = 0; y < unknown.height(); ++y)
        for (int x = 0; x < unknown.width(); ++x)
            QCOMPARE(unknown.pixelColor(x, y).alpha(), 0);
}

// Creates the QApplication the widgets need and runs the slots. The moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
