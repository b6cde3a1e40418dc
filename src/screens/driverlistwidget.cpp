/*
 * Builds the driver list page around a table that reads its rows through a sorting and filtering
 * proxy, and connects each control to its handler. The constructor creates the widgets, then
 * connects them, then styles them, and loads the rows last; each stage relies on the ones before
 * it. The range filter is stored nowhere but in the eight spin boxes, so currentFilter() reads
 * them anew on each call, both for filtering and for the count on the filter button. Store
 * changes, theme changes and the Refresh button all lead back to refresh().
 */
#include "screens/driverlistwidget.h"

#include "db/driverdb.h"
#include "screens/driverlistproxy.h"
#include "screens/drivertablemodel.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *mkButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLabel *mkLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel's default format guesses, and would render text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// `database` is kept as a plain pointer and used by later slots, so it must not be null and has to
// outlive the page.
DriverListWidget::DriverListWidget(DriverDatabase *database, QWidget *parent)
    : QWidget(parent)
    , database(database)
{
    // The order is fixed: connectSignals() uses the widgets and the selection model made by
    // buildUi(), and restyleControls() ends by reading the spin boxes.
    buildUi();
    connectSignals();
    restyleControls();
    refresh();
}

// With the fs boxes at 30 and 0 the result has fsMin = 30 and no fsMax. The boxes count even while
// the panel is hidden, and a minimum above its maximum is passed on as entered.
DriverFilter DriverListWidget::currentFilter() const
{
    // A box at 0 reads "any": only a positive value is a bound.
    const auto bound = [](const FlexibleDoubleSpinBox *box) -> std::optional<double> {
        const double v = box->value();
        return v > 0 ? std::optional<double>(v) : std::nullopt;
    };
    DriverFilter f;
    f.fsMin = bound(fsMinSpin);
    f.fsMax = bound(fsMaxSpin);
    f.qtsMin = bound(qtsMinSpin);
    f.qtsMax = bound(qtsMaxSpin);
    f.vasMin = bound(vasMinSpin);
    f.vasMax = bound(vasMaxSpin);
    f.reMin = bound(reMinSpin);
    f.reMax = bound(reMaxSpin);
    return f;
}

void DriverListWidget::buildUi()
{
    titleLabel = mkLabel(tr("Driver Database"), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QWidget *toolbar = buildToolbar();
    filterPanel = buildFilterPanel();
    // Hidden to match the filter button, which starts unchecked; from then on its toggled() signal
    // shows and hides the panel.
    filterPanel->setVisible(false);
    buildTable();
    readErrorLabel = mkLabel(QString(), this);
    readErrorLabel->setObjectName(QStringLiteral("readErrorLabel"));
    // The text comes from SQLite and the file system (it may name the user's path): shown as
    // it stands, never as rich text.
    readErrorLabel->setTextFormat(Qt::PlainText);
    readErrorLabel->setWordWrap(true);
    readErrorLabel->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(titleLabel);
    layout->addWidget(toolbar);
    layout->addWidget(filterPanel);
    layout->addWidget(readErrorLabel);
    // The stretch factor of 1 gives the table the spare height, so the widgets above it keep their
    // natural size.
    layout->addWidget(table, 1);
}

QWidget *DriverListWidget::buildToolbar()
{
    auto *bar = new QWidget(this);
    searchEdit = new QLineEdit(bar);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setPlaceholderText(tr("Search make, model, serial, measured by…"));
    searchEdit->setClearButtonEnabled(true);
    searchEdit->setMinimumWidth(220);

    refreshButton = mkButton(tr("Refresh"), "refreshButton", bar);
    filterButton = mkButton(tr("Filters ▾"), "filterButton", bar);
    // Being checkable makes the button emit toggled(), which opens the panel, and lets
    // updateFilterButton() choose the arrow from isChecked().
    filterButton->setCheckable(true);
    useButton = mkButton(tr("Use for Enclosure"), "useButton", bar);
    editButton = mkButton(tr("Edit"), "editButton", bar);
    deleteButton = mkButton(tr("Delete"), "deleteButton", bar);
    compareButton = mkButton(tr("Compare"), "compareButton", bar);
    compareButton->setToolTip(tr("Select 2–4 drivers (Ctrl+click) to compare side by side"));
    findButton = mkButton(tr("Find drivers…"), "findDriversButton", bar);
    findButton->setToolTip(tr("Rank the drivers for the box you can build"));
    importButton = mkButton(tr("Import…"), "importButton", bar);
    importButton->setToolTip(
        tr("Import drivers from a CSV export, any spreadsheet or a driver collection (XML)"));
    exportButton = mkButton(tr("Export CSV"), "exportButton", bar);
    // These four act on selected rows, and a new table has no selection.
    for (QPushButton *b : {useButton, editButton, deleteButton, compareButton})
        b->setEnabled(false);
    countLabel = mkLabel(QString(), bar);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    // Two rows: finding drivers above, acting on them below. In one row the ten controls and the
    // count need more than a small window (1024 px less the sidebar) has, and overlap.
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    auto *findRow = new QHBoxLayout;
    // The search box takes the spare width of its row; in the row below, a trailing stretch keeps
    // the buttons together instead.
    findRow->addWidget(searchEdit, 1);
    for (QPushButton *b : {refreshButton, filterButton})
        findRow->addWidget(b);
    findRow->addWidget(countLabel);
    auto *actRow = new QHBoxLayout;
    for (QPushButton *b : {useButton, editButton, deleteButton, compareButton, findButton,
                           importButton, exportButton})
        actRow->addWidget(b);
    actRow->addStretch();
    rows->addLayout(findRow);
    rows->addLayout(actRow);
    return bar;
}

FlexibleDoubleSpinBox *DriverListWidget::mkFilterSpin(double maximum, int decimals,
                                                      const QString &suffix)
{
    auto *spin = new FlexibleDoubleSpinBox(this);
    spin->setRange(0.0, maximum);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    // Qt shows this text in place of the number when the value equals the minimum. It therefore
    // depends on the range starting at 0, the same value that currentFilter() reads as "no bound".
    spin->setSpecialValueText(tr("any"));
    spin->setFixedWidth(86);
    // Typing 120 would otherwise emit valueChanged for 1, 12 and 120 and filter the list three
    // times. Now the signal waits for Enter, loss of focus or a step.
    spin->setKeyboardTracking(false);
    return spin;
}

QWidget *DriverListWidget::buildFilterPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("filterPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    // `lo` and `hi` are references to the member pointers, so each call fills in two members. The
    // stem "fs" yields the object names "fsMinSpin" and "fsMaxSpin".
    const auto addRange = [&](const QString &name, FlexibleDoubleSpinBox *&lo,
                              FlexibleDoubleSpinBox *&hi, double maximum, int decimals,
                              const QString &suffix, const char *objectStem) {
        lo = mkFilterSpin(maximum, decimals, suffix);
        hi = mkFilterSpin(maximum, decimals, suffix);
        lo->setObjectName(QLatin1String(objectStem) + QLatin1String("MinSpin"));
        hi->setObjectName(QLatin1String(objectStem) + QLatin1String("MaxSpin"));
        QLabel *label = mkLabel(name + QLatin1Char(':'), panel);
        QLabel *dash = mkLabel(QStringLiteral("–"), panel);
        // Collected because restyleControls() has to reach these labels later and no member points
        // to them singly.
        filterLabels << label << dash;
        row->addWidget(label);
        // The layout makes the box a child of the panel, although mkFilterSpin() created it on the
        // page; that is why it hides along with the panel.
        row->addWidget(lo);
        row->addWidget(dash);
        row->addWidget(hi);
        row->addSpacing(10);
    };
    // The maximum also limits what can be typed: a bound above 500 Hz cannot be set, but leaving
    // the upper box at "any" still admits drivers beyond it.
    addRange(QStringLiteral("fs"), fsMinSpin, fsMaxSpin, 500, 1, QStringLiteral(" Hz"), "fs");
    addRange(QStringLiteral("Qts"), qtsMinSpin, qtsMaxSpin, 3, 2, QString(), "qts");
    addRange(QStringLiteral("Vas"), vasMinSpin, vasMaxSpin, 2000, 1, QStringLiteral(" L"), "vas");
    addRange(QStringLiteral("Rₑ"), reMinSpin, reMaxSpin, 64, 1, QStringLiteral(" Ω"), "re");

    clearFiltersButton = mkButton(tr("Clear"), "clearFiltersButton", panel);
    row->addWidget(clearFiltersButton);
    row->addStretch();
    return panel;
}

void DriverListWidget::buildTable()
{
    tableModel = new DriverTableModel(this);
    proxy = new DriverListProxy(tableModel, this);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("driverTable"));
    // From here on the rows the view reports are proxy rows. After sorting or filtering they
    // differ from the rows of tableModel, so an index must be read through the proxy or mapped
    // first.
    table->setModel(proxy);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    // Rows keep the order the store gives them until the user clicks a header.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so this has to follow the
    // reset to -1 above.
    table->setSortingEnabled(true);
    // One height for every row: the view then never measures rows it does not show.
    QHeaderView *rows = table->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The 8 pixels are padding around one line of text: a font 16 pixels high gives rows of 24.
    // The height is taken once, here.
    rows->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setShowGrid(false);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Addresses a single section, so the model must already be set for that section to exist. This
    // column absorbs the spare width while the others stay adjustable by the user.
    header->setSectionResizeMode(DriverTableModel::MeasuredBy, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    // Fitting columns measures the text of every sampled cell; the visible rows and a few
    // hundred more give the same widths in practice at a quarter of the cost of Qt's 1000.
    header->setResizeContentsPrecision(250);
}

void DriverListWidget::connectSignals()
{
    connect(searchEdit, &QLineEdit::textChanged, this, &DriverListWidget::onSearch);
    connect(table, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { onRowDoubleClicked(index.row(), index.column()); });
    // setModel() created this selection model. Another setModel() call would create a new one and
    // leave this connection on the old.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DriverListWidget::onSelectionChanged);
    // Another program may have changed the file: the button reads it again.
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        database->forgetSummaries();
        refresh();
    });
    connect(useButton, &QPushButton::clicked, this, &DriverListWidget::onUseClicked);
    connect(editButton, &QPushButton::clicked, this, &DriverListWidget::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &DriverListWidget::onDeleteClicked);
    connect(compareButton, &QPushButton::clicked, this, &DriverListWidget::onCompareClicked);
    connect(findButton, &QPushButton::clicked, this, &DriverListWidget::onFindDriversClicked);
    connect(importButton, &QPushButton::clicked, this, &DriverListWidget::onImportCsv);
    connect(exportButton, &QPushButton::clicked, this, &DriverListWidget::onExportCsv);
    // Whichever page saved, deleted or imported: the table shows the store as it is now.
    connect(database, &DriverDatabase::driversChanged, this, &DriverListWidget::refresh);
    // Hiding the panel does not lift the bounds; the button's text and mark still show that they
    // apply.
    connect(filterButton, &QPushButton::toggled, this, [this](bool on) {
        filterPanel->setVisible(on);
        updateFilterButton();
    });
    connect(clearFiltersButton, &QPushButton::clicked, this, &DriverListWidget::clearFilters);
    for (FlexibleDoubleSpinBox *spin : {fsMinSpin, fsMaxSpin, qtsMinSpin, qtsMaxSpin, vasMinSpin,
                                        vasMaxSpin, reMinSpin, reMaxSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &DriverListWidget::applyFilters);
    // Passing `this` as the context ends the connection with the page, which matters because the
    // Theme instance does not belong to it.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        restyleControls();
        refresh();
    });

    auto *find = new QShortcut(QKeySequence::Find, this);
    // Active only while the focus is inside this page, so the same key can serve other parts of
    // the window.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    find->setWhatsThis(tr("Search the drivers"));
    connect(find, &QShortcut::activated, this, [this] {
        searchEdit->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old text lets the next keystroke replace it.
        searchEdit->selectAll();
    });
}

void DriverListWidget::clearFilters()
{
    // One rebuild for the whole reset instead of one per box.
    for (FlexibleDoubleSpinBox *spin : {fsMinSpin, fsMaxSpin, qtsMinSpin, qtsMaxSpin, vasMinSpin,
                                        vasMaxSpin, reMinSpin, reMaxSpin}) {
        const QSignalBlocker block(spin);
        spin->setValue(0.0);
    }
    // With the signals blocked nothing has reacted to the zeros yet, so the filter is applied
    // explicitly. The search text stays as it is.
    applyFilters();
}

void DriverListWidget::updateFilterButton()
{
    const int n = currentFilter().boundCount();
    // Two bounds with the panel open read "Filters · 2 ▴"; no bounds with it closed read "Filters
    // ▾".
    const QString count = n > 0 ? QStringLiteral(" · %1").arg(n) : QString();
    const QString arrow = filterButton->isChecked() ? QStringLiteral("▴") : QStringLiteral("▾");
    filterButton->setText(tr("Filters%1 %2").arg(count, arrow));
    // Marked while at least one bound is set, so that a narrowed list is never mistaken for the
    // whole database.
    stylerole::set(filterButton, "active", n > 0);
}

void DriverListWidget::restyleControls()
{
    stylerole::setRole(titleLabel, "title");
    stylerole::setRole(useButton, "primary");
    stylerole::setRole(deleteButton, "danger");
    for (QPushButton *b : {filterButton, refreshButton, editButton, compareButton, findButton,
                           importButton, exportButton, clearFiltersButton})
        stylerole::setRole(b, "plain");
    stylerole::setRole(countLabel, "muted");
    stylerole::setStatus(readErrorLabel, "error");
    // as_const keeps the range-for from detaching the shared list.
    for (QLabel *label : std::as_const(filterLabels))
        stylerole::setRole(label, "muted");
    // Also gives the button its first text and mark, since the constructor comes through here.
    updateFilterButton();
}
