/*
 * Keeps the finder's candidates in one list whose order is the ranking, and turns them into cells,
 * tooltips and sort keys. Batches enter through addRows(), which merges them into the list;
 * setConstraints() and setRows() sort the whole list again under a model reset. The order comes
 * from finder::ranksBefore() with the stored goal, so goal and list must change together: the
 * merge relies on the list already being sorted under that goal. The proxy reorders only what the
 * view shows, comparing the raw values served under SortRole.
 */
#include "screens/finderresultmodel.h"

#include "engine/finderranking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands for a missing number in sort keys; the proxy recognises it with isnan().
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A figure with its decimals, or "–" when it is missing.
QString figure(double v, int decimals)
{
    // Zero and negative numbers count as missing too: 41.26 at one decimal gives "41.3", 0 gives
    // the dash.
    return std::isfinite(v) && v > 0 ? QString::number(v, 'f', decimals) : QStringLiteral("–");
}

QString boxText(const finder::Candidate &c)
{
    const QString type = finder::typeName(c.encType);
    return c.alignment.isEmpty() ? type : QStringLiteral("%1 (%2)").arg(type, c.alignment);
}

} // namespace

FinderResultModel::FinderResultModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// The goal is stored first because sortRows() compares with it. The header signal follows because
// the Max SPL title contains the goal's frequency.
void FinderResultModel::setConstraints(const finder::Constraints &c)
{
    goal = c;
    sortRows();
    emit headerDataChanged(Qt::Horizontal, MaxSpl, MaxSpl);
}

// Takes the batch by value so that it can be sorted and moved from. Sorting touches the new rows
// only; the existing ones are merged in a single pass.
void FinderResultModel::addRows(QList<finder::Candidate> rows)
{
    if (rows.isEmpty())
        return;
    const auto before = [this](const finder::Candidate &a, const finder::Candidate &b) {
        return finder::ranksBefore(a, b, goal);
    };
    std::sort(rows.begin(), rows.end(), before);

    // The new rows arrive at the end, then every row moves to its ranked place.
    const int old = int(list.size());
    // The last row is inclusive: two rows added to a list of two are announced as 2 to 3. The size
    // has to be read before the batch is moved away.
    beginInsertRows(QModelIndex(), old, old + int(rows.size()) - 1);
    list.append(std::move(rows));
    endInsertRows();

    // This signal has to go out before the persistent indexes are read below, since views and
    // proxies may create theirs in response to it.
    emit layoutAboutToBeChanged();
    // Merge the two sorted runs; each row learns where it went, so that the views keep their
    // selection.
    QList<int> movedTo(list.size());
    // Example: the list holds A, C and the batch is B, D, so the appended list is A, C, B, D with
    // old = 2. The merge yields A, B, C, D and movedTo = {0, 2, 1, 3}: C went from row 1 to row 2.
    QList<finder::Candidate> merged;
    merged.reserve(list.size());
    int i = 0;
    int j = old;
    while (i < old || j < list.size()) {
        // The end checks come first so that neither run is read past its end. On a tie the old row
        // goes first, so equal candidates do not swap places as batches arrive.
        const bool takeOld = j == list.size() || (i < old && !before(list[j], list[i]));
        const int from = takeOld ? i++ : j++;
        movedTo[from] = int(merged.size());
        // From here until the list is replaced, its taken rows are moved-from and must not be
        // read.
        merged.append(std::move(list[from]));
    }
    list = std::move(merged);
    const QModelIndexList fromIndexes = persistentIndexList();
    QModelIndexList toIndexes;
    toIndexes.reserve(fromIndexes.size());
    for (const QModelIndex &p : fromIndexes)
        toIndexes.append(index(movedTo.value(p.row(), p.row()), p.column()));
    changePersistentIndexList(fromIndexes, toIndexes);
    emit layoutChanged();
}

// The reset here is needed besides the one in sortRows(), which returns without a reset when the
// new list is empty.
void FinderResultModel::setRows(const QList<finder::Candidate> &rows, const finder::Constraints &c)
{
    beginResetModel();
    goal = c;
    list = rows;
    endResetModel();
    sortRows();
    emit headerDataChanged(Qt::Horizontal, MaxSpl, MaxSpl);
}

void FinderResultModel::sortRows()
{
    if (list.isEmpty())
        return;
    beginResetModel();
    // Stable, so candidates that rank equal keep their order, as they do in the merge.
    std::stable_sort(list.begin(), list.end(),
                     [this](const finder::Candidate &a, const finder::Candidate &b) {
                         return finder::ranksBefore(a, b, goal);
                     });
    endResetModel();
}

int FinderResultModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(list.size());
}

int FinderResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// A candidate that was not sized shows dashes for volume, tuning and f₋₃. Rank is not handled here
// because it depends on the row, which data() knows. A bandpass box shows both chambers, such as
// "12.3 + 8.0".
QString FinderResultModel::text(const finder::Candidate &c, int column) const
{
    const bool vented = c.sized && c.encType == BoxModel::Vented;
    const bool bandpass = c.sized && c.encType == BoxModel::Bandpass4;
    switch (column) {
    case Driver:
        return c.driverName;
    case Box:
        return boxText(c);
    case Volume:
        if (bandpass)
            return QStringLiteral("%1 + %2").arg(figure(c.volumeL, 1), figure(c.volumeFront_L, 1));
        return c.sized ? figure(c.volumeL, 1) : QStringLiteral("–");
    case Tuning:
        return vented ? figure(c.fb, 1) : bandpass ? figure(c.fbFront, 1) : QStringLiteral("–");
    case F3:
        return c.sized ? figure(c.f3, 1) : QStringLiteral("–");
    case MaxSpl:
        return figure(c.maxSplDb, 1);
    case Limit:
        return finder::limitName(c.limit);
    case Ripple:
        // Does not go through figure(), because a ripple of 0 is a real result and not a missing
        // one.
        return std::isfinite(c.rippleDb) ? QString::number(c.rippleDb, 'f', 2)
                                         : QStringLiteral("–");
    case Warning:
        return c.warning;
    default:
        return QString();
    }
}

// The type returned picks the comparison in the proxy: a double is compared as a number, a string
// as text.
QVariant FinderResultModel::sortValue(int row, int column) const
{
    const finder::Candidate &c = list[row];
    const auto known = [&c](double v) { return c.sized && std::isfinite(v) && v > 0 ? v : kNaN; };
    switch (column) {
    case Rank:
        return double(row);
    case Volume:
        // Sorts by the total, so a bandpass box shown as two volumes still has a single key.
        return known(c.totalVolumeL());
    case Tuning:
        return known(c.encType == BoxModel::Bandpass4 ? c.fbFront : c.fb);
    case F3:
        return known(c.f3);
    case MaxSpl:
        return std::isfinite(c.maxSplDb) ? c.maxSplDb : kNaN;
    case Ripple:
        return std::isfinite(c.rippleDb) ? c.rippleDb : kNaN;
    default:
        return text(c, column);
    }
}

QVariant FinderResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= list.size())
        return QVariant();
    const finder::Candidate &c = list[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == Rank ? QString::number(rankOf(index.row()))
                                      : text(c, index.column());
    case Qt::ToolTipRole:
        // Without a finite flatness this falls through to the last return, which gives the ripple
        // column no tooltip.
        if (index.column() == Ripple && std::isfinite(c.flatnessDb))
            return tr("Deviation from flat from %1 Hz up: %2 dB RMS")
                .arg(goal.targetF3, 0, 'f', 0)
                .arg(c.flatnessDb, 0, 'f', 2);
        if (index.column() == Driver || index.column() == Box)
            return c.warning.isEmpty() ? text(c, index.column())
                                       : text(c, index.column()) + QLatin1Char('\n') + c.warning;
        return index.column() == Warning ? c.warning : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Driver || index.column() == Box || index.column() == Warning ||
                       index.column() == Limit
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case SortRole:
        return sortValue(index.row(), index.column());
    default:
        return QVariant();
    }
}

QString FinderResultModel::title(int section) const
{
    switch (section) {
    case Rank:
        return QStringLiteral("#");
    case Driver:
        return QStringLiteral("Driver");
    case Box:
        return QStringLiteral("Box");
    case Volume:
        return QStringLiteral("Volume (L)");
    case Tuning:
        return QStringLiteral("Tuning (Hz)");
    case F3:
        return QStringLiteral("f₋₃ (Hz)");
    case MaxSpl:
        return QStringLiteral("Max SPL @ %1 Hz (dB)").arg(goal.splFreq);
    case Limit:
        return QStringLiteral("Limit");
    case Ripple:
        return QStringLiteral("Ripple (dB)");
    case Warning:
        return QStringLiteral("Warning");
    default:
        return QString();
    }
}

// The header shows a title's unit on a second line, so that ten columns with their whole titles
// fit the dialog; the tooltip repeats the title on one line.
QVariant FinderResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    QString text = title(section);
    // Swaps the space before the unit for a line break: "Volume (L)" becomes "Volume" above "(L)".
    // Titles without a unit give -1 and stay as they are.
    const qsizetype unit = text.lastIndexOf(QStringLiteral(" ("));
    if (role == Qt::DisplayRole && unit > 0)
        text[unit] = QLatin1Char('\n');
    return text;
}

FinderSortProxy::FinderSortProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Sorting the displayed strings would put "100.0" before "20.0"; this role supplies numbers.
    setSortRole(FinderResultModel::SortRole);
}

bool FinderSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The source keeps its rows in rank order.
    if (sortColumn() == FinderResultModel::Rank)
        return left.row() < right.row();
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Missing figures sink to the end whichever way the column is sorted.
        const bool descending = sortOrder() == Qt::DescendingOrder;
        // For a descending sort Qt swaps the arguments, so a missing figure must then count as the
        // smallest to end up last, and as the largest when ascending. Comparing 5 with NaN gives
        // true ascending and false descending. Two NaNs are equal, which keeps the ordering
        // consistent.
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) == std::isnan(y) ? false : (std::isnan(y) != descending);
        return x < y;
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}
