/*
 * Holds the table the user edits to say what each spreadsheet column contains. A reset turns the
 * sheet's columns into table rows and keeps three parallel lists (headers, example texts, mapping
 * entries) under the same index, so they must be filled together. Views read label and choice
 * index through data, and an edit comes back through setData as a choice index, which is checked
 * before it changes the mapping. Field choices follow the order of sheetmapping::fields(), and
 * unit choices depend on the row's current field.
 */
#include "screens/sheetmappingmodel.h"

#include <QCoreApplication>

namespace {

constexpr int kExamples = 3;
// Headers and values are shown at most this long, cut with an ellipsis: laying out a cell of
// megabytes on every repaint would stall the dialog.
constexpr qsizetype kShownLength = 200;

// A text of 200 characters passes unchanged; one of 201 becomes its first 199 plus the ellipsis,
// so the result never exceeds 200.
QString shown(const QString &text)
{
    return text.size() <= kShownLength ? text : text.first(kShownLength - 1) + QChar(0x2026);
}

// The first few non-empty values of the column, as the user recognises it by.
QString examplesOf(const QList<QStringList> &rows, qsizetype column)
{
    QStringList found;
    // Row 0 is the header, so the search starts at 1 and stops early once enough values are found.
    for (qsizetype r = 1; r < rows.size() && found.size() < kExamples; ++r) {
        // Rows may be shorter than the header; value() then gives an empty string, which is
        // skipped like a blank cell.
        const QString cell = rows[r].value(column).trimmed();
        if (!cell.isEmpty())
            found.append(shown(cell));
    }
    return found.join(QStringLiteral("  |  "));
}

// The field's position in sheetmapping::fields(), which is the order of the choices.
int fieldIndex(sheetmapping::Field field)
{
    // A field missing from the list falls back to the first choice.
    const auto all = sheetmapping::fields();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].field == field)
            return int(i);
    return 0;
}

} // namespace

SheetMappingModel::SheetMappingModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// The header row alone decides how many columns are mapped: surplus entries in `columns` are
// dropped, and missing ones are filled with a default ColumnMapping.
void SheetMappingModel::reset(const QList<QStringList> &rows,
                              const QList<sheetmapping::ColumnMapping> &columns)
{
    beginResetModel();
    header = rows.isEmpty() ? QStringList() : rows.first();
    examples.clear();
    mapping.clear();
    examples.reserve(header.size());
    mapping.reserve(header.size());
    for (qsizetype c = 0; c < header.size(); ++c) {
        header[c] = shown(header[c].trimmed());
        examples.append(examplesOf(rows, c));
        sheetmapping::ColumnMapping m = columns.value(c);
        // A starting mapping may carry a unit its field does not have. With three units, 5 or -1
        // becomes 0, so later lookups by this index stay in range.
        if (m.unit < 0 || size_t(m.unit) >= sheetmapping::info(m.field).units.size())
            m.unit = 0;
        mapping.append(m);
    }
    endResetModel();
}

int SheetMappingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(header.size());
}

int SheetMappingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Does not check the row itself; data() does so before calling.
QStringList SheetMappingModel::choices(const QModelIndex &index) const
{
    QStringList out;
    if (index.column() == ColField) {
        for (const sheetmapping::FieldInfo &f : sheetmapping::fields())
            out.append(QCoreApplication::translate("SheetMappingDialog", f.label));
    } else if (index.column() == ColUnit) {
        for (const sheetmapping::Unit &u : sheetmapping::info(mapping[index.row()].field).units)
            out.append(QString::fromUtf8(u.label));
    }
    return out;
}

QVariant SheetMappingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const sheetmapping::ColumnMapping &m = mapping[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case ColHeader:
            return header[index.row()];
        case ColExamples:
            return examples[index.row()];
        case ColField:
        case ColUnit:
            // The cell's text is found by asking for its EditRole index and picking that entry
            // from the choices, so label and index cannot disagree.
            return choices(index).value(data(index, Qt::EditRole).toInt());
        }
        break;
    case Qt::EditRole:
        if (index.column() == ColField)
            return fieldIndex(m.field);
        if (index.column() == ColUnit)
            return m.unit;
        break;
    case ChoicesRole:
        return choices(index);
    }
    return {};
}

QVariant SheetMappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"Column", "First values", "Holds", "Unit"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return QCoreApplication::translate("SheetMappingDialog", titles[section]);
}

Qt::ItemFlags SheetMappingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == ColField)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    // A field with one unit has nothing to choose.
    if (index.column() == ColUnit)
        return sheetmapping::info(mapping[index.row()].field).units.size() > 1
                   ? Qt::ItemIsEnabled | Qt::ItemIsEditable
                   : Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

// Returns false for anything that is not a valid choice and leaves the mapping untouched.
bool SheetMappingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    bool ok = false;
    const int choice = value.toInt(&ok);
    sheetmapping::ColumnMapping &m = mapping[index.row()];
    if (!ok || choice < 0)
        return false;
    if (index.column() == ColField) {
        const auto all = sheetmapping::fields();
        if (size_t(choice) >= all.size())
            return false;
        // Picking the current field again counts as success but must not fall through, or the unit
        // already chosen would be reset.
        if (all[size_t(choice)].field == m.field)
            return true;
        // The old unit index has no meaning in the new field's list, so it goes back to 0.
        m = {all[size_t(choice)].field, 0};
        // The signal spans field to unit because the unit's label, choices and editability all
        // change with the field.
        emit dataChanged(index, this->index(index.row(), ColUnit));
        return true;
    }
    if (index.column() == ColUnit) {
        if (size_t(choice) >= sheetmapping::info(m.field).units.size())
            return false;
        if (choice != m.unit) {
            m.unit = choice;
            emit dataChanged(index, index);
        }
        return true;
    }
    return false;
}
