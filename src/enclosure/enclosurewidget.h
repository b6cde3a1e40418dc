#pragma once

#include "driver/driverrecord.h"
#include "enclosure/drivertab.h"
#include "enclosure/enclosuredocument.h"
#include "engine/boxmodel.h"
#include "widgets/plotrangesettings.h"

#include <QHash>
#include <QList>
#include <QWidget>

class CabinManagerDialog;
class ChambersTab;
class DriverDatabase;
class FinderDialog;
class ModelListPanel;
class PlotArea;
class PortTab;
class QDialog;
class RadiatorTab;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
struct AlignmentOutcome;

// The enclosure modelling page. The models live in an EnclosureDocument; the page wires the
// document to its views — the model list, the DRIVER, CHAMBERS and PORT tabs and the plot
// area — and turns their edits into document changes.
class EnclosureWidget : public QWidget
{
    Q_OBJECT
public:
    // When the page's driver choice reads the stored drivers: at once, or on the first call of
    // refreshDriverList(), so that a window can show itself before a long list is read.
    enum class DriverRead { AtOnce, Deferred };

    explicit EnclosureWidget(DriverDatabase *database, QWidget *parent = nullptr,
                             DriverRead driverRead = DriverRead::AtOnce);

    // The most models a loaded project may bring; larger files are refused.
    static constexpr int kMaxProjectModels = EnclosureDocument::kMaxProjectModels;

    EnclosureDocument *document() const { return doc; }

    // Hands every plot the visible models as effective models, the current one highlighted.
    void updatePlot();
    void setPlotRanges(const PlotRangeSettings &ranges);
    // Sets the engine's speed of sound (m/s) and recomputes every model; values <= 0 are ignored.
    void setSpeedOfSound(double c);
    // Keeps the four "Per Driver" / "Total" rows in step and tells the power-dependent plots.
    void applyPerDriverMode(bool on);

    void recalculate(int index);
    void recalculateAll();
    void updateOptSealedHint();
    void updatePortLength();

    // Read-only views for the main window, the report and tests.
    const QList<BoxModel> &modelList() const { return doc->models(); }
    int currentModelIndex() const { return doc->currentIndex(); }
    bool isTsLocked() const;
    const PlotRangeSettings &plotRanges() const { return plotRangeCopy; }
    // What the plots were last given: the visible effective models and the highlight index.
    const QList<BoxModel> &plottedModels() const { return plotModels; }
    int plotHighlight() const { return plotHighlightIndex; }
    QColor nextColor() const;

    // Opens the manager of the cabin environments (window-modal); when it closes, the CABIN
    // combo and the SPL plot take the stored environments again.
    void showCabinManager();
    // The manager while it is open, else null.
    CabinManagerDialog *cabinManager() const;

    // Before anything replaces or drops the models: when they are unsaved, asks "Save changes
    // to the project?" (Save / Discard / Cancel). True when the caller may go on (saved, or
    // the user gave them up), false to keep everything as it is.
    bool maybeSaveChanges();
    // Opens a file of the recent-files list: a project (after maybeSaveChanges) or a model. A
    // file that is gone leaves the list with a short status message.
    void openRecentFile(const QString &path);
    QMenu *recentFilesMenu() const { return recentMenu; }

    // Opens "Find Drivers" over every stored driver (window-modal, not blocking); its chosen
    // rows come back through addFinderModels. Returns the dialog, null without a database.
    FinderDialog *openFinder();

public slots:
    void refreshDriverList();
    void addDriverModel(qint64 driverId);
    // After the store's drivers were replaced or changed elsewhere: binds every model whose
    // driver an import renumbered to the driver's new id, as one undoable step. A model whose
    // driver is gone keeps its id (Reset then asks).
    void followStoredDrivers();
    // Adds models the driver finder sized, each bound to its driver, as one undoable step; the
    // last becomes current.
    void addFinderModels(const QList<BoxModel> &models);

signals:
    void editDriverRequested(qint64 driverId);
    // After the results of model `index` were recomputed.
    void recalculated(int index);

private slots:
    void onModelSelected(int row);
    void onAddModel();
    void onDuplicateModel();
    void onRemoveModel();
    void onRenameModel();
    void onDriverChanged(int comboIndex);
    void onResetToDriver();
    void onParamChanged();
    void onEncTypeChanged(int comboIndex);
    void onAlignBessel();
    void onAlignB2();
    void onAlignB4();
    void onAlignBP4Flat();
    void onAlignBP6Flat();
    void onPortShapeChanged(int index);
    void onSizePortForXmax();
    void onTuneRadiators(double fp);
    void onViewDriverParams();
    void onSaveModel();
    void onLoadModel();
    // Saves to the project's own file; asks for one only for a new project.
    void onSaveProject();
    void onSaveProjectAs();
    void onLoadProject();
    void onExportPdf();

protected:
    // Events of the model list's viewport go to the list panel, whichever filter sees them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // enclosurewidget.cpp: layout and wiring
    void buildUi();
    QWidget *buildLeftPanel();
    QTabWidget *buildParamTabs();
    void connectViews();
    // Document → views
    void onDocumentChanged(int index);
    void onCurrentChanged();
    void showCurrent();
    void updateModelList();
    void updatePortGroup();
    // enclosurewidget_radiator.cpp: the RADIATOR tab exists only for passive-radiator models.
    void updateRadiatorTab();

    // enclosurewidget_models.cpp
    // Whether `n` more models fit in a project (kMaxProjectModels); says why not when they do
    // not, so that the page never holds a project it could not open again.
    bool mayAddModels(int n);
    void refreshAutoName(BoxModel &m) const;
    void onListReordered(const QList<int> &order);
    void onVisibilityToggled(int index);
    void onColourRequested(int index);

    // enclosurewidget_driver.cpp
    void updateParamWarnings();
    DriverRecord loadUsableDriver(qint64 driverId, bool *ok) const;
    // Binds the current model to a listed driver (or to manual entry, -1).
    void bindDriver(qint64 driverId);
    // enclosurewidget_reset.cpp: the stored driver a model was bound to, as read then, so that a
    // reset notices when its id has come to name another driver.
    void rememberBoundDriver(qint64 driverId);
    bool confirmResetDriver(qint64 &driverId);
    QDialog *openDriverParamsDialog(const DriverRecord &record);
    void onAlign(DriverTab::Alignment which);
    void finishAlignment(const AlignmentOutcome &o);
    // Sizes the current model with one of the engine's alignments (of its effective model).
    void alignCurrentWith(AlignmentOutcome (*align)(const BoxModel &));

    // enclosurewidget_finder.cpp
    QWidget *buildFinderButton(QWidget *parent);

    // enclosurewidget_files.cpp
    QWidget *buildFilesSection(QWidget *panel);
    // Default project and report file stem from the makes of the bound drivers.
    QString projectFileBaseName() const;
    enum class SaveTarget { ProjectFile, AskForFile };
    bool saveProjectInteractively(SaveTarget target = SaveTarget::ProjectFile);
    void loadModelFrom(const QString &path);
    void loadProjectFrom(const QString &path);

    // enclosurewidget_history.cpp: the Undo/Redo buttons and keys, the recent-files menu
    // Views → document: the edited current model, named and stored as one undoable step. An
    // empty action is a parameter edit: named after its field, merged with the next edit of it.
    void commitEdit(const BoxModel &edited, const QString &action);
    QWidget *buildHistoryRow(QWidget *parent);
    QPushButton *buildRecentButton(QWidget *parent);
    void rebuildRecentMenu();
    // The green file status in the left panel's first status label, as plain text.
    void showFileStatus(const QString &text);
    // The button and menu that export FRD and ZMA curves of the current or every visible model.
    QWidget *buildCurveExportButton(QWidget *panel);

    DriverDatabase *database = nullptr;
    // Each bound driver id with the row as this page first read it for a model.
    QHash<qint64, DriverRecord> driversAsBound;
    EnclosureDocument *doc = nullptr;
    PlotRangeSettings plotRangeCopy;
    QList<BoxModel> plotModels;
    int plotHighlightIndex = -1;

    ModelListPanel *modelPanel = nullptr;
    PlotArea *plotArea = nullptr;
    QTabWidget *paramTabs = nullptr;
    DriverTab *driverTab = nullptr;
    ChambersTab *chambersTab = nullptr;
    PortTab *portTab = nullptr;
    RadiatorTab *radiatorTab = nullptr;
    QLabel *errorLabel = nullptr;
    QLabel *warningLabel = nullptr;
    QMenu *recentMenu = nullptr;
};
