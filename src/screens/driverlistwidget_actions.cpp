#include "screens/driverlistwidget.h"

#include "db/driverdb.h"
#include "screens/comparedialog.h"
#include "widgets/prompts.h"

void DriverListWidget::onUseClicked()
{
    const int id = selectedId();
    if (id >= 0)
        emit useRequested(id);
}

void DriverListWidget::onEditClicked()
{
    const int id = selectedId();
    if (id >= 0)
        emit editRequested(id);
}

void DriverListWidget::onDeleteClicked()
{
    const int id = selectedId();
    if (id < 0)
        return;
    const DriverRecord d = database->loadDriver(id);
    const QString text =
        tr("Delete  %1 %2  (id=%3)?  This cannot be undone.").arg(d.make, d.model).arg(id);
    if (prompts::question(this, tr("Delete driver"), text, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    if (!database->deleteDriver(id)) {
        prompts::critical(this, tr("Database error"),
                          tr("The driver could not be deleted:\n%1").arg(database->lastError()));
        refresh();
        return;
    }
    emit deleteRequested(id);
    refresh();
}

void DriverListWidget::onCompareClicked()
{
    const QList<int> ids = selectedIds();
    if (ids.size() < 2)
        return;
    QList<DriverRecord> drivers;
    for (int id : ids) {
        DriverRecord d = database->loadDriver(id);
        if (d.isRealDriver())
            drivers << d;
    }
    if (drivers.size() < 2)
        return;
    // Modal to the page but not a nested event loop; the dialog deletes itself when closed.
    auto *dialog = new CompareDialog(drivers, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
