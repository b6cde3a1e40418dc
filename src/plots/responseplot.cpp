#include "plots/responseplot.h"

#include "plots/plotframe.h"
#include "widgets/theme.h"

#include <QPainter>

using plotframe::withAlpha;

ResponsePlot::ResponsePlot(QWidget *parent)
    : PlotBase(300, 1, parent)
{}

void ResponsePlot::setCabinEnv(const std::optional<cabingain::CabinEnv> &env)
{
    cabinEnv = env;
    // The cabin term is part of every model's curves.
    invalidateModelCurves();
}

const curves::SplData &ResponsePlot::data() const
{
    if (cacheGeneration != dataGeneration()) {
        const curves::PlotInput in = plotInput();
        const QList<curves::SplModelCurves> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models, [this](const BoxModel &m) { return modelPower(m); },
            [&](const BoxModel &m, double watts) {
                return curves::splModelCurves(m, watts, cabinEnv);
            });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::splDataFromModels(in, cabinEnv, perModel);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void ResponsePlot::refreshData() const
{
    data();
}

plotaxis::Range ResponsePlot::yRange() const
{
    return data().yRange;
}

QString ResponsePlot::yTitle() const
{
    return data().yTitle;
}

bool ResponsePlot::isEmptyState() const
{
    return data().empty;
}

QString ResponsePlot::emptyText() const
{
    return QStringLiteral("Add a model to see its frequency response.");
}

QList<curves::FreqMarker> ResponsePlot::markers() const
{
    return data().markers;
}

QList<curves::LevelLine> ResponsePlot::levelLines() const
{
    return data().levels;
}

QList<curves::LegendRow> ResponsePlot::legendRows() const
{
    return data().legend;
}

QList<curves::CursorRow> ResponsePlot::computeCursorRows(double freq) const
{
    return curves::splCursor(plotInput(), cabinEnv, freq);
}

void ResponsePlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlot(p);
}

void ResponsePlot::drawCurves(QPainter &p, const QRectF &plot)
{
    const curves::SplData &d = data();
    forEachCurrentLast(d.series, [&](const curves::Series &s) {
        const bool cur = isCurrent(s.modelIndex);
        const QColor c = modelColor(s.modelIndex);
        const int style = int(s.pen);
        if (!s.secondary)
            p.setPen(plotframe::mainCurvePen(c, cur, style));
        else if (cur)
            p.setPen(plotframe::curvePen(c, 160, 1.8, style));
        else
            p.setPen(plotframe::otherSubCurvePen(c, 70, style));
        p.drawPolyline(plotframe::curvePolygon(plot, d.freqs, s.y, d.yRange.min, d.yRange.max));
    });
}

void ResponsePlot::drawMarkers(QPainter &p, const QRectF &plot)
{
    const curves::SplData &d = data();
    if (!isCurrent(currentIndex) || currentIndex >= models.size())
        return;
    const QColor c = modelColor(currentIndex);
    p.save();
    for (const curves::FreqMarker &m : d.markers) {
        struct Look
        {
            int alpha;
            double width;
            double labelY;
        };
        const Look look = m.kind == curves::FreqMarker::Tuning         ? Look{180, 1.2, 4}
                          : m.kind == curves::FreqMarker::MinusThreeDb ? Look{140, 1.2, 22}
                                                                       : Look{110, 1.0, 40};
        const double x = plotframe::freqToX(plot, m.freq);
        p.setPen(QPen(withAlpha(c, look.alpha), look.width, Qt::PenStyle(m.pen)));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        drawMarkerLabel(p, plot, x, plot.top() + look.labelY, c, m.label);
    }

    QFont small;
    small.setPointSizeF(7);
    p.setFont(small);
    const Theme *t = Theme::instance();
    for (const curves::LevelLine &l : d.levels) {
        const double y = plotframe::valueToY(plot, l.value, d.yRange.min, d.yRange.max);
        const bool ref = l.kind == curves::LevelLine::Reference;
        plotframe::drawLevelLine(
            p, plot, y, QPen(ref ? t->plotDimLine() : withAlpha(c, 110), 1, Qt::PenStyle(l.pen)));
        // Labels sit above the line, except the -3 dB one, which sits below it.
        const bool below = l.kind == curves::LevelLine::MinusThreeDb;
        const QRectF box(plot.right() - 40, below ? y : y - 12, 40, 12);
        p.setPen(ref ? t->plotTickLabel() : withAlpha(c, 110));
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, l.label);
    }
    p.restore();
}
