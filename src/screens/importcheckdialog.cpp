/*
 * Shows what an import found doubtful and lets the user copy it as tab-separated text. The
 * constructor gives both kinds of finding to one flat table model, which works out each row's text
 * on demand from the lists. The view, the selection and tableText() all go by that model's row
 * numbers, so what is copied matches what is listed. The dialog changes nothing in the imported
 * data.
 */
#include "screens/importcheckdialog.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// An English plural ending, put into the texts as an argument; zero takes the "s" too.
QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

// One row per warning of each flagged driver, then one per unreadable value. The texts are made
// when a row is drawn or copied, so that a list of a million rows costs only its offsets.
class FindingsModel : public QAbstractTableModel
{
public:
    FindingsModel(const QList<importcheck::FlaggedDriver> &flagged,
                  const QList<drivercsv::ParseIssue> &issues, QObject *parent)
        : QAbstractTableModel(parent)
        , flagged(flagged)
        , issues(issues)
    {
        firstRow.reserve(size_t(flagged.size()) + 1);
        qsizetype rows = 0;
        for (const importcheck::FlaggedDriver &f : flagged) {
            firstRow.push_back(rows);
            // A driver takes at least one row, even with a count of zero. Counts of 2, 0 and 3
            // give first rows 0, 2 and 3 and six warning rows in all.
            rows += std::max(1, f.warningCount);
        }
        warningRows = rows;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent is a cell, and the cells of a flat table have no rows beneath them.
        return parent.isValid() ? 0 : int(warningRows + issues.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 2;
    }

    QString text(int row, int column) const
    {
        if (row < warningRows) {
            // The flagged driver whose rows hold this one: the last that starts at or before it.
            const auto it = std::upper_bound(firstRow.cbegin(), firstRow.cend(), qsizetype(row));
            // With first rows 0, 2 and 3, row 4 gives index 3 - 1 = 2, the third driver, and 4 - 3
            // = 1, its second warning. The first entry is 0, so the search never ends before the
            // first driver.
            const qsizetype i = (it - firstRow.cbegin()) - 1;
            const importcheck::FlaggedDriver &f = flagged[i];
            if (column == 0)
                return f.name();
            // value() yields an empty text for an index out of range, as for a driver that has a
            // row but no warning.
            return f.warnings().value(row - firstRow[size_t(i)]);
        }
        // Unreadable values follow the warnings: with six warning rows, row 6 is the first of
        // them.
        const drivercsv::ParseIssue &issue = issues[row - warningRows];
        if (column == 0)
            return QCoreApplication::translate("ImportCheckDialog", "row %1, %2")
                .arg(issue.row)
                .arg(issue.column);
        return QCoreApplication::translate("ImportCheckDialog",
                                           "\u201c%1\u201d could not be read; imported as 0")
            .arg(issue.text);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The tooltip repeats the cell's text, since the view cuts long findings short.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return text(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QCoreApplication::translate("ImportCheckDialog", "Driver or value")
                            : QCoreApplication::translate("ImportCheckDialog", "Finding");
    }

private:
    QList<importcheck::FlaggedDriver> flagged;
    QList<drivercsv::ParseIssue> issues;
    std::vector<qsizetype> firstRow; // first row of each flagged driver
    qsizetype warningRows = 0;
};

QString introText(qsizetype flagged, qsizetype issues, qsizetype listed, qsizetype imported)
{
    QStringList parts;
    // One flagged driver needs its own sentence because the verb changes, while the plural ending
    // follows the number imported.
    if (flagged == 1)
        parts << QObject::tr("1 of the %1 imported driver%2 has values that look mistyped.")
                     .arg(imported)
                     .arg(plural(imported));
    else if (flagged > 1)
        parts << QObject::tr("%1 of the %2 imported drivers have values that look mistyped.")
                     .arg(flagged)
                     .arg(imported);
    if (flagged > 0)
        parts << QObject::tr("They were imported as they are; check them on the detail page.");
    if (issues > 0)
        parts << QObject::tr("%1 value%2 could not be read and %3 imported as 0.")
                     .arg(issues)
                     .arg(plural(issues), issues == 1 ? QObject::tr("was") : QObject::tr("were"));
    // The caller may pass fewer issues than it counted: with 100 listed of 250, the text says that
    // the first 100 are listed.
    if (listed < issues)
        parts << QObject::tr("The first %1 of them are listed.").arg(listed);
    return parts.join(QLatin1Char(' '));
}

} // namespace

ImportCheckDialog::ImportCheckDialog(const QList<importcheck::FlaggedDriver> &flagged,
                                     const QList<drivercsv::ParseIssue> &issues,
                                     qsizetype issueCount, qsizetype imported, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("importCheckDialog"));
    setWindowTitle(tr("Check imported values"));
    intro = new QLabel(introText(flagged.size(), issueCount, issues.size(), imported), this);
    intro->setObjectName(QStringLiteral("importCheckIntro"));
    // The text is shown literally and never read as markup.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    list = new QTreeView(this);
    list->setObjectName(QStringLiteral("importCheckList"));
    // The list owns the model. tableText() casts the list's model back to this type without a
    // check, so no other model, nor a sorting proxy, may be set here.
    list->setModel(new FindingsModel(flagged, issues, list));
    list->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which matters for a very long list.
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setTextElideMode(Qt::ElideRight);
    list->header()->setStretchLastSection(true);
    list->header()->resizeSection(0, 220);

    auto *copySelected = new QAction(this);
    copySelected->setShortcut(QKeySequence::Copy);
    // The action is attached to the list, so the copy shortcut works only while the list or a
    // child of it has the focus.
    copySelected->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list->addAction(copySelected);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // A button with the action role does not close the dialog; only OK leads to accept().
    QPushButton *copyAll = buttons->addButton(tr("Copy"), QDialogButtonBox::ActionRole);
    copyAll->setObjectName(QStringLiteral("importCheckCopy"));
    copyAll->setToolTip(tr("Copy every row as tab-separated text"));

    connect(copySelected, &QAction::triggered, this, [this] { copy(true); });
    connect(copyAll, &QPushButton::clicked, this, [this] { copy(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    // Comes last because it reads the height of the intro text and the font of the list.
    fitScreen();
}

QString ImportCheckDialog::tableText(bool selectedOnly) const
{
    const auto *model = static_cast<const FindingsModel *>(list->model());
    QList<int> rows;
    if (selectedOnly) {
        for (const QModelIndex &i : list->selectionModel()->selectedRows())
            rows.append(i.row());
        // The selection model does not promise rows from top to bottom, so they are put in the
        // order of the table.
        std::sort(rows.begin(), rows.end());
    }
    // Reached for the Copy button and also for the shortcut with nothing selected: both copy the
    // whole table. An empty table leaves just the heading line.
    if (rows.isEmpty()) {
        rows.reserve(model->rowCount());
        for (int r = 0; r < model->rowCount(); ++r)
            rows.append(r);
    }
    QString out =
        model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString() + QLatin1Char('\t') +
        model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString() + QLatin1Char('\n');
    // Asks the model for its text directly, without the detour through an index and a variant for
    // each cell.
    for (const int r : std::as_const(rows))
        out += model->text(r, 0) + QLatin1Char('\t') + model->text(r, 1) + QLatin1Char('\n');
    return out;
}

void ImportCheckDialog::copy(bool selectedOnly)
{
    QGuiApplication::clipboard()->setText(tableText(selectedOnly));
}

// As wide as the findings need up to 900 px, and tall enough for some twenty rows, never more
// than the screen the window is on leaves free: the list scrolls inside.
void ImportCheckDialog::fitScreen()
{
    // The parent's screen comes first, as the dialog opens over it, then the primary screen. With
    // neither, a size of 1024 by 768 is assumed.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int rowHeight = list->fontMetrics().height() + 6;
    // Twenty-two rows plus 120 px for the buttons, heading and margins. A font height of 16 makes
    // rows of 22 px, so 22 * 22 + 120 = 604 px and the intro on top.
    const int wanted = intro->sizeHint().height() + rowHeight * 22 + 120;
    // Room for the title bar and the frame the window system adds.
    const int frame = 60;
    // On a free area of 1366 by 768 the width stays at 900 and the height ends at 708 at most.
    resize(std::min(900, free.width() - 40), std::min(wanted, free.height() - frame));
    // Keeps the layout or the user from making the dialog taller than the screen later on.
    setMaximumHeight(free.height() - frame);
}
