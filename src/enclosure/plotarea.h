#pragma once

#include "engine/boxmodel.h"
#include "widgets/plotrangesettings.h"

#include <QList>
#include <QTabWidget>

class CabinManagerDialog;
class ExcursionPlot;
class GroupDelayPlot;
class MaxSplPlot;
class NoScrollSpinBox;
class PlotBase;
class PortVelocityPlot;
class QComboBox;
class QRadioButton;
class ResponsePlot;
class VoltagePlot;

// The six plot tabs of the enclosure page with the applied-power rows (kept in step across the
// tabs) and the SPL tab's CABIN choice of a fitted in-cabin gain environment.
class PlotArea : public QTabWidget
{
    Q_OBJECT
public:
    explicit PlotArea(QWidget *parent = nullptr);

    // Hands every plot the same models with one highlighted (−1: none).
    void setModels(const QList<BoxModel> &models, int highlight);
    // The visible ones of a project's stored models, as the plots draw them (effective models:
    // added mass and isobaric pairs folded in), the current one (index in `stored`) highlighted.
    void showStoredModels(const QList<BoxModel> &stored, int current);
    // What the plots were last given.
    const QList<BoxModel> &models() const { return shown; }
    int highlight() const { return highlightIndex; }
    void setPlotRanges(const PlotRangeSettings &ranges);
    const PlotRangeSettings &plotRanges() const { return rangeCopy; }
    // Keeps the four "Per Driver" / "Total" rows in step and tells the power-dependent plots.
    void applyPerDriverMode(bool on);
    double power() const;
    bool perDriver() const;
    // The SPL plot's "On its baffle, free standing" rather than half space.
    bool onBaffle() const;
    // The PORT V tab; disabling it while current moves to the first tab.
    void setPortTabEnabled(bool enabled);

    // The CABIN combo: "Off", the stored environments and "Manage…"; the choice reaches the
    // SPL plot.
    void rebuildCabinCombo();
    // Opens the manager of the cabin environments (window-modal); when it closes, the combo
    // and the SPL plot take the stored environments again.
    void showCabinManager();
    CabinManagerDialog *cabinManager() const { return cabinDialog; }

private:
    QWidget *buildPlotPage(PlotBase *plot, bool withCabin);
    QList<PlotBase *> allPlots() const;
    void onPowerChanged(double watts);
    void onCabinComboChanged(int index);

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
    CabinManagerDialog *cabinDialog = nullptr;
    QList<BoxModel> shown;
    int highlightIndex = -1;
    PlotRangeSettings rangeCopy;
};
