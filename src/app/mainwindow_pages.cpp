// The pages of the main window, each built when it is first needed: at start only the enclosure
// page exists, so start-up does not grow with the pages the user has not opened yet.

#include "app/mainwindow.h"

#include "db/driverdb.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

bool MainWindow::isPageBuilt(Page which) const
{
    switch (which) {
    case EnclosurePage:
        return enclosurePage != nullptr;
    case ListPage:
        return listPage != nullptr;
    case DetailPage:
        return detailPage != nullptr;
    case QuickPage:
        return quickPage != nullptr;
    case DatasheetPage:
        return datasheetPage != nullptr;
    }
    return false;
}

QWidget *MainWindow::page(Page which)
{
    ensurePage(which);
    return stack->widget(which);
}

pages::EnclosureWidget *MainWindow::enclosureModelPage()
{
    if (!driverChoiceFilled)
        refreshDriverChoice();
    return enclosurePage;
}

void MainWindow::refreshDriverChoice()
{
    driverChoiceFilled = true;
    enclosurePage->refreshDriverList();
}

// The stored drivers are read for the enclosure page's choice only after the window's first
// frame: with a large database the user sees the window at once and the list a moment later.
bool MainWindow::event(QEvent *event)
{
    // Back at the window after working elsewhere (perhaps with the command line): the store is
    // looked at again.
    if (event->type() == QEvent::WindowActivate && database->isOpen())
        database->checkForOutsideChanges();
    if (event->type() == QEvent::Paint && !driverChoiceFilled) {
        QTimer::singleShot(0, this, [this] {
            if (!driverChoiceFilled)
                refreshDriverChoice();
        });
    }
    return QMainWindow::event(event);
}

pages::DriverListWidget *MainWindow::driverListPage()
{
    ensurePage(ListPage);
    return listPage;
}

pages::DriverDetailWidget *MainWindow::driverDetailPage()
{
    ensurePage(DetailPage);
    return detailPage;
}

pages::QuickEntryWidget *MainWindow::quickEntryPage()
{
    ensurePage(QuickPage);
    return quickPage;
}

pages::DatasheetEntryWidget *MainWindow::datasheetEntryPage()
{
    ensurePage(DatasheetPage);
    return datasheetPage;
}

void MainWindow::ensurePage(Page which)
{
    if (which < EnclosurePage || which > DatasheetPage || isPageBuilt(which))
        return;
    QWidget *standIn = stack->widget(which);
    QWidget *built = createPage(which);
    const bool current = stack->currentIndex() == which;
    {
        // The same index stays current: nobody is told of a page change that did not happen.
        const QSignalBlocker quiet(stack);
        stack->insertWidget(which, built);
        stack->removeWidget(standIn);
        if (current)
            stack->setCurrentIndex(which);
    }
    delete standIn;
}

QWidget *MainWindow::createPage(Page which)
{
    switch (which) {
    case EnclosurePage:
        // The drivers are read once the window is on screen (see showEvent), so that start-up
        // does not grow with the database.
        enclosurePage = new pages::EnclosureWidget(database.get(), stack,
                                                   pages::EnclosureWidget::DriverRead::Deferred);
        connect(enclosurePage, &pages::EnclosureWidget::editDriverRequested, this,
                &MainWindow::onEditRequested);
        return enclosurePage;
    case ListPage:
        buildListPage();
        return listPage;
    case DetailPage:
        buildDetailPage();
        return detailPage;
    case QuickPage:
        buildQuickPage();
        return quickPage;
    case DatasheetPage:
        buildDatasheetPage();
        return datasheetPage;
    }
    return nullptr;
}

void MainWindow::buildListPage()
{
    listPage = new pages::DriverListWidget(database.get(), stack);
    connect(listPage, &pages::DriverListWidget::driverSelected, this, &MainWindow::showDetail);
    connect(listPage, &pages::DriverListWidget::editRequested, this, &MainWindow::onEditRequested);
    // The list deletes (and imports) by itself; it only asks to be re-read.
    connect(listPage, &pages::DriverListWidget::deleteRequested, listPage,
            [this] { listPage->refresh(); });
    connect(listPage, &pages::DriverListWidget::useRequested, this,
            &MainWindow::onUseDriverRequested);
    // The finder's boxes land on the enclosure page, as a used driver does.
    connect(listPage, &pages::DriverListWidget::findModelsRequested, this,
            [this](const QList<BoxModel> &models) {
                enclosurePage->addFinderModels(models);
                stack->setCurrentIndex(EnclosurePage);
            });
}

void MainWindow::buildDetailPage()
{
    detailPage = new pages::DriverDetailWidget(stack);
    connect(detailPage, &pages::DriverDetailWidget::editRequested, this,
            &MainWindow::onEditRequested);
    connect(detailPage, &pages::DriverDetailWidget::deleteRequested, this,
            &MainWindow::onDeleteRequested);
    connect(detailPage, &pages::DriverDetailWidget::useRequested, this,
            &MainWindow::onUseDriverRequested);
    connect(detailPage, &pages::DriverDetailWidget::reopenQuickRequested, this,
            &MainWindow::reopenInQuickForm);
}

void MainWindow::buildQuickPage()
{
    quickPage = new pages::QuickEntryWidget(database.get(), stack);
    connect(quickPage, &pages::QuickEntryWidget::recordCalculated, this,
            &MainWindow::onRecordReady);
}

void MainWindow::buildDatasheetPage()
{
    datasheetPage = new pages::DatasheetEntryWidget(database.get(), stack);
    connect(datasheetPage, &pages::DatasheetEntryWidget::driverSaved, this,
            &MainWindow::onDriverSaved);
}
