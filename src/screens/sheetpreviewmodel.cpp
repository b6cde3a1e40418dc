#include "screens/sheetpreviewmodel.h"

namespace {

// A cell is shown at most this long, cut with an ellipsis: laying out a cell of megabytes on
// every repaint would stall the dialog, and no one reads that much in a preview.
constexpr qsizetype kShownLength = 200;

QString shown(const QString &text)
{
    return text.size() <= kShownLength ? text : text.first(kShownLength - 1) + QChar(0x2026);
}

} // namespace

SheetPreviewModel::SheetPreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void SheetPreviewModel::reset(const QList<QStringList> &sheetRows)
{
    beginResetModel();
    rows = sheetRows;
    endResetModel();
}

int SheetPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || rows.isEmpty() ? 0 : int(rows.size() - 1);
}

int SheetPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || rows.isEmpty() ? 0 : int(rows.first().size());
}

QVariant SheetPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return shown(rows.value(index.row() + 1).value(index.column()));
}

QVariant SheetPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !rows.isEmpty())
        return shown(rows.first().value(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}
