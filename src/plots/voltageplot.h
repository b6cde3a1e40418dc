#pragma once

#include "engine/curves_voltage.h"
#include "plots/modelcurvecache.h"
#include "plots/plotbase.h"

// Amplifier voltage (left axis), current (inner right axis) and the input impedance (outer right
// axis) needed to deliver the applied power behind each model's high-pass filter.
class VoltagePlot : public PlotBase
{
    Q_OBJECT
public:
    explicit VoltagePlot(QWidget *parent = nullptr);

    // The wider right margin holds the current and impedance axes.
    QRectF plotRect() const override;
    plotaxis::Range yRange() const override; // the voltage axis
    plotaxis::Range currentRange() const;
    plotaxis::Range impedanceRange() const;
    QString yTitle() const override;
    QString rightTitle() const;
    bool isEmptyState() const override;
    QString emptyText() const override;
    driverset::Figure driverFigure() const override { return driverset::Figure::Impedance; }
    QList<curves::LevelLine> levelLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void refreshData() const override;
    bool addBaseLayerInputs(LayerKey &key) const override;
    QList<curves::LegendRow> legendRows() const override;
    QList<curves::CursorRow> computeCursorRows(double freq) const override;
    bool legendRightAligned() const override { return false; }
    void drawFrame(QPainter &p, const QRectF &plot) override;
    void drawCurves(QPainter &p, const QRectF &plot) override;
    void drawMarkers(QPainter &p, const QRectF &plot) override;

private:
    const curves::VoltageData &data() const;

    mutable curves::VoltageData cache;
    mutable quint64 cacheGeneration = 0;
    mutable ModelCurveCache<curves::VoltageModelCurves> modelCurves;
};
