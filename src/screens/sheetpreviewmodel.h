#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The first rows of a spreadsheet under its header, as read-only text. Cells are shown as plain
// text, never as markup.
class SheetPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetPreviewModel(QObject *parent = nullptr);

    // Row 0 is the header; the others are shown under it.
    void reset(const QList<QStringList> &rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> rows;
};
