#pragma once

#include "db/sheetmapping.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The mapping dialog's table: one row per column of the spreadsheet with its header, its first
// values, the field it holds and the unit. A model rather than a widget per cell, so that a sheet
// of fifty thousand columns costs only the rows on screen.
class SheetMappingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColHeader, ColExamples, ColField, ColUnit, ColumnCount };
    // Under this role the Holds and Unit cells list their choices (QStringList); EditRole is the
    // index of the current one.
    static constexpr int ChoicesRole = Qt::UserRole + 1;

    explicit SheetMappingModel(QObject *parent = nullptr);

    // The rows of the sheet (row 0 the header) and the mapping to start from; a column the
    // mapping does not cover starts ignored.
    void reset(const QList<QStringList> &rows, const QList<sheetmapping::ColumnMapping> &columns);
    const QList<sheetmapping::ColumnMapping> &columns() const { return mapping; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole with a choice index: a new field starts with its usual unit.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QStringList choices(const QModelIndex &index) const;

    QStringList header;
    QStringList examples;
    QList<sheetmapping::ColumnMapping> mapping;
};
