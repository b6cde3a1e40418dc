#include "plots/voltageplot.h"

#include "plots/plotframe.h"
#include "widgets/theme.h"

#include <QPainter>

namespace {

// Labels of a right-hand axis (no grid lines), left-aligned in a box at x.
void drawRightLabels(QPainter &p, const QRectF &plot, const plotaxis::Range &r, double x,
                     double width, const QColor &colour)
{
    p.setPen(colour);
    for (const plotaxis::Tick &t : r.ticks) {
        // Each axis spans the full plot height with its own range, so these labels need not line
        // up with the grid lines, which follow the voltage ticks. The box is centred on the tick:
        // y = 100 gives 92 to 108.
        const double y = plotframe::valueToY(plot, t.value, r.min, r.max);
        p.drawText(QRectF(x, y - 8, width, 16), Qt::AlignLeft | Qt::AlignVCenter, t.label);
    }
}

} // namespace

VoltagePlot::VoltagePlot(QWidget *parent)
    : PlotBase(280, 1, parent)
{}

const curves::VoltageData &VoltagePlot::data() const
{
    if (cacheGeneration != dataGeneration()) {
        const curves::PlotInput in = plotInput();
        // Power comes from curves::channelPower(), not from modelPower() as in the response and
        // port velocity plots, so a change to modelPower() alone does not reach these curves.
        const QList<curves::VoltageModelCurves> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models,
            [this](const BoxModel &m) { return curves::channelPower(m, power, perDriverMode); },
            [&](const BoxModel &m, double watts) { return curves::voltageModelCurves(m, watts); });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::voltageDataFromModels(in, perModel);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void VoltagePlot::refreshData() const
{
    data();
}

bool VoltagePlot::addBaseLayerInputs(LayerKey &key) const
{
    const curves::VoltageData &d = data();
    // A change in any one range moves its labels and curves, so all three have to alter the key.
    key.add(d.vRange).add(d.iRange).add(d.zRange).add(rightTitle()).addCurve(d.freqs);
    addOtherSeries(key, d.series);
    return true;
}

QRectF VoltagePlot::plotRect() const
{
    // The margin has to hold everything drawFrame() puts there: current labels 4 to 30 px right of
    // the plot, impedance labels 34 to 58 px, and the rotated title centred at 76 px, which is 12
    // px from the widget's edge.
    return plotframe::plotRect(size(), 88);
}

plotaxis::Range VoltagePlot::yRange() const
{
    return data().vRange;
}

plotaxis::Range VoltagePlot::currentRange() const
{
    return data().iRange;
}

plotaxis::Range VoltagePlot::impedanceRange() const
{
    return data().zRange;
}

QString VoltagePlot::yTitle() const
{
    return QStringLiteral("Voltage  (V RMS)");
}

QString VoltagePlot::rightTitle() const
{
    return QStringLiteral("Current  (A RMS)   ·   Impedance  (Ω)");
}

bool VoltagePlot::isEmptyState() const
{
    return data().empty;
}

QString VoltagePlot::emptyText() const
{
    return QStringLiteral("Set Rₑ, BL, mms, and Qms to see voltage, current and impedance.");
}

QList<curves::LevelLine> VoltagePlot::levelLines() const
{
    return data().levels;
}

QList<curves::LegendRow> VoltagePlot::legendRows() const
{
    return data().legend;
}

QList<curves::CursorRow> VoltagePlot::computeCursorRows(double freq) const
{
    return curves::voltageCursor(plotInput(), freq);
}

void VoltagePlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlot(p);
}

void VoltagePlot::drawFrame(QPainter &p, const QRectF &plot)
{
    const curves::VoltageData &d = data();
    const Theme *t = Theme::instance();
    // The background comes first, since it would cover anything painted before it.
    plotframe::drawBackground(p, rect(), plot);
    plotframe::drawGrid(p, plot, d.vRange);
    p.save();
    QFont f;
    f.setPointSizeF(8);
    p.setFont(f);
    drawRightLabels(p, plot, d.iRange, plot.right() + 4, 26, t->plotTickLabel());
    drawRightLabels(p, plot, d.zRange, plot.right() + 34, 24, t->plotDimLine());
    // Drops the label font and colour, so that the shared title helper starts from the caller's
    // painter state.
    p.restore();
    plotframe::drawAxisTitles(p, plot, yTitle());
    // The right title reads like the left one, rotated about a point near the widget's right edge.
    p.save();
    p.setFont(f);
    p.setPen(t->plotAxis());
    // After the move and the turn, the painter's x axis points up the screen and the text reads
    // from bottom to top. The box is therefore as wide as the plot is high, and centred on the new
    // origin.
    p.translate(width() - 12, plot.top() + plot.height() / 2);
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -14, plot.height(), 28), Qt::AlignCenter, rightTitle());
    // The axis lines below use widget coordinates, so the rotation must be undone first.
    p.restore();
    plotframe::drawAxisLines(p, plot, true);
}

void VoltagePlot::drawCurves(QPainter &p, const QRectF &plot)
{
    const curves::VoltageData &d = data();
    forEachCurrentLast(d.series, [&](const curves::Series &s) {
        const int style = int(s.pen);
        const plotaxis::Range *axis = &d.vRange;
        switch (s.role) {
        case curves::Role::Current:
            axis = &d.iRange;
            p.setPen(subPen(s.modelIndex, 255, 2.0, 100, style));
            break;
        case curves::Role::Impedance:
            axis = &d.zRange;
            p.setPen(subPen(s.modelIndex, 170, 1.8, 70, style));
            break;
        default:
            p.setPen(mainPen(s.modelIndex, style));
            break;
        }
        drawClippedPolyline(p, plotframe::curvePolygon(plot, d.freqs, s.y, axis->min, axis->max),
                            plot);
    });
}

void VoltagePlot::drawMarkers(QPainter &p, const QRectF &plot)
{
    const curves::VoltageData &d = data();
    const Theme *t = Theme::instance();
    p.save();
    QFont small;
    small.setPointSizeF(7);
    p.setFont(small);
    for (const curves::LevelLine &l : d.levels) {
        // The level values are mapped on the impedance range, so they read against the outer right
        // axis and not against the grid.
        const double y = plotframe::valueToY(plot, l.value, d.zRange.min, d.zRange.max);
        plotframe::drawLevelLine(p, plot, y, QPen(t->plotDimLine(), 1, Qt::PenStyle(l.pen)));
        p.setPen(t->plotTickLabel());
        p.drawText(QRectF(plot.right() - 40, y - 12, 40, 12), Qt::AlignRight | Qt::AlignVCenter,
                   l.label);
    }
    p.restore();
}
