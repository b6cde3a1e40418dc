// The driver store under the window: changes made by other programs, and the pages that hold a
// stored driver by its id. An id only names a row of one file; another window, the command line
// or an overwriting import may give it to another driver, so every write by id checks first.

#include "app/mainwindow.h"

#include "db/driverdb.h"
#include "db/driverfilewatch.h"
#include "widgets/prompts.h"

#include <QStackedWidget>
#include <QStatusBar>

namespace {

QString nameOf(const DriverRecord &r)
{
    return QStringLiteral("%1 %2").arg(r.make, r.model).trimmed();
}

} // namespace

void MainWindow::buildStoreWatch()
{
    if (!database->isOpen())
        return;
    // The file events say when to look; the window coming to the front again does too, for the
    // file systems (network shares) that raise no events.
    new DriverFileWatch(database.get(), this);
    connect(database.get(), &DriverDatabase::changedElsewhere, this,
            &MainWindow::followStoredDrivers);
    connect(database.get(), &DriverDatabase::driversReplaced, this,
            &MainWindow::followStoredDrivers);
}

// The enclosure page's models follow their drivers by themselves (its driver binding watches
// the same signals); the datasheet and detail pages are followed here.
void MainWindow::followStoredDrivers()
{
    if (datasheetPage)
        datasheetPage->followStore();
    if (!detailPage || detailShown.id < 0 || detailPage->driverId() != detailShown.id)
        return;
    bool read = false;
    const DriverRecord now = database->loadDriver(detailShown.id, &read);
    if (!read || now == detailShown)
        return;
    // The same driver under a new id (renumbered by an import), or the same driver edited
    // elsewhere, stays on the page; anything else is not what the page showed.
    DriverRecord follow;
    if (const qint64 copy = database->findStoredCopy(detailShown); copy >= 0)
        follow = database->loadDriver(copy);
    else if (now.id >= 0 && now.make == detailShown.make && now.model == detailShown.model)
        follow = now;
    if (follow.isRealDriver()) {
        detailShown = follow;
        detailPage->loadDriver(follow);
        return;
    }
    const QString name = nameOf(detailShown);
    detailShown = DriverRecord();
    detailPage->clear();
    if (stack->currentIndex() == DetailPage)
        stack->setCurrentIndex(ListPage);
    statusBar()->showMessage(QStringLiteral("“%1” is no longer in the database: another window "
                                            "or program removed it or replaced the drivers.")
                                 .arg(name),
                             15000);
}

void MainWindow::onDeleteRequested(qint64 id)
{
    // The driver as the page shows it; a missing id asks with empty names.
    DriverRecord shown = detailShown.id == id ? detailShown : database->loadDriver(id);
    shown.id = id;
    const auto answer =
        prompts::question(this, QStringLiteral("Delete driver"),
                          QStringLiteral("Permanently delete  %1 %2?").arg(shown.make, shown.model),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    switch (database->deleteDriverIfUnchanged(shown)) {
    case DriverDatabase::RowCheck::Done:
        break;
    case DriverDatabase::RowCheck::Failed:
        // The driver is still stored: the pages keep showing it.
        prompts::critical(this, QStringLiteral("Database error"),
                          QStringLiteral("Cannot delete driver:\n") + database->lastError());
        return;
    case DriverDatabase::RowCheck::Changed:
    case DriverDatabase::RowCheck::Gone:
        prompts::warning(this, QStringLiteral("Driver changed"),
                         QStringLiteral("“%1” was changed or removed by another window or program "
                                        "after this page showed it, so nothing was deleted.")
                             .arg(nameOf(shown)));
        followStoredDrivers();
        return;
    }
    if (detailPage)
        detailPage->clear();
    detailShown = DriverRecord();
    // The list follows the store by itself once it exists; showing it builds it.
    stack->setCurrentIndex(ListPage);
    updateStatusBar();
}
