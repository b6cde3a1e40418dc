/*
 * Draws group delay over frequency on the layers that PlotBase paints. The axis range, legend and
 * curves come from one cached result behind data(), rebuilt when PlotBase's generation changes;
 * the hover rows are computed from the plot input instead.
 */
#include "plots/groupdelayplot.h"

#include "plots/plotframe.h"

#include <QPainter>

GroupDelayPlot::GroupDelayPlot(QWidget *parent)
    : PlotBase(280, 1, parent)
{}

const curves::GroupDelayData &GroupDelayPlot::data() const
{
    if (cacheGeneration != dataGeneration()) {
        const curves::PlotInput in = plotInput();
        // The constant 0 stands in for the watts, so a change of applied power alone does not
        // invalidate a kept curve. It still starts a new generation, and with it
        // groupDelayDataFromModels() runs again.
        const QList<QList<double>> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models, [](const BoxModel &) { return 0.0; },
            [&](const BoxModel &m, double) { return curves::groupDelayModelCurve(m); });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::groupDelayDataFromModels(in, perModel);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void GroupDelayPlot::refreshData() const
{
    data();
}

bool GroupDelayPlot::addBaseLayerInputs(LayerKey &key) const
{
    const curves::GroupDelayData &d = data();
    // This plot has no underlays of its own, so the axis, the shared frequencies and the other
    // models' curves suffice.
    key.add(d.yRange).addCurve(d.freqs);
    addOtherSeries(key, d.series);
    return true;
}

plotaxis::Range GroupDelayPlot::yRange() const
{
    return data().yRange;
}

QString GroupDelayPlot::yTitle() const
{
    return QStringLiteral("Group Delay  (ms)");
}

bool GroupDelayPlot::isEmptyState() const
{
    return data().empty;
}

QString GroupDelayPlot::emptyText() const
{
    return QStringLiteral("Add a model to see group delay.");
}

QList<curves::LegendRow> GroupDelayPlot::legendRows() const
{
    return data().legend;
}

QList<curves::CursorRow> GroupDelayPlot::computeCursorRows(double freq) const
{
    return curves::groupDelayCursor(plotInput(), freq);
}

void GroupDelayPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlot(p);
}

void GroupDelayPlot::drawCurves(QPainter &p, const QRectF &plot)
{
    const curves::GroupDelayData &d = data();
    forEachCurrentLast(d.series, [&](const curves::Series &s) {
        p.setPen(mainPen(s.modelIndex));
        drawClippedPolyline(
            p, plotframe::curvePolygon(plot, d.freqs, s.y, d.yRange.min, d.yRange.max), plot);
    });
}
