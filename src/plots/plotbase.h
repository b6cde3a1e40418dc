#pragma once

#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/driverset.h"
#include "engine/plotaxis.h"
#include "plots/layerkey.h"
#include "plots/plotdrawing.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

class QAction;
class QEvent;
class QHideEvent;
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
    // The note naming what the drivers of undrawn models lack for the plot's figure, or empty.
    QString driverNote() const;
    // What the plot says across its middle when it draws no curve: the invitation to add a
    // model while there is none; nothing while the models it has cannot be drawn (the driver
    // note names why).
    QString emptyStateMessage() const;
    // What the plot draws of a driver, hence the values it needs (the response shape unless a
    // plot says otherwise).
    virtual driverset::Figure driverFigure() const { return driverset::Figure::Response; }

    // Whether the legend is drawn; the context menu's "Show legend" toggles it and each plot
    // remembers the choice in the settings.
    bool legendShown() const { return showLegend; }
    void setLegendShown(bool on);
    QAction *showLegendAction() const { return legendAction; }
    // The checkable display switches of the context menu: "Show legend", then the plot's own.
    virtual QList<QAction *> displayActions() const { return {legendAction}; }
    // The corner the legend sits in at the plot's present data and size.
    Qt::Corner legendCorner() const;

    // How many models' curves the last refresh of the plot data computed (the others were kept).
    int modelsRecomputed() const { return recomputed; }
    // How many times the picture under the current model's curves (frame and the other models'
    // curves) has been drawn for the screen; an edit of the current model alone leaves it.
    int baseLayerDraws() const { return baseDraws; }

    // The plot's inputs as the engine's curve functions take them.
    curves::PlotInput plotInput() const;

    // Everything a paint draws except the cursor read-out, straight onto the painter (no cached
    // layer), in the widget's coordinates: the picture for an image file, SVG or the clipboard.
    void paintPicture(QPainter &p) { paintStaticLayer(p); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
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

    // The model's colour; on paper its paper colour (themepaper.h) among the plot's models.
    QColor modelColor(int index) const;
    // The current model; on paper every model counts as current, none drawn fainter.
    bool isCurrent(int index) const;
    // The pen of a model's main curve: on screen full colour at width 3 for the current model and
    // fainter and thinner for the others; on paper paperCurvePen with the model's dash pattern.
    QPen mainPen(int index, int penStyle = 1) const;
    // The pen of a sub-curve: currentAlpha at currentWidth for the current model, otherAlpha at
    // 1 px for the others; on paper paperSubCurvePen.
    QPen subPen(int index, int currentAlpha, double currentWidth, int otherAlpha,
                int penStyle) const;

    // Calls fn for every item (a curve with a modelIndex), those of the current model last so
    // that its curves lie on top. While a cached layer is drawn, only the items of that layer:
    // those of the other models under the current model's, or the current model's alone.
    template <class Item, class Fn> void forEachCurrentLast(const QList<Item> &items, Fn fn) const
    {
        for (int pass = 0; pass < 2; ++pass) {
            if (drawnCurves == (pass == 0 ? CurveSet::Current : CurveSet::Others))
                continue;
            for (const Item &item : items) {
                if (isCurrent(item.modelIndex) == (pass == 1))
                    fn(item);
            }
        }
    }

    // Adds to the key everything the plot's frame, underlays and the curves of the models other
    // than the current one are drawn from, beyond what every plot shares (size, theme, titles,
    // current model, note): axis ranges, those curves with their colours and pens, underlay
    // lines. While the key stays equal, an edit of the current model redraws that model's
    // curves only. A plot that cannot tell returns false and redraws everything each time.
    virtual bool addBaseLayerInputs(LayerKey &) const { return false; }
    // Adds the curves of the models other than the current one with their colours and pens.
    void addOtherSeries(LayerKey &key, const QList<curves::Series> &series) const;

    // The engine's legend rows and cursor rows of this plot.
    virtual QList<curves::LegendRow> legendRows() const = 0;
    virtual QList<curves::CursorRow> computeCursorRows(double freq) const = 0;
    virtual bool legendRightAligned() const { return true; }
    // The corner for a legend of the given size; the top corner legendRightAligned names unless
    // a plot places its legend by its data.
    virtual Qt::Corner legendCornerFor(const QRectF &plot, const QSizeF &legend) const;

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
    enum class CurveSet { All, Others, Current, None };

    const QList<curves::CursorRow> &cursorRows(double freq) const;
    void hideCursor();
    void paintStaticLayer(QPainter &p);
    // Frame, note or empty-state message, underlays and the given curves.
    void paintBase(QPainter &p, CurveSet curves);
    // The given curves, the legend and the markers, over what paintBase drew.
    void paintOver(QPainter &p, CurveSet curves);
    void drawCurveSet(QPainter &p, const QRectF &plot, CurveSet curves);
    void refreshBaseLayer(const QSize &pixels, qreal dpr);
    void dropLayers();
    void loadLegendSetting();

    // The frame and the other models' curves, kept while their key stays equal: an edit of the
    // current model that leaves the axes alone then redraws one model's curves.
    QImage baseLayer;
    LayerKey baseKey;
    bool baseKeyValid = false;
    int baseDraws = 0;
    // Everything a paint draws except the cursor overlay, kept while the data, the size and the
    // theme stay the same: a cursor move then costs one image copy and the overlay.
    QImage layer;
    quint64 layerGeneration = 0;
    CurveSet drawnCurves = CurveSet::All;
    bool showLegend = true;
    QAction *legendAction = nullptr;

    mutable quint64 generation = 1;
    mutable quint64 epoch = 1;
    mutable int recomputed = 0;
    mutable double computedSpeedOfSound = 0;
    mutable quint64 cursorRowsGeneration = 0;
    mutable double cursorRowsFreq = -1;
    mutable QList<curves::CursorRow> cursorRowsCache;
};
