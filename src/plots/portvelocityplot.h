#pragma once

#include "engine/curves_portvelocity.h"
#include "plots/modelcurvecache.h"
#include "plots/plotbase.h"

// Air velocity in the ports of every vented and bandpass model at the applied power, behind its
// high-pass filter, with the velocity limits of the current model's ports.
class PortVelocityPlot : public PlotBase
{
    Q_OBJECT
public:
    explicit PortVelocityPlot(QWidget *parent = nullptr);

    plotaxis::Range yRange() const override;
    QString yTitle() const override;
    bool isEmptyState() const override;
    QString emptyText() const override;
    driverset::Figure driverFigure() const override { return driverset::Figure::Level; }
    QList<curves::PVCurve> portCurves() const;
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
    const curves::PortVelocityData &data() const;

    mutable curves::PortVelocityData cache;
    mutable quint64 cacheGeneration = 0;
    mutable ModelCurveCache<QList<curves::PVCurve>> modelCurves;
};
