// The window's frame around its pages: the sidebar and which of its sections is lit, the
// keyboard shortcuts, the status bar with the database figures, and the saved geometry.

#include "app/mainwindow.h"

#include "db/driverdb.h"

#include <QKeySequence>
#include <QLabel>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>

namespace {

const char *const kGeometryKey = "ui/mainGeometry";
const char *const kSidebarKey = "ui/sidebarExpanded";

} // namespace

void MainWindow::connectSidebar()
{
    connect(sidebar, &Sidebar::enclosureRequested, this, &MainWindow::showEnclosureModel);
    connect(sidebar, &Sidebar::databaseRequested, this, &MainWindow::showDatabase);
    connect(sidebar, &Sidebar::quickMeasurementRequested, this, &MainWindow::showQuickMeasurement);
    connect(sidebar, &Sidebar::datasheetRequested, this, &MainWindow::showDatasheetEntry);
    connect(sidebar, &Sidebar::wizardRequested, this, &MainWindow::launchWizard);
    connect(sidebar, &Sidebar::impedanceFitRequested, this, &MainWindow::launchImpedanceFit);
    connect(sidebar, &Sidebar::advancedSettingsRequested, this, &MainWindow::showAdvancedSettings);
    connect(sidebar, &Sidebar::educateRequested, this, &MainWindow::openInteractiveReport);
    connect(sidebar, &Sidebar::aboutRequested, this, &MainWindow::showAbout);
    // The sidebar takes its new width at once; the splitter follows the animation.
    connect(sidebar, &Sidebar::animatedWidthChanged, splitter, [this](int width) {
        splitter->setSizes({width, splitter->width() - splitter->handleWidth() - width});
    });

    connect(stack, &QStackedWidget::currentChanged, this, &MainWindow::updateActiveNav);
    updateActiveNav();
}

void MainWindow::toggleSidebar()
{
    sidebar->toggle();
}

void MainWindow::updateActiveNav()
{
    const int i = stack->currentIndex();
    // The detail page belongs to the database, the two entry forms to "New Entry".
    Sidebar::Section section = Sidebar::Section::None;
    if (i == EnclosurePage)
        section = Sidebar::Section::Enclosure;
    else if (i == ListPage || i == DetailPage)
        section = Sidebar::Section::Database;
    else if (i == QuickPage || i == DatasheetPage)
        section = Sidebar::Section::NewEntry;
    sidebar->setActiveSection(section);
}

void MainWindow::buildShortcuts()
{
    const auto add = [this](const QKeySequence &keys, void (MainWindow::*slot)()) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(QStringLiteral("Ctrl+1")), &MainWindow::showEnclosureModel);
    add(QKeySequence(QStringLiteral("Ctrl+2")), &MainWindow::showDatabase);
    add(QKeySequence(QStringLiteral("Ctrl+3")), &MainWindow::showQuickMeasurement);
    add(QKeySequence(QStringLiteral("Ctrl+4")), &MainWindow::showDatasheetEntry);
    add(QKeySequence(QStringLiteral("Ctrl+5")), &MainWindow::launchWizard);
    add(QKeySequence(QStringLiteral("Ctrl+,")), &MainWindow::showAdvancedSettings);
    add(QKeySequence(QKeySequence::HelpContents), &MainWindow::showAbout);
    // Quitting is closing the window: unsaved models are asked about first.
    auto *quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

// The database text sits in a permanent label at the right of the status bar, so that a passing
// message (a saved file, a fallback setting) never wipes it. The counts and the enclosure page's
// driver choice follow every change to the stored drivers, whichever page made it.
void MainWindow::buildStatusBar()
{
    dbStatusLabel = new QLabel(statusBar());
    dbStatusLabel->setObjectName(QStringLiteral("databaseStatus"));
    dbStatusLabel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(dbStatusLabel);
    connect(database.get(), &DriverDatabase::driversChanged, this, [this] {
        updateStatusBar();
        refreshDriverChoice();
    });
}

void MainWindow::updateStatusBar()
{
    const bool open = database->isOpen();
    bool read = false;
    const int n = open ? database->driverCount(&read) : 0;
    // A store that cannot be read is not an empty one: say so instead of "0 drivers".
    const bool unreadable = open && !read;
    // Another user's shared collection lists and exports, but takes no changes: said up front.
    const QString readOnly =
        open && database->isReadOnly() ? QStringLiteral(", read-only") : QString();
    if (sidebar) {
        const QString file = database->path().section(QLatin1Char('/'), -1);
        sidebar->setDatabaseText(unreadable ? QStringLiteral("Database: unreadable\n%1").arg(file)
                                            : QStringLiteral("Database: %1 driver%2%3\n%4")
                                                  .arg(QString::number(n),
                                                       n == 1 ? QString() : QStringLiteral("s"),
                                                       readOnly, file));
    }
    if (!open)
        dbStatusLabel->setText(QStringLiteral("Database not open"));
    else if (unreadable)
        dbStatusLabel->setText(QStringLiteral("Database error: ") + database->lastError());
    else
        dbStatusLabel->setText(QStringLiteral("Database open: %1  (%2 drivers%3)")
                                   .arg(database->path(), QString::number(n), readOnly));
}

void MainWindow::restoreWindowState()
{
    QSettings settings;
    const QVariant geometry = settings.value(QLatin1String(kGeometryKey));
    if (geometry.isValid())
        restoreGeometry(geometry.toByteArray());
    if (!settings.value(QLatin1String(kSidebarKey), true).toBool())
        sidebar->setExpanded(false);
}

void MainWindow::saveWindowState()
{
    QSettings settings;
    settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    settings.setValue(QLatin1String(kSidebarKey), sidebar->isExpanded());
}
