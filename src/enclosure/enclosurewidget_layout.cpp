// Page skeleton: the splitters, the left panel, the plot tabs and the parameter tab container.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/theme.h"
#include "enclosure/enclosurewidget_parts.h"
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// The %name% marks are not style sheet syntax; the text has to pass through themed() before it is
// set on a widget.
const char *kSplitterStyle =
    "QSplitter::handle{background:%border%;}QSplitter::handle:hover{background:%accent%;}";

// Ends with a semicolon because buildPlotPage appends a padding rule directly to it.
const char *kControlLabelStyle =
    "color:%accent%; font-family:'IBM Plex Sans',sans-serif;font-weight:600; font-size:8.5pt; "
    "letter-spacing:1.5px;";

QPushButton *mkModelButton(const QString &text, bool primary, QWidget *parent)
{
    // Two kinds of marks are filled in two steps. arg() replaces only the numbered ones and leaves
    // marks such as %text% alone; themed() then handles those. %1 occurs twice, so the border and
    // the pressed background share a colour.
    const QString base = QStringLiteral(
        "QPushButton{background:transparent;color:%text%;border:1px solid %1;border-radius:0px;"
        "padding:5px 10px;font-size:8pt;letter-spacing:0.5px;}"
        "QPushButton:hover{border-color:%2;color:%accentLt%;}"
        "QPushButton:pressed{background:%1;color:%page%;}");
    // A primary button has the amber border at rest and a lighter one under the mouse; the others
    // start grey and turn to that same amber.
    const QString style = primary ? base.arg(QStringLiteral("#D97706"), QStringLiteral("#F59E0B"))
                                  : base.arg(QStringLiteral("#3A4150"), QStringLiteral("#D97706"));
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(themed(style));
    return button;
}

QPushButton *mkFileButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(themed(
        QStringLiteral("QPushButton{background:transparent;color:%text2%;border:1px solid %border%;"
                       "border-radius:0px;padding:5px 10px;font-size:8pt;text-align:left;}"
                       "QPushButton:hover{border-color:%accent%;color:%text%;}"
                       "QPushButton:pressed{background:%input%;}")));
    return button;
}

QScrollArea *wrapInScrollArea(QWidget *panel, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    // Lets the panel grow with the tab; scroll bars appear only once the tab is smaller than the
    // panel's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport is a widget of its own, so switching off the fill of the scroll area alone
    // would still leave it painting a background.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area becomes the panel's parent and deletes it.
    scroll->setWidget(panel);
    return scroll;
}

} // namespace

// Builds from the outside in, then sets the starting state. The calls at the end use plots, spin
// boxes and fields that the build functions create, so they cannot move further up.
void EnclosureWidget::buildUi()
{
    auto *outer = new QSplitter(Qt::Horizontal, this);
    outer->setStyleSheet(themed(QString::fromLatin1(kSplitterStyle)));
    outer->setHandleWidth(1);
    outer->addWidget(buildLeftPanel());

    auto *inner = new QSplitter(Qt::Vertical, outer);
    inner->setStyleSheet(themed(QString::fromLatin1(kSplitterStyle)));
    inner->setHandleWidth(1);
    inner->addWidget(buildPlotTabs());
    inner->addWidget(buildParamTabs());
    // Extra height goes to the plots, while the parameter tabs keep theirs. Neither pane can be
    // dragged shut.
    inner->setStretchFactor(0, 4);
    inner->setStretchFactor(1, 0);
    inner->setCollapsible(0, false);
    inner->setCollapsible(1, false);
    inner->setSizes({540, 380});
    outer->addWidget(inner);

    outer->setStretchFactor(0, 0);
    outer->setStretchFactor(1, 1);
    outer->setCollapsible(0, false);
    outer->setCollapsible(1, false);
    // Starting widths, shared out in proportion if the page is not 1100 wide. The 200 lies within
    // the left panel's limits of 150 to 400, and the stretch factors above give later growth to
    // the right side.
    outer->setSizes({200, 900});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outer);

    // buildPlotPage sets the spin boxes before connecting them, so no signal has carried the
    // starting 100 W to the plots and it is passed on here. first() needs buildPlotTabs to have
    // filled powerSpins.
    for (PlotBase *plot :
         {static_cast<PlotBase *>(voltagePlot), static_cast<PlotBase *>(excursionPlot),
          static_cast<PlotBase *>(portVelocityPlot), static_cast<PlotBase *>(responsePlot)})
        plot->setPower(powerSpins.first()->value());
    // Per Driver is likewise checked before its signal is connected, so the plots have to be told
    // the mode that the radio buttons already show.
    for (PlotBase *plot :
         {static_cast<PlotBase *>(responsePlot), static_cast<PlotBase *>(voltagePlot),
          static_cast<PlotBase *>(excursionPlot), static_cast<PlotBase *>(portVelocityPlot)})
        plot->setPerDriverMode(true);

    lockTsFields();
    rebuildPortArrangement(false);
    clearFields();
}

QWidget *EnclosureWidget::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("encLeftPanel"));
    panel->setMinimumWidth(150);
    panel->setMaximumWidth(400);

    auto *modelsHeader = mkHeader(
        QStringLiteral("MODELS"),
        QStringLiteral("font-family:'IBM Plex Sans',sans-serif;font-size:8.5pt; font-weight:600; "
                       "color:%accent%;letter-spacing:2px; padding:2px 0 6px 0;"
                       "border-bottom:1px solid %border%;"),
        panel);

    modelListView = new QListWidget(panel);
    modelListView->setObjectName(QStringLiteral("encModelList"));
    // Rows can be dragged only within this list, to reorder them; the drop moves the row and does
    // not copy it.
    modelListView->setDragDropMode(QAbstractItemView::InternalMove);
    modelListView->setDefaultDropAction(Qt::MoveAction);
    modelListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the horizontal bar off, a long name could not be scrolled into view. Cutting it in the
    // middle keeps its start and its end readable, which helps with names that differ only in a
    // final number.
    modelListView->setTextElideMode(Qt::ElideMiddle);
    modelListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    modelListView->setWordWrap(false);
    // Without this policy the list would not emit customContextMenuRequested, which is connected
    // below.
    modelListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse and drop events of an item view arrive at its viewport, so a filter on the list itself
    // would miss them.
    modelListView->viewport()->installEventFilter(this);

    auto *addBtn = mkModelButton(QStringLiteral("+ ADD"), true, panel);
    auto *removeBtn = mkModelButton(QStringLiteral("\u2212 REMOVE"), false, panel);
    auto *duplicateBtn = mkModelButton(QStringLiteral("DUPLICATE"), false, panel);
    auto *renameBtn = mkModelButton(QStringLiteral("RENAME"), false, panel);
    // These four buttons are held in local variables only, so the object name is the way to find
    // them later.
    addBtn->setObjectName(QStringLiteral("encAddModel"));
    removeBtn->setObjectName(QStringLiteral("encRemoveModel"));
    duplicateBtn->setObjectName(QStringLiteral("encDuplicateModel"));
    renameBtn->setObjectName(QStringLiteral("encRenameModel"));

    auto *filesHeader = mkHeader(
        QStringLiteral("FILES"),
        QStringLiteral("font-family:'IBM Plex Sans',sans-serif;font-size:8.5pt; font-weight:600; "
                       "color:%accent%;letter-spacing:2px; padding:2px 0 4px 0;"),
        panel);
    saveModelBtn = mkFileButton(QStringLiteral("Save Model  \u00b7  .tsbox"), panel);
    loadModelBtn = mkFileButton(QStringLiteral("Load Model  \u00b7  .tsbox"), panel);
    saveProjectBtn = mkFileButton(QStringLiteral("Save Project  \u00b7  .tsproj"), panel);
    loadProjectBtn = mkFileButton(QStringLiteral("Load Project  \u00b7  .tsproj"), panel);
    exportPdfBtn = mkFileButton(QStringLiteral("Export PDF  \u00b7  .pdf"), panel);
    exportPdfBtn->setToolTip(QStringLiteral("Export the current project as a PDF report"));

    errorLabel = new QLabel(panel);
    errorLabel->setObjectName(QStringLiteral("encErrorLabel"));
    // Wrapping lets a long message grow downwards; on one line it would push up the panel's
    // minimum width.
    errorLabel->setWordWrap(true);
    errorLabel->setStyleSheet(themed(
        QStringLiteral("color:%error%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    warningLabel = new QLabel(panel);
    warningLabel->setObjectName(QStringLiteral("encWarningLabel"));
    warningLabel->setWordWrap(true);
    warningLabel->setTextFormat(Qt::PlainText);
    warningLabel->setStyleSheet(themed(
        QStringLiteral("color:%warn%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    // A hidden label takes no room in the layout, so the panel shows no gap until there is a
    // warning.
    warningLabel->hide();

    // Connected while the list is still empty, so building the panel triggers no selection.
    connect(modelListView, &QListWidget::currentRowChanged, this,
            &EnclosureWidget::onModelSelected);
    connect(modelListView, &QListWidget::customContextMenuRequested, this,
            &EnclosureWidget::onListContextMenu);
    connect(addBtn, &QPushButton::clicked, this, &EnclosureWidget::onAddModel);
    connect(removeBtn, &QPushButton::clicked, this, &EnclosureWidget::onRemoveModel);
    connect(duplicateBtn, &QPushButton::clicked, this, &EnclosureWidget::onDuplicateModel);
    connect(renameBtn, &QPushButton::clicked, this, &EnclosureWidget::onRenameModel);
    connect(saveModelBtn, &QPushButton::clicked, this, &EnclosureWidget::onSaveModel);
    connect(loadModelBtn, &QPushButton::clicked, this, &EnclosureWidget::onLoadModel);
    connect(saveProjectBtn, &QPushButton::clicked, this, &EnclosureWidget::onSaveProject);
    connect(loadProjectBtn, &QPushButton::clicked, this, &EnclosureWidget::onLoadProject);
    connect(exportPdfBtn, &QPushButton::clicked, this, &EnclosureWidget::onExportPdf);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(modelsHeader);
    // The only item with a positive stretch factor, so the list takes the spare height and the
    // buttons keep theirs.
    layout->addWidget(modelListView, 1);
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(4);
    row1->addWidget(addBtn);
    row1->addWidget(removeBtn);
    layout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->setSpacing(4);
    row2->addWidget(duplicateBtn);
    row2->addWidget(renameBtn);
    layout->addLayout(row2);
    layout->addWidget(mkHorizontalRule(panel));
    layout->addWidget(filesHeader);
    layout->addWidget(saveModelBtn);
    layout->addWidget(loadModelBtn);
    layout->addWidget(mkHorizontalRule(panel));
    layout->addWidget(saveProjectBtn);
    layout->addWidget(loadProjectBtn);
    layout->addWidget(exportPdfBtn);
    layout->addStretch();
    layout->addWidget(errorLabel);
    layout->addWidget(warningLabel);
    return panel;
}

QTabWidget *EnclosureWidget::buildPlotTabs()
{
    plotTabs = new QTabWidget(this);
    plotTabs->setObjectName(QStringLiteral("encPlotTabs"));
    // Created without a parent: adding each plot to a tab or to a page's layout gives it one, and
    // with it an owner. They must exist before the tabs below are built from them.
    responsePlot = new ResponsePlot;
    groupDelayPlot = new GroupDelayPlot;
    voltagePlot = new VoltagePlot;
    excursionPlot = new ExcursionPlot;
    portVelocityPlot = new PortVelocityPlot;
    maxSplPlot = new MaxSplPlot;

    plotTabs->addTab(buildPlotPage(responsePlot, true), QStringLiteral("SPL"));
    // Group delay and maximum SPL go in without buildPlotPage, so these tabs have no power row and
    // add nothing to powerSpins.
    plotTabs->addTab(groupDelayPlot, QStringLiteral("GROUP DELAY"));
    plotTabs->addTab(buildPlotPage(voltagePlot, false), QStringLiteral("POWER / Z"));
    plotTabs->addTab(buildPlotPage(excursionPlot, false), QStringLiteral("EXCURSION"));
    plotTabs->addTab(buildPlotPage(portVelocityPlot, false), QStringLiteral("PORT V"));
    plotTabs->addTab(maxSplPlot, QStringLiteral("MAX SPL"));
    // Index 4 is PORT V, counting from SPL at 0. The tab starts disabled, and a tab inserted
    // before it would shift this number.
    plotTabs->setTabEnabled(4, false);
    return plotTabs;
}

// A plot tab with the applied-power row above the plot; the SPL tab adds the cabin choice.
QWidget *EnclosureWidget::buildPlotPage(PlotBase *plot, bool withCabin)
{
    auto *page = new QWidget;
    auto *power = new NoScrollSpinBox(page);
    // The size is read before the spin box is appended, so the names count from zero in tab order:
    // encPower0 for SPL, then encPower1 for POWER / Z, up to encPower3 for PORT V.
    power->setObjectName(QStringLiteral("encPower%1").arg(powerSpins.size()));
    // The range has to come before the value: a double spin box stops at 99.99 by default and
    // would cut the 100 below down to that.
    power->setRange(0.1, 10000);
    power->setDecimals(1);
    power->setSingleStep(1);
    power->setValue(100);
    power->setSuffix(QStringLiteral(" W"));
    power->setFixedWidth(110);
    // powerSpins, perDriverRadios and totalRadios each get one entry per page, so the same index
    // in all three means the same page.
    powerSpins.append(power);

    const QString radioStyle = themed(
        QStringLiteral("QRadioButton{color:%accent%; font-family:'IBM Plex Sans',sans-serif; "
                       "font-size:8pt; padding-left:8px;}"));
    auto *perDriver = new QRadioButton(QStringLiteral("Per Driver"), page);
    auto *total = new QRadioButton(QStringLiteral("Total"), page);
    perDriver->setStyleSheet(radioStyle);
    total->setStyleSheet(radioStyle);
    perDriver->setChecked(true);
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    // The ids are chosen so that checkedId() reads as a flag: 1 for per driver, 0 for total.
    group->addButton(perDriver, 1);
    group->addButton(total, 0);
    perDriverRadios.append(perDriver);
    totalRadios.append(total);

    connect(power, &QDoubleSpinBox::valueChanged, this, &EnclosureWidget::onPowerChanged);
    // Choosing Total also switches this button off, so its signal alone covers both directions;
    // connecting the other one as well would run the slot twice per change.
    connect(perDriver, &QRadioButton::toggled, this, &EnclosureWidget::applyPerDriverMode);

    auto *row = new QHBoxLayout;
    row->addWidget(mkHeader(
        QStringLiteral("APPLIED POWER"),
        QString::fromLatin1(kControlLabelStyle) + QStringLiteral("padding-right:8px;"), page));
    row->addWidget(power);
    row->addWidget(perDriver);
    row->addWidget(total);
    row->addStretch();
    if (withCabin) {
        row->addWidget(mkHeader(
            QStringLiteral("CABIN"),
            QString::fromLatin1(kControlLabelStyle) + QStringLiteral("padding-right:6px;"), page));
        // Only the SPL page asks for this. A second page doing so would overwrite the pointer and
        // leave the first combo box unreachable through it.
        cabinCombo = new QComboBox(page);
        cabinCombo->setObjectName(QStringLiteral("encCabinCombo"));
        cabinCombo->setMinimumWidth(140);
        cabinCombo->setToolTip(QStringLiteral(
            "Apply a fitted in-cabin (vehicle) low-frequency gain model to the\nSPL curves. "
            "Environments are created from a nearfield + listening-\nposition REW sweep pair via "
            "Manage\u2026 \u2014 valid below 80 Hz."));
        // The combo box is still empty here. Adding the first entry later changes the current
        // index from -1 to 0 and so calls the slot, unless signals are blocked meanwhile.
        connect(cabinCombo, &QComboBox::currentIndexChanged, this,
                &EnclosureWidget::onCabinComboChanged);
        row->addWidget(cabinCombo);
    }

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    layout->addLayout(row);
    // The plot takes all height left over by the control row.
    layout->addWidget(plot, 1);
    return page;
}

QTabWidget *EnclosureWidget::buildParamTabs()
{
    paramTabs = new QTabWidget(this);
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    paramTabs->setMinimumHeight(160);
    driverPanel = buildDriverPanel();
    chambersPanel = buildChambersPanel();
    portPage = buildPortPage();
    // Must follow the three build calls, because it walks through the finished panels and sets
    // only the inputs that exist by then.
    unifyInputs();
    paramTabs->addTab(wrapInScrollArea(driverPanel, paramTabs), QStringLiteral("DRIVER"));
    paramTabs->addTab(wrapInScrollArea(chambersPanel, paramTabs), QStringLiteral("CHAMBERS"));
    paramTabs->addTab(wrapInScrollArea(portPage, paramTabs), QStringLiteral("PORT"));
    // Rows shown or hidden while the PORT tab was not current change its size unnoticed.
    connect(paramTabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 2 is PORT, the third tab added above; the number has to follow any change in tab
        // order.
        if (index == 2)
            refitPortPage();
    });
    return paramTabs;
}

// One height for every input of the three panels, so that rows line up across columns.
void EnclosureWidget::unifyInputs()
{
    // findChildren() searches all levels, so inputs nested in groups are reached too. Each of the
    // four pointers is used unchecked and must be set by now.
    for (QWidget *panel : {driverPanel, chambersPanel, portPage, frontPortGroup}) {
        // The common base class catches whole-number and decimal spin boxes alike.
        for (QAbstractSpinBox *box : panel->findChildren<QAbstractSpinBox *>())
            box->setFixedHeight(26);
        for (QComboBox *combo : panel->findChildren<QComboBox *>())
            combo->setFixedHeight(26);
    }
}
