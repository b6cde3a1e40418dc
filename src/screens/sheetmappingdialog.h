#pragma once

#include "db/sheetmapping.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;

// "Import spreadsheet": the first rows of a foreign driver table, and for each of its columns
// what it holds and in which unit. Starts from a guessed (or remembered) mapping; the import
// button stays disabled while the mapping cannot import.
class SheetMappingDialog : public QDialog
{
    Q_OBJECT
public:
    SheetMappingDialog(const QString &fileName, const QString &text,
                       const sheetmapping::SheetMapping &initial, QWidget *parent = nullptr);

    sheetmapping::SheetMapping mapping() const;
    // The file's rows split with the chosen separator; row 0 is the header.
    const QList<QStringList> &rows() const { return sheetRows; }

    // The combo boxes of one file column, for the tests and the accessibility tree.
    QComboBox *fieldCombo(int column) const;
    QComboBox *unitCombo(int column) const;

private:
    void buildUi(const QString &fileName);
    void onSeparatorChanged();
    void onFieldChanged(int column);
    void rebuildTables(const QList<sheetmapping::ColumnMapping> &columns);
    void fillPreview();
    void fillUnits(int column, int unit);
    void updateProblem();

    QString text;
    QList<QStringList> sheetRows;

    QComboBox *separatorCombo = nullptr;
    QCheckBox *decimalCommaCheck = nullptr;
    QTableWidget *previewTable = nullptr;
    QTableWidget *mappingTable = nullptr;
    QLabel *problemLabel = nullptr;
    QDialogButtonBox *buttons = nullptr;
};
