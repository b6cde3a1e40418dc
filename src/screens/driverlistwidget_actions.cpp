#include "screens/driverlistwidget.h"

#include "db/driverdb.h"
#include "screens/comparedialog.h"
#include "screens/driverlistproxy.h"
#include "screens/finderdialog.h"
#include "widgets/prompts.h"

#include <QLineEdit>
#include <QSet>
#include <QStringList>

namespace {

// What a stored row lacks before an enclosure can be modelled on it: names to file it under,
// and the three small-signal values every alignment needs.
QStringList missingForEnclosure(const DriverRecord &d)
{
    QStringList missing;
    if (d.make.isEmpty())
        missing << QStringLiteral("manufacturer");
    if (d.model.isEmpty())
        missing << QStringLiteral("model");
    if (!(d.fs > 0))
        missing << QStringLiteral("fₛ");
    if (!(d.Qts > 0))
        missing << QStringLiteral("Qts");
    if (!(d.Vas > 0))
        missing << QStringLiteral("Vas");
    return missing;
}

QString nameOf(const DriverRecord &d)
{
    const QString name = QStringLiteral("%1 %2").arg(d.make, d.model).trimmed();
    return name.isEmpty() ? QStringLiteral("id %1").arg(d.id) : name;
}

} // namespace

void DriverListWidget::onUseClicked()
{
    const qint64 id = selectedId();
    if (id < 0)
        return;
    bool read = false;
    const DriverRecord d = database->loadDriver(id, &read);
    const QStringList missing = read ? missingForEnclosure(d) : QStringList();
    if (!missing.isEmpty()) {
        prompts::information(this, tr("Use for enclosure"),
                             tr("%1 cannot be used for an enclosure yet: it has no %2.\n\n"
                                "Open it with Edit to complete it.")
                                 .arg(nameOf(d), missing.join(QStringLiteral(", "))));
        return;
    }
    emit useRequested(id);
}

// An incomplete row (an import without fₛ, say) has nothing the detail page could show, so it
// opens on the datasheet page, where it can be completed and saved.
void DriverListWidget::openDriver(qint64 id)
{
    if (id < 0)
        return;
    if (database->loadDriver(id).isRealDriver())
        emit driverSelected(id);
    else
        emit editRequested(id);
}

void DriverListWidget::onEditClicked()
{
    const qint64 id = selectedId();
    if (id >= 0)
        emit editRequested(id);
}

void DriverListWidget::onDeleteClicked()
{
    const qint64 id = selectedId();
    if (id < 0)
        return;
    // A row gone since the list was read is named empty, and found gone below.
    DriverRecord d = database->loadDriver(id);
    d.id = id;
    // One arg() call: a make or model holding "%1" must not be taken for a placeholder.
    const QString text = tr("Delete  %1 %2  (id=%3)?  This cannot be undone.")
                             .arg(d.make, d.model, QString::number(id));
    if (prompts::question(this, tr("Delete driver"), text, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // Deleted only while the row still holds the driver just named: another window or program
    // may change it while the question is open.
    switch (database->deleteDriverIfUnchanged(d)) {
    case DriverDatabase::RowCheck::Done:
        emit deleteRequested(id);
        return;
    case DriverDatabase::RowCheck::Failed:
        prompts::critical(this, tr("Database error"),
                          tr("The driver could not be deleted:\n%1").arg(database->lastError()));
        break;
    case DriverDatabase::RowCheck::Changed:
    case DriverDatabase::RowCheck::Gone:
        prompts::warning(this, tr("Driver changed"),
                         tr("%1 was changed or removed by another window or program while "
                            "you were asked, so nothing was deleted.")
                             .arg(nameOf(d)));
        break;
    }
    database->forgetSummaries();
    refresh();
}

void DriverListWidget::onCompareClicked()
{
    const QList<qint64> ids = selectedIds();
    if (ids.size() < 2)
        return;
    QList<DriverRecord> drivers;
    for (qint64 id : ids) {
        DriverRecord d = database->loadDriver(id);
        if (d.isRealDriver())
            drivers << d;
    }
    if (drivers.size() < 2) {
        prompts::information(this, tr("Compare drivers"),
                             tr("Only complete drivers (with manufacturer, model and fₛ) can be "
                                "compared, and fewer than two of the selected ones are."));
        return;
    }
    // Modal to the page but not a nested event loop; the dialog deletes itself when closed.
    auto *dialog = new CompareDialog(drivers, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

FinderDialog *DriverListWidget::onFindDriversClicked()
{
    bool read = false;
    const QList<DriverRecord> all = database->allDrivers(&read);
    if (!read) {
        refresh();
        return nullptr;
    }
    // The drivers as the table lists them: the rows the search text and the range filter let
    // through, whatever the sorting.
    QSet<qint64> shown;
    for (int row = 0; row < proxy->rowCount(); ++row)
        shown.insert(proxy->index(row, 0).data(Qt::UserRole).toLongLong());
    QList<DriverRecord> listed = all;
    listed.removeIf([&shown](const DriverRecord &r) { return !shown.contains(r.id); });

    auto *dialog = new FinderDialog(all, listed, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &FinderDialog::modelsRequested, this, &DriverListWidget::findModelsRequested);
    dialog->open();
    return dialog;
}
