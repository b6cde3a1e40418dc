#pragma once

#include "app/gettingstarteddialog.h"
#include "app/mainwindowpages.h"
#include "app/shortcutlist.h"
#include "app/sidebar.h"
#include "driver/driverrecord.h"
#include "enclosure/sessionrecovery.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class DriverDatabase;
class ImpedanceFitDialog;
class QCloseEvent;
class QEvent;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class SingleInstance;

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

    // Files given on the command line or handed over by a later start, each opened where it
    // belongs (mainwindow_open.cpp); what cannot be opened is said in one message.
    void openFiles(const QStringList &paths);
    // Files handed over by a later start open here, with the window brought forward.
    void acceptHandedFiles(SingleInstance *instance);

    // The interactive report looked for beside the program, one folder above it and in the
    // installed data folder; empty when none of them has it.
    static QString findInteractiveReport(const QString &applicationDir);
    static QString interactiveReportRelativePath();

    QMenu *helpMenu() const { return sidebar->helpMenu(); }
    // Every keyboard shortcut of the window and its pages (all pages are built for it), by
    // section, with what it does.
    QList<ShortcutEntry> shortcutList();
    // The "Getting started" page while it is open, else null.
    GettingStartedDialog *gettingStarted() const { return gettingStartedDialog; }

public slots:
    void showEnclosureModel();
    void showDatabase();
    void showDetail(qint64 id);
    void showQuickMeasurement();
    void showDatasheetEntry();
    void launchWizard();
    void launchImpedanceFit();
    void launchImpedanceMeasure();
    void onRecordReady(DriverRecord record);
    void onDriverSaved(qint64 id);
    void onEditRequested(qint64 id);
    void onDeleteRequested(qint64 id);
    void onUseDriverRequested(qint64 id);
    void showAbout();
    // mainwindow_help.cpp: the welcome panel's and the Help menu's destinations.
    void openExample();
    void showGettingStarted();
    void showShortcuts();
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
    void fitOnScreen();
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
    // With new readings (a measurement just calculated) the question defaults to them, the
    // newest work; a stored driver opened for editing is safe in the store, so it defaults to
    // keeping the page.
    bool mayReplaceDatasheet(bool withNewReadings);
    bool mayReplaceQuickForm();

    void connectSidebar();
    void connectHelp();
    void importDrivers();
    void showAboutAt(int tab);

    // mainwindow_open.cpp
    void openFile(const QString &path);
    void bringToFront();
    // The fit of T/S parameters to an impedance curve, opened window-modal.
    ImpedanceFitDialog *openImpedanceFit();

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
    QPointer<GettingStartedDialog> gettingStartedDialog;
    // False until the enclosure page's driver choice was first filled: that waits until the
    // window has been painted once.
    bool driverChoiceFilled = false;
    // The stored rows as read when they were put on the detail page and into the quick form:
    // what a delete, or the save of a re-measurement, must still find under their ids.
    DriverRecord detailShown;
    DriverRecord quickReopened;
};
