#pragma once

#include "widgets/plotrangesettings.h"
#include "engine/boxmodel.h"

#include <QList>
#include <QWidget>

class CabinManagerDialog;
class DriverDatabase;
class DiagramView;
class ExcursionPlot;
class GroupDelayPlot;
class MaxSplPlot;
class NoScrollIntSpinBox;
class NoScrollSpinBox;
class PlotBase;
class PortVelocityPlot;
class QAbstractSpinBox;
class QButtonGroup;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QShortcut;
class QSlider;
class QTabWidget;
class QVBoxLayout;
class ResponsePlot;
class VoltagePlot;
class WheelWhenFocusedIntSpinBox;
class WheelWhenFocusedSpinBox;
struct AlignmentOutcome;
struct DriverRecord;

// The enclosure modelling page: a list of enclosure models, the parameter tabs that edit the
// current one, and six plots that show every visible model together. The class is implemented
// by concern over several files (layout, parameter tabs, port tab, model list, editing, driver
// binding, ports, results and alignments, files, cabin).
class EnclosureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EnclosureWidget(DriverDatabase *database, QWidget *parent = nullptr);

    // The most models a loaded project may bring; larger files are refused.
    static constexpr int kMaxProjectModels = 500;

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
    const QList<BoxModel> &modelList() const { return models; }
    int currentModelIndex() const { return currentIndex; }
    bool isTsLocked() const { return tsLocked; }
    const PlotRangeSettings &plotRanges() const { return plotRangeCopy; }
    // What the plots were last given: the visible effective models and the highlight index.
    const QList<BoxModel> &plottedModels() const { return plotModels; }
    int plotHighlight() const { return plotHighlightIndex; }
    QColor nextColor() const;

    // Cabin environments (enclosurewidget_cabin.cpp).
    // Opens the manager of the cabin environments (window-modal); when it closes, the CABIN
    // combo and the SPL plot take the stored environments again.
    void showCabinManager();
    // The manager while it is open, else null.
    CabinManagerDialog *cabinManager() const { return cabinDialog; }

public slots:
    void refreshDriverList();
    void addDriverModel(int driverId);

signals:
    void editDriverRequested(int driverId);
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
    void onViewDriverParams();
    void onSaveModel();
    void onLoadModel();
    void onSaveProject();
    void onLoadProject();
    void onExportPdf();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls of one port: the main (rear or single) port or the front port of a
    // 6th-order bandpass.
    struct PortControls
    {
        QWidget *form = nullptr;
        QFormLayout *formLayout = nullptr;
        QLabel *fbCaption = nullptr;
        QLabel *qlCaption = nullptr;
        WheelWhenFocusedSpinBox *fb = nullptr;
        WheelWhenFocusedSpinBox *ql = nullptr;
        WheelWhenFocusedIntSpinBox *count = nullptr;
        QComboBox *shape = nullptr;
        QComboBox *flare = nullptr;
        QWidget *roundInputs = nullptr;
        WheelWhenFocusedSpinBox *innerDia = nullptr;
        WheelWhenFocusedSpinBox *wallThick = nullptr;
        NoScrollSpinBox *insert = nullptr;
        QSlider *slider = nullptr;
        QLabel *sliderLabel = nullptr;
        QWidget *rectInputs = nullptr;
        WheelWhenFocusedSpinBox *width = nullptr;
        WheelWhenFocusedSpinBox *height = nullptr;
        QComboBox *walls = nullptr;
        QWidget *bracingRow = nullptr;
        NoScrollSpinBox *bracing = nullptr;
        QWidget *readoutWidget = nullptr;
        QLabel *area = nullptr;
        QLabel *surface = nullptr;
        QLabel *airVolume = nullptr;
        QLabel *volumeInBox = nullptr;
        QLabel *length = nullptr;
        QLabel *perPortCaption = nullptr;
        QLabel *perPort = nullptr;
        QLabel *harmonic = nullptr;
    };

    // enclosurewidget_layout.cpp
    void buildUi();
    QWidget *buildLeftPanel();
    QTabWidget *buildPlotTabs();
    QWidget *buildPlotPage(PlotBase *plot, bool withCabin);
    QTabWidget *buildParamTabs();
    void unifyInputs();
    void onPowerChanged(double watts);
    QList<PlotBase *> allPlots() const;

    // enclosurewidget_drivertab.cpp
    QWidget *buildDriverPanel();
    QWidget *buildDriverColumn();
    QWidget *buildTsForm(int which);
    void onMountingChanged(int index);
    void onHpfChanged(int index);

    // enclosurewidget_chamberstab.cpp
    QWidget *buildChambersPanel();
    QWidget *buildResultsGrid();

    // enclosurewidget_porttab.cpp
    QWidget *buildPortPage();
    void buildPortControls(PortControls &pc, bool front, QWidget *parent);
    QWidget *buildReadouts(PortControls &pc, QWidget *parent);
    QWidget *buildFrontPortGroup(QWidget *parent);
    void rebuildPortArrangement(bool dual);
    void refitPortPage();
    void connectPortControls();

    // enclosurewidget_models.cpp
    void updateModelList();
    void refreshAutoName(int index);
    void onListReordered();
    void onListContextMenu(const QPoint &pos);
    bool handleSwatchPress(QEvent *event);

    // enclosurewidget_fields.cpp
    void loadModelIntoFields(int index);
    void clearFields();
    void fillChamberAndTuningFields(const BoxModel &m);
    void fillPortFields(const BoxModel &m);
    void fillDriverFields(const BoxModel &m);
    void writeFieldsToModel(BoxModel &m) const;
    void updateAddedMassHint(const BoxModel &m);

    // enclosurewidget_visibility.cpp
    void applyTypeVisibility(int encType);
    void setResultCaptions(int encType);
    void updatePortGroup();
    void setTabEnabledSafely(QTabWidget *tabs, int index, bool enabled);

    // enclosurewidget_driver.cpp
    void lockTsFields();
    void unlockTsFields();
    bool handleTsDoubleClick(QObject *watched, QEvent *event);
    void updateParamWarnings();
    DriverRecord loadUsableDriver(int driverId, bool *ok) const;
    QDialog *openDriverParamsDialog(const DriverRecord &record);
    int comboIndexForDriver(int driverId) const;

    // enclosurewidget_ports.cpp
    void onPortFbChanged(double v);
    void onPortQlChanged(double v);
    void onInsertChanged(PortControls &pc, double v);
    void onSliderChanged(PortControls &pc, int percent);
    void onFrontShapeChanged(int index);
    void showPortShape(PortControls &pc, int shape);
    void computePortSection(PortControls &pc, bool front);
    void clearPortReadouts(PortControls &pc, bool front);
    void installDiagram();

    // enclosurewidget_results.cpp
    void showResultRows(const BoxModel &m);
    void clearResultRows();
    void finishAlignment(const AlignmentOutcome &o);

    // enclosurewidget_files.cpp (files)
    // Default project and report file stem from the makes of the bound drivers.
    QString projectFileBaseName() const;
    // The green file status in the left panel's first status label, as plain text.
    void showFileStatus(const QString &text);

    // enclosurewidget_cabin.cpp
    void rebuildCabinCombo();
    void onCabinComboChanged(int index);

    DriverDatabase *database = nullptr;
    QList<BoxModel> models;
    int currentIndex = -1;
    bool loadingFields = false;
    bool tsLocked = true;
    PlotRangeSettings plotRangeCopy;
    QList<BoxModel> plotModels;
    int plotHighlightIndex = -1;

    // Left panel
    QListWidget *modelListView = nullptr;
    QLabel *errorLabel = nullptr;
    QLabel *warningLabel = nullptr;
    QPushButton *saveModelBtn = nullptr;
    QPushButton *loadModelBtn = nullptr;
    QPushButton *saveProjectBtn = nullptr;
    QPushButton *loadProjectBtn = nullptr;
    QPushButton *exportPdfBtn = nullptr;
    QShortcut *saveShortcut = nullptr;
    QShortcut *openShortcut = nullptr;

    // Plots
    QTabWidget *plotTabs = nullptr;
    ResponsePlot *responsePlot = nullptr;
    GroupDelayPlot *groupDelayPlot = nullptr;
    VoltagePlot *voltagePlot = nullptr;
    ExcursionPlot *excursionPlot = nullptr;
    PortVelocityPlot *portVelocityPlot = nullptr;
    MaxSplPlot *maxSplPlot = nullptr;
    QList<NoScrollSpinBox *> powerSpins;
    QList<QRadioButton *> perDriverRadios;
    QList<QRadioButton *> totalRadios;
    QComboBox *cabinCombo = nullptr;
    CabinManagerDialog *cabinDialog = nullptr; // cabin: the open manager, if any

    // Parameter tabs
    QTabWidget *paramTabs = nullptr;
    QWidget *driverPanel = nullptr;
    QWidget *chambersPanel = nullptr;
    QWidget *portPage = nullptr;

    // DRIVER tab
    QComboBox *driverCombo = nullptr;
    QList<int> driverIds;
    QPushButton *resetBtn = nullptr;
    QPushButton *viewParamsBtn = nullptr;
    QLabel *countCaption = nullptr;
    NoScrollIntSpinBox *driverCount = nullptr;
    QButtonGroup *wiringGroup = nullptr;
    QComboBox *mountingCombo = nullptr;
    QLabel *pairHint = nullptr;
    QLabel *voiceCoilLabel = nullptr;
    NoScrollSpinBox *addedMass = nullptr;
    QLabel *addedMassHint = nullptr;
    QComboBox *hpfCombo = nullptr;
    NoScrollSpinBox *hpfFreq = nullptr;
    QLabel *alignHint = nullptr;
    QPushButton *besselBtn = nullptr;
    QPushButton *b2Btn = nullptr;
    QPushButton *b4Btn = nullptr;
    QPushButton *bp4Btn = nullptr;
    QPushButton *bp6Btn = nullptr;
    NoScrollSpinBox *fsBox = nullptr;
    NoScrollSpinBox *vasBox = nullptr;
    NoScrollSpinBox *qtsBox = nullptr;
    NoScrollSpinBox *qesBox = nullptr;
    NoScrollSpinBox *qmsBox = nullptr;
    NoScrollSpinBox *reBox = nullptr;
    NoScrollSpinBox *mmsBox = nullptr;
    NoScrollSpinBox *blBox = nullptr;
    NoScrollSpinBox *sdBox = nullptr;
    QList<NoScrollSpinBox *> tsBoxes;

    // CHAMBERS tab
    QFormLayout *chamberForm = nullptr;
    QComboBox *typeCombo = nullptr;
    QLabel *volumeCaption = nullptr;
    WheelWhenFocusedSpinBox *volumeBox = nullptr;
    WheelWhenFocusedSpinBox *chFb = nullptr;
    WheelWhenFocusedSpinBox *chQl = nullptr;
    WheelWhenFocusedSpinBox *rearFb = nullptr;
    WheelWhenFocusedSpinBox *rearQl = nullptr;
    QLabel *frontVolCaption = nullptr;
    WheelWhenFocusedSpinBox *frontVol = nullptr;
    WheelWhenFocusedSpinBox *frontFb = nullptr;
    WheelWhenFocusedSpinBox *frontQl = nullptr;
    QLabel *infinityLabel = nullptr;
    QList<QLabel *> resultCaptions;
    QList<QLabel *> resultValues;

    // PORT tab
    QLabel *portTitle = nullptr;
    QWidget *portArrangement = nullptr;
    QList<QWidget *> arrangementDecor; // rules and headers of the current arrangement
    bool portDual = false;
    PortControls rearPort;
    PortControls frontPort;
    QWidget *frontPortGroup = nullptr;
    DiagramView *diagram = nullptr;
};
