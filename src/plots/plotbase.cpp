/*
 * Holds what the plots share: the models, power, y range, legend choice and hover frequency, and
 * the painting around a subclass's curves. A change of input raises a generation counter that the
 * data caches compare with their own. Painting stacks two kept images: a base with the frame,
 * notes, underlays and the other models' curves, and a finished layer that adds the current
 * model's curves, the legend and the markers. The hover read-out is drawn over them directly, so
 * moving the pointer rebuilds neither image.
 */
#include "plots/plotbase.h"

#include "plots/plotexport.h"
#include "plots/plotframe.h"
#include "plots/plotnote.h"
#include "widgets/theme.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cmath>

PlotBase::PlotBase(int minimumHeight, double power, QWidget *parent)
    : QWidget(parent)
    , power(power)
{
    setMinimumSize(400, minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt sends move events only while a button is held, and the hover read-out
    // would not follow the pointer.
    setMouseTracking(true);
    // A theme change does not raise the generation, so the finished layer would keep its old
    // colours unless it is dropped here.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        dropLayers();
        update();
    });
    legendAction = new QAction(QStringLiteral("Show legend"), this);
    legendAction->setObjectName(QStringLiteral("plotShowLegend"));
    legendAction->setCheckable(true);
    legendAction->setChecked(true);
    // Connected after the initial setChecked(true), so that building a plot does not run
    // setLegendShown(), which can write the user's setting.
    connect(legendAction, &QAction::toggled, this, &PlotBase::setLegendShown);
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
    // A user range counts only with both ends set; after resetYRange() the old numbers remain in
    // yMin and yMax but are not passed on.
    if (yMinSet && yMaxSet)
        in.userRange = curves::UserRange{yMin, yMax};
    return in;
}

// Caches must ask here rather than read the counter: a changed speed of sound is noticed during
// this call, not when it is set.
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
    // Raised before refreshData(), which would otherwise find its cache up to date and keep the
    // old curves.
    ++generation;
    // A shown plot computes now rather than inside its paint; a hidden one when it is shown.
    if (isVisible())
        refreshData();
    update();
}

quint64 PlotBase::modelCurvesEpoch() const
{
    // Called for its side effect: it raises the epoch if the speed of sound has changed, so the
    // value returned below is current.
    dataGeneration();
    return epoch;
}

void PlotBase::invalidateModelCurves()
{
    // The epoch goes first because invalidateCurves() may recompute at once, and with the old
    // epoch it would be handed the kept curves again.
    ++epoch;
    invalidateCurves();
}

QList<LegendEntry> PlotBase::legendEntries() const
{
    QList<LegendEntry> out;
    const bool onPaper = Theme::instance()->onPaper();
    const QList<curves::LegendRow> rows = legendRows();
    for (const curves::LegendRow &r : rows) {
        // A negative model index marks a row that belongs to no model; it takes the neutral colour
        // of the tick labels.
        const QColor c =
            r.modelIndex < 0 ? Theme::instance()->plotTickLabel() : modelColor(r.modelIndex);
        LegendEntry e{c, r.text, int(r.pen), r.highlighted, r.secondary};
        // On paper each row's sample is its curve's own pen, and every model reads as current.
        if (onPaper && r.modelIndex >= 0) {
            e.pen = r.secondary ? paperSubCurvePen(c, int(r.pen))
                                : paperCurvePen(c, r.modelIndex, int(r.pen));
            e.highlighted = true;
        }
        out.append(e);
    }
    return out;
}

const QList<curves::CursorRow> &PlotBase::cursorRows(double freq) const
{
    const quint64 gen = dataGeneration();
    // One set of rows is kept, for one generation and one frequency, so repaints with the pointer
    // at rest do not solve again. The returned reference shows new contents once either changes.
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

namespace {

// Each plot remembers its own choice, under the name its data table carries.
QString legendSettingKey(const PlotBase &plot)
{
    const std::optional<curvetable::PlotKind> kind = plotexport::plotKind(plot);
    return kind ? QStringLiteral("plots/%1/showLegend").arg(curvetable::plotKindName(*kind))
                : QString();
}

} // namespace

void PlotBase::setLegendShown(bool on)
{
    if (on != legendAction->isChecked()) {
        // The action's toggled signal comes back here.
        legendAction->setChecked(on);
        return;
    }
    // Stored before the comparison with showLegend, so the choice is written even when the plot
    // already shows it.
    if (const QString key = legendSettingKey(*this); !key.isEmpty())
        QSettings().setValue(key, on);
    if (on == showLegend)
        return;
    showLegend = on;
    // Marks the finished layer as stale. The legend is painted in paintOver(), so the base layer
    // can be reused.
    layerGeneration = 0;
    update();
}

void PlotBase::loadLegendSetting()
{
    const QString key = legendSettingKey(*this);
    if (key.isEmpty())
        return;
    const bool on = QSettings().value(key, true).toBool();
    // Without the blocker, setChecked() would call setLegendShown() and write the value just read
    // back to the settings.
    const QSignalBlocker blocker(legendAction);
    legendAction->setChecked(on);
    if (on != showLegend) {
        showLegend = on;
        layerGeneration = 0;
    }
}

Qt::Corner PlotBase::legendCorner() const
{
    const QRectF plot = plotRect();
    return legendCornerFor(plot, legendSize(plot, legendEntries()));
}

Qt::Corner PlotBase::legendCornerFor(const QRectF &, const QSizeF &) const
{
    return legendRightAligned() ? Qt::TopRightCorner : Qt::TopLeftCorner;
}

void PlotBase::addOtherSeries(LayerKey &key, const QList<curves::Series> &series) const
{
    for (const curves::Series &s : series) {
        // The current model's curves belong to the finished layer. Adding them to the key would
        // redraw the base on each edit of that model.
        if (isCurrent(s.modelIndex))
            continue;
        key.add(s.modelIndex).add(modelColor(s.modelIndex)).add(s.role).add(s.pen);
        key.add(s.secondary).addCurve(s.y);
    }
}

QString PlotBase::driverNote() const
{
    // A model the plot draws has a legend row of its own.
    const QList<curves::LegendRow> rows = legendRows();
    return plotnote::missingDriverNote(
        models,
        [&rows](int index) {
            return std::any_of(rows.begin(), rows.end(), [index](const curves::LegendRow &r) {
                return r.modelIndex == index;
            });
        },
        driverFigure());
}

QString PlotBase::emptyStateMessage() const
{
    if (!isEmptyState())
        return QString();
    // With models present and a driver note to show, the note already explains the empty plot, so
    // the general text is withheld.
    return models.isEmpty() || driverNote().isEmpty() ? emptyText() : QString();
}

void PlotBase::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = plotRect();
    const QPointF pos = event->position();
    if (plot.contains(pos)) {
        const double f = plotframe::xToFreq(plot, pos.x());
        // Moves of up to 0.05 Hz cause no repaint, and the stored value stays, so slow moves add
        // up: from 20.00 Hz, 20.04 is skipped and 20.06 is taken. From the hidden state, -1, a
        // frequency on the axis passes at once.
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
    loadLegendSetting();
    refreshData();
    QWidget::showEvent(event);
}

void PlotBase::leaveEvent(QEvent *event)
{
    hideCursor();
    QWidget::leaveEvent(event);
}

// The hover read-out belongs to the pointer over the plot: a context menu, another page or a
// dialog taking the window's focus puts it away, since no leave event may follow them.
void PlotBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        hideCursor();
    QWidget::mousePressEvent(event);
}

void PlotBase::hideEvent(QHideEvent *event)
{
    hideCursor();
    QWidget::hideEvent(event);
}

void PlotBase::changeEvent(QEvent *event)
{
    // Qt sends this event both when the window gains and when it loses activation; only the loss
    // hides the read-out.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hideCursor();
    QWidget::changeEvent(event);
}

bool PlotBase::event(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu)
        hideCursor();
    return QWidget::event(event);
}

void PlotBase::hideCursor()
{
    // Several events can report the same departure; the later ones find -1 and ask for no further
    // repaint.
    if (cursorFreq < 0)
        return;
    cursorFreq = -1;
    update();
}

void PlotBase::drawFrame(QPainter &p, const QRectF &plot)
{
    plotframe::drawFrame(p, rect(), plot, yRange(), yTitle());
}

void PlotBase::paintStaticLayer(QPainter &p)
{
    // Paints the picture in one pass without the kept images or the hover read-out. The second
    // call gets None because the first has drawn the current model's curves too, and a second
    // stroke would thicken their antialiased edges.
    paintBase(p, CurveSet::All);
    paintOver(p, CurveSet::None);
}

void PlotBase::paintBase(QPainter &p, CurveSet curves)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    drawFrame(p, plot);
    plotnote::drawNote(p, plot, driverNote());
    if (isEmptyState()) {
        const QString message = emptyStateMessage();
        if (!message.isEmpty())
            plotframe::drawEmptyState(p, plot, message);
        return;
    }
    drawUnderlays(p, plot);
    drawCurveSet(p, plot, curves);
}

void PlotBase::paintOver(QPainter &p, CurveSet curves)
{
    if (isEmptyState())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    drawCurveSet(p, plot, curves);
    if (showLegend) {
        // The entries are measured first, since both the choice of corner and the rectangle depend
        // on the legend's size.
        const QList<LegendEntry> entries = legendEntries();
        const QSizeF size = legendSize(plot, entries);
        drawLegend(p, legendRect(plot, size, legendCornerFor(plot, size)), entries);
    }
    drawMarkers(p, plot);
}

void PlotBase::drawCurveSet(QPainter &p, const QRectF &plot, CurveSet curves)
{
    if (curves == CurveSet::None)
        return;
    // Saving and restoring confines the clip to the curves; the legend and markers painted
    // afterwards are not cut by it.
    p.save();
    p.setClipRect(plot);
    // drawCurves() has no parameter for the set, so this member carries it during the call and
    // returns to All afterwards.
    drawnCurves = curves;
    drawCurves(p, plot);
    drawnCurves = CurveSet::All;
    p.restore();
}

void PlotBase::refreshBaseLayer(const QSize &pixels, qreal dpr)
{
    LayerKey key;
    // Whatever paintBase() reads must enter the key, or a stale picture is reused. The current
    // index is part of it because it decides which curves count as the others.
    key.add(pixels).add(dpr).add(size()).add(Theme::instance()->mode()).add(currentIndex);
    key.add(isEmptyState()).add(emptyText()).add(yTitle()).add(driverNote());
    // A subclass that returns false cannot vouch for its inputs: the base is then redrawn on each
    // call and no key is kept for comparison.
    const bool known = addBaseLayerInputs(key);
    if (known && baseKeyValid && key == baseKey && !baseLayer.isNull())
        return;
    baseLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    baseLayer.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is painted on it.
    baseLayer.fill(Qt::transparent);
    QPainter bp(&baseLayer);
    paintBase(bp, CurveSet::Others);
    baseKey = known ? key : LayerKey();
    baseKeyValid = known;
    ++baseDraws;
}

void PlotBase::dropLayers()
{
    layer = QImage();
    baseLayer = QImage();
    baseKeyValid = false;
}

void PlotBase::paintPlot(QPainter &p)
{
    const quint64 gen = dataGeneration();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The images are sized in device pixels: a 640 x 320 widget at a ratio of 1.5 gets 960 x 480,
    // and the ratio set on the image lets painting go on in widget coordinates.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (layer.isNull() || layerGeneration != gen || layer.size() != pixels ||
        layer.devicePixelRatioF() != dpr) {
        // A new generation does not by itself redraw the base; its key decides. After an edit of
        // the current model that leaves the key equal, only the upper part is painted again.
        refreshBaseLayer(pixels, dpr);
        // The copy is made when the painter starts; the base stays for the next edit.
        layer = baseLayer;
        QPainter lp(&layer);
        paintOver(lp, CurveSet::Current);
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
