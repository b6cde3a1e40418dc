#include "plots/responseplot.h"

#include "engine/diffraction.h"
#include "plots/legendplacement.h"
#include "plots/plotframe.h"
#include "widgets/theme.h"

#include <QAction>
#include <QPainter>
#include <QSettings>

namespace {

// How a frequency marker of the current model is drawn: line alpha and width, and its label's
// distance below the plot's top, staggered so that close markers keep readable labels.
struct MarkerLook
{
    int alpha;
    double width;
    double labelY;
};

// The three label rows start 4, 22 and 40 px below the top, 18 px apart. Kinds other than the
// tuning and the -3 dB point share the third row and the faintest line.
MarkerLook markerLook(curves::FreqMarker::Kind kind)
{
    switch (kind) {
    case curves::FreqMarker::Tuning:
        return {180, 1.2, 4};
    case curves::FreqMarker::MinusThreeDb:
        return {140, 1.2, 22};
    default:
        return {110, 1.0, 40};
    }
}

// The label of a level line at the plot's right edge: above the line, except the -3 dB one,
// which sits below it.
QRectF levelLabelRect(const QRectF &plot, double y, curves::LevelLine::Kind kind)
{
    // For y = 100 the box covers 88 to 100 above the line, or 100 to 112 for the -3 dB line. The
    // opposite directions keep the labels apart when a -3 dB line runs just below another one.
    const bool below = kind == curves::LevelLine::MinusThreeDb;
    return QRectF(plot.right() - 40, below ? y : y - 12, 40, 12);
}

// The box standing free on its baffle: every curve of the model moved by its baffle's change.
void addBaffle(curves::SplModelCurves &c, const BoxModel &m)
{
    const QList<double> change =
        diffraction::levelChange_dB(m, curves::frequencyGrid(curves::kGridPoints), pp::g_C);
    if (change.isEmpty())
        return;
    for (QList<double> *levels : {&c.main, &c.sub[0], &c.sub[1]}) {
        for (qsizetype i = 0; i < levels->size() && i < change.size(); ++i)
            (*levels)[i] += change[i];
    }
}

// A cursor row's level moved by `db`: the figure that starts its text and its value.
void shiftRow(curves::CursorRow &row, double db)
{
    const qsizetype space = row.text.indexOf(QLatin1Char(' '));
    bool ok = false;
    const double shown = row.text.left(space).toDouble(&ok);
    if (!ok)
        return;
    row.text = QString::number(shown + db, 'f', 1) + row.text.mid(space);
    row.value += db;
}

QString chainSettingKey()
{
    return QStringLiteral("plots/spl/showChain");
}

} // namespace

namespace {

const char *kResonancesKey = "plots/spl/showResonances";

} // namespace

ResponsePlot::ResponsePlot(QWidget *parent)
    : PlotBase(300, 1, parent)
    , showChain(QSettings().value(chainSettingKey(), true).toBool())
{
    showResonances = QSettings().value(QLatin1String(kResonancesKey), true).toBool();
    resonancesAction = new QAction(QStringLiteral("Show box resonances"), this);
    resonancesAction->setObjectName(QStringLiteral("plotShowResonances"));
    resonancesAction->setToolTip(
        QStringLiteral("Marks along the top: the standing waves between the box's inner walls "
                       "(c / 2L per axis, the first oblique mode) and each port's first pipe "
                       "resonance; highlighted when inside the driver's band"));
    resonancesAction->setCheckable(true);
    resonancesAction->setChecked(showResonances);
    connect(resonancesAction, &QAction::toggled, this, &ResponsePlot::setResonancesShown);
    chainAction = new QAction(QStringLiteral("Show signal chain"), this);
    chainAction->setObjectName(QStringLiteral("plotShowChain"));
    chainAction->setCheckable(true);
    chainAction->setChecked(showChain);
    connect(chainAction, &QAction::toggled, this, &ResponsePlot::setChainShown);
}

void ResponsePlot::setResonanceModel(const std::optional<BoxModel> &stored)
{
    resonanceModel = stored;
    QList<resonancemarks::Mark> next;
    if (stored)
        next = resonancemarks::forModel(*stored, pp::g_C);
    const bool changed = next != marks;
    marks = next;
    marksSpeedOfSound = pp::g_C;
    if (changed && showResonances)
        invalidateCurves();
}

void ResponsePlot::setResonancesShown(bool on)
{
    if (on != resonancesAction->isChecked()) {
        // The action's toggled signal comes back here.
        resonancesAction->setChecked(on);
        return;
    }
    QSettings().setValue(QLatin1String(kResonancesKey), on);
    if (on == showResonances)
        return;
    showResonances = on;
    invalidateCurves();
}

QList<resonancemarks::Mark> ResponsePlot::resonanceMarks() const
{
    if (!showResonances || !resonanceModel)
        return {};
    // The marks follow the speed of sound like the curves.
    if (marksSpeedOfSound != pp::g_C) {
        marks = resonancemarks::forModel(*resonanceModel, pp::g_C);
        marksSpeedOfSound = pp::g_C;
    }
    return marks;
}

void ResponsePlot::setChainShown(bool on)
{
    if (on != chainAction->isChecked()) {
        // The action's toggled signal comes back here.
        chainAction->setChecked(on);
        return;
    }
    QSettings().setValue(chainSettingKey(), on);
    if (on == showChain)
        return;
    showChain = on;
    invalidateCurves();
}

QList<QAction *> ResponsePlot::displayActions() const
{
    return {showLegendAction(), chainAction, resonancesAction};
}

void ResponsePlot::setCabinEnv(const std::optional<cabingain::CabinEnv> &env)
{
    // Stored before the invalidation, so that any recomputation that follows sees the new value.
    cabinEnv = env;
    // The cabin term is part of every model's curves.
    invalidateModelCurves();
}

void ResponsePlot::setOnBaffle(bool on)
{
    if (baffle == on)
        return;
    baffle = on;
    invalidateModelCurves();
}

const curves::SplData &ResponsePlot::data() const
{
    if (cacheGeneration != dataGeneration()) {
        curves::PlotInput in = plotInput();
        in.freeStanding = baffle;
        const QList<curves::SplModelCurves> perModel = modelCurves.update(
            modelCurvesEpoch(), in.models, [this](const BoxModel &m) { return modelPower(m); },
            [&](const BoxModel &m, double watts) {
                curves::SplModelCurves c = curves::splModelCurves(m, watts, cabinEnv);
                if (baffle)
                    addBaffle(c, m);
                return c;
            });
        noteRecomputed(modelCurves.lastComputed());
        cache = curves::splDataFromModels(in, cabinEnv, perModel, showChain);
        cacheGeneration = dataGeneration();
    }
    return cache;
}

void ResponsePlot::refreshData() const
{
    data();
}

bool ResponsePlot::addBaseLayerInputs(LayerKey &key) const
{
    const curves::SplData &d = data();
    key.add(d.yRange).addCurve(d.freqs);
    addOtherSeries(key, d.series);
    return true;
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
    QList<curves::CursorRow> rows = curves::splCursor(plotInput(), cabinEnv, freq);
    if (!baffle)
        return rows;
    const curves::PlotInput in = plotInput();
    for (curves::CursorRow &row : rows) {
        if (row.modelIndex < 0 || row.modelIndex >= in.models.size())
            continue;
        const QList<double> change =
            diffraction::levelChange_dB(in.models[row.modelIndex], {freq}, pp::g_C);
        if (!change.isEmpty())
            shiftRow(row, change.first());
    }
    return rows;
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
        const int style = int(s.pen);
        p.setPen(s.secondary ? subPen(s.modelIndex, 160, 1.8, 70, style)
                             : mainPen(s.modelIndex, style));
        drawClippedPolyline(
            p, plotframe::curvePolygon(plot, d.freqs, s.y, d.yRange.min, d.yRange.max), plot);
    });
}

bool ResponsePlot::showsMarkers() const
{
    // The upper bound rejects an index that has no model, for example 2 when the list holds two
    // models.
    return isCurrent(currentIndex) && currentIndex < models.size();
}

Qt::Corner ResponsePlot::legendCornerFor(const QRectF &plot, const QSizeF &legend) const
{
    const curves::SplData &d = data();
    QList<QPolygonF> curves;
    curves.reserve(d.series.size());
    for (const curves::Series &s : d.series)
        curves.append(plotframe::curvePolygon(plot, d.freqs, s.y, d.yRange.min, d.yRange.max));
    QList<QRectF> labels;
    if (showsMarkers()) {
        for (const curves::FreqMarker &m : d.markers) {
            labels.append(markerLabelRect(plot, plotframe::freqToX(plot, m.freq),
                                          plot.top() + markerLook(m.kind).labelY, m.label));
        }
        for (const curves::LevelLine &l : d.levels) {
            const double y = plotframe::valueToY(plot, l.value, d.yRange.min, d.yRange.max);
            labels.append(levelLabelRect(plot, y, l.kind));
        }
    }
    labels += resonanceLabels(plot);
    // The note about undrawn models runs along the bottom edge.
    if (!driverNote().isEmpty())
        labels.append(QRectF(plot.left() + 8, plot.bottom() - 20, plot.width() - 16, 14));
    return legendplacement::leastCoveredCorner(
        [&](Qt::Corner corner) { return legendRect(plot, legend, corner); }, curves, labels);
}

QList<QRectF> ResponsePlot::resonanceLabels(const QRectF &plot) const
{
    const QList<resonancemarks::Mark> shown = resonanceMarks();
    if (shown.isEmpty() || !showsMarkers())
        return {};
    const curves::SplData &d = data();
    QList<QRectF> taken;
    for (const curves::FreqMarker &m : d.markers) {
        taken.append(markerLabelRect(plot, plotframe::freqToX(plot, m.freq),
                                     plot.top() + markerLook(m.kind).labelY, m.label));
    }
    for (const curves::LevelLine &l : d.levels) {
        const double y = plotframe::valueToY(plot, l.value, d.yRange.min, d.yRange.max);
        taken.append(levelLabelRect(plot, y, l.kind));
    }
    return resonancemarks::labelRects(plot, shown, taken);
}

void ResponsePlot::drawMarkers(QPainter &p, const QRectF &plot)
{
    const curves::SplData &d = data();
    if (!showsMarkers())
        return;
    const QColor c = modelColor(currentIndex);
    resonancemarks::draw(p, plot, resonanceMarks(), resonanceLabels(plot),
                         Theme::instance()->plotTickLabel(), Theme::instance()->statusWarn());
    p.save();
    for (const curves::FreqMarker &m : d.markers) {
        const MarkerLook look = markerLook(m.kind);
        const double x = plotframe::freqToX(plot, m.freq);
        p.setPen(QPen(lineInk(c, look.alpha), look.width, Qt::PenStyle(m.pen)));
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
            p, plot, y, QPen(ref ? t->plotDimLine() : lineInk(c, 110), 1, Qt::PenStyle(l.pen)));
        p.setPen(ref ? t->plotTickLabel() : labelInk(c, 110));
        p.drawText(levelLabelRect(plot, y, l.kind), Qt::AlignRight | Qt::AlignVCenter, l.label);
    }
    p.restore();
}
