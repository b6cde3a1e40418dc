/*
 * Tests the main window as the hub between its pages, the driver database and the stored settings.
 * Most cases build a window on a freshly seeded file, emit a page's signal or call a window slot,
 * and then look at the current page, the form contents and the status bar. Message boxes are
 * answered by ScriptedPrompts, which has to exist before the action that asks. init() clears the
 * settings and seeds three drivers, so tests do not depend on one another, except that pp::g_C is
 * global and is set where it matters.
 */
#include "app/advancedsettingsdialog.h"
#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "engine/air.h"
#include "engine/boxmodel.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"
#include "widgets/storedenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The permanent database text at the right of the status bar.
QString databaseStatus(const MainWindow &w)
{
    // The label is found by object name and used without a null check, so renaming it in the
    // window crashes these tests instead of failing them neatly.
    return w.findChild<QLabel *>(QStringLiteral("databaseStatus"))->text();
}

DriverRecord makeDriver(const QString &make, const QString &model, double fs)
{
    // Only the fields these tests need are filled. A resonance of 0 yields a record that can be
    // stored but is not accepted as a real driver.
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    r.Qts = 0.4;
    r.Vas = 0.05;
    return r;
}

// Stores the drivers in a fresh file and returns their ids.
QList<int> seed(const QString &path, QList<DriverRecord> drivers)
{
    // The connection is local, so it is gone before a window opens the same file.
    DriverDatabase db(path);
    if (!db.open())
        return {};
    QList<int> ids;
    for (DriverRecord &r : drivers) {
        // saveDriver() writes the new id into the record, which is why the loop takes the drivers
        // by reference and reads r.id afterwards.
        db.saveDriver(r);
        ids.append(r.id);
    }
    return ids;
}

// Catches the URLs the program hands to the desktop instead of starting a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// What the detail page shows for a driver's make ("make" value label).
QString shownMake(MainWindow &w)
{
    // Reads the label and not the record, so a page that changed its driver without redrawing is
    // noticed.
    return w.driverDetailPage()->valueLabel(QStringLiteral("make"))->text();
}

// What an empty detail page shows in a value field.
QString emptyDetailText()
{
    const pages::DriverDetailWidget empty;
    // Taken from a fresh widget instead of a literal, so the tests do not depend on the
    // placeholder the page uses.
    return empty.valueLabel(QStringLiteral("make"))->text();
}

// Rows of the driver table on the list page.
int listRows(MainWindow &w)
{
    return w.driverListPage()
        ->findChild<QTableView *>(QStringLiteral("driverTable"))
        ->model()
        ->rowCount();
}

// The driver choices of the enclosure page, "(manual entry)" first.
QStringList enclosureDriverChoices(MainWindow &w)
{
    const auto *combo =
        w.enclosureModelPage()->findChild<QComboBox *>(QStringLiteral("encDriverCombo"));
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Tells whether the enclosure page offers the driver. The two spaces and the bracket belong to the
// match: "Late Comer" finds "Late Comer  (…" but not a model called "Late Comers".
bool offersDriver(MainWindow &w, const QString &makeAndModel)
{
    const QStringList choices = enclosureDriverChoices(w);
    return std::any_of(choices.begin(), choices.end(), [&](const QString &c) {
        return c.startsWith(makeAndModel + QStringLiteral("  ("));
    });
}

QString quickMake(MainWindow &w)
{
    return w.quickEntryPage()->findChild<QLineEdit *>(QStringLiteral("makeEdit"))->text();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesSitAtTheirIndices();
    void statusTexts_data();
    void statusTexts();
    void closedDatabaseIsReportedOnce();
    void unreadableDatabaseIsNotAnEmptyOne();
    void outOfRangeSettingsFallBackWithAMessage();

    void routingToDetail_data();
    void routingToDetail();
    void editRequestsOpenTheDatasheet_data();
    void editRequestsOpenTheDatasheet();
    void reopenInQuickForm();
    void useRequestsAddAModel_data();
    void useRequestsAddAModel();
    void listDeleteOnlyRefreshesTheList();
    void recordsEndOnTheDatasheet();
    void wizardRecordEndsOnTheDatasheet();
    void storedEnvironmentReachesTheEnclosurePage_data();
    void storedEnvironmentReachesTheEnclosurePage();
    void advancedSettingsReachTheEnclosurePage();
    void savedDriverOpensItsDetail_data();
    void savedDriverOpensItsDetail();
    void pageSlots_data();
    void pageSlots();
    void shortcutsReachTheirPages_data();
    void shortcutsReachTheirPages();

    void deleteConfirmed();
    void deleteDeclined();
    void deleteFailureLeavesPages();
    void deleteOfMissingIdAsksWithEmptyNames();

    void reportLookup();
    void educateOpensTheShippedReport();
    void educateWithoutABrowserNamesThePath();

    void geometryAndSidebarSurviveARestart();

private:
    // Opens a window on the seeded file. Tests that need another file construct MainWindow
    // themselves.
    std::unique_ptr<MainWindow> makeWindow();

    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
    // Ids of Acme W8, Bolt T25 and Half Typed, in this order; ids.at(2) is the one without
    // resonance.
    QList<int> ids;
};

void TestMainWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These names choose the QSettings store, so the clear() in init() and the keys written by the
    // tests stay apart from the settings of the real program.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow"));
}

void TestMainWindow::init()
{
    // Without this, a geometry, air value or plot range stored by an earlier test would shape the
    // next window.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dbPath = dir->filePath(QStringLiteral("drivers.db"));
    ids = seed(dbPath, {makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 32.0),
                        makeDriver(QStringLiteral("Bolt"), QStringLiteral("T25"), 45.0),
                        // Stored, but not a real driver: no resonance.
                        makeDriver(QStringLiteral("Half"), QStringLiteral("Typed"), 0.0)});
    // An empty list means the file could not be opened; stopping here keeps the ids.at() calls of
    // the tests in range.
    QCOMPARE(ids.size(), 3);
}

void TestMainWindow::cleanup()
{
    // Runs after the locals of the test function are destroyed, so the window is gone before the
    // folder with its database is removed.
    dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    return std::make_unique<MainWindow>(dbPath);
}

void TestMainWindow::pagesSitAtTheirIndices()
{
    auto w = makeWindow();
    QStackedWidget *stack = w->pageStack();
    QCOMPARE(stack->count(), 5);
    // The other tests use these numbers directly: 0 enclosure, 1 list, 2 detail, 3 quick entry, 4
    // datasheet.
    QCOMPARE(stack->indexOf(w->enclosureModelPage()), 0);
    QCOMPARE(stack->indexOf(w->driverListPage()), 1);
    QCOMPARE(stack->indexOf(w->driverDetailPage()), 2);
    QCOMPARE(stack->indexOf(w->quickEntryPage()), 3);
    QCOMPARE(stack->indexOf(w->datasheetEntryPage()), 4);
    QCOMPARE(stack->currentIndex(), 0);
    // "[*]" is the platform's place for the unsaved-changes mark.
    QCOMPARE(w->windowTitle(), QStringLiteral("Qarvel – Thiele/Small Parameter Manager[*]"));
    // Small enough for a 1280 × 720 screen (its sizes are checked in tst_smallscreen).
    QVERIFY(w->minimumSize().width() <= 1280 && w->minimumSize().height() <= 680);
}

void TestMainWindow::statusTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << 0 << "Database: 0 drivers\nempty.db";
    QTest::newRow("one") << 1 << "Database: 1 driver\nempty.db";
    QTest::newRow("two") << 2 << "Database: 2 drivers\nempty.db";
}

void TestMainWindow::statusTexts()
{
    QFETCH(int, count);
    QFETCH(QString, label);
    // A file of its own, so the three drivers from init() do not count. With no drivers seed()
    // still creates a database, just without rows.
    const QString path = dir->filePath(QStringLiteral("empty.db"));
    QList<DriverRecord> drivers;
    for (int i = 0; i < count; ++i)
        drivers.append(makeDriver(QStringLiteral("Make"), QString::number(i), 30.0));
    seed(path, drivers);

    MainWindow w(path);
    // Several labels share the name "appSub", and the database text is the last one in child
    // order. Adding another such label behind it would break this lookup.
    auto *dbLabel = w.findChildren<QLabel *>(QStringLiteral("appSub")).last();
    QCOMPARE(dbLabel->text(), label);
    // The sidebar label says "1 driver" for a single one, whereas the status bar uses the same
    // plural wording for every count.
    QCOMPARE(databaseStatus(w),
             QStringLiteral("Database open: %1  (%2 drivers)").arg(path).arg(count));
}

void TestMainWindow::closedDatabaseIsReportedOnce()
{
    // A folder where the file should be: SQLite cannot open it.
    const QString path = dir->filePath(QStringLiteral("folder.db"));
    QVERIFY(QDir().mkdir(path));
    // Must be in place before the window is built, because the error is reported from within the
    // constructor.
    prompts::ScriptedPrompts prompts;
    MainWindow w(path);
    QCOMPARE(prompts.asked().size(), 1);
    const prompts::Request asked = prompts.asked().first();
    QCOMPARE(asked.kind, prompts::Kind::Critical);
    QCOMPARE(asked.title, QStringLiteral("Database error"));
    QVERIFY(asked.text.startsWith(QStringLiteral("Cannot open driver database:\n")));
    // The message appears while the window is still being constructed, so it is expected without a
    // parent.
    QCOMPARE(asked.parent, nullptr);
    QCOMPARE(databaseStatus(w), QStringLiteral("Database not open"));
    auto *dbLabel = w.findChildren<QLabel *>(QStringLiteral("appSub")).last();
    QVERIFY(dbLabel->text().startsWith(QStringLiteral("Database: 0 drivers\n")));

    // Every later use goes through the closed database without further messages.
    w.showDetail(1);
    w.onEditRequested(1);
    w.onDriverSaved(1);
    QCOMPARE(w.pageStack()->currentIndex(), 0);
    QCOMPARE(prompts.asked().size(), 1);
}

void TestMainWindow::unreadableDatabaseIsNotAnEmptyOne()
{
    // A store of many rows, then 8 KB of garbage over the middle of its file.
    const QString path = dir->filePath(QStringLiteral("damaged.db"));
    QList<DriverRecord> drivers;
    // The 3000 rows with 200 characters of notes make the file far larger than the 8 KB
    // overwritten below, so the damage hits stored data in the middle and leaves the start of the
    // file intact.
    for (int i = 0; i < 3000; ++i) {
        DriverRecord r = makeDriver(QStringLiteral("Make%1").arg(i), QStringLiteral("W8"), 30.0);
        r.notes = QString(200, QLatin1Char('n'));
        drivers.append(r);
    }
    QCOMPARE(seed(path, drivers).size(), 3000);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Starting 4096 bytes before the middle centres the 8192 bytes on it.
        QVERIFY(f.seek(f.size() / 2 - 4096));
        QCOMPARE(f.write(QByteArray(8192, '\x5a')), qint64(8192));
    }
    prompts::ScriptedPrompts prompts;
    MainWindow w(path);
    auto *dbLabel = w.findChildren<QLabel *>(QStringLiteral("appSub")).last();
    // The file still opens, so the failure only shows when it is read. Reporting "0 drivers" here
    // would make a damaged store look like an empty one.
    QVERIFY2(dbLabel->text().startsWith(QStringLiteral("Database: unreadable\n")),
             qPrintable(dbLabel->text()));
    QVERIFY2(databaseStatus(w).startsWith(QStringLiteral("Database error: ")),
             qPrintable(databaseStatus(w)));
}

void TestMainWindow::outOfRangeSettingsFallBackWithAMessage()
{
    // A finite number that converts without trouble but is far outside any usable temperature, so
    // only a range check can reject it.
    QSettings().setValue(QStringLiteral("env/temperatureC"), 1e308);
    auto w = makeWindow();
    // The check is repeated for a while because the message may arrive only once the event loop
    // runs.
    QTRY_VERIFY2(w->statusBar()->currentMessage().contains(QStringLiteral("env/temperatureC")),
                 qPrintable(w->statusBar()->currentMessage()));
}

void TestMainWindow::routingToDetail_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("found");
    QTest::newRow("stored driver") << 0 << true;
    QTest::newRow("second stored driver") << 1 << true;
    QTest::newRow("stored without resonance") << 2 << false;
    QTest::newRow("missing id") << -1 << false;
}

void TestMainWindow::routingToDetail()
{
    QFETCH(int, which);
    QFETCH(bool, found);
    auto w = makeWindow();
    // The seeded file holds three rows, so 999 is an id that does not exist.
    const int id = which >= 0 ? ids.at(which) : 999;
    emit w->driverListPage()->driverSelected(id);
    QCOMPARE(w->pageStack()->currentIndex(), found ? 2 : 0);
    QCOMPARE(w->driverDetailPage()->driverId(), found ? id : -1);
    // Only rows with found set read this array. The conditional below leaves makes[2] and
    // makes[-1] unevaluated.
    const QString makes[] = {QStringLiteral("Acme"), QStringLiteral("Bolt")};
    QCOMPARE(shownMake(*w), found ? makes[which] : emptyDetailText());
}

void TestMainWindow::editRequestsOpenTheDatasheet_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("missing");
    // Three sources times found and missing gives six rows, since every page that can ask for an
    // edit must lead to the same form.
    for (const char *from : {"list", "detail", "enclosure"}) {
        QTest::addRow("%s, found", from) << QString::fromLatin1(from) << false;
        QTest::addRow("%s, missing", from) << QString::fromLatin1(from) << true;
    }
}

void TestMainWindow::editRequestsOpenTheDatasheet()
{
    QFETCH(QString, from);
    QFETCH(bool, missing);
    auto w = makeWindow();
    // The second driver is used, so a window that simply loaded the first one would fail.
    const int id = missing ? 999 : ids.at(1);
    if (from == QLatin1String("list"))
        emit w->driverListPage()->editRequested(id);
    else if (from == QLatin1String("detail"))
        emit w->driverDetailPage()->editRequested(id);
    else
        emit w->enclosureModelPage()->editDriverRequested(id);
    // The window starts on page 0 and has to stay there when the id cannot be loaded.
    QCOMPARE(w->pageStack()->currentIndex(), missing ? 0 : 4);
    // A missing driver leaves the form untouched; a found one is loaded for editing.
    const DriverRecord shown = w->datasheetEntryPage()->collectRecord();
    QCOMPARE(w->datasheetEntryPage()->editedId(), missing ? -1 : id);
    QCOMPARE(shown.model, missing ? QString() : QStringLiteral("T25"));
    QCOMPARE(shown.fs, missing ? 0.0 : 45.0);
}

void TestMainWindow::reopenInQuickForm()
{
    auto w = makeWindow();
    // The missing id comes first, while the form is still empty, so anything loaded by mistake
    // would show in the checks that follow.
    emit w->driverDetailPage()->reopenQuickRequested(999);
    QCOMPARE(w->pageStack()->currentIndex(), 0);
    QCOMPARE(w->quickEntryPage()->remeasuredId(), -1);
    QVERIFY(quickMake(*w).isEmpty());

    emit w->driverDetailPage()->reopenQuickRequested(ids.at(0));
    QCOMPARE(w->pageStack()->currentIndex(), 3);
    // The stored record is loaded as it is and re-measuring it updates that driver.
    QCOMPARE(w->quickEntryPage()->remeasuredId(), ids.at(0));
    QCOMPARE(quickMake(*w), QStringLiteral("Acme"));
    QCOMPARE(w->quickEntryPage()->collectRecord().model, QStringLiteral("W8"));
}

void TestMainWindow::useRequestsAddAModel_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::newRow("list") << true;
    QTest::newRow("detail") << false;
}

void TestMainWindow::useRequestsAddAModel()
{
    QFETCH(bool, fromList);
    auto w = makeWindow();
    // A driver stored after the window opened: the choices must be re-read before the model is
    // added, or the new model's driver would show as a manual entry.
    DriverRecord late = makeDriver(QStringLiteral("Late"), QStringLiteral("Comer"), 33.0);
    QVERIFY(w->driverDatabase()->saveDriver(late));
    // Puts the window on the page the request comes from, so arriving at page 0 proves a real
    // switch.
    w->pageStack()->setCurrentIndex(fromList ? 1 : 2);
    if (fromList)
        emit w->driverListPage()->useRequested(late.id);
    else
        emit w->driverDetailPage()->useRequested(late.id);
    QCOMPARE(w->pageStack()->currentIndex(), 0);
    const EnclosureWidget *page = w->enclosureModelPage();
    QCOMPARE(page->modelList().size(), 1);
    // The model has to carry the id of the driver; a manual entry would lack this link.
    QCOMPARE(page->modelList().first().driverId, late.id);
    QCOMPARE(page->currentModelIndex(), 0);
    const auto *combo = page->findChild<QComboBox *>(QStringLiteral("encDriverCombo"));
    QVERIFY2(combo->currentText().startsWith(QStringLiteral("Late Comer  (")),
             qPrintable(combo->currentText()));
}

void TestMainWindow::listDeleteOnlyRefreshesTheList()
{
    auto w = makeWindow();
    w->pageStack()->setCurrentIndex(1);
    prompts::ScriptedPrompts prompts;
    // Kept to show that the text changes, since the file gains a driver after the window has
    // counted.
    const QString before = databaseStatus(*w);
    // The list page emits -1 after an import changed the file behind its back.
    DriverRecord imported = makeDriver(QStringLiteral("Csv"), QStringLiteral("Row"), 30.0);
    QVERIFY(w->driverDatabase()->saveDriver(imported));
    emit w->driverListPage()->deleteRequested(-1);
    // Three seeded drivers plus the imported one. The driver without resonance counts here too.
    QCOMPARE(listRows(*w), 4);
    // The id -1 only means "refresh". It must not bring up the question that a real delete request
    // asks.
    QVERIFY(prompts.asked().isEmpty());
    QCOMPARE(w->pageStack()->currentIndex(), 1);
    // The count follows the store, whoever wrote to it.
    QVERIFY(databaseStatus(*w) != before);
    QVERIFY2(databaseStatus(*w).endsWith(QStringLiteral("(4 drivers)")),
             qPrintable(databaseStatus(*w)));
}

void TestMainWindow::recordsEndOnTheDatasheet()
{
    auto w = makeWindow();
    DriverRecord r = makeDriver(QStringLiteral("New"), QStringLiteral("Cone"), 50.0);
    emit w->quickEntryPage()->recordCalculated(r);
    QCOMPARE(w->pageStack()->currentIndex(), 4);
    const DriverRecord shown = w->datasheetEntryPage()->collectRecord();
    QCOMPARE(shown.model, QStringLiteral("Cone"));
    QCOMPARE(shown.fs, 50.0);
    // A fresh calculation is reviewed as a new driver.
    QCOMPARE(w->datasheetEntryPage()->editedId(), -1);
}

void TestMainWindow::wizardRecordEndsOnTheDatasheet()
{
    auto w = makeWindow();
    // The wizard is a child dialog of a visible window here, as it would be in use.
    w->show();
    QPointer<pages::TSWizard> seen;
    // Queued before launchWizard(), which blocks until the wizard is closed. The zero timer then
    // fires inside the event loop of the dialog, where the wizard is the active modal widget.
    QTimer::singleShot(0, w.get(), [&seen] {
        auto *wizard = qobject_cast<pages::TSWizard *>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        // The QPointer serves twice: it shows that the lambda met a wizard, and it turns null when
        // that wizard is deleted.
        seen = wizard;
        // The record is emitted before accept(), so it arrives while the wizard still exists.
        emit wizard->recordReady(makeDriver(QStringLiteral("Wiz"), QStringLiteral("Ard"), 40.0));
        wizard->accept();
    });
    w->launchWizard();
    QVERIFY(seen);
    QCOMPARE(w->pageStack()->currentIndex(), 4);
    QCOMPARE(w->datasheetEntryPage()->collectRecord().make, QStringLiteral("Wiz"));
    // The dialog is disposed of once the event loop runs.
    QTRY_VERIFY(!seen);
}

void TestMainWindow::storedEnvironmentReachesTheEnclosurePage_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("nothing stored") << false;
    QTest::newRow("warm air, one range and a half-stored pair") << true;
}

void TestMainWindow::storedEnvironmentReachesTheEnclosurePage()
{
    QFETCH(bool, stored);
    if (stored) {
        // Only the temperature is stored. Humidity and pressure have to fall back to 50 % and
        // 1013.25 hPa, the values used for c below.
        QSettings s;
        s.setValue(QStringLiteral("env/temperatureC"), 30.0);
        s.setValue(QStringLiteral("plot/splMin"), 60.0);
        s.setValue(QStringLiteral("plot/splMax"), 110.0);
        s.setValue(QStringLiteral("plot/gdMin"), 5.0); // its max was never stored
    }
    // Neither 20 °C nor 30 °C gives 344.0, so a window that left the global alone would fail in
    // both rows.
    pp::g_C = 344.0;
    auto w = makeWindow();
    // The expected value comes from the engine function; its formula is checked against an
    // independent one in tst_advancedsettings.
    const double c = air::speedOfSound(stored ? 30.0 : 20.0, 50.0, 1013.25);
    QVERIFY2(std::abs(pp::g_C - c) < 1e-9 * c, qPrintable(QString::number(pp::g_C)));
    // A reference into the page, so it must not be used after the window is gone.
    const PlotRangeSettings &ranges = w->enclosureModelPage()->plotRanges();
    QCOMPARE(ranges.splMin, stored ? std::optional<double>(60.0) : std::nullopt);
    QCOMPARE(ranges.splMax, stored ? std::optional<double>(110.0) : std::nullopt);
    // A minimum without its maximum counts as automatic, so gd is empty in both rows.
    QVERIFY(!ranges.gdMin && !ranges.gdMax);
}

void TestMainWindow::advancedSettingsReachTheEnclosurePage()
{
    auto w = makeWindow();
    // Building the window has already set the global from the default air, so this is the value
    // Cancel must leave in place.
    const double startC = pp::g_C;

    // Cancel: the live label moves, the engine does not.
    w->showAdvancedSettings();
    // showAdvancedSettings() returns while the dialog is still open, so the test can operate it
    // from here without a timer.
    QPointer<AdvancedSettingsDialog> dialog = w->findChild<AdvancedSettingsDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->temperatureField()->setValue(0.0);
    dialog->reject();
    QCOMPARE(pp::g_C, startC);
    // The dialog is deleted later by the event loop. Waiting for that matters, because findChild()
    // could otherwise return this old dialog after the second call.
    QTRY_VERIFY(!dialog);

    w->showAdvancedSettings();
    dialog = w->findChild<AdvancedSettingsDialog *>();
    QVERIFY(dialog);
    dialog->temperatureField()->setValue(30.0);
    const auto &gd = dialog->rangeRows()[1];
    gd.fixed->setChecked(true);
    gd.min->setValue(0.0);
    gd.max->setValue(25.0);
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();

    const AirConditions air{30.0, 50.0, 1013.25};
    const double c = air::speedOfSound(30.0, 50.0, 1013.25);
    QVERIFY(std::abs(pp::g_C - c) < 1e-9 * c);
    // The status bar shows the text built from the new air, so the user sees which values the
    // speed belongs to.
    QCOMPARE(w->statusBar()->currentMessage(), storedenv::speedOfSoundMessage(c, air));
    QCOMPARE(w->enclosureModelPage()->plotRanges().gdMax, std::optional<double>(25.0));
    QTRY_VERIFY(!dialog);

    // A restart applies what OK stored.
    pp::g_C = 344.0;
    // The first window is destroyed before the second is built, as at a real restart.
    w.reset();
    auto again = makeWindow();
    QVERIFY(std::abs(pp::g_C - c) < 1e-9 * c);
    QCOMPARE(again->enclosureModelPage()->plotRanges().gdMax, std::optional<double>(25.0));
}

void TestMainWindow::savedDriverOpensItsDetail_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("saved id") << true;
    QTest::newRow("negative id") << false;
}

void TestMainWindow::savedDriverOpensItsDetail()
{
    QFETCH(bool, stored);
    auto w = makeWindow();
    // Starts on the datasheet page, from which the signal would come; the negative row has to
    // remain there.
    w->pageStack()->setCurrentIndex(4);
    // Another driver arrives in the file, as the datasheet page would store it.
    DriverRecord r = makeDriver(QStringLiteral("Fresh"), QStringLiteral("One"), 28.0);
    QVERIFY(w->driverDatabase()->saveDriver(r));

    // The id is the only thing that differs between the rows. The driver itself is in the file in
    // both.
    emit w->datasheetEntryPage()->driverSaved(stored ? r.id : -1);
    // Count and driver choices are refreshed for any id, even -1; only the move to the detail page
    // needs a valid one.
    QCOMPARE(databaseStatus(*w), QStringLiteral("Database open: %1  (4 drivers)").arg(dbPath));
    QVERIFY(offersDriver(*w, QStringLiteral("Fresh One")));
    QCOMPARE(w->pageStack()->currentIndex(), stored ? 2 : 4);
    QCOMPARE(w->driverDetailPage()->driverId(), stored ? r.id : -1);
    QCOMPARE(shownMake(*w), stored ? QStringLiteral("Fresh") : emptyDetailText());
}

void TestMainWindow::pageSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("index");
    QTest::newRow("enclosure") << 0 << 0;
    QTest::newRow("database") << 1 << 1;
    // Slot and page numbers part here because index 2 is the detail page, which has no slot in
    // this list.
    QTest::newRow("quick") << 2 << 3;
    QTest::newRow("datasheet") << 3 << 4;
}

void TestMainWindow::pageSlots()
{
    QFETCH(int, slot);
    QFETCH(int, index);
    auto w = makeWindow();
    // Both entry forms hold a stored driver before the switch: going there shows it as left.
    const DriverRecord stored = w->driverDatabase()->loadDriver(ids.at(0));
    // Both forms are filled for every row, but only the form that is the target of the row is
    // examined.
    w->quickEntryPage()->loadRecord(stored);
    w->datasheetEntryPage()->loadRecord(stored);
    // A driver stored behind the pages' backs: the enclosure and list pages re-read on arrival.
    DriverRecord late = makeDriver(QStringLiteral("Late"), QStringLiteral("Comer"), 33.0);
    QVERIFY(w->driverDatabase()->saveDriver(late));
    // The detail page is not the target of any row, so no action passes by staying where it is.
    w->pageStack()->setCurrentIndex(2);
    // The order has to match the slot column: 0 enclosure, 1 database, 2 quick entry, 3 datasheet.
    const std::function<void()> actions[] = {
        [&] { w->showEnclosureModel(); }, [&] { w->showDatabase(); },
        [&] { w->showQuickMeasurement(); }, [&] { w->showDatasheetEntry(); }};
    actions[slot]();
    QCOMPARE(w->pageStack()->currentIndex(), index);
    if (index == MainWindow::QuickPage) {
        QCOMPARE(w->quickEntryPage()->remeasuredId(), stored.id);
        QCOMPARE(quickMake(*w), stored.make);
        QCOMPARE(w->quickEntryPage()->collectRecord().fs, stored.fs);
    } else if (index == MainWindow::DatasheetPage) {
        const DriverRecord shown = w->datasheetEntryPage()->collectRecord();
        QCOMPARE(w->datasheetEntryPage()->editedId(), stored.id);
        QCOMPARE(shown.make, stored.make);
        QCOMPARE(shown.fs, stored.fs);
    } else if (index == MainWindow::ListPage) {
        QCOMPARE(listRows(*w), 4);
    } else {
        QVERIFY(offersDriver(*w, QStringLiteral("Late Comer")));
    }
}

void TestMainWindow::shortcutsReachTheirPages_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");
    QTest::newRow("Ctrl+2") << int(Qt::Key_2) << 1;
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << 3;
    QTest::newRow("Ctrl+4") << int(Qt::Key_4) << 4;
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << 0;
}

void TestMainWindow::shortcutsReachTheirPages()
{
    QFETCH(int, key);
    QFETCH(int, index);
    auto w = makeWindow();
    // None of the tested keys leads to page 2, so even Ctrl+1, which goes to the start page, has
    // to cause a switch.
    w->pageStack()->setCurrentIndex(2);
    w->show();
    // Qt delivers a shortcut only to the active window, so the key press has to wait until
    // activation has taken place.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(w->pageStack()->currentIndex(), index);
}

void TestMainWindow::deleteConfirmed()
{
    auto w = makeWindow();
    // The driver is shown first, so the test can see the detail page being emptied by the delete.
    w->showDetail(ids.at(0));
    QCOMPARE(w->pageStack()->currentIndex(), 2);
    prompts::ScriptedPrompts prompts;
    // The answer is queued before the signal, because the question is asked and answered while the
    // emit is running.
    prompts.answer(QMessageBox::Yes);
    emit w->driverDetailPage()->deleteRequested(ids.at(0));

    QCOMPARE(prompts.asked().size(), 1);
    const prompts::Request q = prompts.asked().first();
    QCOMPARE(q.kind, prompts::Kind::Question);
    QCOMPARE(q.title, QStringLiteral("Delete driver"));
    QCOMPARE(q.text, QStringLiteral("Permanently delete  Acme W8?"));
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
    // No button is preset by the program, so the choice of a default is left to QMessageBox.
    QCOMPARE(q.defaultButton, QMessageBox::NoButton);
    QCOMPARE(q.parent, w.get());

    // The row is gone from the store itself, and loading its id gives a record that is not a real
    // driver.
    QCOMPARE(w->driverDatabase()->driverCount(), 2);
    QVERIFY(!w->driverDatabase()->loadDriver(ids.at(0)).isRealDriver());
    // The deleted driver no longer shows on the detail page.
    QCOMPARE(w->driverDetailPage()->driverId(), -1);
    QCOMPARE(shownMake(*w), emptyDetailText());
    QCOMPARE(listRows(*w), 2);
    // The detail page has nothing left to show, so the window moves on to the list.
    QCOMPARE(w->pageStack()->currentIndex(), 1);
    QCOMPARE(databaseStatus(*w), QStringLiteral("Database open: %1  (2 drivers)").arg(dbPath));
}

void TestMainWindow::deleteDeclined()
{
    auto w = makeWindow();
    w->showDetail(ids.at(1));
    // Saved before the question, to show that a refusal leaves even the status text as it was.
    const QString before = databaseStatus(*w);
    prompts::ScriptedPrompts prompts;
    // The same request as in the confirmed case, with only the answer changed; store, page and
    // list must all stay as they are.
    prompts.answer(QMessageBox::No);
    emit w->driverDetailPage()->deleteRequested(ids.at(1));

    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(w->driverDatabase()->driverCount(), 3);
    QCOMPARE(w->driverDetailPage()->driverId(), ids.at(1));
    QCOMPARE(shownMake(*w), QStringLiteral("Bolt"));
    QCOMPARE(listRows(*w), 3);
    QCOMPARE(w->pageStack()->currentIndex(), 2);
    QCOMPARE(databaseStatus(*w), before);
}

// A delete that the database refuses must not look like a delete: the error is shown and the
// detail page keeps the driver.
void TestMainWindow::deleteFailureLeavesPages()
{
    {
        // A second, named connection puts the trigger into the file before the window opens it.
        // The trigger is part of the database, so it also stops deletes made through the window's
        // own connection.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_raw"));
        raw.setDatabaseName(dbPath);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // RAISE(ABORT) cancels the DELETE and hands its text to the caller as the SQL error, which
        // is how "rows are locked" reaches the message checked below.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON drivers "
                                      "BEGIN SELECT RAISE(ABORT, 'rows are locked'); END")));
        raw.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery object left on a connection that is removed, which is
    // why both live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("tst_raw"));

    auto w = makeWindow();
    w->showDetail(ids.at(0));
    const QString before = databaseStatus(*w);
    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Yes);
    emit w->driverDetailPage()->deleteRequested(ids.at(0));

    // The first prompt is the question answered with Yes, the second the error. Only one answer
    // was queued, for the question.
    QCOMPARE(prompts.asked().size(), 2);
    const prompts::Request error = prompts.asked().at(1);
    QCOMPARE(error.kind, prompts::Kind::Critical);
    QCOMPARE(error.title, QStringLiteral("Database error"));
    QVERIFY2(error.text.contains(QStringLiteral("rows are locked")), qPrintable(error.text));
    // The row, the detail page, the list and the status text are all checked, because an update of
    // any of them would suggest that the driver was deleted.
    QCOMPARE(w->driverDatabase()->driverCount(), 3);
    QCOMPARE(w->driverDetailPage()->driverId(), ids.at(0));
    QCOMPARE(shownMake(*w), QStringLiteral("Acme"));
    QCOMPARE(listRows(*w), 3);
    QCOMPARE(w->pageStack()->currentIndex(), 2);
    QCOMPARE(databaseStatus(*w), before);
}

void TestMainWindow::deleteOfMissingIdAsksWithEmptyNames()
{
    auto w = makeWindow();
    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::No);
    // The slot is called directly, as the detail page would not be showing a driver with this id.
    w->onDeleteRequested(999);
    QCOMPARE(prompts.asked().size(), 1);
    // Two spaces precede the make and one separates it from the model, so with both names empty
    // three spaces are left before the question mark.
    QCOMPARE(prompts.asked().first().text, QStringLiteral("Permanently delete   ?"));
}

void TestMainWindow::reportLookup()
{
    const QString rel = MainWindow::interactiveReportRelativePath();
    QCOMPARE(rel, QStringLiteral("Resources/Thiele-Small Report (interactive).html"));
    QTemporaryDir root;
    const QString app = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(app));
    // With no report in any of the places the result is an empty string, which callers can test
    // for.
    QCOMPARE(MainWindow::findInteractiveReport(app), QString());

    // One level above the program.
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("Resources"))));
    QFile above(root.filePath(rel));
    QVERIFY(above.open(QIODevice::WriteOnly));
    above.close();
    // The returned path is absolute and has no ".." in it, though the file was found from the bin
    // folder.
    QCOMPARE(MainWindow::findInteractiveReport(app), QFileInfo(above).absoluteFilePath());

    // Beside the program wins.
    QVERIFY(QDir().mkpath(app + QStringLiteral("/Resources")));
    QFile beside(app + QLatin1Char('/') + rel);
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    // Both files exist at this point, so the result shows the order of the search and not just
    // that something was found.
    QCOMPARE(MainWindow::findInteractiveReport(app), QFileInfo(beside).absoluteFilePath());

    // An installed program: <prefix>/bin/qarvel finds <prefix>/share/qarvel/<report>.
    QTemporaryDir prefix;
    // A new folder tree without the two earlier reports, which might otherwise be found first.
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/qarvel"))));
    // Only the file name is used here; an installed report lies directly in share/qarvel, without
    // the Resources folder.
    QFile installed(prefix.filePath(QStringLiteral("share/qarvel/")) + QFileInfo(rel).fileName());
    QVERIFY(installed.open(QIODevice::WriteOnly));
    installed.close();
    QCOMPARE(MainWindow::findInteractiveReport(bin), QFileInfo(installed).absoluteFilePath());
}

// The build puts the report beside the program, one level above the test programs.
void TestMainWindow::educateOpensTheShippedReport()
{
    UrlCatcher catcher;
    // From here on Qt calls the slot named "open" for file URLs, so the slot name in UrlCatcher
    // must stay in step with this string.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auto w = makeWindow();
    prompts::ScriptedPrompts prompts;
    w->openInteractiveReport();
    // The catcher is a local object, so the handler has to be removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QVERIFY(prompts.asked().isEmpty());
    QCOMPARE(catcher.opened.size(), 1);
    const QString path = catcher.opened.first().toLocalFile();
    QVERIFY(path.endsWith(MainWindow::interactiveReportRelativePath()));
    QFile report(path);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray html = report.readAll();
    QVERIFY(html.contains("<script>"));
    // No src attribute may point to the web: the report has to work without a network connection.
    QVERIFY(!html.contains("src=\"http"));
}

// The offscreen platform opens no URLs, like a machine without a web browser: the user is told
// where the report is instead of nothing happening.
void TestMainWindow::educateWithoutABrowserNamesThePath()
{
    auto w = makeWindow();
    prompts::ScriptedPrompts prompts;
    w->openInteractiveReport();
    // A platform that can open the file shows no message, and then there is nothing to check.
    if (prompts.asked().isEmpty())
        QSKIP("this platform opened the report itself");
    QCOMPARE(prompts.asked().size(), 1);
    const prompts::Request &told = prompts.asked().first();
    QCOMPARE(told.kind, prompts::Kind::Information);
    QCOMPARE(told.title, QStringLiteral("Educate"));
    // Uses the same lookup as the window, so the path in the message must be the one really found.
    const QString path = MainWindow::findInteractiveReport(QCoreApplication::applicationDirPath());
    QVERIFY(!path.isEmpty());
    // The message shows the path with the separators of the platform, for instance backslashes on
    // Windows.
    QVERIFY2(told.text.endsWith(QDir::toNativeSeparators(path)), qPrintable(told.text));
}

void TestMainWindow::geometryAndSidebarSurviveARestart()
{
    QRect placed;
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // A place and size this screen has room for (or the window's smallest): a geometry
        // larger than the screen is fitted to it on restart, see tst_smallscreen.
        const QRect screen = w->screen()->availableGeometry();
        w->resize(screenfit::fitted(QSize(1500, 940), screen).expandedTo(w->minimumSize()));
        w->move(screen.topLeft());
        // Resizing and moving may take effect only when events are handled, so the geometry is
        // read after this call.
        QApplication::processEvents();
        placed = w->geometry();
        // The store was cleared in init(), so the sidebar starts expanded and one toggle collapses
        // it.
        w->toggleSidebar();
        QVERIFY(!w->isSidebarExpanded());
        // Closed like a user would do it; the window is destroyed at the end of the block, before
        // the settings are read.
        w->close();
    }
    QCOMPARE(QSettings().value(QStringLiteral("ui/sidebarExpanded")).toBool(), false);
    QVERIFY(QSettings().contains(QStringLiteral("ui/mainGeometry")));

    auto again = makeWindow();
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    // Compared with the geometry measured earlier and not with the size asked for, as the window
    // system may have adjusted that.
    QCOMPARE(again->geometry(), placed);
    QVERIFY(!again->isSidebarExpanded());
    // The width is checked as well as the flag, because a restored flag alone would not show that
    // the layout followed it.
    QCOMPARE(again->findChild<QWidget *>(QStringLiteral("sidebar"))->width(),
             MainWindow::SidebarCollapsedWidth);
}

// UrlCatcher and the test class both use Q_OBJECT inside a source file, so the moc output has to
// be included after them, or linking fails.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
