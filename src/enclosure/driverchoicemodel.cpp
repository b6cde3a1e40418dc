#include "enclosure/driverchoicemodel.h"

#include <algorithm>

DriverChoiceModel::DriverChoiceModel(QObject *parent)
    : QAbstractListModel(parent)
{}

QString DriverChoiceModel::manualEntryText()
{
    return QStringLiteral("(manual entry)");
}

bool DriverChoiceModel::setDrivers(const DriverSummaries &all)
{
    if (all.isSharedWith(drivers) && !all.isEmpty())
        return false;
    beginResetModel();
    drivers = all;
    order.clear();
    // Case-folded sort keys, made once: comparing folded copies is several times cheaper than
    // a case-insensitive compare per comparison. The separator sorts below any character of a
    // name, so the order is by make first, then by model.
    QList<QString> keys(drivers.size());
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        const DriverSummary &d = drivers.at(i);
        if (!(d.Qts > 0) || !(d.Vas > 0))
            continue;
        keys[i] = d.make.toCaseFolded() + QChar(1) + d.model.toCaseFolded();
        order.append(int(i));
    }
    // Stable: drivers of the same name keep the store's order (newest first).
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
    texts = QList<QString>(order.size() + 1);
    rowById.clear();
    endResetModel();
    return true;
}

int DriverChoiceModel::rowOf(int driverId) const
{
    if (driverId < 0)
        return -1;
    if (rowById.isEmpty() && !order.isEmpty()) {
        rowById.reserve(order.size());
        for (qsizetype r = 0; r < order.size(); ++r)
            rowById.insert(drivers.at(order.at(r)).id, int(r + 1));
    }
    return rowById.value(driverId, -1);
}

std::optional<int> DriverChoiceModel::idAt(int row) const
{
    if (row < 0 || row > order.size())
        return std::nullopt;
    return row == 0 ? -1 : summaryAt(row).id;
}

QString DriverChoiceModel::nameOf(int driverId) const
{
    const int row = rowOf(driverId);
    if (row <= 0)
        return QString();
    const DriverSummary &d = summaryAt(row);
    return (d.make + QLatin1Char(' ') + d.model).trimmed();
}

int DriverChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(order.size() + 1);
}

QVariant DriverChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() > order.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return textAt(index.row());
    if (role == Qt::UserRole)
        return *idAt(index.row());
    return QVariant();
}

QString DriverChoiceModel::textAt(int row) const
{
    if (row == 0)
        return manualEntryText();
    QString &text = texts[row];
    if (text.isEmpty()) {
        const DriverSummary &d = summaryAt(row);
        text = QStringLiteral("%1 %2  (f\u209b=%3, Qts=%4)")
                   .arg(d.make, d.model, QString::number(d.fs, 'f', 1),
                        QString::number(d.Qts, 'f', 3));
    }
    return text;
}
