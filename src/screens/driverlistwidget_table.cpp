/*
 * Fills the driver table from the store and keeps the count label and action buttons in step with
 * what is shown. A refresh reads the summaries and passes them to the table model; the proxy then
 * narrows them by search text and range filter. A failed read takes the same path with no rows,
 * then overwrites the labels. Selection and double-click handlers work on proxy rows and get
 * driver ids through Qt::UserRole.
 */
#include "screens/driverlistwidget.h"

#include "db/driverdb.h"
#include "screens/driverlistproxy.h"
#include "screens/drivertablemodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// The rows are the store's shared ones: the enclosure page's driver choice reads the same, and a
// refresh after which nothing changed costs nothing.
void DriverListWidget::refresh()
{
    bool read = false;
    const DriverSummaries drivers = database->driverSummaries(&read);
    // An unreadable store is not an empty one: say so instead of showing "0 drivers".
    readErrorLabel->setVisible(!read);
    if (!read) {
        showReadError();
        return;
    }
    showRows(drivers);
}

void DriverListWidget::showRows(const DriverSummaries &drivers)
{
    const bool changed = tableModel->setDrivers(drivers);
    // Runs even when the rows are unchanged, so every refresh also clears the selection.
    applyFilters();
    // A read of the same rows keeps the user's place in a long list.
    if (changed)
        table->resizeColumnsToContents();
}

void DriverListWidget::showReadError()
{
    showRows({});
    readErrorLabel->setText(tr("The driver database could not be read; nothing is shown and "
                               "nothing can be exported until it can.\n%1")
                                .arg(database->lastError()));
    // Must follow showRows, whose applyFilters has just written "0 drivers" here.
    countLabel->setText(tr("Database error"));
    updateFilterButton();
}

void DriverListWidget::onSearch(const QString &)
{
    applyFilters();
}

void DriverListWidget::applyFilters()
{
    const DriverFilter filter = currentFilter();
    proxy->setSearchText(searchEdit->text());
    proxy->setRangeFilter(filter);
    table->clearSelection();
    // A model reset empties the selection without emitting selectionChanged, so the buttons are
    // switched off here too.
    for (QPushButton *b : {useButton, editButton, deleteButton, compareButton})
        b->setEnabled(false);
    // Counts rows that pass both search and range filter, though only range bounds add the
    // "(filtered)" suffix.
    const int n = proxy->rowCount();
    QString count = tr("%1 driver%2").arg(n).arg(plural(n));
    if (filter.isActive())
        count += QStringLiteral("  (filtered)");
    countLabel->setText(count);
    updateFilterButton();
}

// Returns -1 when nothing is selected.
qint64 DriverListWidget::selectedId() const
{
    const QModelIndexList rows = table->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return -1;
    return rows.first().data(Qt::UserRole).toLongLong();
}

QList<qint64> DriverListWidget::selectedIds() const
{
    QList<qint64> ids;
    const QModelIndexList rows = table->selectionModel()->selectedRows(0);
    for (const QModelIndex &index : rows)
        ids << index.data(Qt::UserRole).toLongLong();
    return ids;
}

void DriverListWidget::onSelectionChanged()
{
    const qsizetype n = table->selectionModel()->selectedRows(0).size();
    for (QPushButton *b : {useButton, editButton, deleteButton})
        b->setEnabled(n == 1);
    // With 1 row selected the other three buttons are enabled, with 2 to 4 only this one, with 0
    // or 5 none.
    compareButton->setEnabled(n >= 2 && n <= 4);
}

void DriverListWidget::onRowDoubleClicked(int row, int)
{
    // The row is a position in the sorted, filtered view, so it is looked up in the proxy.
    const QModelIndex index = proxy->index(row, 0);
    if (index.isValid())
        openDriver(index.data(Qt::UserRole).toLongLong());
}
