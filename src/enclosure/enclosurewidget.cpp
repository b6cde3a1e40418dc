#include "enclosure/enclosurewidget.h"

#include "enclosure/buildtab.h"
#include "enclosure/chamberstab.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/plotarea.h"
#include "enclosure/porttab.h"
#include "enclosure/radiatortab.h"
#include "enclosure/tsfields.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

QScrollArea *wrapInScrollArea(QWidget *panel, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(panel);
    return scroll;
}

QSplitter *mkSplitter(Qt::Orientation orientation, QWidget *parent)
{
    auto *splitter = new QSplitter(orientation, parent);
    stylerole::setRole(splitter, "panes");
    splitter->setHandleWidth(1);
    return splitter;
}

} // namespace

EnclosureWidget::EnclosureWidget(DriverDatabase *db, QWidget *parent, DriverRead driverRead)
    : QWidget(parent)
    , database(db)
    , doc(new EnclosureDocument(this))
{
    buildUi();
    connectViews();
    if (driverRead == DriverRead::AtOnce)
        refreshDriverList();
    showCurrent();

    // The list's text colours come from the theme.
    connect(Theme::instance(), &Theme::themeChanged, this, &EnclosureWidget::updateModelList);

    // Page shortcuts, active only while the focus is inside the page.
    auto *save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    auto *open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WidgetWithChildrenShortcut);
    auto *saveAs = new QShortcut(QKeySequence::SaveAs, this);
    saveAs->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, &EnclosureWidget::onSaveProject);
    connect(saveAs, &QShortcut::activated, this, &EnclosureWidget::onSaveProjectAs);
    connect(open, &QShortcut::activated, this, &EnclosureWidget::onLoadProject);
}

void EnclosureWidget::buildUi()
{
    auto *outer = mkSplitter(Qt::Horizontal, this);
    outer->addWidget(buildLeftPanel());
    auto *inner = mkSplitter(Qt::Vertical, outer);
    plotArea = new PlotArea(inner);
    inner->addWidget(plotArea);
    inner->addWidget(buildParamTabs());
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
    // Room for a model name and its summary at the first start; the splitter widens it further.
    outer->setSizes({260, 900});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outer);
}

QWidget *EnclosureWidget::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("encLeftPanel"));
    panel->setMinimumWidth(150);
    // Wide enough for long model names when the user drags the splitter.
    panel->setMaximumWidth(640);
    modelPanel = new ModelListPanel(panel);

    errorLabel = new QLabel(panel);
    errorLabel->setObjectName(QStringLiteral("encErrorLabel"));
    errorLabel->setWordWrap(true);
    stylerole::setRole(errorLabel, "caption");
    stylerole::setStatus(errorLabel, "error");
    warningLabel = new QLabel(panel);
    warningLabel->setObjectName(QStringLiteral("encWarningLabel"));
    warningLabel->setWordWrap(true);
    warningLabel->setTextFormat(Qt::PlainText);
    stylerole::setRole(warningLabel, "caption");
    stylerole::setStatus(warningLabel, "warn");
    warningLabel->hide();

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(modelPanel, 1);
    layout->addWidget(buildHistoryRow(panel));
    layout->addWidget(buildFinderButton(panel));
    layout->addWidget(mkHorizontalRule(panel));
    layout->addWidget(buildFilesSection(panel));
    layout->addWidget(mkHorizontalRule(panel));
    layout->addWidget(buildRecentButton(panel));
    layout->addStretch();
    layout->addWidget(errorLabel);
    layout->addWidget(warningLabel);
    return panel;
}

QTabWidget *EnclosureWidget::buildParamTabs()
{
    paramTabs = new QTabWidget(this);
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    paramTabs->setMinimumHeight(160);
    driverTab = new DriverTab;
    chambersTab = new ChambersTab;
    portTab = new PortTab;
    radiatorTab = new RadiatorTab;
    // One height for every input of the panels, so that rows line up across columns.
    for (QWidget *panel : {static_cast<QWidget *>(driverTab), static_cast<QWidget *>(chambersTab),
                           static_cast<QWidget *>(portTab), static_cast<QWidget *>(radiatorTab)}) {
        for (QAbstractSpinBox *box : panel->findChildren<QAbstractSpinBox *>())
            box->setFixedHeight(26);
        for (QComboBox *combo : panel->findChildren<QComboBox *>())
            combo->setFixedHeight(26);
    }
    paramTabs->addTab(wrapInScrollArea(driverTab, paramTabs), QStringLiteral("DRIVER"));
    paramTabs->addTab(wrapInScrollArea(chambersTab, paramTabs), QStringLiteral("CHAMBERS"));
    paramTabs->addTab(wrapInScrollArea(portTab, paramTabs), QStringLiteral("PORT"));
    paramTabs->addTab(wrapInScrollArea(radiatorTab, paramTabs), QStringLiteral("RADIATOR"));
    paramTabs->addTab(wrapInScrollArea(new BuildTab(doc), paramTabs), QStringLiteral("BUILD"));
    paramTabs->setTabEnabled(3, false);
    // Rows shown or hidden while the PORT tab was not current change its size unnoticed.
    connect(paramTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2)
            portTab->refit();
    });
    return paramTabs;
}

void EnclosureWidget::connectViews()
{
    connect(doc, &EnclosureDocument::modelAdded, this, [this](int index) {
        emit recalculated(index);
        updateModelList();
        updatePlot();
    });
    connect(doc, &EnclosureDocument::modelRemoved, this, [this] {
        updateModelList();
        updatePlot();
    });
    connect(doc, &EnclosureDocument::modelChanged, this, &EnclosureWidget::onDocumentChanged);
    connect(doc, &EnclosureDocument::modelMoved, this, [this] {
        updateModelList();
        updatePlot();
    });
    connect(doc, &EnclosureDocument::currentChanged, this, &EnclosureWidget::onCurrentChanged);
    connect(doc, &EnclosureDocument::reset, this, [this] {
        for (int i = 0; i < doc->count(); ++i)
            emit recalculated(i);
        onCurrentChanged();
    });

    connect(modelPanel, &ModelListPanel::rowSelected, this, &EnclosureWidget::onModelSelected);
    connect(modelPanel, &ModelListPanel::addRequested, this, &EnclosureWidget::onAddModel);
    connect(modelPanel, &ModelListPanel::removeRequested, this, &EnclosureWidget::onRemoveModel);
    connect(modelPanel, &ModelListPanel::duplicateRequested, this,
            &EnclosureWidget::onDuplicateModel);
    connect(modelPanel, &ModelListPanel::renameRequested, this, &EnclosureWidget::onRenameModel);
    connect(modelPanel, &ModelListPanel::reordered, this, &EnclosureWidget::onListReordered);
    connect(modelPanel, &ModelListPanel::visibilityToggled, this,
            &EnclosureWidget::onVisibilityToggled);
    connect(modelPanel, &ModelListPanel::colourRequested, this,
            &EnclosureWidget::onColourRequested);

    const auto edited = [this](const BoxModel &m) { commitEdit(m, QString()); };
    connect(driverTab, &DriverTab::modelEdited, this, edited);
    connect(driverTab, &DriverTab::driverChosen, this, &EnclosureWidget::onDriverChanged);
    connect(driverTab, &DriverTab::resetRequested, this, &EnclosureWidget::onResetToDriver);
    connect(driverTab, &DriverTab::viewParamsRequested, this, &EnclosureWidget::onViewDriverParams);
    connect(driverTab, &DriverTab::alignRequested, this, &EnclosureWidget::onAlign);
    connect(chambersTab, &ChambersTab::modelEdited, this, edited);
    connect(chambersTab, &ChambersTab::typeChosen, this, &EnclosureWidget::onEncTypeChanged);
    connect(portTab, &PortTab::modelEdited, this, edited);
    connect(portTab, &PortTab::sizeForXmaxRequested, this, &EnclosureWidget::onSizePortForXmax);
    connect(radiatorTab, &RadiatorTab::modelEdited, this, edited);
    connect(radiatorTab, &RadiatorTab::tuneRequested, this, &EnclosureWidget::onTuneRadiators);
}

// A stored model changed (an edit, a rename, a colour, its derived block).
void EnclosureWidget::onDocumentChanged(int index)
{
    emit recalculated(index);
    updateModelList();
    if (index == doc->currentIndex()) {
        // Missing inputs zero the stored results but leave the rows as they were.
        if (doc->stateAt(index).results.computed)
            chambersTab->showResults(doc->at(index));
        showCurrent();
    }
    updatePlot();
}

// Another model became current (or none): its values, with the T/S fields locked again.
void EnclosureWidget::onCurrentChanged()
{
    driverTab->tsFields()->lock();
    updateModelList();
    if (doc->hasCurrent())
        chambersTab->showResults(doc->at(doc->currentIndex()));
    showCurrent();
    updatePlot();
    portTab->refit();
}

// Fills the three tabs from the current model, or clears them.
void EnclosureWidget::showCurrent()
{
    if (!doc->hasCurrent()) {
        driverTab->clear();
        chambersTab->clear();
        portTab->clear();
        radiatorTab->clear();
    } else {
        const int index = doc->currentIndex();
        const BoxModel &m = doc->at(index);
        driverTab->setModel(m);
        chambersTab->setModel(m);
        portTab->setModel(m, doc->stateAt(index));
        radiatorTab->setModel(m);
    }
    updatePortGroup();
    updateRadiatorTab();
    updateParamWarnings();
}

void EnclosureWidget::updateModelList()
{
    modelPanel->setModels(doc->models(), doc->currentIndex());
    paramTabs->setEnabled(doc->count() > 0);
}

// The PORT parameter tab exists only for ported models; the PORT V plot tab also for a passive
// radiator, where it says why it has no curve.
void EnclosureWidget::updatePortGroup()
{
    const int type = doc->hasCurrent() ? doc->at(doc->currentIndex()).encType : -1;
    const bool ported = modelstate::isPorted(type);
    plotArea->setPortTabEnabled(ported || type == BoxModel::PassiveRadiator);
    if (paramTabs->isTabEnabled(2) == ported)
        return;
    if (!ported && paramTabs->currentIndex() == 2)
        paramTabs->setCurrentIndex(0);
    paramTabs->setTabEnabled(2, ported);
}

void EnclosureWidget::updatePlot()
{
    // Plots draw effective models (added mass and isobaric pairs folded in); the stored results
    // travel with each copy. Hidden models are dropped and the highlight follows the current
    // model into the filtered list.
    QList<BoxModel> shown;
    shown.reserve(doc->count());
    int highlight = -1;
    for (int i = 0; i < doc->count(); ++i) {
        const BoxModel &m = doc->at(i);
        if (!m.visible)
            continue;
        if (i == doc->currentIndex())
            highlight = int(shown.size());
        shown.append(effectiveModel(m));
    }
    plotModels = shown;
    plotHighlightIndex = highlight;
    plotArea->setModels(shown, highlight);
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings &ranges)
{
    plotRangeCopy = ranges;
    plotArea->setPlotRanges(ranges);
}

void EnclosureWidget::setSpeedOfSound(double c)
{
    doc->setSpeedOfSound(c);
}

void EnclosureWidget::applyPerDriverMode(bool on)
{
    plotArea->applyPerDriverMode(on);
}

void EnclosureWidget::recalculate(int index)
{
    doc->recompute(index);
}

void EnclosureWidget::recalculateAll()
{
    for (int i = 0; i < doc->count(); ++i)
        doc->recompute(i);
}

// The hint and the port read-out follow every change of the current model by themselves; these
// refresh the current model's views on request.
void EnclosureWidget::updateOptSealedHint()
{
    showCurrent();
}

void EnclosureWidget::updatePortLength()
{
    showCurrent();
}

bool EnclosureWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (modelPanel && watched == modelPanel->list()->viewport() &&
        modelPanel->handleViewportEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool EnclosureWidget::isTsLocked() const
{
    return driverTab->tsFields()->isLocked();
}

void EnclosureWidget::showCabinManager()
{
    plotArea->showCabinManager();
}

CabinManagerDialog *EnclosureWidget::cabinManager() const
{
    return plotArea->cabinManager();
}
