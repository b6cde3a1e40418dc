/*
 * Paints measured impedance curves, their fits and the residuals in two stacked panels over one
 * logarithmic frequency axis. The setters only store data and ask for a repaint. Each paint works
 * out the geometry and scales afresh, puts them in an Axes and hands that to the drawing helpers,
 * so that every layer places a value alike. The layers go on back to front: shading, grid, traces,
 * frame, legend. The first trace is special: its measured curve decides between the plot and a
 * hint, and it alone shows phase.
 */
#include "screens/impedancefitplot.h"

#include "engine/plotaxis.h"
#include "widgets/theme.h"

#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Pixels around and between the panels. The bottom margin holds the tick labels and the axis
// title, which ends 36 px below the residual panel.
constexpr double kLeft = 58, kRight = 52, kTop = 16, kBottom = 42, kGap = 30;
constexpr double kResidualShare = 0.28;           // of the plotting height
constexpr double kPhaseMin = -90, kPhaseMax = 90; // degrees: a passive impedance stays inside

// Turns values into widget pixels for both panels. The frequency span, the magnitude range and the
// residual span are divisors, so none of them may be zero when the mapping is used.
struct Axes
{
    QRectF plot;                 // |Z| and phase
    QRectF residual;             // residual dB
    double lgMin = 1, lgMax = 4; // log10 of the frequency span
    plotaxis::Range mag;
    double span = 1; // residual half-height, dB

    // Equal ratios take equal widths: with limits 1 and 4, 100 Hz lies (2 − 1) / 3, a third of the
    // way across. The frequency must be above zero.
    double x(double f) const
    {
        return plot.left() + (std::log10(f) - lgMin) / (lgMax - lgMin) * plot.width();
    }
    // Pixels grow downwards, so the maximum maps to the top edge. The value is not clamped: one
    // above the range lands above the panel.
    double yMag(double ohm) const
    {
        return plot.top() + (mag.max - ohm) / (mag.max - mag.min) * plot.height();
    }
    // Shares the panel with |Z| but has its own fixed scale: 45° lies (90 − 45) / 180, a quarter
    // of the way down.
    double yPhase(double deg) const
    {
        const double d = std::clamp(deg, kPhaseMin, kPhaseMax);
        return plot.top() + (kPhaseMax - d) / (kPhaseMax - kPhaseMin) * plot.height();
    }
    // A residual beyond the span runs along the panel's edge instead of leaving it. With a span of
    // 2 dB, +1 dB lies halfway between the centre line and the top.
    double yResidual(double db) const
    {
        const double d = std::clamp(db, -span, span);
        return residual.center().y() - d / span * residual.height() / 2;
    }
};

QFont smallFont()
{
    QFont f;
    f.setPointSizeF(8);
    return f;
}

// An empty list gives an empty path, which draws nothing, so callers need not test for a missing
// phase or fit.
QPainterPath path(const QList<QPointF> &points)
{
    QPainterPath p;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.moveTo(points[i]);
        else
            p.lineTo(points[i]);
    }
    return p;
}

// The colours repeat once the palette is used up. Traces and legend both pass the index in the
// list, which keeps them matched.
QColor traceColor(qsizetype i)
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    return palette.at(i % palette.size());
}

void drawGrid(QPainter &p, const Axes &a)
{
    const Theme *t = Theme::instance();
    p.setFont(smallFont());
    for (double f :
         ImpedanceFitPlot::gridFrequencies(std::pow(10, a.lgMin), std::pow(10, a.lgMax))) {
        const double x = a.x(f);
        p.setPen(QPen(t->gridLine(), 1));
        p.drawLine(QPointF(x, a.plot.top()), QPointF(x, a.plot.bottom()));
        p.drawLine(QPointF(x, a.residual.top()), QPointF(x, a.residual.bottom()));
        p.setPen(t->plotTickLabel());
        // One row of labels under the lower panel serves both, as they share the frequency axis.
        p.drawText(QRectF(x - 20, a.residual.bottom() + 2, 40, 14), Qt::AlignCenter,
                   ImpedanceFitPlot::frequencyLabel(f));
    }
    for (const plotaxis::Tick &tick : a.mag.ticks) {
        const double y = a.yMag(tick.value);
        p.setPen(QPen(t->gridLine(), 1));
        p.drawLine(QPointF(a.plot.left(), y), QPointF(a.plot.right(), y));
        p.setPen(t->plotTickLabel());
        p.drawText(QRectF(0, y - 8, a.plot.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   tick.label);
    }
    // Phase gets labels only, since the horizontal lines belong to the ohm scale. The pen is the
    // label colour left by the loops above.
    for (double deg = kPhaseMin; deg <= kPhaseMax; deg += 30) {
        p.drawText(QRectF(a.plot.right() + 4, a.yPhase(deg) - 8, kRight - 6, 16),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1°").arg(deg));
    }
    // The outer two lines fall on the panel's edges, because yResidual maps ±span there.
    for (double db : {-a.span, 0.0, a.span}) {
        const double y = a.yResidual(db);
        p.setPen(QPen(db == 0 ? t->plotDimLine() : t->gridLine(), 1));
        p.drawLine(QPointF(a.residual.left(), y), QPointF(a.residual.right(), y));
        p.setPen(t->plotTickLabel());
        p.drawText(QRectF(0, y - 8, a.residual.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1").arg(db, 0, 'g', 2));
    }
}

void drawFrame(QPainter &p, const Axes &a)
{
    p.setPen(Theme::instance()->plotAxis());
    p.drawText(QRectF(a.plot.left(), a.residual.bottom() + 20, a.plot.width(), 16),
               Qt::AlignHCenter, QStringLiteral("Frequency (Hz)"));
    // Moves the origin to the middle of the panel and turns it a quarter anticlockwise, so the
    // rectangle's width runs along the panel's height. The 40 px added let a title be longer than
    // a low panel.
    const auto vertical = [&p](const QRectF &r, const QString &text) {
        p.save();
        p.translate(14, r.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-r.height() / 2 - 20, -14, r.height() + 40, 28), Qt::AlignCenter, text);
        p.restore();
    };
    vertical(a.plot, QStringLiteral("|Z| (Ω)"));
    vertical(a.residual, QStringLiteral("misfit (dB)"));
    p.setPen(QPen(Theme::instance()->plotAxis(), 1.5));
    for (const QRectF &r : {a.plot, a.residual}) {
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

// The frequencies outside the fit range dimmed, its ends marked, in both panels.
void drawRange(QPainter &p, const Axes &a, double fMin, double fMax)
{
    // Written as a negated test so that NaN limits are turned away too, along with the 0, 0 that
    // clear() leaves.
    if (!(fMax > fMin && fMin > 0))
        return;
    const Theme *t = Theme::instance();
    QColor shade = t->plotDimLine();
    shade.setAlpha(40);
    // A limit outside the axis moves to the nearest edge, where its shade has no width: a fit from
    // 5 Hz on an axis starting at 10 Hz dims nothing on the left.
    const double x0 = std::clamp(a.x(fMin), a.plot.left(), a.plot.right());
    const double x1 = std::clamp(a.x(fMax), a.plot.left(), a.plot.right());
    for (const QRectF &r : {a.plot, a.residual}) {
        p.fillRect(QRectF(QPointF(r.left(), r.top()), QPointF(x0, r.bottom())), shade);
        p.fillRect(QRectF(QPointF(x1, r.top()), QPointF(r.right(), r.bottom())), shade);
        p.setPen(QPen(t->plotDimLine(), 1, Qt::DashLine));
        p.drawLine(QPointF(x0, r.top()), QPointF(x0, r.bottom()));
        p.drawLine(QPointF(x1, r.top()), QPointF(x1, r.bottom()));
    }
    p.setPen(t->plotTickLabel());
    p.setFont(smallFont());
    p.drawText(QRectF(x0 + 4, a.plot.top() + 2, std::max(40.0, x1 - x0 - 8), 14),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("fit range"));
}

// Collects up to five lines first, then draws the faint measured ones beneath the strong fitted
// ones.
void drawTrace(QPainter &p, const Axes &a, const ImpedanceFitTrace &tr, QColor color, bool phase)
{
    QList<QPointF> mag, ph, fitMag, fitPh, res;
    for (qsizetype i = 0; i < tr.measured.size(); ++i) {
        const double x = a.x(tr.measured.freq[i]);
        mag.append({x, a.yMag(tr.measured.mag[i])});
        if (phase && tr.measured.hasPhase())
            ph.append({x, a.yPhase(tr.measured.phaseDeg[i])});
        // Residuals belong to the measured points by index, and their list may be shorter than the
        // curve.
        if (i < tr.residualDb.size())
            res.append({x, a.yResidual(tr.residualDb[i])});
    }
    for (qsizetype i = 0; i < tr.model.size(); ++i) {
        const double x = a.x(tr.model.freq[i]);
        // The axis is scaled to the measured peak, so a fit can rise far above it. Holding it 50
        // px over the panel keeps the coordinates small, while the line still leaves through the
        // top of the clip.
        fitMag.append({x, std::max(a.yMag(tr.model.mag[i]), a.plot.top() - 50)});
        if (phase && tr.model.hasPhase())
            fitPh.append({x, a.yPhase(tr.model.phaseDeg[i])});
    }
    QColor faint = color;
    faint.setAlpha(120);
    p.save();
    // The 2 px margin keeps a thick line that runs along an edge from losing half its width.
    p.setClipRect(a.plot.adjusted(-2, -2, 2, 2));
    p.setPen(QPen(faint, 1.2, Qt::DotLine));
    p.drawPath(path(ph));
    p.setPen(QPen(faint, 1.5));
    p.drawPath(path(mag));
    p.setPen(QPen(color, 1.6, Qt::DashLine));
    p.drawPath(path(fitPh));
    p.setPen(QPen(color, 2.4));
    p.drawPath(path(fitMag));
    // This replaces the first clip rather than intersecting with it; an intersection would hide
    // the residuals.
    p.setClipRect(a.residual.adjusted(-2, -2, 2, 2));
    p.setPen(QPen(color, 1.2));
    p.drawPath(path(res));
    p.restore();
}

void drawLegend(QPainter &p, const Axes &a, const QList<ImpedanceFitTrace> &traces)
{
    const Theme *t = Theme::instance();
    p.setFont(smallFont());
    // The middle of the current row. It moves down 16 px per trace, which leaves it on the row for
    // the closing key.
    double y = a.plot.top() + 10;
    const double x = a.plot.right() - 170;
    for (qsizetype i = 0; i < traces.size(); ++i) {
        p.setPen(QPen(traceColor(i), 2.4));
        p.drawLine(QPointF(x, y), QPointF(x + 22, y));
        p.setPen(t->textPrimary());
        p.drawText(QRectF(x + 28, y - 8, 140, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   traces[i].label);
        y += 16;
    }
    p.setPen(t->textMuted());
    p.drawText(QRectF(x, y - 8, 170, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("thin: measured · thick: fit"));
}

} // namespace

ImpedanceFitPlot::ImpedanceFitPlot(QWidget *parent)
    : QWidget(parent)
{
    // Keeps both panels usable: 260 px less margins and gap leaves 172, about 124 for the curves
    // and 48 for the residuals.
    setMinimumSize(360, 260);
    // Colours are read from the theme while painting, so a repaint is enough to change them.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] { update(); });
}

void ImpedanceFitPlot::setTraces(const QList<ImpedanceFitTrace> &list)
{
    traces = list;
    update();
}

void ImpedanceFitPlot::setFitRange(double fMin, double fMax)
{
    rangeMin = fMin;
    rangeMax = fMax;
    update();
}

void ImpedanceFitPlot::clear()
{
    traces.clear();
    rangeMin = rangeMax = 0;
    update();
}

// The shared empty curve lets a reference be returned without traces. Otherwise the reference
// points into the list and must not be kept across setTraces or clear.
const ImpedanceCurve &ImpedanceFitPlot::measuredCurve() const
{
    static const ImpedanceCurve none;
    return traces.isEmpty() ? none : traces.front().measured;
}

QList<double> ImpedanceFitPlot::gridFrequencies(double fMin, double fMax)
{
    QList<double> out;
    if (!(fMin > 0) || !(fMax > fMin))
        return out;
    // Starts at the power of ten at or below fMin, so a sweep from 20 Hz begins its search at 10.
    for (double decade = std::pow(10, std::floor(std::log10(fMin))); decade <= fMax; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double f = m * decade;
            // The limits come back from log10 through pow and may be off in the last digits; the
            // tolerance keeps a line that lies exactly on an end. 20 to 20000 Hz gives ten lines,
            // both ends included.
            if (f >= fMin * (1 - 1e-9) && f <= fMax * (1 + 1e-9))
                out.append(f);
        }
    }
    return out;
}

QString ImpedanceFitPlot::frequencyLabel(double f)
{
    // Three significant digits without trailing zeros: 2000 becomes "2k", 12500 "12.5k".
    if (f >= 1000)
        return QStringLiteral("%1k").arg(f / 1000.0, 0, 'g', 3);
    return QString::number(f, 'g', 3);
}

double ImpedanceFitPlot::residualSpan(const QList<ImpedanceFitTrace> &list)
{
    double largest = 0;
    for (const ImpedanceFitTrace &t : list) {
        for (double r : t.residualDb) {
            // Infinite and NaN residuals are passed over, so that a single bad point cannot set
            // the scale.
            if (std::isfinite(r))
                largest = std::max(largest, std::abs(r));
        }
    }
    // A largest residual of 1.3 dB gives 2, and no residuals at all give 0.5. Anything above 5
    // gives 10, and yResidual holds larger values at the edge.
    for (double span : {0.5, 1.0, 2.0, 5.0}) {
        if (largest <= span)
            return span;
    }
    return 10.0;
}

void ImpedanceFitPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme *t = Theme::instance();
    Axes a;
    // Height left for the two panels together: at the hinted 640 × 380 it is 292, split into about
    // 210 and 82.
    const double h = height() - kTop - kBottom - kGap;
    const double w = width() - kLeft - kRight;
    a.plot = QRectF(kLeft, kTop, w, h * (1 - kResidualShare));
    a.residual = QRectF(kLeft, a.plot.bottom() + kGap, w, h * kResidualShare);
    p.fillRect(rect(), t->pageBg());
    p.fillRect(a.plot, t->plotBg());
    p.fillRect(a.residual, t->plotBg());
    const ImpedanceCurve &first = measuredCurve();
    // One point spans no frequency range, so the hint is shown before any logarithm or scale is
    // taken.
    if (first.size() < 2) {
        p.setPen(t->plotDimLine());
        p.drawText(a.plot, Qt::AlignCenter, QStringLiteral("Choose a free-air impedance curve"));
        return;
    }
    // Taking the first and last point as the extremes relies on each sweep being in ascending
    // frequency.
    double fLo = first.freq.front(), fHi = first.freq.back(), peak = 0;
    for (const ImpedanceFitTrace &tr : traces) {
        // An empty curve has no front, back or largest element to read.
        if (tr.measured.size() == 0)
            continue;
        fLo = std::min(fLo, tr.measured.freq.front());
        fHi = std::max(fHi, tr.measured.freq.back());
        peak = std::max(peak, *std::max_element(tr.measured.mag.cbegin(), tr.measured.mag.cend()));
    }
    a.lgMin = std::log10(fLo);
    a.lgMax = std::log10(fHi);
    a.mag = plotaxis::roundedRange(peak);
    a.mag.ticks = plotaxis::ticks(0, a.mag.min, a.mag.max, a.mag.step, a.mag.step * 1e-6,
                                  plotaxis::Labels::OneDecimalBelowUnitStep);
    a.span = residualSpan(traces);
    drawRange(p, a, rangeMin, rangeMax);
    drawGrid(p, a);
    // Runs backwards so that the first trace is painted last and lies on top.
    for (qsizetype i = traces.size() - 1; i >= 0; --i)
        drawTrace(p, a, traces[i], traceColor(i), i == 0);
    drawFrame(p, a);
    drawLegend(p, a, traces);
}
