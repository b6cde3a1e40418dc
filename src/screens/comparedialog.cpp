/*
 * Shows the drivers as a read-only table, one row per parameter and one column per driver, working
 * on the dialog's own copy of the list. The constructor's order matters: buildUi creates the
 * table, fillTable puts the cells in and sizes the rows, and fitSize then adds up those row
 * heights. Texts, best columns and CSV come from comparerows, which leaves layout and styling
 * here.
 */
#include "screens/comparedialog.h"

#include "screens/comparedialogrows.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CompareDialog::CompareDialog(const QList<DriverRecord> &drivers, QWidget *parent)
    : QDialog(parent)
    , drivers(drivers)
{
    setWindowTitle(tr("Compare Drivers"));
    buildUi();
    fillTable();
    fitSize();
}

void CompareDialog::onCopyCsv()
{
    // Built again from the records rather than read from the cells, so a missing value is copied
    // as an empty field and not as a dash.
    QApplication::clipboard()->setText(comparerows::csvText(drivers));
}

void CompareDialog::buildUi()
{
    // The row and column counts are fixed here; fillTable has to walk the same rows and drivers to
    // fill every cell.
    compareTable = new QTableWidget(int(comparerows::rows().size()), int(drivers.size()), this);
    compareTable->setObjectName(QStringLiteral("compareTable"));
    compareTable->setCornerButtonEnabled(false);
    compareTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    compareTable->setSelectionMode(QAbstractItemView::NoSelection);
    compareTable->setAlternatingRowColors(true);

    auto *note = new QLabel(tr("Highlighted = best value where direction is unambiguous (lower "
                               "fs/Lₑ, higher BL/Xmax/Xlim/Pe/SPL)."),
                            this);
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("small"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role keeps the dialog open after a click, whereas Close carries the reject role
    // and ends it through rejected.
    QPushButton *copy = buttons->addButton(tr("Copy as CSV"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyCsvButton"));

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, &CompareDialog::onCopyCsv);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(compareTable);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void CompareDialog::fillTable()
{
    const QList<comparerows::Row> &rows = comparerows::rows();
    QStringList columnHeaders;
    // The line break puts the model below the make, which keeps the columns narrow.
    for (const DriverRecord &d : drivers)
        columnHeaders << d.make + QLatin1Char('\n') + d.model;
    compareTable->setHorizontalHeaderLabels(columnHeaders);

    QStringList rowHeaders;
    QFont bold = compareTable->font();
    bold.setWeight(QFont::Bold);
    // Accent text on the table: the text accent keeps it readable on both themes' rows.
    const QColor accent = Theme::instance()->accentLight();
    for (int r = 0; r < rows.size(); ++r) {
        const comparerows::Row &row = rows[r];
        rowHeaders << comparerows::headerText(row);
        // Filled in column order, so an index that bestColumns returns is also a table column.
        QList<double> values;
        for (int c = 0; c < drivers.size(); ++c) {
            values << row.value(drivers[c]);
            auto *item = new QTableWidgetItem(comparerows::cellText(row, values.last()));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            compareTable->setItem(r, c, item);
        }
        // A second pass, because the best is known only once the whole row has been read. Every
        // cell of the row has its item by now, and equal values can highlight several.
        for (int best : comparerows::bestColumns(row, values)) {
            QTableWidgetItem *item = compareTable->item(r, best);
            item->setFont(bold);
            item->setForeground(accent);
        }
    }
    compareTable->setVerticalHeaderLabels(rowHeaders);
    // Done after the headers and bold cells are set, since both affect the space needed; fitSize
    // relies on the resulting row heights.
    compareTable->resizeColumnsToContents();
    compareTable->resizeRowsToContents();
}

void CompareDialog::fitSize()
{
    // Tall enough to show all 17 rows without scrolling; 110 px leave room for the note, the
    // buttons and the dialog margins.
    int rowsHeight = 0;
    for (int r = 0; r < compareTable->rowCount(); ++r)
        rowsHeight += compareTable->rowHeight(r);
    // Two drivers give 490 px, four give 750 px.
    const int width = 130 * int(drivers.size()) + 230;
    // The header's size hint is used because the dialog has not been laid out yet; the frame
    // counts twice, for its top and bottom edges.
    const int height = compareTable->horizontalHeader()->sizeHint().height() +
                       2 * compareTable->frameWidth() + rowsHeight + 110;
    resize(width, height);
}
