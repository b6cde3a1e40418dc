/*
 * Draws peak cone displacement over frequency on the layers that PlotBase paints. The axis range,
 * the limit lines, the legend rows and the drawing methods read one cached result through data(),
 * which rebuilds it when PlotBase's generation has moved on. The hover rows bypass that cache and
 * are computed from the plot input at the pointer's frequency. The limit lines are painted as
 * underlays, so the curves lie over them.
 */
#include "plots/excursionplot.h"

#include "plots/plotframe.h"

#include <QPainter>

ExcursionPlot::ExcursionPlot(QWidget *parent)
    : PlotBase(280, 1, parent)
{}

const curves::ExcursionData &ExcursionPlot::data() const
{
    if (cacheGeneration != dataGeneration()) {
        const curves::PlotInput in = plotInput();
        // Curves are kept per model together with the watts from modelPower(). A new y range or
        // current index therefore reruns excursionDataFromModels() on kept curves, while a power
        // change makes the watts differ and recomputes them.
        const QList<QList<double>> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models, [this](const BoxModel &m) { return modelPower(m); },
            [&](const BoxModel &m, double watts) { return curves::excursionModelCurve(m, watts); });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::excursionDataFromModels(in, perModel);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void ExcursionPlot::refreshData() const
{
    data();
}

bool ExcursionPlot::addBaseLayerInputs(LayerKey &key) const
{
    // The key has to hold what the base picture is drawn from. The current model's own curve is
    // left out, so an edit of it redraws the base only if the axis or a limit line moves too.
    const curves::ExcursionData &d = data();
    key.add(d.yRange).addCurve(d.freqs);
    // The limit lines lie under every curve, the current model's included.
    for (const curves::LevelLine &l : d.levels)
        key.add(l.modelIndex).add(modelColor(l.modelIndex)).add(l.value).add(l.pen);
    addOtherSeries(key, d.series);
    return true;
}

plotaxis::Range ExcursionPlot::yRange() const
{
    return data().yRange;
}

QString ExcursionPlot::yTitle() const
{
    return QStringLiteral("Cone Displacement  (mm peak)");
}

bool ExcursionPlot::isEmptyState() const
{
    return data().empty;
}

QString ExcursionPlot::emptyText() const
{
    return QStringLiteral("Set Rₑ, BL, mms, Qms, and Fc to see cone excursion.");
}

QList<curves::LevelLine> ExcursionPlot::limitLines() const
{
    return data().levels;
}

QList<curves::LegendRow> ExcursionPlot::legendRows() const
{
    return data().legend;
}

QList<curves::CursorRow> ExcursionPlot::computeCursorRows(double freq) const
{
    return curves::excursionCursor(plotInput(), freq);
}

void ExcursionPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlot(p);
}

void ExcursionPlot::drawUnderlays(QPainter &p, const QRectF &plot)
{
    const curves::ExcursionData &d = data();
    for (const curves::LevelLine &l : d.levels) {
        const double y = plotframe::valueToY(plot, l.value, d.yRange.min, d.yRange.max);
        plotframe::drawLevelLine(
            p, plot, y, QPen(lineInk(modelColor(l.modelIndex), 130), 1.2, Qt::PenStyle(l.pen)));
    }
}

void ExcursionPlot::drawCurves(QPainter &p, const QRectF &plot)
{
    const curves::ExcursionData &d = data();
    forEachCurrentLast(d.series, [&](const curves::Series &s) {
        // A passive radiator's own excursion is a sub-curve in the model's colour.
        p.setPen(s.secondary ? subPen(s.modelIndex, 160, 1.8, 70, int(s.pen))
                             : mainPen(s.modelIndex));
        drawClippedPolyline(
            p, plotframe::curvePolygon(plot, d.freqs, s.y, d.yRange.min, d.yRange.max), plot);
    });
}
