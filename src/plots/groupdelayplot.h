#pragma once

#include "engine/curves_gd.h"
#include "plots/modelcurvecache.h"
#include "plots/plotbase.h"

// Small-signal group delay of every model's acoustic output plus that of its high-pass filter,
// in ms. Applied power and per-driver mode do not enter.
class GroupDelayPlot : public PlotBase
{
    Q_OBJECT
public:
    explicit GroupDelayPlot(QWidget *parent = nullptr);

    plotaxis::Range yRange() const override;
    QString yTitle() const override;
    bool isEmptyState() const override;
    QString emptyText() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void refreshData() const override;
    bool addBaseLayerInputs(LayerKey &key) const override;
    QList<curves::LegendRow> legendRows() const override;
    QList<curves::CursorRow> computeCursorRows(double freq) const override;
    void drawCurves(QPainter &p, const QRectF &plot) override;

private:
    const curves::GroupDelayData &data() const;

    mutable curves::GroupDelayData cache;
    mutable quint64 cacheGeneration = 0;
    mutable ModelCurveCache<QList<double>> modelCurves;
};
