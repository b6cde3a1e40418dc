/*
 * Draws the highest reachable sound level over frequency on the layers that PlotBase paints. The
 * axis range, legend and curves come from one cached result behind data(), rebuilt when PlotBase's
 * generation changes, while the axis title and the hover rows are worked out from the plot input
 * on request.
 */
#include "plots/maxsplplot.h"

#include "plots/plotframe.h"

#include "engine/splterms.h"

#include <QPainter>

MaxSplPlot::MaxSplPlot(QWidget *parent)
    : PlotBase(280, 1, parent)
{}

const curves::MaxSplData &MaxSplPlot::data() const
{
    if (cacheGeneration != dataGeneration()) {
        const curves::PlotInput in = plotInput();
        // The watts are fixed at 0 because the curves take no applied power: going from 1 W to 50
        // W reruns maxSplDataFromModels() but can reuse the kept curves.
        const QList<curves::MaxSplModelCurves> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models, [](const BoxModel &) { return 0.0; },
            [&](const BoxModel &m, double) { return curves::maxSplModelCurves(m); });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::maxSplDataFromModels(in, perModel);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void MaxSplPlot::refreshData() const
{
    data();
}

bool MaxSplPlot::addBaseLayerInputs(LayerKey &key) const
{
    const curves::MaxSplData &d = data();
    key.add(d.yRange).addCurve(d.freqs);
    addOtherSeries(key, d.series);
    return true;
}

plotaxis::Range MaxSplPlot::yRange() const
{
    return data().yRange;
}

QString MaxSplPlot::yTitle() const
{
    // The suffix depends on the models, so the title can change with an edit; PlotBase puts
    // yTitle() into the base layer's key, which redraws the frame then.
    return QStringLiteral("Max SPL  (dB / 1 m%1)")
        .arg(curves::splterms::spaceTitleSuffix(plotInput().models));
}

bool MaxSplPlot::isEmptyState() const
{
    return data().empty;
}

QString MaxSplPlot::emptyText() const
{
    return QStringLiteral("Set the driver's Xmax (large-signal data) to see the SPL ceiling.");
}

QList<curves::LegendRow> MaxSplPlot::legendRows() const
{
    return data().legend;
}

QList<curves::CursorRow> MaxSplPlot::computeCursorRows(double freq) const
{
    return curves::maxSplCursor(plotInput(), freq);
}

void MaxSplPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlot(p);
}

void MaxSplPlot::drawCurves(QPainter &p, const QRectF &plot)
{
    const curves::MaxSplData &d = data();
    forEachCurrentLast(d.series, [&](const curves::Series &s) {
        // The thermal and amplifier lines are drawn as the thinner sub-curves of the ceiling.
        p.setPen(s.role != curves::Role::Main ? subPen(s.modelIndex, 170, 1.8, 70, int(s.pen))
                                              : mainPen(s.modelIndex, int(s.pen)));
        drawClippedPolyline(
            p, plotframe::curvePolygon(plot, d.freqs, s.y, d.yRange.min, d.yRange.max), plot);
    });
}
