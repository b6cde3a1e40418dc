#include "enclosure/driverchoicemodel.h"

#include <QStringView>

#include <algorithm>

namespace {

// Appends `s` folded to one case. Names are nearly always plain ASCII, which is copied at once
// and folded in place by moving A–Z down to a–z; a name with any other character is folded by
// the Unicode tables, so every name sorts exactly as the full folding would sort it.
void appendFolded(QString &keys, const QString &s)
{
    const bool ascii =
        std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        keys += s.toCaseFolded();
        return;
    }
    const qsizetype from = keys.size();
    keys += s;
    QChar *const end = keys.data() + keys.size();
    for (QChar *c = keys.data() + from; c != end; ++c) {
        if (c->unicode() >= u'A' && c->unicode() <= u'Z')
            *c = QChar(char16_t(c->unicode() + (u'a' - u'A')));
    }
}

// Appends the sort key of a driver: make, a separator that sorts below any character of a
// name, then model.
void appendSortKey(QString &keys, const DriverSummary &d)
{
    appendFolded(keys, d.make);
    keys += QChar(1);
    appendFolded(keys, d.model);
}

} // namespace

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
    order.reserve(drivers.size());
    // Case-folded sort keys, made once: comparing folded copies is several times cheaper than a
    // case-insensitive compare per comparison. They are packed into one string, so that a long
    // list costs no allocation per driver; the key of drivers[i] spans [start[i], start[i + 1]),
    // empty for a driver that is not listed. The order is by make first, then by model.
    QString keys;
    keys.reserve(drivers.size() * 24);
    QList<qsizetype> start(drivers.size() + 1);
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        start[i] = keys.size();
        const DriverSummary &d = drivers.at(i);
        if (!(d.Qts > 0) || !(d.Vas > 0))
            continue;
        appendSortKey(keys, d);
        order.append(int(i));
    }
    start[drivers.size()] = keys.size();
    const auto key = [&keys, &start](int i) {
        return QStringView(keys).sliced(start.at(i), start.at(i + 1) - start.at(i));
    };
    // Stable: drivers of the same name keep the store's order (newest first).
    std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
    // The entry texts are made when a view asks for them.
    texts.clear();
    rowById.clear();
    endResetModel();
    return true;
}

int DriverChoiceModel::rowOf(qint64 driverId) const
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

std::optional<qint64> DriverChoiceModel::idAt(int row) const
{
    if (row < 0 || row > order.size())
        return std::nullopt;
    return row == 0 ? -1 : summaryAt(row).id;
}

QString DriverChoiceModel::nameOf(qint64 driverId) const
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
    if (texts.isEmpty())
        texts.resize(order.size() + 1);
    QString &text = texts[row];
    if (text.isEmpty()) {
        const DriverSummary &d = summaryAt(row);
        // A driver is listed for its Qts and Vas; an fs the store lacks reads "–", not 0.0.
        text = QStringLiteral("%1 %2  (f\u209b=%3, Qts=%4)")
                   .arg(d.make, d.model,
                        d.fs > 0 ? QString::number(d.fs, 'f', 1) : QStringLiteral("\u2013"),
                        QString::number(d.Qts, 'f', 3));
    }
    return text;
}
