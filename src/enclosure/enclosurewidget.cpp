#include "enclosure/enclosurewidget.h"

#include "enclosure/alignmentactions.h"
#include "enclosure/buildtab.h"
#include "enclosure/chamberstab.h"
#include "enclosure/curvefiles.h"
#include "enclosure/driverbinding.h"
#include "enclosure/drivertab.h"
#include "enclosure/enclosurecontrollers.h"
#include "enclosure/filessection.h"
#include "enclosure/finderlink.h"
#include "enclosure/history.h"
#include "enclosure/leftpanel.h"
#include "enclosure/linetab.h"
#include "enclosure/modelactions.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/pagewiring.h"
#include "enclosure/paramtabs.h"
#include "enclosure/plotarea.h"
#include "enclosure/plotstack.h"
#include "enclosure/porttab.h"
#include "enclosure/projectfiles.h"
#include "enclosure/signaltab.h"
#include "enclosure/tsfields.h"
#include "enclosure/welcomepanel.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>

namespace {

QSplitter *mkSplitter(Qt::Orientation orientation, QWidget *parent)
{
    auto *splitter = new QSplitter(orientation, parent);
    stylerole::setRole(splitter, "panes");
    splitter->setHandleWidth(1);
    return splitter;
}

} // namespace

EnclosureWidget::EnclosureWidget(DriverDatabase *database, QWidget *parent, DriverRead driverRead)
    : QWidget(parent)
    , ctl(new EnclosureControllers(database, this, this))
{
    buildUi();
    // Views → controllers.
    pagewiring::connectModelList(leftPanel->modelList(), ctl);
    pagewiring::connectTabs(paramTabs, ctl);
    pagewiring::connectFiles(leftPanel, ctl, plotStack->plots(), this);
    // Opening a project from the welcome panel is the page's own file action.
    connect(plotStack->welcome(), &WelcomePanel::openProjectRequested, ctl->files(),
            &ProjectFiles::loadProject);
    // Document and controllers → views.
    connectDocument();
    if (driverRead == DriverRead::AtOnce)
        refreshDriverList();
    showCurrent();
    plotStack->showWelcomeWhen(document()->count(), ctl->drivers()->store());
    leftPanel->showRecentFiles(History::recentEntries());
    leftPanel->files()->setProjectPath(document()->projectPath());

    // The list's text colours come from the theme.
    connect(Theme::instance(), &Theme::themeChanged, this, &EnclosureWidget::showModels);
}

void EnclosureWidget::buildUi()
{
    History *history = ctl->history();
    // Undo and Redo act anywhere in the window while the page is shown (a hidden page takes no
    // keys).
    addAction(history->undoAction());
    addAction(history->redoAction());

    auto *outer = mkSplitter(Qt::Horizontal, this);
    leftPanel = new LeftPanel(history->undoAction(), history->redoAction(), this);
    outer->addWidget(leftPanel);
    auto *inner = mkSplitter(Qt::Vertical, outer);
    plotStack = new PlotStack(inner);
    inner->addWidget(plotStack);
    paramTabs = new ParamTabs(this);
    paramTabs->addFollowingTab(new LineTab(document()), QStringLiteral("LINE"), &isLineType);
    paramTabs->addFollowingTab(new SignalTab(document()), QStringLiteral("SIGNAL"));
    // The box build cuts a box's panels; a line's layout is its path length and volume on the
    // LINE tab.
    paramTabs->addFollowingTab(new BuildTab(document()), QStringLiteral("BUILD"),
                               [](int encType) { return !isLineType(encType); });
    inner->addWidget(paramTabs);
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

void EnclosureWidget::connectDocument()
{
    EnclosureDocument *doc = document();
    connect(doc, &EnclosureDocument::modelAdded, this, [this](int index) {
        emit recalculated(index);
        showModels();
    });
    connect(doc, &EnclosureDocument::modelRemoved, this, &EnclosureWidget::showModels);
    // A stored model changed (an edit, a rename, a colour, its derived block). Missing inputs
    // zero the stored results but leave the result rows as they were.
    connect(doc, &EnclosureDocument::modelChanged, this, [this, doc](int index) {
        emit recalculated(index);
        if (index == doc->currentIndex()) {
            if (doc->stateAt(index).results.computed)
                paramTabs->chambers()->showResults(doc->at(index));
            showCurrent();
        }
        showModels();
    });
    connect(doc, &EnclosureDocument::modelMoved, this, &EnclosureWidget::showModels);
    // Another model became current (or none): its values, with the T/S fields locked again.
    const auto currentChanged = [this, doc] {
        paramTabs->driver()->tsFields()->lock();
        if (doc->hasCurrent())
            paramTabs->chambers()->showResults(doc->at(doc->currentIndex()));
        showCurrent();
        showModels();
        paramTabs->port()->refit();
    };
    connect(doc, &EnclosureDocument::currentChanged, this, currentChanged);
    connect(doc, &EnclosureDocument::reset, this, [this, doc, currentChanged] {
        for (int i = 0; i < doc->count(); ++i)
            emit recalculated(i);
        currentChanged();
    });
    connect(doc, &EnclosureDocument::projectPathChanged, leftPanel->files(),
            &FilesSection::setProjectPath);

    DriverTab *driver = paramTabs->driver();
    DriverBinding *drivers = ctl->drivers();
    connect(drivers, &DriverBinding::driversListed, driver, &DriverTab::setDrivers);
    connect(drivers, &DriverBinding::storeRead, leftPanel, &LeftPanel::showStoreProblem);
    // A bound driver's values arrive locked, as when a model is selected.
    connect(drivers, &DriverBinding::driverValuesArrived, driver->tsFields(), &TsFields::lock);
    connect(drivers, &DriverBinding::editDriverRequested, this,
            &EnclosureWidget::editDriverRequested);
    connect(ctl->alignment(), &AlignmentActions::portSized, this, [this, doc](const QString &note) {
        if (doc->hasCurrent())
            paramTabs->port()->showSizingNote(doc->at(doc->currentIndex()), note);
    });
    connect(ctl->files(), &ProjectFiles::statusChanged, leftPanel, &LeftPanel::showFileStatus);
    connect(ctl->curves(), &CurveFiles::statusChanged, leftPanel, &LeftPanel::showFileStatus);
}

void EnclosureWidget::showModels()
{
    const EnclosureDocument *doc = document();
    leftPanel->modelList()->setModels(doc->models(), doc->currentIndex());
    paramTabs->setEnabled(doc->count() > 0);
    plotStack->plots()->showStoredModels(doc->models(), doc->currentIndex());
    plotStack->showWelcomeWhen(doc->count(), ctl->drivers()->store());
}

// Fills the tabs from the current model, or clears them. The PORT V plot tab exists for ported
// models and for a passive radiator, where it says why it has no curve.
void EnclosureWidget::showCurrent()
{
    const EnclosureDocument *doc = document();
    int type = -1;
    if (doc->hasCurrent()) {
        const int index = doc->currentIndex();
        type = doc->at(index).encType;
        paramTabs->showModel(doc->at(index), doc->stateAt(index));
    } else {
        paramTabs->clear();
    }
    // A line's or horn's mouth has its air velocity on the port plot.
    plotStack->plots()->setPortTabEnabled(modelstate::isPorted(type) ||
                                          type == BoxModel::PassiveRadiator || isLineType(type));
    leftPanel->showWarnings(ctl->drivers()->warnings());
}

bool EnclosureWidget::eventFilter(QObject *watched, QEvent *event)
{
    ModelListPanel *list = leftPanel ? leftPanel->modelList() : nullptr;
    if (list && watched == list->list()->viewport() && list->handleViewportEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

EnclosureDocument *EnclosureWidget::document() const
{
    return ctl->document();
}

void EnclosureWidget::setPlotRanges(const PlotRangeSettings &ranges)
{
    plotStack->plots()->setPlotRanges(ranges);
}

void EnclosureWidget::setSpeedOfSound(double c)
{
    document()->setSpeedOfSound(c);
}

bool EnclosureWidget::isTsLocked() const
{
    return paramTabs->driver()->tsFields()->isLocked();
}

const PlotRangeSettings &EnclosureWidget::plotRanges() const
{
    return plotStack->plots()->plotRanges();
}

const QList<BoxModel> &EnclosureWidget::plottedModels() const
{
    return plotStack->plots()->models();
}

int EnclosureWidget::plotHighlight() const
{
    return plotStack->plots()->highlight();
}

QColor EnclosureWidget::nextColor() const
{
    return ctl->models()->nextColor();
}

void EnclosureWidget::showCabinManager()
{
    plotStack->plots()->showCabinManager();
}

CabinManagerDialog *EnclosureWidget::cabinManager() const
{
    return plotStack->plots()->cabinManager();
}

bool EnclosureWidget::maybeSaveChanges()
{
    return ctl->files()->maybeSaveChanges();
}

QMenu *EnclosureWidget::recentFilesMenu() const
{
    return leftPanel->recentMenu();
}

void EnclosureWidget::openRecentFile(const QString &path)
{
    ctl->files()->openRecent(path);
}

void EnclosureWidget::loadProjectFrom(const QString &path)
{
    ctl->files()->loadProjectFrom(path);
}

void EnclosureWidget::loadModelFrom(const QString &path)
{
    ctl->files()->loadModelFrom(path);
}

void EnclosureWidget::refreshDriverList()
{
    ctl->drivers()->refreshDrivers();
    // A driver saved (or the store emptied) decides the first-start panel too.
    plotStack->showWelcomeWhen(document()->count(), ctl->drivers()->store());
}

void EnclosureWidget::addDriverModel(int driverId)
{
    ctl->drivers()->addDriverModel(driverId);
}

void EnclosureWidget::addFinderModels(const QList<BoxModel> &models)
{
    ctl->finder()->addFound(models);
}

void EnclosureWidget::onAddModel()
{
    ctl->models()->add();
}

void EnclosureWidget::onDuplicateModel()
{
    ctl->models()->duplicate();
}

void EnclosureWidget::onSaveModel()
{
    ctl->files()->saveModel();
}

void EnclosureWidget::onSaveProject()
{
    ctl->files()->saveProject();
}

void EnclosureWidget::onSaveProjectAs()
{
    ctl->files()->saveProjectAs();
}

void EnclosureWidget::onLoadProject()
{
    ctl->files()->loadProject();
}

void EnclosureWidget::onExportPdf()
{
    ctl->files()->exportPdf(plotStack->plots()->power(), plotStack->plots()->perDriver(),
                            plotStack->plots()->onBaffle());
}
