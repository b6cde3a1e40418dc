/*
 * Connects the page's widgets to the controllers that do the work, so that neither side has to
 * know the other. Requests run from a widget's signal to a controller's slot; where the two do not
 * fit, a small lambda translates a combo index or adds the plots' current settings. An answer goes
 * back to a widget in two places, for a refused reorder and for the recent files menu. Each
 * function is meant to run once per page: a second call would connect everything again and carry
 * out each request twice.
 */
#include "enclosure/pagewiring.h"

#include "enclosure/alignmentactions.h"
#include "enclosure/chamberstab.h"
#include "enclosure/curvefiles.h"
#include "enclosure/driverbinding.h"
#include "enclosure/drivertab.h"
#include "enclosure/enclosurecontrollers.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/filessection.h"
#include "enclosure/finderlink.h"
#include "enclosure/history.h"
#include "enclosure/leftpanel.h"
#include "enclosure/modelactions.h"
#include "enclosure/modellistpanel.h"
#include "enclosure/paramtabs.h"
#include "enclosure/plotarea.h"
#include "enclosure/porttab.h"
#include "enclosure/projectfiles.h"
#include "enclosure/radiatortab.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

namespace {

// A page shortcut, active only while the focus is inside the page; `what` names it in the
// window's list of shortcuts.
QShortcut *mkShortcut(const QList<QKeySequence> &keys, const QString &what, QWidget *page)
{
    // The page is the parent in two senses: it owns the shortcut, whose pointer is not kept
    // anywhere here, and it is the widget whose focus the context below is judged by.
    auto *shortcut = new QShortcut(page);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setWhatsThis(what);
    return shortcut;
}

// The platform's own keys win and the fallback is not added to them; with no binding for Save the
// list is just Ctrl+S.
QList<QKeySequence> keysOf(QKeySequence::StandardKey key, const QString &fallback)
{
    // Not every desktop binds every standard key (a plain X11 session has no key for Save As):
    // then the key the button names.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys.append(QKeySequence(fallback));
    return keys;
}

} // namespace

namespace pagewiring {

// Rows and indices pass straight through, since a row of the list and the index of its model agree
// whenever the list has been filled from the document.
void connectModelList(ModelListPanel *list, EnclosureControllers *ctl)
{
    ModelActions *models = ctl->models();
    QObject::connect(list, &ModelListPanel::rowSelected, models, &ModelActions::select);
    QObject::connect(list, &ModelListPanel::addRequested, models, &ModelActions::add);
    QObject::connect(list, &ModelListPanel::removeRequested, models, &ModelActions::remove);
    QObject::connect(list, &ModelListPanel::duplicateRequested, models, &ModelActions::duplicate);
    QObject::connect(list, &ModelListPanel::renameRequested, models, &ModelActions::rename);
    QObject::connect(list, &ModelListPanel::visibilityToggled, models,
                     &ModelActions::toggleVisibility);
    QObject::connect(list, &ModelListPanel::colourRequested, models, &ModelActions::chooseColour);
    // Anything but one move leaves the list showing the models as they are.
    QObject::connect(list, &ModelListPanel::reordered, models,
                     [list, models, doc = ctl->document()](const QList<int> &order) {
                         // The list has already moved its items when it reports the order, so a
                         // refused one has to be undone by filling it again from the document.
                         // Dropping an item back in its place, order 0, 1, 2, ends here too.
                         // setModels() reports no selection, so this does not lead to a call of
                         // select().
                         if (!models->reorder(order))
                             list->setModels(doc->models(), doc->currentIndex());
                     });
}

void connectTabs(ParamTabs *tabs, EnclosureControllers *ctl)
{
    ModelActions *models = ctl->models();
    // Shared by the four tabs that edit the current model. The empty action marks a parameter
    // edit, which commitEdit() names after its field and merges with the next edit of that field,
    // so turning a spin box does not leave a long row of undo steps.
    const auto edited = [models](const BoxModel &m) { models->commitEdit(m, QString()); };
    DriverTab *driver = tabs->driver();
    DriverBinding *drivers = ctl->drivers();
    QObject::connect(driver, &DriverTab::modelEdited, models, edited);
    // The tab translates the combo index into a driver id. An entry that stands for no driver
    // gives no id, and then nothing is chosen; ids should not be taken from the index itself.
    QObject::connect(driver, &DriverTab::driverChosen, drivers, [driver, drivers](int comboIndex) {
        if (const std::optional<int> id = driver->driverIdAt(comboIndex))
            drivers->choose(*id);
    });
    QObject::connect(driver, &DriverTab::resetRequested, drivers, &DriverBinding::resetToDriver);
    QObject::connect(driver, &DriverTab::viewParamsRequested, drivers,
                     &DriverBinding::viewParameters);
    QObject::connect(driver, &DriverTab::keepVasQesRequested, drivers, &DriverBinding::keepVasQes);
    QObject::connect(driver, &DriverTab::keepMmsBLRequested, drivers, &DriverBinding::keepMmsBL);
    AlignmentActions *alignment = ctl->alignment();
    // Requests that need a calculation, here and for the port and the radiator below, go to the
    // alignment controller instead of being stored as a plain edit.
    QObject::connect(driver, &DriverTab::alignRequested, alignment, &AlignmentActions::apply);
    ChambersTab *chambers = tabs->chambers();
    QObject::connect(chambers, &ChambersTab::modelEdited, models, edited);
    QObject::connect(chambers, &ChambersTab::typeChosen, models,
                     [chambers, models](int comboIndex) {
                         // typeAt() turns the position in the combo box into an enclosure type, so
                         // the order of the entries need not follow the type numbers.
                         models->setEnclosureType(chambers->typeAt(comboIndex));
                     });
    QObject::connect(tabs->port(), &PortTab::modelEdited, models, edited);
    QObject::connect(tabs->port(), &PortTab::sizeForXmaxRequested, alignment,
                     &AlignmentActions::sizePortForXmax);
    QObject::connect(tabs->radiator(), &RadiatorTab::modelEdited, models, edited);
    QObject::connect(tabs->radiator(), &RadiatorTab::tuneRequested, alignment,
                     &AlignmentActions::tuneRadiators);
}

void connectFiles(LeftPanel *panel, EnclosureControllers *ctl, PlotArea *plots, QWidget *page)
{
    ProjectFiles *files = ctl->files();
    FilesSection *section = panel->files();
    QObject::connect(section, &FilesSection::saveModelRequested, files, &ProjectFiles::saveModel);
    QObject::connect(section, &FilesSection::loadModelRequested, files, &ProjectFiles::loadModel);
    QObject::connect(section, &FilesSection::saveProjectRequested, files,
                     &ProjectFiles::saveProject);
    QObject::connect(section, &FilesSection::saveProjectAsRequested, files,
                     &ProjectFiles::saveProjectAs);
    QObject::connect(section, &FilesSection::loadProjectRequested, files,
                     &ProjectFiles::loadProject);
    // The plot settings are read when the export is asked for, not when the connection is made, so
    // the PDF gets the power, per-driver and baffle settings in force at that moment. The plot
    // area is captured as a bare pointer and has to live as long as the connection.
    QObject::connect(section, &FilesSection::exportPdfRequested, files, [files, plots] {
        files->exportPdf(plots->power(), plots->perDriver(), plots->onBaffle());
    });
    // The same three settings are read at the moment of the request, and in the same order as for
    // the PDF; the kind of curve and the choice of exporting every one come from the files
    // section.
    QObject::connect(section, &FilesSection::exportCurvesRequested, ctl->curves(),
                     [curves = ctl->curves(), plots](curveexport::Kind kind, bool every) {
                         curves->exportCurves(
                             kind, every, {plots->power(), plots->perDriver(), plots->onBaffle()});
                     });
    QObject::connect(panel, &LeftPanel::findDriversRequested, ctl->finder(), &FinderLink::open);
    QObject::connect(panel, &LeftPanel::recentFileChosen, files, &ProjectFiles::openRecent);
    // The entries are fetched again each time the menu is about to open, so files used since the
    // last time appear without anyone having to keep the menu up to date.
    QObject::connect(panel->recentMenu(), &QMenu::aboutToShow, panel,
                     [panel] { panel->showRecentFiles(History::recentEntries()); });

    // The shortcuts lead to the same slots as the section's save and load requests, so a change in
    // how a project is saved or loaded reaches both.
    QObject::connect(mkShortcut(keysOf(QKeySequence::Save, QStringLiteral("Ctrl+S")),
                                QStringLiteral("Save project"), page),
                     &QShortcut::activated, files, &ProjectFiles::saveProject);
    QObject::connect(mkShortcut(keysOf(QKeySequence::SaveAs, QStringLiteral("Ctrl+Shift+S")),
                                QStringLiteral("Save project as"), page),
                     &QShortcut::activated, files, &ProjectFiles::saveProjectAs);
    QObject::connect(mkShortcut(keysOf(QKeySequence::Open, QStringLiteral("Ctrl+O")),
                                QStringLiteral("Load project"), page),
                     &QShortcut::activated, files, &ProjectFiles::loadProject);
    // Qt has no standard key for recent files, so this one is fixed and does not go through
    // keysOf().
    QObject::connect(mkShortcut({QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
                                QStringLiteral("Recent files"), page),
                     &QShortcut::activated, panel, &LeftPanel::showRecentMenu);
}

} // namespace pagewiring
