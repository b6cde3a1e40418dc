#pragma once

#include "db/driversummary.h"

#include <QAbstractTableModel>

// The rows of the driver list: one stored driver each, newest date first, then by make and
// model. Cells are formatted only when a view asks for them, so a hundred thousand drivers cost
// no more to show than the rows on screen.
class DriverTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Make, Model, Date, MeasuredBy, Fs, Qts, Vas, BL, Re, ColumnCount };
    // The value a column sorts by: the number itself for the numeric columns (so that 9.5 comes
    // before 10.0), the text for the others.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit DriverTableModel(QObject *parent = nullptr);

    // Takes the stored drivers; false (and no reset) when they are the very rows it holds.
    bool setDrivers(const DriverSummaries &drivers);
    const DriverSummary &driverAt(int row) const { return rows.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::UserRole gives the driver id in every column.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    DriverSummaries source;
    DriverSummaries rows;
};
