/*
 * Draws port air velocity curves and their limit lines from one cached data set. The axis range,
 * title, curves, limits, legend and empty state all come from data(), which recomputes only when
 * the data generation has changed, so they agree with one another. drawUnderlays paints the note
 * and limit lines, and drawCurves the curves, both on the same y range. Cursor rows are the
 * exception: they are computed from the plot input for the frequency asked.
 */
#include "plots/portvelocityplot.h"

#include "plots/plotframe.h"
#include "plots/plotnote.h"
#include "widgets/theme.h"

#include <QPainter>

PortVelocityPlot::PortVelocityPlot(QWidget *parent)
    : PlotBase(280, 100, parent)
{}

const curves::PortVelocityData &PortVelocityPlot::data() const
{
    // Two levels of caching: the generation guards the whole data set, while modelCurves is given
    // the epoch, models and powers to update the per-model curves from. The members are mutable so
    // that const accessors can fill them. The returned reference is to the cache itself, so its
    // contents change at the next recomputation.
    if (cacheGeneration != dataGeneration()) {
        const curves::PlotInput in = plotInput();
        const QList<QList<curves::PVCurve>> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models, [this](const BoxModel &m) { return modelPower(m); },
            [&](const BoxModel &m, double watts) {
                return curves::portVelocityModelCurves(m, watts);
            });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::portVelocityDataFromModels(in, perModel);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void PortVelocityPlot::refreshData() const
{
    // Called for its side effect of filling the cache; the result is dropped.
    data();
}

plotaxis::Range PortVelocityPlot::yRange() const
{
    return data().yRange;
}

QString PortVelocityPlot::yTitle() const
{
    return curves::portVelocityTitle(data());
}

bool PortVelocityPlot::isEmptyState() const
{
    return data().empty;
}

QString PortVelocityPlot::emptyText() const
{
    // A radiator note is more specific than the general hint, so it takes its place when there is
    // one.
    const QString note = data().radiatorNote;
    return note.isEmpty()
               ? QStringLiteral("Select a ported or bandpass enclosure to see port velocity, or a "
                                "line or horn to see the air velocity in its mouth.")
               : note;
}

QList<curves::PVCurve> PortVelocityPlot::portCurves() const
{
    return data().curves;
}

QList<curves::LevelLine> PortVelocityPlot::limitLines() const
{
    return data().levels;
}

QList<curves::LegendRow> PortVelocityPlot::legendRows() const
{
    return data().legend;
}

QList<curves::CursorRow> PortVelocityPlot::computeCursorRows(double freq) const
{
    return curves::portVelocityCursor(plotInput(), freq);
}

void PortVelocityPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlot(p);
}

bool PortVelocityPlot::addBaseLayerInputs(LayerKey &key) const
{
    const curves::PortVelocityData &d = data();
    key.add(d.yRange).addCurve(d.freqs);
    for (const curves::LevelLine &l : d.levels)
        key.add(l.value).add(l.pen).add(l.label);
    // Curves of the current model stay out of the key, so a change to them alone leaves it the
    // same. The others enter with their colour and pen style as well as their values.
    for (const curves::PVCurve &c : d.curves) {
        if (!isCurrent(c.modelIndex))
            key.add(c.modelIndex).add(modelColor(c.modelIndex)).add(c.penStyle).addCurve(c.y);
    }
    return true;
}

void PortVelocityPlot::drawUnderlays(QPainter &p, const QRectF &plot)
{
    const curves::PortVelocityData &d = data();
    // Beside the curves of ported models, the radiator note takes the note line when no driver
    // note needs it.
    if (driverNote().isEmpty())
        plotnote::drawNote(p, plot, d.radiatorNote);
    const QColor error = Theme::instance()->statusError();
    p.save();
    QFont small;
    small.setPointSizeF(7);
    p.setFont(small);
    for (const curves::LevelLine &l : d.levels) {
        const double y = plotframe::valueToY(plot, l.value, d.yRange.min, d.yRange.max);
        plotframe::drawLevelLine(p, plot, y, QPen(error, 1, Qt::PenStyle(l.pen)));
        // drawLevelLine restores the painter, so its pen does not carry over and the label needs
        // its own. The text box ends 1 px above the line.
        p.setPen(error);
        p.drawText(QRectF(plot.left() + 4, y - 13, 90, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   l.label);
    }
    p.restore();
}

void PortVelocityPlot::drawCurves(QPainter &p, const QRectF &plot)
{
    const curves::PortVelocityData &d = data();
    forEachCurrentLast(d.curves, [&](const curves::PVCurve &c) {
        p.setPen(mainPen(c.modelIndex, int(c.penStyle)));
        // Clipping to the plot is needed because curvePolygon lets points lie up to 20 plot
        // heights outside it.
        drawClippedPolyline(
            p, plotframe::curvePolygon(plot, d.freqs, c.y, d.yRange.min, d.yRange.max), plot);
    });
}
