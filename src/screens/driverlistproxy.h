#pragma once

#include "screens/driverlistwidgetfilter.h"

#include <QSortFilterProxyModel>
#include <QString>

class DriverTableModel;

// The driver list as the user narrowed and sorted it: the search text (any part of the make,
// model or "measured by", case ignored) and the range filter, over every stored driver, sorted
// by the clicked column.
class DriverListProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit DriverListProxy(DriverTableModel *table, QObject *parent = nullptr);

    // Leading and trailing spaces are ignored; an empty text lets every driver through.
    void setSearchText(const QString &text);
    void setRangeFilter(const DriverFilter &filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DriverTableModel *table;
    QString search;
    DriverFilter range;
};
