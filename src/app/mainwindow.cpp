// The main window: its construction, the routing of requests between pages, and the dialogs
// and the interactive report it opens.

#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/advancedsettingsdialog.h"
#include "db/driverdb.h"
#include "screens/impedancefitdialog.h"
#include "screens/impedancemeasuredialog.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"
#include "widgets/storedenvironment.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

MainWindow::MainWindow(const QString &databasePath, QWidget *parent)
    : QMainWindow(parent)
{
    // "[*]" is where the platform marks unsaved enclosure models.
    setWindowTitle(QStringLiteral("Qarvel – Thiele/Small Parameter Manager[*]"));
    // Usable on a 1280 × 720 screen: the pages scroll or squeeze below their comfortable size.
    setMinimumSize(1024, 600);
    screenfit::resizeToScreen(this, QSize(1440, 900));

    database = std::make_unique<DriverDatabase>(databasePath);
    if (!database->open()) {
        // The program runs on with a closed database; the status bar then says so.
        prompts::critical(nullptr, QStringLiteral("Database error"),
                          QStringLiteral("Cannot open driver database:\n") + database->lastError());
    }

    buildCentralWidget();
    connectSidebar();
    buildShortcuts();
    connectHelp();
    buildStatusBar();
    updateStatusBar();
    restoreWindowState();
    applyStoredEnvironment();
    buildSessionGuards();
    buildStoreWatch();
    offerSessionRecovery();
}

MainWindow::~MainWindow()
{
    // The pages hold the database pointer: they go first, then the connection is closed.
    delete takeCentralWidget();
    database->close();
}

// The splitter, the sidebar, the stack and the first page are created with their final
// parents: moving a widget to a new parent later polishes it and all its children again against
// the application's style sheet, which costs more than building them.
void MainWindow::buildCentralWidget()
{
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(1);
    sidebar = new Sidebar(splitter);
    stack = new QStackedWidget(splitter);
    splitter->addWidget(sidebar);
    splitter->addWidget(stack);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);

    // Every index holds a stand-in until its page is needed; the enclosure page is the one shown
    // at start and is built at once.
    for (int i = EnclosurePage; i <= DatasheetPage; ++i)
        stack->addWidget(new QWidget(stack));
    ensurePage(EnclosurePage);
    stack->setCurrentIndex(EnclosurePage);
    // Whoever shows a page (the sidebar, a shortcut, a test setting the index) finds it built.
    connect(stack, &QStackedWidget::currentChanged, this,
            [this](int index) { ensurePage(Page(index)); });
}

bool MainWindow::loadFoundDriver(qint64 id, DriverRecord &record) const
{
    record = database->loadDriver(id);
    return record.isRealDriver();
}

void MainWindow::showEnclosureModel()
{
    refreshDriverChoice();
    stack->setCurrentIndex(EnclosurePage);
    enclosurePage->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showDatabase()
{
    // A page built just now has read the store already.
    if (isPageBuilt(ListPage))
        listPage->refresh();
    else
        ensurePage(ListPage);
    stack->setCurrentIndex(ListPage);
    listPage->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showDetail(qint64 id)
{
    if (!database->isOpen())
        return;
    DriverRecord record;
    if (!loadFoundDriver(id, record))
        return;
    ensurePage(DetailPage);
    detailPage->loadDriver(record);
    detailShown = record;
    stack->setCurrentIndex(DetailPage);
}

// The measurement pages are shown as the user left them; only their own "Clear" starts afresh.
void MainWindow::showQuickMeasurement()
{
    stack->setCurrentIndex(QuickPage);
}

void MainWindow::showDatasheetEntry()
{
    stack->setCurrentIndex(DatasheetPage);
}

void MainWindow::launchWizard()
{
    auto *wizard = new pages::TSWizard(this);
    connect(wizard, &pages::TSWizard::recordReady, this, &MainWindow::onRecordReady);
    wizard->exec();
    wizard->deleteLater();
}

void MainWindow::launchImpedanceFit()
{
    openImpedanceFit();
}

ImpedanceFitDialog *MainWindow::openImpedanceFit()
{
    auto *dialog = new ImpedanceFitDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ImpedanceFitDialog::recordReady, this, &MainWindow::onRecordReady);
    dialog->open();
    return dialog;
}

// The measurement through the sound card, opened window-modal; the fit it opens on its curves
// hands its record on through it.
void MainWindow::launchImpedanceMeasure()
{
    auto *dialog = new ImpedanceMeasureDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ImpedanceMeasureDialog::recordReady, this, &MainWindow::onRecordReady);
    dialog->open();
}

void MainWindow::onRecordReady(DriverRecord record)
{
    // A computed record is always reviewed, and saved, on the datasheet page.
    if (!mayReplaceDatasheet(true)) {
        stack->setCurrentIndex(DatasheetPage);
        return;
    }
    ensurePage(DatasheetPage);
    // New readings of a stored driver are saved over it only while it is stored as it was when
    // the quick form reopened it.
    if (record.id >= 0)
        datasheetPage->loadRemeasured(record, quickReopened.id == record.id
                                                  ? quickReopened
                                                  : database->loadDriver(record.id));
    else
        datasheetPage->loadRecord(record);
    stack->setCurrentIndex(DatasheetPage);
}

void MainWindow::onDriverSaved(qint64 id)
{
    updateStatusBar();
    refreshDriverChoice();
    if (id >= 0)
        showDetail(id);
}

void MainWindow::onEditRequested(qint64 id)
{
    // Any stored row opens here, an incomplete one (no fs, no model name) included: this page
    // is where it is completed.
    const DriverRecord record = database->loadDriver(id);
    if (record.id < 0 || !mayReplaceDatasheet(false))
        return;
    ensurePage(DatasheetPage);
    datasheetPage->loadRecord(record);
    stack->setCurrentIndex(DatasheetPage);
}

void MainWindow::reopenInQuickForm(qint64 id)
{
    DriverRecord record;
    if (!loadFoundDriver(id, record) || !mayReplaceQuickForm())
        return;
    ensurePage(QuickPage);
    quickPage->loadRecord(record);
    quickReopened = record;
    stack->setCurrentIndex(QuickPage);
}

void MainWindow::onUseDriverRequested(qint64 id)
{
    refreshDriverChoice();
    enclosurePage->addDriverModel(id);
    stack->setCurrentIndex(EnclosurePage);
}

void MainWindow::showAbout()
{
    showAboutAt(AboutDialog::AboutTab);
}

// Window-modal without a nested event loop: the dialog reports OK through its signals and is
// disposed of when it closes either way.
void MainWindow::showAdvancedSettings()
{
    auto *dialog = new AdvancedSettingsDialog(enclosurePage->plotRanges(), this);
    connect(dialog, &AdvancedSettingsDialog::speedOfSoundApplied, this,
            [this](double c, const QString &message) {
                enclosurePage->setSpeedOfSound(c);
                statusBar()->showMessage(message, 8000);
            });
    connect(dialog, &AdvancedSettingsDialog::plotRangesApplied, enclosurePage,
            &pages::EnclosureWidget::setPlotRanges);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

// Runs on every start, so the engine's speed of sound follows the stored (or default) air before
// the first model is drawn.
void MainWindow::applyStoredEnvironment()
{
    QStringList rejected;
    enclosurePage->setSpeedOfSound(
        storedenv::speedOfSound(storedenv::readAirConditions(&rejected)));
    enclosurePage->setPlotRanges(storedenv::readPlotRanges(&rejected));
    // The measurement pages read their defaults through the same checks; they are named here
    // too, so that the message lists every value that was replaced.
    storedenv::readMeasurementDefaults(&rejected);
    // Stored values outside their dialog's ranges were replaced by defaults: say which, once the
    // window's own start-up messages are out of the way.
    const QString fallback = storedenv::fallbackMessage(rejected);
    if (!fallback.isEmpty()) {
        QTimer::singleShot(0, this,
                           [this, fallback] { statusBar()->showMessage(fallback, 15000); });
    }
}

QString MainWindow::interactiveReportRelativePath()
{
    return QStringLiteral("Resources/Thiele-Small Report (interactive).html");
}

QString MainWindow::findInteractiveReport(const QString &applicationDir)
{
    const QString rel = interactiveReportRelativePath();
    // Beside the program and one folder above it in a build or an unpacked folder; the data
    // folder of an installed program.
    const QString candidates[] = {
        applicationDir + QLatin1Char('/') + rel, applicationDir + QStringLiteral("/../") + rel,
        applicationDir + QStringLiteral("/" QARVEL_DATA_FROM_BIN "/") + QFileInfo(rel).fileName()};
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QString();
}

void MainWindow::openInteractiveReport()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString path = findInteractiveReport(appDir);
    if (path.isEmpty()) {
        prompts::warning(this, QStringLiteral("Educate"),
                         QStringLiteral("Could not find the interactive Thiele/Small report.\n"
                                        "Expected at:  ") +
                             appDir + QLatin1Char('/') + interactiveReportRelativePath());
        return;
    }
    // Without a web browser (or any program for .html files) nothing would happen at all: say
    // where the report is, so it can be opened by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        prompts::information(this, QStringLiteral("Educate"),
                             QStringLiteral("No program to open web pages was found.\nThe "
                                            "interactive report is at:\n") +
                                 QDir::toNativeSeparators(path));
}
