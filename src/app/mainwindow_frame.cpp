// The window's frame around its pages: the sidebar and which of its sections is lit, the
// keyboard shortcuts, the status bar with the database figures, and the saved geometry.

#include "app/mainwindow.h"

#include "db/driverdb.h"
#include "widgets/screenfit.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>

#include <algorithm>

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
    connect(sidebar, &Sidebar::impedanceMeasureRequested, this,
            &MainWindow::launchImpedanceMeasure);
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
    // Each key carries what it does: the About box lists them from here.
    const auto add = [this](const QKeySequence &keys, void (MainWindow::*slot)(),
                            const QString &what) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setWhatsThis(what);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(QStringLiteral("Ctrl+1")), &MainWindow::showEnclosureModel,
        QStringLiteral("Enclosure model"));
    add(QKeySequence(QStringLiteral("Ctrl+2")), &MainWindow::showDatabase,
        QStringLiteral("Driver database"));
    add(QKeySequence(QStringLiteral("Ctrl+3")), &MainWindow::showQuickMeasurement,
        QStringLiteral("Quick measurement"));
    add(QKeySequence(QStringLiteral("Ctrl+4")), &MainWindow::showDatasheetEntry,
        QStringLiteral("Datasheet entry"));
    add(QKeySequence(QStringLiteral("Ctrl+5")), &MainWindow::launchWizard,
        QStringLiteral("Guided wizard"));
    add(QKeySequence(QStringLiteral("Ctrl+,")), &MainWindow::showAdvancedSettings,
        QStringLiteral("Advanced settings"));
    add(QKeySequence(QKeySequence::HelpContents), &MainWindow::showAbout, QStringLiteral("About"));
    // Quitting is closing the window: unsaved models are asked about first.
    auto *quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    quit->setContext(Qt::ApplicationShortcut);
    quit->setWhatsThis(QStringLiteral("Quit"));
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
    if (geometry.isValid() && restoreGeometry(geometry.toByteArray()))
        fitOnScreen();
    if (!settings.value(QLatin1String(kSidebarKey), true).toBool())
        sidebar->setExpanded(false);
}

// A window saved on a larger screen opens no larger than this one and wholly on it, so that its
// title bar and every edge stay within reach.
void MainWindow::fitOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QSize size = screenfit::fitted(this->size(), available);
    if (size != this->size())
        resize(size);
    QRect frame(pos(), size + QSize(screenfit::kFrameWidth, screenfit::kFrameHeight));
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() - frame.height() + 1)));
    move(frame.topLeft());
}

void MainWindow::saveWindowState()
{
    QSettings settings;
    settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    settings.setValue(QLatin1String(kSidebarKey), sidebar->isExpanded());
}
