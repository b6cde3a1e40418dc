#pragma once

#include "db/driversummary.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The entries of the enclosure page's driver choice: "(manual entry)" (id −1) first, then every
// driver a model can be built on (Qts and Vas known), by make and then model, ignoring case.
// Entry texts are made when a view first asks for them, so a long list costs one sort.
class DriverChoiceModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DriverChoiceModel(QObject *parent = nullptr);

    static QString manualEntryText();

    // Takes the stored drivers; false (and no reset) when they are the very rows it holds.
    bool setDrivers(const DriverSummaries &drivers);

    // The row of a driver, or -1 when it is not listed (ids below 0 are never listed).
    int rowOf(qint64 driverId) const;
    // The id of a row, or nullopt outside the list.
    std::optional<qint64> idAt(int row) const;
    // "Acme W8" for a listed driver, else empty.
    QString nameOf(qint64 driverId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display and edit roles give the entry text, Qt::UserRole the driver id.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString textAt(int row) const;
    const DriverSummary &summaryAt(int row) const { return drivers.at(order.at(row - 1)); }

    DriverSummaries drivers;
    // Indices into drivers of the listed ones, in display order; row r shows order[r - 1].
    QList<int> order;
    mutable QList<QString> texts;
    mutable QHash<qint64, int> rowById;
};
