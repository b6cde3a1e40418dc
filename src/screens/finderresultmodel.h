#pragma once

#include "engine/driverfinder.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>

// The finder's results as a table: one row per driver and box type, kept in rank order under
// the goal as rows arrive (row 0 is rank 1), with the box, the figures and the warning. A batch
// is merged into place in linear time, so the table can fill while a large collection is
// ranked. Sorting by another column goes through FinderSortProxy, which keeps missing figures
// at the end.
class FinderResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int {
        Rank,
        Driver,
        Box,
        Volume,
        Tuning,
        F3,
        MaxSpl,
        Limit,
        Ripple,
        Warning,
        ColumnCount
    };
    // The number a column sorts by (NaN when missing), or the text of text columns.
    static constexpr int SortRole = Qt::UserRole;

    explicit FinderResultModel(QObject *parent = nullptr);

    // The goal the rows are ranked by; the rows are sorted again.
    void setConstraints(const finder::Constraints &c);
    const finder::Constraints &constraints() const { return goal; }

    // Best first.
    const QList<finder::Candidate> &rows() const { return list; }
    const finder::Candidate &at(int row) const { return list.at(row); }
    // Merges rows into their ranked places.
    void addRows(QList<finder::Candidate> rows);
    // Replaces every row at once (a cancelled run puts the previous results back).
    void setRows(const QList<finder::Candidate> &rows, const finder::Constraints &c);
    int rankOf(int row) const { return row + 1; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A column's title on one line, with its unit.
    QString title(int section) const;

private:
    void sortRows();
    QString text(const finder::Candidate &c, int column) const;
    QVariant sortValue(int row, int column) const;

    finder::Constraints goal;
    QList<finder::Candidate> list;
};

// Sorts by FinderResultModel::SortRole: numbers numerically with missing ones last in either
// direction, texts case-insensitively.
class FinderSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit FinderSortProxy(QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
