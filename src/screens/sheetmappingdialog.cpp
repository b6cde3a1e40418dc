/*
 * Lets the user settle how the text of a spreadsheet is read: its separator, its decimal sign, and
 * what each column holds in which unit. The text is split into sheetRows, from which rebuildTables
 * makes one mapping row for each header cell and fillPreview shows the first data rows. The
 * choices live only in the widgets; mapping() reads them back, and updateProblem uses it to decide
 * whether Import is enabled. sheetRows and both tables must change together, since they share the
 * same column numbers.
 */
#include "screens/sheetmappingdialog.h"

#include "db/drivercsv.h"
#include "db/sheetimport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Counts data rows; the header line is not one of them.
constexpr int kPreviewRows = 5;
// Counts filled cells, so blank ones do not use up the limit.
constexpr int kExamples = 3;

// The order must match the header labels of mappingTable, which is created with exactly these four
// columns.
enum MappingColumn { ColHeader, ColExamples, ColField, ColUnit };

// Indexed directly by the current index of separatorCombo, so the order must be that of the
// combo's items.
const QChar separators[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};

QTableWidgetItem *mkItem(const QString &text)
{
    // Table items show their text as it is: file contents are never read as markup.
    auto *item = new QTableWidgetItem(text);
    // Enabled only: the cells look normal but can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Starts at row 1 because row 0 names the columns. Rows shorter than the header yield an empty
// string and are skipped like blank cells, so blank, 4.1, blank, 3.9 gives "4.1  |  3.9".
QString examples(const QList<QStringList> &rows, int column)
{
    QStringList found;
    for (qsizetype r = 1; r < rows.size() && found.size() < kExamples; ++r) {
        const QString cell = rows[r].value(column).trimmed();
        if (!cell.isEmpty())
            found.append(cell);
    }
    return found.join(QStringLiteral("  |  "));
}

} // namespace

SheetMappingDialog::SheetMappingDialog(const QString &fileName, const QString &text,
                                       const sheetmapping::SheetMapping &initial, QWidget *parent)
    : QDialog(parent)
    , text(text)
{
    buildUi(fileName);
    // A separator that is not in the list gives the position 3, one past the end, and the combo
    // falls back to the comma at index 0.
    const qsizetype sep =
        std::find(std::begin(separators), std::end(separators), initial.separator) -
        std::begin(separators);
    separatorCombo->setCurrentIndex(int(sep < 3 ? sep : 0));
    decimalCommaCheck->setChecked(initial.decimalComma);
    sheetRows = drivercsv::parseCsv(text, separators[separatorCombo->currentIndex()]);
    rebuildTables(initial.columns);

    // Connected only after the initial state is in place. Otherwise setting the separator above
    // could start onSeparatorChanged, which works from a guess instead of the mapping passed in.
    connect(separatorCombo, &QComboBox::currentIndexChanged, this,
            &SheetMappingDialog::onSeparatorChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SheetMappingDialog::buildUi(const QString &fileName)
{
    setWindowTitle(tr("Import spreadsheet"));
    auto *intro = new QLabel(
        tr("Choose what each column of %1 holds and its unit. The first line names the columns.")
            .arg(fileName),
        this);
    // The text contains the file name, which must appear literally even if it has markup
    // characters in it.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    separatorCombo = new QComboBox(this);
    separatorCombo->setObjectName(QStringLiteral("separatorCombo"));
    separatorCombo->addItems({tr("Comma"), tr("Semicolon"), tr("Tab")});
    decimalCommaCheck = new QCheckBox(tr("Decimal comma (12,5)"), this);
    decimalCommaCheck->setObjectName(QStringLiteral("decimalCommaCheck"));

    previewTable = new QTableWidget(this);
    previewTable->setObjectName(QStringLiteral("previewTable"));
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->verticalHeader()->setVisible(false);
    previewTable->setMaximumHeight(170);

    mappingTable = new QTableWidget(0, 4, this);
    mappingTable->setObjectName(QStringLiteral("mappingTable"));
    mappingTable->setHorizontalHeaderLabels(
        {tr("Column"), tr("First values"), tr("Holds"), tr("Unit")});
    mappingTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingTable->setSelectionMode(QAbstractItemView::NoSelection);
    mappingTable->verticalHeader()->setVisible(false);
    mappingTable->horizontalHeader()->setSectionResizeMode(ColExamples, QHeaderView::Stretch);

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setTextFormat(Qt::PlainText);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Import"));

    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(tr("Separator:"), this));
    formatRow->addWidget(separatorCombo);
    formatRow->addSpacing(12);
    formatRow->addWidget(decimalCommaCheck);
    formatRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(formatRow);
    layout->addWidget(previewTable);
    layout->addWidget(mappingTable, 1);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    resize(760, 560);
}

// Returns one entry for each mapping row, in the order of the sheet's columns.
sheetmapping::SheetMapping SheetMappingDialog::mapping() const
{
    sheetmapping::SheetMapping m;
    m.separator = separators[separatorCombo->currentIndex()];
    m.decimalComma = decimalCommaCheck->isChecked();
    for (int c = 0; c < mappingTable->rowCount(); ++c) {
        // The combo index is also the index into fields(), because rebuildTables adds one item for
        // each field in that order. Sorting or filtering the items would break this.
        const int field = fieldCombo(c)->currentIndex();
        // A field without units leaves its unit combo empty with index -1, which is stored as 0.
        m.columns.append({sheetmapping::fields()[size_t(field)].field,
                          std::max(0, unitCombo(c)->currentIndex())});
    }
    return m;
}

// Takes the row of mappingTable, which is the column number in the sheet. The result is null until
// rebuildTables has placed the combo there.
QComboBox *SheetMappingDialog::fieldCombo(int column) const
{
    return qobject_cast<QComboBox *>(mappingTable->cellWidget(column, ColField));
}

QComboBox *SheetMappingDialog::unitCombo(int column) const
{
    return qobject_cast<QComboBox *>(mappingTable->cellWidget(column, ColUnit));
}

void SheetMappingDialog::onSeparatorChanged()
{
    // Other columns: split again and start from a fresh guess.
    sheetRows = drivercsv::parseCsv(text, separators[separatorCombo->currentIndex()]);
    // The user's earlier choices are dropped because the columns may now be different ones. Empty
    // text has no first line to guess from and gives a table without rows.
    rebuildTables(sheetRows.isEmpty() ? QList<sheetmapping::ColumnMapping>()
                                      : sheetmapping::guessColumns(sheetRows.first()));
}

void SheetMappingDialog::onFieldChanged(int column)
{
    // The old unit index means nothing for another field, so the choice goes back to the first
    // unit. fillUnits blocks the combo's signals, which is why updateProblem has to be called here
    // as well.
    fillUnits(column, 0);
    updateProblem();
}

void SheetMappingDialog::rebuildTables(const QList<sheetmapping::ColumnMapping> &columns)
{
    const QStringList header = sheetRows.isEmpty() ? QStringList() : sheetRows.first();
    mappingTable->setRowCount(int(header.size()));
    for (int c = 0; c < header.size(); ++c) {
        // A mapping list shorter than the header yields default entries for the remaining columns.
        const sheetmapping::ColumnMapping m = columns.value(c);
        mappingTable->setItem(c, ColHeader, mkItem(header[c].trimmed()));
        mappingTable->setItem(c, ColExamples, mkItem(examples(sheetRows, c)));
        auto *field = new QComboBox(mappingTable);
        field->setObjectName(QStringLiteral("fieldCombo%1").arg(c));
        // The first field stays selected if none matches the mapping.
        int current = 0;
        for (const sheetmapping::FieldInfo &f : sheetmapping::fields()) {
            if (f.field == m.field)
                current = field->count();
            field->addItem(tr(f.label));
        }
        field->setCurrentIndex(current);
        auto *unit = new QComboBox(mappingTable);
        unit->setObjectName(QStringLiteral("unitCombo%1").arg(c));
        // The table takes ownership of the combos and deletes the ones they replace. Both must be
        // in place before fillUnits, which finds them through the table.
        mappingTable->setCellWidget(c, ColField, field);
        mappingTable->setCellWidget(c, ColUnit, unit);
        fillUnits(c, m.unit);
        // Connected after the first selection: onFieldChanged would reset the given unit to 0 and
        // make updateProblem read rows that have no combos yet.
        connect(field, &QComboBox::currentIndexChanged, this, [this, c] { onFieldChanged(c); });
        connect(unit, &QComboBox::currentIndexChanged, this, &SheetMappingDialog::updateProblem);
    }
    mappingTable->resizeColumnToContents(ColHeader);
    fillPreview();
    updateProblem();
}

void SheetMappingDialog::fillPreview()
{
    const QStringList header = sheetRows.isEmpty() ? QStringList() : sheetRows.first();
    // Removes the items and headers but keeps the table's dimensions, so the counts are set again
    // below.
    previewTable->clear();
    previewTable->setColumnCount(int(header.size()));
    previewTable->setHorizontalHeaderLabels(header);
    // One row is the header, so 3 lines give 2 preview rows and 10 lines give 5. An empty sheet
    // would give -1 and is raised to 0.
    const int rows =
        int(std::min<qsizetype>(kPreviewRows, std::max<qsizetype>(0, sheetRows.size() - 1)));
    previewTable->setRowCount(rows);
    // Short rows are padded with empty cells, and cells beyond the width of the header are not
    // shown.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < header.size(); ++c)
            previewTable->setItem(r, c, mkItem(sheetRows[r + 1].value(c)));
    previewTable->resizeColumnsToContents();
}

void SheetMappingDialog::fillUnits(int column, int unit)
{
    QComboBox *box = unitCombo(column);
    // Clearing and refilling would otherwise signal index changes midway and have the mapping
    // checked against a half-filled list.
    const QSignalBlocker block(box);
    box->clear();
    const auto field = sheetmapping::fields()[size_t(fieldCombo(column)->currentIndex())];
    for (const sheetmapping::Unit &u : field.units)
        box->addItem(QString::fromUtf8(u.label));
    // An index outside the new list falls back to the first unit. On an empty list the combo keeps
    // -1, which mapping() allows for.
    box->setCurrentIndex(unit >= 0 && unit < box->count() ? unit : 0);
    // With a single unit there is nothing to choose, so the combo only displays it.
    box->setEnabled(box->count() > 1);
}

// Checks the mapping afresh from the widgets each time. An empty message means it is acceptable;
// otherwise the message is shown and Import stays disabled.
void SheetMappingDialog::updateProblem()
{
    const QString problem = sheetmapping::mappingProblem(mapping());
    problemLabel->setText(problem);
    problemLabel->setVisible(!problem.isEmpty());
    buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}
