#pragma once

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodel.h"
#include "widgets/plotrangesettings.h"

#include <QList>
#include <QWidget>

class CabinManagerDialog;
class DriverDatabase;
class EnclosureControllers;
class LeftPanel;
class ParamTabs;
class PlotStack;
class QMenu;

// The enclosure modelling page. The models live in an EnclosureDocument, changed by the
// controllers beside it (EnclosureControllers); the page is the view that wires them: the left
// panel with the model list and the file actions, the six plots and the parameter tabs.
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

    EnclosureDocument *document() const;

    void setPlotRanges(const PlotRangeSettings &ranges);
    // Sets the engine's speed of sound (m/s) and recomputes every model; values <= 0 are ignored.
    void setSpeedOfSound(double c);

    // Read-only views for the main window, the report and tests.
    const QList<BoxModel> &modelList() const { return document()->models(); }
    int currentModelIndex() const { return document()->currentIndex(); }
    bool isTsLocked() const;
    const PlotRangeSettings &plotRanges() const;
    // What the plots were last given: the visible effective models and the highlight index.
    const QList<BoxModel> &plottedModels() const;
    int plotHighlight() const;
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
    QMenu *recentFilesMenu() const;
    // A project file in place of the models, or a model file beside them.
    void loadProjectFrom(const QString &path);
    void loadModelFrom(const QString &path);

public slots:
    void refreshDriverList();
    void addDriverModel(int driverId);
    // Adds models the driver finder sized, each bound to its driver, as one undoable step; the
    // last becomes current.
    void addFinderModels(const QList<BoxModel> &models);

signals:
    void editDriverRequested(int driverId);
    // After the results of model `index` were recomputed.
    void recalculated(int index);

protected:
    // Events of the model list's viewport go to the list panel, whichever filter sees them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // The model and file actions by the names their callers invoke.
    void onAddModel();
    void onDuplicateModel();
    void onSaveModel();
    // Saves to the project's own file; asks for one only for a new project.
    void onSaveProject();
    void onSaveProjectAs();
    void onLoadProject();
    void onExportPdf();

private:
    void buildUi();
    // Document and controllers → views.
    void connectDocument();
    // The model list and the plots from the document.
    void showModels();
    // The parameter tabs, the PORT V plot tab and the warnings from the current model.
    void showCurrent();

    EnclosureControllers *ctl = nullptr;
    LeftPanel *leftPanel = nullptr;
    PlotStack *plotStack = nullptr;
    ParamTabs *paramTabs = nullptr;
};
