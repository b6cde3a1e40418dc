#pragma once

#include "db/sheetmapping.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableView;
class SheetMappingModel;
class SheetPreviewModel;

// "Import spreadsheet": the first rows of a foreign driver table, and for each of its columns
// what it holds and in which unit. Starts from a guessed (or remembered) mapping; the import
// button stays disabled while the mapping cannot import. Only the first rows of the file are
// split, and the tables draw only the rows on screen, so a sheet of any width opens at once.
class SheetMappingDialog : public QDialog
{
    Q_OBJECT
public:
    // Data rows shown under the header.
    static constexpr int kPreviewRows = 5;

    // `rows` are the header and the first rows of the file's bytes split at the initial
    // mapping's separator (sheetimport::firstRows).
    SheetMappingDialog(const QString &fileName, const QByteArray &bytes,
                       const QList<QStringList> &rows, const sheetmapping::SheetMapping &initial,
                       QWidget *parent = nullptr);

    sheetmapping::SheetMapping mapping() const;
    // The header and the first rows, split with the chosen separator.
    const QList<QStringList> &rows() const { return sheetRows; }
    // The whole file, for the import once the mapping is chosen.
    const QByteArray &bytes() const { return fileBytes; }

    // The choice boxes of one file column, opened on demand (for the tests and the
    // accessibility tree); the user gets them by clicking the cell.
    QComboBox *fieldCombo(int column) const;
    QComboBox *unitCombo(int column) const;

private:
    void buildUi(const QString &fileName);
    void onSeparatorChanged();
    void rebuildTables(const QList<sheetmapping::ColumnMapping> &columns);
    void updateProblem();
    QComboBox *editorAt(int row, int column) const;

    QByteArray fileBytes;
    QList<QStringList> sheetRows;

    QComboBox *separatorCombo = nullptr;
    QCheckBox *decimalCommaCheck = nullptr;
    QTableView *previewTable = nullptr;
    QTableView *mappingTable = nullptr;
    SheetPreviewModel *previewModel = nullptr;
    SheetMappingModel *mappingModel = nullptr;
    QLabel *problemLabel = nullptr;
    QDialogButtonBox *buttons = nullptr;
};
