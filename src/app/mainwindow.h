#pragma once

#include "app/mainwindowpages.h"
#include "app/sidebar.h"
#include "driver/driverrecord.h"
#include "enclosure/sessionrecovery.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <memory>

class DriverDatabase;
class QCloseEvent;
class QEvent;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;

// The one top-level window: owns the driver database, hosts the five pages on a stack at fixed
// indices, routes the pages' requests between each other and carries the sidebar.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Page indices on the stack; other code relies on them.
    enum Page { EnclosurePage = 0, ListPage = 1, DetailPage = 2, QuickPage = 3, DatasheetPage = 4 };

    static constexpr int SidebarExpandedWidth = Sidebar::ExpandedWidth;
    static constexpr int SidebarCollapsedWidth = Sidebar::CollapsedWidth;

    // An empty path opens the driver database at its default place in the user's data folder.
    explicit MainWindow(const QString &databasePath = QString(), QWidget *parent = nullptr);
    ~MainWindow() override;

    DriverDatabase *driverDatabase() const { return database.get(); }
    QStackedWidget *pageStack() const { return stack; }
    // A page is built when it is first shown or asked for; until then an empty stand-in holds
    // its index on the stack. These build it when needed and never return null.
    QWidget *page(Page which);
    bool isPageBuilt(Page which) const;
    // The enclosure page with its driver choice filled (read at once if the window has not been
    // painted yet).
    pages::EnclosureWidget *enclosureModelPage();
    // The page as it stands (it always exists; its driver choice may not be filled yet).
    const pages::EnclosureWidget *enclosureModelPage() const { return enclosurePage; }
    pages::DriverListWidget *driverListPage();
    pages::DriverDetailWidget *driverDetailPage();
    pages::QuickEntryWidget *quickEntryPage();
    pages::DatasheetEntryWidget *datasheetEntryPage();
    const QList<NavEntry> &navigationEntries() const { return sidebar->entries(); }
    SessionRecovery *sessionRecovery() const { return recovery; }
    QMenu *newEntryMenu() const { return sidebar->newEntryMenu(); }
    bool isSidebarExpanded() const { return sidebar->isExpanded(); }

    // The interactive report looked for beside the program and one folder above it; empty when
    // neither exists.
    static QString findInteractiveReport(const QString &applicationDir);
    static QString interactiveReportRelativePath();

public slots:
    void showEnclosureModel();
    void showDatabase();
    void showDetail(qint64 id);
    void showQuickMeasurement();
    void showDatasheetEntry();
    void launchWizard();
    void launchImpedanceFit();
    void onRecordReady(DriverRecord record);
    void onDriverSaved(qint64 id);
    void onEditRequested(qint64 id);
    void onDeleteRequested(qint64 id);
    void onUseDriverRequested(qint64 id);
    void showAbout();
    void showAdvancedSettings();
    void openInteractiveReport();
    void toggleSidebar();
    void updateActiveNav();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildCentralWidget();
    // Fills (or refills) the enclosure page's driver choice from the store.
    void refreshDriverChoice();
    // Builds the page in place of its stand-in, with the stack as its parent from the start.
    void ensurePage(Page which);
    QWidget *createPage(Page which);
    void buildListPage();
    void buildDetailPage();
    void buildQuickPage();
    void buildDatasheetPage();
    void buildShortcuts();
    void buildStatusBar();
    void updateStatusBar();
    void restoreWindowState();
    void saveWindowState();
    void applyStoredEnvironment();
    void reopenInQuickForm(qint64 id);
    // The store (mainwindow_store.cpp): watched for other programs' changes, and the drivers the
    // pages hold checked again when it changed elsewhere or an import replaced its drivers.
    void buildStoreWatch();
    void followStoredDrivers();
    // The stored driver, or nothing when the id names no real driver.
    bool loadFoundDriver(qint64 id, DriverRecord &record) const;

    // Unsaved work (mainwindow_session.cpp): the title mark, the recovery file and its offer.
    void buildSessionGuards();
    void updateWindowTitle();
    void offerSessionRecovery();
    void restoreSession(const SessionRecovery::Orphan &orphan);
    // Before a page's form is replaced: true when it holds nothing unsaved or the user agreed.
    bool mayReplaceDatasheet();
    bool mayReplaceQuickForm();

    void connectSidebar();

    std::unique_ptr<DriverDatabase> database;
    QStackedWidget *stack = nullptr;
    pages::DriverListWidget *listPage = nullptr;
    pages::DriverDetailWidget *detailPage = nullptr;
    pages::QuickEntryWidget *quickPage = nullptr;
    pages::DatasheetEntryWidget *datasheetPage = nullptr;
    pages::EnclosureWidget *enclosurePage = nullptr;
    QLabel *dbStatusLabel = nullptr;
    QSplitter *splitter = nullptr;
    Sidebar *sidebar = nullptr;
    SessionRecovery *recovery = nullptr;
    // False until the enclosure page's driver choice was first filled: that waits until the
    // window has been painted once.
    bool driverChoiceFilled = false;
    // The stored rows as read when they were put on the detail page and into the quick form:
    // what a delete, or the save of a re-measurement, must still find under their ids.
    DriverRecord detailShown;
    DriverRecord quickReopened;
};
