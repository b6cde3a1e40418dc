/*
 * Narrows and sorts the rows of a driver table for display. Each setter stores its criterion and
 * invalidates the filter, which makes Qt ask filterAcceptsRow about the source rows again.
 */
#include "screens/driverlistproxy.h"

#include "screens/drivertablemodel.h"

DriverListProxy::DriverListProxy(DriverTableModel *table, QObject *parent)
    : QSortFilterProxyModel(parent)
    , table(table)
{
    setSourceModel(table);
    // Sorting compares the values under SortRole, not the displayed text.
    setSortRole(DriverTableModel::SortRole);
}

void DriverListProxy::setSearchText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Typing only an outer space leaves the rows as they are and costs no new filtering.
    if (trimmed == search)
        return;
    search = trimmed;
    invalidateFilter();
}

void DriverListProxy::setRangeFilter(const DriverFilter &filter)
{
    range = filter;
    invalidateFilter();
}

bool DriverListProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const DriverSummary &d = table->driverAt(sourceRow);
    // One matching field is enough for the search text, but the range filter must accept the
    // driver as well.
    if (!search.isEmpty() && !d.make.contains(search, Qt::CaseInsensitive) &&
        !d.model.contains(search, Qt::CaseInsensitive) &&
        !d.measured_by.contains(search, Qt::CaseInsensitive))
        return false;
    return range.accepts(d);
}
