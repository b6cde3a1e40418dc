#include "screens/driverlistwidget.h"

#include "db/driverdb.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The table cells answer from plain members instead of the item's role list: with ten thousand
// drivers a refresh builds ninety thousand cells, and a role list per cell (text, alignment,
// sort value, id) costs more than everything else the refresh does.

// A text cell. The first column also carries the driver id in its user-role data.
class TextItem : public QTableWidgetItem
{
public:
    explicit TextItem(const QString &text, int id = -1)
        : cellText(text)
        , driverId(id)
    {
        setFlags(flags() & ~Qt::ItemIsEditable);
    }

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return cellText;
        if (role == Qt::UserRole && driverId >= 0)
            return driverId;
        return QTableWidgetItem::data(role);
    }

private:
    QString cellText;
    int driverId;
};

// A cell that shows a formatted number, right-aligned, but sorts by the number itself, so that
// 9.5 comes before 10.0. The text is made only when a view asks for it.
class NumericItem : public QTableWidgetItem
{
public:
    NumericItem(double value, int decimals)
        : number(value)
        , decimals(decimals)
    {
        setFlags(flags() & ~Qt::ItemIsEditable);
    }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return number > 0 ? QString::number(number, 'f', decimals) : QStringLiteral("–");
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QTableWidgetItem::data(role);
        }
    }

    bool operator<(const QTableWidgetItem &other) const override
    {
        if (const auto *numeric = dynamic_cast<const NumericItem *>(&other))
            return number < numeric->number;
        return QTableWidgetItem::operator<(other);
    }

private:
    double number;
    int decimals;
};

QTableWidgetItem *textItem(const QString &text)
{
    return new TextItem(text);
}

QTableWidgetItem *numberItem(double value, int decimals)
{
    return new NumericItem(value, decimals);
}

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

void DriverListWidget::refresh()
{
    const QString text = searchEdit->text().trimmed();
    bool read = false;
    QList<DriverRecord> drivers =
        text.isEmpty() ? database->allDrivers(&read) : database->searchDrivers(text, &read);
    // An unreadable store is not an empty one: say so instead of showing "0 drivers".
    readErrorLabel->setVisible(!read);
    if (!read) {
        showReadError();
        return;
    }

    const DriverFilter filter = currentFilter();
    if (filter.isActive())
        drivers.removeIf([&filter](const DriverRecord &r) { return !filter.accepts(r); });

    populate(drivers);
    if (filter.isActive())
        countLabel->setText(countLabel->text() + QStringLiteral("  (filtered)"));
    updateFilterButton();
}

void DriverListWidget::showReadError()
{
    populate({});
    readErrorLabel->setText(tr("The driver database could not be read; nothing is shown and "
                               "nothing can be exported until it can.\n%1")
                                .arg(database->lastError()));
    countLabel->setText(tr("Database error"));
    updateFilterButton();
}

void DriverListWidget::onSearch(const QString &)
{
    refresh();
}

void DriverListWidget::populate(const QList<DriverRecord> &drivers)
{
    // With sorting on, every setItem would move its row; sort once at the end instead.
    table->setSortingEnabled(false);
    table->setUpdatesEnabled(false);
    table->clearContents();
    table->setRowCount(int(drivers.size()));
    // The rows exist now; filling their cells one notification at a time costs more than the
    // cells themselves with thousands of drivers, so the view hears of them once, below.
    QAbstractItemModel *model = table->model();
    const bool wasBlocked = model->blockSignals(true);
    for (int row = 0; row < drivers.size(); ++row) {
        const DriverRecord &d = drivers[row];
        table->setItem(row, 0, new TextItem(d.make, d.id));
        table->setItem(row, 1, textItem(d.model));
        table->setItem(row, 2, textItem(d.date_measured.toString(QStringLiteral("yyyy-MM-dd"))));
        table->setItem(row, 3, textItem(d.measured_by));
        table->setItem(row, 4, numberItem(d.fs, 1));
        table->setItem(row, 5, numberItem(d.Qts, 3));
        table->setItem(row, 6, numberItem(d.Vas * 1000.0, 2)); // m^3 -> L
        table->setItem(row, 7, numberItem(d.BL, 2));
        table->setItem(row, 8, numberItem(d.Re, 2));
    }
    model->blockSignals(wasBlocked);
    if (!drivers.isEmpty())
        emit model->dataChanged(model->index(0, 0),
                                model->index(model->rowCount() - 1, model->columnCount() - 1));
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);
    table->clearSelection();
    for (QPushButton *b : {useButton, editButton, deleteButton})
        b->setEnabled(false);
    countLabel->setText(tr("%1 driver%2").arg(drivers.size()).arg(plural(drivers.size())));
}

int DriverListWidget::selectedId() const
{
    const QList<QTableWidgetItem *> items = table->selectedItems();
    if (items.isEmpty())
        return -1;
    const QTableWidgetItem *first = table->item(items.first()->row(), 0);
    return first ? first->data(Qt::UserRole).toInt() : -1;
}

QList<int> DriverListWidget::selectedIds() const
{
    QList<int> ids;
    const QModelIndexList rows = table->selectionModel()->selectedRows(0);
    for (const QModelIndex &index : rows)
        if (const QTableWidgetItem *item = table->item(index.row(), 0))
            ids << item->data(Qt::UserRole).toInt();
    return ids;
}

void DriverListWidget::onSelectionChanged()
{
    const qsizetype n = table->selectionModel()->selectedRows(0).size();
    for (QPushButton *b : {useButton, editButton, deleteButton})
        b->setEnabled(n == 1);
    compareButton->setEnabled(n >= 2 && n <= 4);
}

void DriverListWidget::onRowDoubleClicked(int row, int)
{
    if (const QTableWidgetItem *item = table->item(row, 0))
        openDriver(item->data(Qt::UserRole).toInt());
}
