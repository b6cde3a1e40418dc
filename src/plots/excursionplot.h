#pragma once

#include "engine/curves_excursion.h"
#include "plots/modelcurvecache.h"
#include "plots/plotbase.h"

// Peak cone displacement of every model at the applied power, behind its high-pass filter, with
// each driver's linear (Xmax, dashed) and mechanical (Xlim, dotted) limits.
class ExcursionPlot : public PlotBase
{
    Q_OBJECT
public:
    explicit ExcursionPlot(QWidget *parent = nullptr);

    plotaxis::Range yRange() const override;
    QString yTitle() const override;
    bool isEmptyState() const override;
    QString emptyText() const override;
    driverset::Figure driverFigure() const override { return driverset::Figure::Excursion; }
    QList<curves::LevelLine> limitLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void refreshData() const override;
    bool addBaseLayerInputs(LayerKey &key) const override;
    QList<curves::LegendRow> legendRows() const override;
    QList<curves::CursorRow> computeCursorRows(double freq) const override;
    void drawUnderlays(QPainter &p, const QRectF &plot) override;
    void drawCurves(QPainter &p, const QRectF &plot) override;

private:
    const curves::ExcursionData &data() const;

    mutable curves::ExcursionData cache;
    mutable quint64 cacheGeneration = 0;
    mutable ModelCurveCache<QList<double>> modelCurves;
};
