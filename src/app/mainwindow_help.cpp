// Help on the way to a first design: the welcome panel's choices, the example projects, the
// "Getting started" page, the What's-this mode and the list of keyboard shortcuts, which is read
// from the window itself.

#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/gettingstarteddialog.h"
#include "enclosure/examplefiles.h"
#include "enclosure/plotstack.h"
#include "enclosure/welcomepanel.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QStatusBar>
#include <QTabWidget>
#include <QWhatsThis>

void MainWindow::connectHelp()
{
    WelcomePanel *welcome = enclosurePage->findChild<PlotStack *>()->welcome();
    connect(welcome, &WelcomePanel::exampleRequested, this, &MainWindow::openExample);
    connect(welcome, &WelcomePanel::importRequested, this, &MainWindow::importDrivers);
    connect(welcome, &WelcomePanel::measureRequested, this, &MainWindow::showQuickMeasurement);
    connect(welcome, &WelcomePanel::datasheetRequested, this, &MainWindow::showDatasheetEntry);
    connect(welcome, &WelcomePanel::gettingStartedRequested, this, &MainWindow::showGettingStarted);

    connect(sidebar, &Sidebar::gettingStartedRequested, this, &MainWindow::showGettingStarted);
    connect(sidebar, &Sidebar::examplesRequested, this, &MainWindow::openExample);
    connect(sidebar, &Sidebar::whatsThisRequested, this, [] { QWhatsThis::enterWhatsThisMode(); });
    connect(sidebar, &Sidebar::shortcutsRequested, this, &MainWindow::showShortcuts);

    // Shift+F1, then a click on a tab or plot, shows what it means.
    QAction *whatsThis = QWhatsThis::createAction(this);
    whatsThis->setObjectName(QStringLiteral("whatsThisAction"));
    whatsThis->setWhatsThis(
        QStringLiteral("What's this? Click a tab or plot to read what it shows"));
    addAction(whatsThis);
}

// The list page's own import, from its file question on.
void MainWindow::importDrivers()
{
    showDatabase();
    listPage->onImportCsv();
}

void MainWindow::openExample()
{
    const QStringList folders = examplefiles::searchFolders(QCoreApplication::applicationDirPath());
    const QList<examplefiles::Example> examples = examplefiles::find(folders);
    if (examples.isEmpty()) {
        QStringList shown;
        for (const QString &folder : folders)
            shown.append(QDir::toNativeSeparators(folder));
        prompts::warning(this, QStringLiteral("Examples"),
                         QStringLiteral("No example projects were found. They are looked for "
                                        "in:\n") +
                             shown.join(QLatin1Char('\n')));
        return;
    }
    // An example replaces the page's models: unsaved ones are saved or given up first.
    if (!enclosurePage->maybeSaveChanges())
        return;
    QStringList titles;
    for (const examplefiles::Example &e : examples)
        titles.append(e.title);
    bool ok = false;
    const QString chosen =
        prompts::getItem(this, QStringLiteral("Open an example"),
                         QStringLiteral("Example project:"), titles, 0, false, &ok);
    const qsizetype index = titles.indexOf(chosen);
    if (!ok || index < 0)
        return;

    // Models without a colour take the palette of the theme in use, by position.
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const boxmodelio::LoadResult result = examplefiles::open(
        *enclosurePage->document(), examples[index].path, [&palette](int position) {
            return palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                     : palette.at(position % palette.size());
        });
    if (!result.ok) {
        prompts::critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    showEnclosureModel();
    statusBar()->showMessage(QStringLiteral("Example opened: %1. Save it as a project of your "
                                            "own to keep your changes.")
                                 .arg(chosen),
                             15000);
}

void MainWindow::showGettingStarted()
{
    if (!gettingStartedDialog) {
        gettingStartedDialog = new GettingStartedDialog(this);
        gettingStartedDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(gettingStartedDialog, &GettingStartedDialog::exampleRequested, this,
                &MainWindow::openExample);
    }
    gettingStartedDialog->show();
    gettingStartedDialog->raise();
    gettingStartedDialog->activateWindow();
}

void MainWindow::showShortcuts()
{
    showAboutAt(AboutDialog::ShortcutsTab);
}

// Window-modal without a nested event loop; the dialog goes when it is closed.
void MainWindow::showAboutAt(int tab)
{
    auto *dialog = new AboutDialog(this, shortcutList());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->tabs()->setCurrentIndex(tab);
    dialog->open();
}

QList<ShortcutEntry> MainWindow::shortcutList()
{
    // A page not built yet would hide its keys.
    for (int i = EnclosurePage; i <= DatasheetPage; ++i)
        ensurePage(Page(i));
    return shortcutlist::collect(this, QStringLiteral("Global"),
                                 {{enclosurePage, QStringLiteral("Enclosure page")},
                                  {listPage, QStringLiteral("Database page")},
                                  {detailPage, QStringLiteral("Driver page")},
                                  {quickPage, QStringLiteral("Quick measurement page")},
                                  {datasheetPage, QStringLiteral("Datasheet page")}});
}
