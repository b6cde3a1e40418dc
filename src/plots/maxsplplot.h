#pragma once

#include "engine/curves_maxspl.h"
#include "plots/modelcurvecache.h"
#include "plots/plotbase.h"

// The highest level each model reaches before the cone reaches Xmax or a port its air-velocity
// limit (solid), and the level at the thermal rating (dashed). Applied power and filter do not
// enter: the ceiling is physical.
class MaxSplPlot : public PlotBase
{
    Q_OBJECT
public:
    explicit MaxSplPlot(QWidget *parent = nullptr);

    plotaxis::Range yRange() const override;
    QString yTitle() const override;
    bool isEmptyState() const override;
    QString emptyText() const override;
    driverset::Figure driverFigure() const override { return driverset::Figure::Excursion; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void refreshData() const override;
    bool addBaseLayerInputs(LayerKey &key) const override;
    QList<curves::LegendRow> legendRows() const override;
    QList<curves::CursorRow> computeCursorRows(double freq) const override;
    void drawCurves(QPainter &p, const QRectF &plot) override;

private:
    const curves::MaxSplData &data() const;

    mutable curves::MaxSplData cache;
    mutable quint64 cacheGeneration = 0;
    mutable ModelCurveCache<curves::MaxSplModelCurves> modelCurves;
};
