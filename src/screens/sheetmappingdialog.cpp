/*
 * Asks the user how the columns of a spreadsheet are to be read before it is imported. The
 * constructor builds the widgets, enters the mapping it was given and fills two tables: a preview
 * of the rows, and a mapping table with one row per file column. A new separator splits the kept
 * file bytes again and replaces the mapping with a fresh guess, while edits in the mapping table
 * go through its model. Both paths end in a check of the whole mapping, which enables the Import
 * button only when no problem is found. The result is read with mapping().
 */
#include "screens/sheetmappingdialog.h"

#include "db/sheetimport.h"
#include "screens/sheetmappingmodel.h"
#include "screens/sheetpreviewmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match the items of separatorCombo, because the combo index is used directly as
// the index here: 1 is Semicolon in both.
const QChar separators[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};

// Preview columns fitted to their text; the others keep the default width, since measuring the
// text of every column of a very wide sheet would take longer than the user looks at it.
constexpr int kFittedPreviewColumns = 60;

// The Holds and Unit cells: drawn as a closed combo box, edited with a real one that exists
// only while the cell is edited.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        // The name carries the row, so the Holds editor in row 3 is called fieldCombo3.
        box->setObjectName(
            QStringLiteral("%1Combo%2")
                .arg(index.column() == SheetMappingModel::ColField ? "field" : "unit")
                .arg(index.row()));
        // createEditor() is const, but emitting commitData() needs a non-const object.
        auto *self = const_cast<ChoiceDelegate *>(this);
        // Commits on each change of choice instead of when the editor closes, so the problem text
        // and the Import button follow at once.
        connect(box, &QComboBox::currentIndexChanged, self,
                [self, box] { emit self->commitData(box); });
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // clear() moves the index to -1 and addItems() moves it to 0. Without the blocker each
        // step would trigger the commit from createEditor() and overwrite the cell's value in the
        // model.
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(index.data(SheetMappingModel::ChoicesRole).toStringList());
        // The edit value is a position in the list of choices, not its text, so the list has to be
        // loaded first. setModelData() writes the same kind of index back.
        box->setCurrentIndex(index.data(Qt::EditRole).toInt());
        // editorAt() can open an editor on a cell that is not editable; the box then shows its
        // value but cannot be changed.
        box->setEnabled(index.flags().testFlag(Qt::ItemIsEditable));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentIndex(), Qt::EditRole);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionComboBox box;
        box.rect = option.rect.adjusted(1, 1, -1, -1);
        box.palette = option.palette;
        box.fontMetrics = option.fontMetrics;
        box.direction = option.direction;
        box.state = QStyle::State_None;
        if (index.flags().testFlag(Qt::ItemIsEditable))
            box.state |= QStyle::State_Enabled;
        box.currentText = index.data(Qt::DisplayRole).toString();
        // The view's own style is used when there is one, so that the drawn box looks like the
        // real editor that replaces it.
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Draws the frame and arrow only. The text is a separate element and has to be painted
        // after it, or the frame would cover it.
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, widget);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, widget);
    }
};

QTableView *mkTable(const char *name, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->verticalHeader()->setVisible(false);
    // One height for every row: the view then never measures rows it does not show.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Derived from the font: a text height of 16 pixels gives rows of 26.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 10);
    table->setWordWrap(false);
    return table;
}

} // namespace

SheetMappingDialog::SheetMappingDialog(const QString &fileName, const QByteArray &bytes,
                                       const QList<QStringList> &rows,
                                       const sheetmapping::SheetMapping &initial, QWidget *parent)
    : QDialog(parent)
    , fileBytes(bytes)
    , sheetRows(rows)
{
    buildUi(fileName);
    const qsizetype sep =
        std::find(std::begin(separators), std::end(separators), initial.separator) -
        std::begin(separators);
    // An unknown separator leaves the search at the end of the array, index 3, and falls back to
    // 0, the comma. A semicolon gives 1.
    separatorCombo->setCurrentIndex(int(sep < 3 ? sep : 0));
    decimalCommaCheck->setChecked(initial.decimalComma);
    rebuildTables(initial.columns);

    // Connected only after the initial values are in. Otherwise selecting the separator above
    // would run onSeparatorChanged(), which splits the file again and replaces the rows passed in.
    connect(separatorCombo, &QComboBox::currentIndexChanged, this,
            &SheetMappingDialog::onSeparatorChanged);
    connect(mappingModel, &QAbstractItemModel::dataChanged, this,
            &SheetMappingDialog::updateProblem);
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
    // The text contains the file name, which must appear literally even if it looks like markup.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    separatorCombo = new QComboBox(this);
    separatorCombo->setObjectName(QStringLiteral("separatorCombo"));
    separatorCombo->addItems({tr("Comma"), tr("Semicolon"), tr("Tab")});
    decimalCommaCheck = new QCheckBox(tr("Decimal comma (12,5)"), this);
    decimalCommaCheck->setObjectName(QStringLiteral("decimalCommaCheck"));

    previewModel = new SheetPreviewModel(this);
    previewTable = mkTable("previewTable", this);
    previewTable->setModel(previewModel);
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->setMaximumHeight(170);

    mappingModel = new SheetMappingModel(this);
    mappingTable = mkTable("mappingTable", this);
    mappingTable->setModel(mappingModel);
    // The view does not take ownership of a delegate, so the table is passed as its parent to have
    // it deleted along with the table.
    mappingTable->setItemDelegateForColumn(SheetMappingModel::ColField,
                                           new ChoiceDelegate(mappingTable));
    mappingTable->setItemDelegateForColumn(SheetMappingModel::ColUnit,
                                           new ChoiceDelegate(mappingTable));
    // Making a cell current is enough to start editing, so one click or an arrow key brings up the
    // real combo box.
    mappingTable->setEditTriggers(QAbstractItemView::CurrentChanged |
                                  QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed);
    mappingTable->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView *columns = mappingTable->horizontalHeader();
    columns->setSectionResizeMode(SheetMappingModel::ColExamples, QHeaderView::Stretch);
    columns->resizeSection(SheetMappingModel::ColField, 170);
    columns->resizeSection(SheetMappingModel::ColUnit, 90);

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setTextFormat(Qt::PlainText);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the caption changes. The button keeps its Ok role, so it still triggers accepted() and
    // is still found by updateProblem().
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
    // The stretch factor gives spare height to the mapping table, while the preview is capped at
    // 170 pixels.
    layout->addWidget(mappingTable, 1);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    resize(760, 560);
}

sheetmapping::SheetMapping SheetMappingDialog::mapping() const
{
    sheetmapping::SheetMapping m;
    m.separator = separators[separatorCombo->currentIndex()];
    m.decimalComma = decimalCommaCheck->isChecked();
    m.columns = mappingModel->columns();
    return m;
}

// Opens the cell's editor if none is open yet and leaves it open, so a second call for the same
// cell returns the same box. A row or column outside the model gives null.
QComboBox *SheetMappingDialog::editorAt(int row, int column) const
{
    const QModelIndex index = mappingModel->index(row, column);
    if (!index.isValid())
        return nullptr;
    if (!mappingTable->isPersistentEditorOpen(index))
        mappingTable->openPersistentEditor(index);
    return qobject_cast<QComboBox *>(mappingTable->indexWidget(index));
}

// A file column is a row of the mapping table: fieldCombo(2) is the Holds cell of the file's third
// column.
QComboBox *SheetMappingDialog::fieldCombo(int column) const
{
    return editorAt(column, SheetMappingModel::ColField);
}

QComboBox *SheetMappingDialog::unitCombo(int column) const
{
    return editorAt(column, SheetMappingModel::ColUnit);
}

void SheetMappingDialog::onSeparatorChanged()
{
    // Other columns: split again and start from a fresh guess.
    sheetRows =
        sheetimport::firstRows(fileBytes, separators[separatorCombo->currentIndex()], kPreviewRows);
    // first() requires a non-empty list, so a file that yields no rows gets an empty mapping
    // instead of a guess.
    rebuildTables(sheetRows.isEmpty() ? QList<sheetmapping::ColumnMapping>()
                                      : sheetmapping::guessColumns(sheetRows.first()));
}

void SheetMappingDialog::rebuildTables(const QList<sheetmapping::ColumnMapping> &columns)
{
    mappingModel->reset(sheetRows, columns);
    // The width is measured from the model's current content, so this has to follow the reset.
    mappingTable->resizeColumnToContents(SheetMappingModel::ColHeader);
    previewModel->reset(sheetRows);
    QHeaderView *header = previewTable->horizontalHeader();
    // A sheet of 12 columns has all 12 fitted; one of 200 has only the first 60.
    const int fitted = std::min(previewModel->columnCount(), kFittedPreviewColumns);
    for (int c = 0; c < fitted; ++c)
        previewTable->resizeColumnToContents(c);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Called directly because a model reset is not announced through dataChanged(), the signal
    // that otherwise leads here.
    updateProblem();
}

void SheetMappingDialog::updateProblem()
{
    // An empty text means the mapping can be used. The label and the Import button both follow
    // from this one result, so they cannot disagree.
    const QString problem = sheetmapping::mappingProblem(mapping());
    problemLabel->setText(problem);
    problemLabel->setVisible(!problem.isEmpty());
    buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}
