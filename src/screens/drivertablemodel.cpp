/*
 * Supplies the driver table with its cells, sort values and headers from a sorted copy of the
 * store's summaries. setDrivers replaces the rows only when it is given a different list, and data
 * then formats single cells on request through textIn and numberIn. Display text and sort value
 * are separate roles, so rounding for display does not affect the order.
 */
#include "screens/drivertablemodel.h"

#include <algorithm>

namespace {

double numberIn(const DriverSummary &d, int column)
{
    switch (column) {
    case DriverTableModel::Fs:
        return d.fs;
    case DriverTableModel::Qts:
        return d.Qts;
    case DriverTableModel::Vas:
        // The cell text and the sort value both come from here, so they share the same unit.
        return d.Vas * 1000.0; // m^3 -> L
    case DriverTableModel::BL:
        return d.BL;
    case DriverTableModel::Re:
        return d.Re;
    default:
        return 0;
    }
}

int decimalsOf(int column)
{
    switch (column) {
    case DriverTableModel::Fs:
        return 1;
    case DriverTableModel::Qts:
        return 3;
    default:
        return 2;
    }
}

QString textIn(const DriverSummary &d, int column)
{
    switch (column) {
    case DriverTableModel::Make:
        return d.make;
    case DriverTableModel::Model:
        return d.model;
    case DriverTableModel::Date:
        return d.date_measured.toString(QStringLiteral("yyyy-MM-dd"));
    case DriverTableModel::MeasuredBy:
        return d.measured_by;
    default: {
        const double v = numberIn(d, column);
        // Zero or a negative number is shown as a dash, though the column still sorts by the
        // number itself. A Vas of 0.0285 m^3 becomes 28.5 and is shown as "28.50".
        return v > 0 ? QString::number(v, 'f', decimalsOf(column)) : QStringLiteral("–");
    }
    }
}

// Newest date first (undated rows last), then by make and model.
bool storeOrder(const DriverSummary &a, const DriverSummary &b)
{
    if (a.date_measured != b.date_measured) {
        // The dates differ here, so an undated b means that a goes first if it has a date.
        if (!b.date_measured.isValid())
            return a.date_measured.isValid();
        return a.date_measured > b.date_measured;
    }
    if (a.make != b.make)
        return a.make < b.make;
    return a.model < b.model;
}

} // namespace

DriverTableModel::DriverTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

bool DriverTableModel::setDrivers(const DriverSummaries &drivers)
{
    // Shared storage means the same unchanged list, which spares a comparison row by row. An empty
    // list is never taken as the same and always causes a reset.
    if (drivers.isSharedWith(source) && !drivers.isEmpty())
        return false;
    beginResetModel();
    // Kept unsorted next to rows, because sorting makes rows detach into its own storage. Without
    // this copy the sharing test above would not recognise the same list again.
    source = drivers;
    rows = drivers;
    // The stable sort leaves drivers with equal date, make and model in the order the store gave
    // them.
    std::stable_sort(rows.begin(), rows.end(), storeOrder);
    endResetModel();
    return true;
}

int DriverTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int DriverTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DriverTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const DriverSummary &d = rows.at(index.row());
    const int column = index.column();
    // Relies on the enum listing all text columns before Fs; a text column added after it would be
    // aligned and sorted as a number.
    const bool numeric = column >= Fs;
    switch (role) {
    case Qt::DisplayRole:
        return textIn(d, column);
    case Qt::TextAlignmentRole:
        return numeric ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::UserRole:
        return d.id;
    case SortRole:
        return numeric ? QVariant(numberIn(d, column)) : QVariant(textIn(d, column));
    default:
        return QVariant();
    }
}

QVariant DriverTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles must stay in the order of the Column enum, since the section number is the index.
    static const char *const titles[ColumnCount] = {
        "Make", "Model", "Date", "Measured By", "fₛ (Hz)", "Qts", "Vas (L)", "BL (Tm)", "Rₑ (Ω)"};
    return section >= 0 && section < ColumnCount ? tr(titles[section]) : QVariant();
}
