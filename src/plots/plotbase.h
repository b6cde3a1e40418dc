#pragma once

#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/plotaxis.h"
#include "plots/plotdrawing.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

class QEvent;
class QMouseEvent;
class QPainter;
class QShowEvent;

// The common widget under the six plots: the models to draw, the current model, the applied
// power, the per-driver flag, an optional user y range and the frequency under the mouse.
// Setters store, bring the curves of a shown plot up to date at once and schedule a repaint, so
// that painting only draws. Each model's curves are kept until that model's values, the power
// or the speed of sound change: setModels with one model edited recomputes that model only,
// and a cursor move computes nothing.
class PlotBase : public QWidget
{
    Q_OBJECT
public:
    PlotBase(int minimumHeight, double power, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Models whose values are unchanged keep their curves, wherever they now are in the list.
    void setModels(const QList<BoxModel> &list, int currentIndex);
    // Replaces one model's input (an index outside the list is ignored).
    void replaceModel(int index, const BoxModel &model);
    void clear();
    void setYRange(double min, double max);
    void resetYRange();
    void setPower(double watts);
    void setPerDriverMode(bool on);

    // Power applied to a model, W: the plot's power, times the driver count in per-driver mode.
    double modelPower(const BoxModel &model) const;

    // What a paint draws, for the report and for tests.
    double cursorFrequency() const { return cursorFreq; }
    virtual QRectF plotRect() const;
    virtual plotaxis::Range yRange() const = 0;
    virtual QString yTitle() const = 0;
    virtual bool isEmptyState() const = 0;
    virtual QString emptyText() const = 0;
    QList<LegendEntry> legendEntries() const;
    QList<CursorEntry> cursorEntries(double freq) const;
    // The note naming what the drivers of undrawn models lack, or empty.
    QString driverNote() const;

    // How many models' curves the last refresh of the plot data computed (the others were kept).
    int modelsRecomputed() const { return recomputed; }

    // The plot's inputs as the engine's curve functions take them.
    curves::PlotInput plotInput() const;

    // Everything a paint draws except the cursor read-out, straight onto the painter (no cached
    // layer), in the widget's coordinates: the picture for an image file, SVG or the clipboard.
    void paintPicture(QPainter &p) { paintStaticLayer(p); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Changes whenever the computed curves are out of date: a setter ran or the speed of sound
    // changed since the last look. A plot recomputes its data when this differs from the
    // generation its cache was built at.
    quint64 dataGeneration() const;
    void invalidateCurves();

    // Changes when every model's kept curves are out of date (speed of sound, or a plot-wide
    // input such as the cabin environment through invalidateModelCurves).
    quint64 modelCurvesEpoch() const;
    void invalidateModelCurves();

    // Brings the plot's data up to date (the plot's cached data accessor).
    virtual void refreshData() const = 0;
    void noteRecomputed(int models) const { recomputed = models; }

    QColor modelColor(int index) const;
    bool isCurrent(int index) const { return index >= 0 && index == currentIndex; }

    // Calls fn for every item (a curve with a modelIndex), those of the current model last so
    // that its curves lie on top.
    template <class Item, class Fn> void forEachCurrentLast(const QList<Item> &items, Fn fn) const
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (const Item &item : items) {
                if (isCurrent(item.modelIndex) == (pass == 1))
                    fn(item);
            }
        }
    }

    // The engine's legend rows and cursor rows of this plot.
    virtual QList<curves::LegendRow> legendRows() const = 0;
    virtual QList<curves::CursorRow> computeCursorRows(double freq) const = 0;
    virtual bool legendRightAligned() const { return true; }

    // The common paint: frame, then (unless empty) underlays, clipped curves, legend, markers
    // and the cursor overlay; otherwise the empty-state message.
    void paintPlot(QPainter &p);
    virtual void drawFrame(QPainter &p, const QRectF &plot);
    virtual void drawUnderlays(QPainter &, const QRectF &) {}
    virtual void drawCurves(QPainter &p, const QRectF &plot) = 0;
    virtual void drawMarkers(QPainter &, const QRectF &) {}

    QList<BoxModel> models;
    int currentIndex = -1;
    double power = 1;
    bool perDriverMode = false;
    double cursorFreq = -1;
    double yMin = 0;
    bool yMinSet = false;
    double yMax = 0;
    bool yMaxSet = false;

private:
    const QList<curves::CursorRow> &cursorRows(double freq) const;
    void paintStaticLayer(QPainter &p);

    // Everything a paint draws except the cursor overlay, kept while the data, the size and the
    // theme stay the same: a cursor move then costs one image copy and the overlay.
    QImage layer;
    quint64 layerGeneration = 0;

    mutable quint64 generation = 1;
    mutable quint64 epoch = 1;
    mutable int recomputed = 0;
    mutable double computedSpeedOfSound = 0;
    mutable quint64 cursorRowsGeneration = 0;
    mutable double cursorRowsFreq = -1;
    mutable QList<curves::CursorRow> cursorRowsCache;
};
