#include "plots/plotbase.h"

#include "plots/plotexport.h"
#include "plots/plotframe.h"
#include "plots/plotnote.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

PlotBase::PlotBase(int minimumHeight, double power, QWidget *parent)
    : QWidget(parent)
    , power(power)
{
    setMinimumSize(400, minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        layer = QImage();
        update();
    });
    plotexport::installContextMenu(this);
}

QSize PlotBase::sizeHint() const
{
    return QSize(640, 320);
}

void PlotBase::setModels(const QList<BoxModel> &list, int currentIndex)
{
    models = list;
    this->currentIndex = currentIndex;
    invalidateCurves();
}

void PlotBase::replaceModel(int index, const BoxModel &model)
{
    if (index < 0 || index >= models.size())
        return;
    models[index] = model;
    invalidateCurves();
}

void PlotBase::clear()
{
    models.clear();
    currentIndex = -1;
    invalidateCurves();
}

void PlotBase::setYRange(double min, double max)
{
    yMin = min;
    yMax = max;
    yMinSet = true;
    yMaxSet = true;
    invalidateCurves();
}

void PlotBase::resetYRange()
{
    yMinSet = false;
    yMaxSet = false;
    invalidateCurves();
}

void PlotBase::setPower(double watts)
{
    power = watts;
    invalidateCurves();
}

void PlotBase::setPerDriverMode(bool on)
{
    perDriverMode = on;
    invalidateCurves();
}

double PlotBase::modelPower(const BoxModel &model) const
{
    return curves::modelPower(model, power, perDriverMode);
}

QRectF PlotBase::plotRect() const
{
    return plotframe::plotRect(size());
}

curves::PlotInput PlotBase::plotInput() const
{
    curves::PlotInput in;
    in.models = models;
    in.currentIndex = currentIndex;
    in.power = power;
    in.perDriverMode = perDriverMode;
    if (yMinSet && yMaxSet)
        in.userRange = curves::UserRange{yMin, yMax};
    return in;
}

quint64 PlotBase::dataGeneration() const
{
    // The solvers read the process-wide speed of sound; a change there is a change of input.
    if (pp::g_C != computedSpeedOfSound) {
        computedSpeedOfSound = pp::g_C;
        ++generation;
        ++epoch;
    }
    return generation;
}

void PlotBase::invalidateCurves()
{
    ++generation;
    // A shown plot computes now rather than inside its paint; a hidden one when it is shown.
    if (isVisible())
        refreshData();
    update();
}

quint64 PlotBase::modelCurvesEpoch() const
{
    dataGeneration();
    return epoch;
}

void PlotBase::invalidateModelCurves()
{
    ++epoch;
    invalidateCurves();
}

QColor PlotBase::modelColor(int index) const
{
    if (index >= 0 && index < models.size() && models[index].color.isValid())
        return models[index].color;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    return palette[std::max(0, index) % palette.size()];
}

QList<LegendEntry> PlotBase::legendEntries() const
{
    QList<LegendEntry> out;
    const QList<curves::LegendRow> rows = legendRows();
    for (const curves::LegendRow &r : rows) {
        const QColor c =
            r.modelIndex < 0 ? Theme::instance()->plotTickLabel() : modelColor(r.modelIndex);
        out.append({c, r.text, int(r.pen), r.highlighted, r.secondary});
    }
    return out;
}

const QList<curves::CursorRow> &PlotBase::cursorRows(double freq) const
{
    const quint64 gen = dataGeneration();
    if (gen != cursorRowsGeneration || freq != cursorRowsFreq) {
        cursorRowsCache = computeCursorRows(freq);
        cursorRowsGeneration = gen;
        cursorRowsFreq = freq;
    }
    return cursorRowsCache;
}

QList<CursorEntry> PlotBase::cursorEntries(double freq) const
{
    QList<CursorEntry> out;
    const plotaxis::Range y = yRange();
    const QRectF plot = plotRect();
    for (const curves::CursorRow &r : cursorRows(freq)) {
        QColor c = modelColor(r.modelIndex);
        // Sub-rows (a vented model's cone and port) are fainter than the model's own row.
        if (r.secondary)
            c.setAlpha(isCurrent(r.modelIndex) ? 200 : 120);
        out.append(
            {c, r.highlighted, r.name, plotframe::valueToY(plot, r.value, y.min, y.max), r.text});
    }
    return out;
}

QString PlotBase::driverNote() const
{
    // A model the plot draws has a legend row of its own.
    const QList<curves::LegendRow> rows = legendRows();
    return plotnote::missingDriverNote(models, [&rows](int index) {
        return std::any_of(rows.begin(), rows.end(),
                           [index](const curves::LegendRow &r) { return r.modelIndex == index; });
    });
}

void PlotBase::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = plotRect();
    const QPointF pos = event->position();
    if (plot.contains(pos)) {
        const double f = plotframe::xToFreq(plot, pos.x());
        if (std::abs(f - cursorFreq) > 0.05) {
            cursorFreq = f;
            update();
        }
    } else if (cursorFreq >= 0) {
        cursorFreq = -1;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PlotBase::showEvent(QShowEvent *event)
{
    refreshData();
    QWidget::showEvent(event);
}

void PlotBase::leaveEvent(QEvent *event)
{
    cursorFreq = -1;
    update();
    QWidget::leaveEvent(event);
}

void PlotBase::drawFrame(QPainter &p, const QRectF &plot)
{
    plotframe::drawFrame(p, rect(), plot, yRange(), yTitle());
}

void PlotBase::paintStaticLayer(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    drawFrame(p, plot);
    plotnote::drawNote(p, plot, driverNote());
    if (isEmptyState()) {
        plotframe::drawEmptyState(p, plot, emptyText());
        return;
    }
    drawUnderlays(p, plot);
    p.save();
    p.setClipRect(plot);
    drawCurves(p, plot);
    p.restore();
    drawLegend(p, plot, legendEntries(), legendRightAligned());
    drawMarkers(p, plot);
}

void PlotBase::paintPlot(QPainter &p)
{
    const quint64 gen = dataGeneration();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (layer.isNull() || layerGeneration != gen || layer.size() != pixels ||
        layer.devicePixelRatioF() != dpr) {
        layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        paintStaticLayer(lp);
        layerGeneration = gen;
    }
    p.drawImage(QPointF(0, 0), layer);
    if (cursorFreq > 0 && !isEmptyState()) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF plot = plotRect();
        drawCursorOverlay(p, plot, plotframe::freqToX(plot, cursorFreq), cursorFreq,
                          cursorEntries(cursorFreq));
    }
}
