/*
 * Paints the measured curves into one plot with a logarithmic frequency axis, magnitude on the
 * left and phase on the right. setTraces() only stores the list and asks for a repaint;
 * paintEvent() does the rest each time. It first derives the axes from the curves, then passes
 * them to the helpers, so that grid, curves, ticks and legend share one mapping from values to
 * pixels. Colours come from the theme at paint time and go by a trace's place in the list, in the
 * plot and the legend alike.
 */
#include "screens/impedancepreviewplot.h"

#include "engine/plotaxis.h"
#include "screens/impedancefitplot.h"
#include "widgets/theme.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Margins in pixels around the plot. The left one holds the magnitude labels, the right one the
// phase labels, and each also its upright title.
constexpr double kLeft = 58, kRight = 52, kTop = 16, kBottom = 56;
constexpr double kPhaseMin = -90, kPhaseMax = 90; // degrees: a passive impedance stays inside
constexpr double kDropBand = 10;                  // px below the plot for the dropped ticks

// Maps values to pixels. lgMin and lgMax are base-10 logarithms of the frequency limits, and
// paintEvent() replaces the defaults before anything is drawn with them.
struct Axes
{
    QRectF plot;
    double lgMin = 1, lgMax = 4;
    plotaxis::Range mag;

    double x(double f) const
    {
        // Equal ratios get equal widths: from 10 Hz to 10 kHz (1 to 4), 100 Hz lies at (2 - 1) /
        // 3, a third of the way. The limits must differ and f must be above zero.
        return plot.left() + (std::log10(f) - lgMin) / (lgMax - lgMin) * plot.width();
    }
    double yMag(double ohm) const
    {
        // Pixels count downwards, so the largest value lands on the top edge.
        return plot.top() + (mag.max - ohm) / (mag.max - mag.min) * plot.height();
    }
    double yPhase(double deg) const
    {
        // A phase beyond the limits is drawn along the plot's edge instead of outside it.
        const double d = std::clamp(deg, kPhaseMin, kPhaseMax);
        return plot.top() + (kPhaseMax - d) / (kPhaseMax - kPhaseMin) * plot.height();
    }
};

QFont smallFont()
{
    QFont f;
    f.setPointSizeF(8);
    return f;
}

// A curve broken where a dropped point leaves a gap wider than the grid's own step, so that a
// line never bridges frequencies that were not measured.
QPainterPath curvePath(const QList<double> &f, const QList<double> &y, const Axes &a, bool phase)
{
    QPainterPath p;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QPointF pt(a.x(f[i]), phase ? a.yPhase(y[i]) : a.yMag(y[i]));
        // The limit is a ratio, so it works alike at low and high frequencies: 100 to 102 Hz is
        // joined by a line, 100 to 104 Hz starts a new piece.
        const bool gap = i > 0 && f[i] > f[i - 1] * 1.03;
        if (i == 0 || gap)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    return p;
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
        p.setPen(t->plotTickLabel());
        // Placed below the band of the dropped ticks, so the two never overlap.
        p.drawText(QRectF(x - 20, a.plot.bottom() + kDropBand + 2, 40, 14), Qt::AlignCenter,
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
    // Seven labels from -90° to 90°, without grid lines of their own, since the lines belong to
    // the magnitude ticks. They use the label pen left by the loops above.
    for (double deg = kPhaseMin; deg <= kPhaseMax; deg += 30)
        p.drawText(QRectF(a.plot.right() + 4, a.yPhase(deg) - 8, kRight - 6, 16),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1°").arg(deg));
}

void drawFrame(QPainter &p, const Axes &a)
{
    const Theme *t = Theme::instance();
    p.setPen(t->plotAxis());
    p.drawText(QRectF(a.plot.left(), a.plot.bottom() + kDropBand + 20, a.plot.width(), 16),
               Qt::AlignHCenter, QStringLiteral("Frequency (Hz)"));
    // Turns the painter about the middle of the plot's height, so the text rectangle's width runs
    // along that height. The restore keeps the rotation away from what is drawn next.
    const auto vertical = [&p, &a](double x, const QString &text) {
        p.save();
        p.translate(x, a.plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-a.plot.height() / 2, -14, a.plot.height(), 28), Qt::AlignCenter, text);
        p.restore();
    };
    vertical(14, QStringLiteral("|Z| (Ω), solid"));
    vertical(a.plot.right() + kRight - 8, QStringLiteral("phase (°), dashed"));
    p.setPen(QPen(t->plotAxis(), 1.5));
    p.drawRect(a.plot);
}

void drawLegend(QPainter &p, const Axes &a, const QList<ImpedancePreviewTrace> &traces)
{
    const Theme *t = Theme::instance();
    const QList<QColor> palette = t->curvePalette();
    p.setFont(smallFont());
    double y = a.plot.top() + 10;
    const double x = a.plot.right() - 170;
    const bool anyDropped =
        std::any_of(traces.cbegin(), traces.cend(),
                    [](const ImpedancePreviewTrace &tr) { return !tr.droppedFreq.isEmpty(); });
    // On a backing of its own: the phase often runs through this corner.
    QColor backing = t->plotBg();
    backing.setAlpha(225);
    // Sized by the rows, 16 px each: two traces and the dropped row make 3 * 16 + 4 = 52 px.
    p.fillRect(QRectF(x - 6, y - 10, 172, 16 * (traces.size() + (anyDropped ? 1 : 0)) + 4),
               backing);
    for (qsizetype i = 0; i < traces.size(); ++i) {
        // The same index rule as in paintEvent(), so a row matches its curve. Colours repeat once
        // the palette is used up, and the palette must not be empty.
        p.setPen(QPen(palette.at(i % palette.size()), 2));
        p.drawLine(QPointF(x, y), QPointF(x + 22, y));
        p.setPen(t->textPrimary());
        p.drawText(QRectF(x + 28, y - 8, 140, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   traces[i].label);
        y += 16;
    }
    if (anyDropped) {
        p.setPen(QPen(QColor("#c0392b"), 2));
        p.drawLine(QPointF(x + 11, y - 5), QPointF(x + 11, y + 5));
        p.setPen(t->textMuted());
        p.drawText(QRectF(x + 28, y - 8, 140, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("dropped: low coherence"));
    }
}

} // namespace

ImpedancePreviewPlot::ImpedancePreviewPlot(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(360, 240);
    // The colours are read only while painting, so a repaint is enough to follow a new theme.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] { update(); });
}

void ImpedancePreviewPlot::setTraces(const QList<ImpedancePreviewTrace> &list)
{
    traces = list;
    update();
}

void ImpedancePreviewPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme *t = Theme::instance();
    Axes a;
    a.plot = QRectF(kLeft, kTop, width() - kLeft - kRight, height() - kTop - kBottom - kDropBand);
    p.fillRect(rect(), t->pageBg());
    p.fillRect(a.plot, t->plotBg());
    double fLo = 0, fHi = 0, peak = 0;
    for (const ImpedancePreviewTrace &tr : traces) {
        // A curve of fewer than two points makes no line and does not stretch the axes.
        if (tr.curve.size() < 2)
            continue;
        // Zero means no curve seen yet. Taking the first and last point as the limits relies on
        // frequencies in rising order.
        fLo = fLo > 0 ? std::min(fLo, tr.curve.freq.front()) : tr.curve.freq.front();
        fHi = std::max(fHi, tr.curve.freq.back());
        peak = std::max(peak, *std::max_element(tr.curve.mag.cbegin(), tr.curve.mag.cend()));
    }
    // Catches an empty list as well as a range of no width, for which the mapping would divide by
    // zero. Written as a negation, it also turns away limits that are not numbers.
    if (!(fHi > fLo && fLo > 0)) {
        p.setPen(t->plotDimLine());
        p.drawText(a.plot, Qt::AlignCenter,
                   QStringLiteral("|Z| and phase show here after a measurement"));
        return;
    }
    a.lgMin = std::log10(fLo);
    a.lgMax = std::log10(fHi);
    a.mag = plotaxis::roundedRange(peak);
    a.mag.ticks = plotaxis::ticks(0, a.mag.min, a.mag.max, a.mag.step, a.mag.step * 1e-6,
                                  plotaxis::Labels::OneDecimalBelowUnitStep);
    drawGrid(p, a);
    const QList<QColor> palette = t->curvePalette();
    p.save();
    // Two pixels of slack keep the full width of a line that runs along the edge.
    p.setClipRect(a.plot.adjusted(-2, -2, 2, 2));
    // Backwards, so the first trace is painted last and lies on top; the index still picks its own
    // colour.
    for (qsizetype i = traces.size() - 1; i >= 0; --i) {
        const ImpedanceCurve &c = traces[i].curve;
        const QColor color = palette.at(i % palette.size());
        if (c.hasPhase()) {
            p.setPen(QPen(color, 1.2, Qt::DashLine));
            p.drawPath(curvePath(c.freq, c.phaseDeg, a, true));
        }
        p.setPen(QPen(color, 2));
        p.drawPath(curvePath(c.freq, c.mag, a, false));
    }
    // The clip has to go before the ticks, which lie below the plot.
    p.restore();
    p.setPen(QPen(QColor("#c0392b"), 1.5));
    for (const ImpedancePreviewTrace &tr : traces) {
        for (double f : tr.droppedFreq) {
            const double x = a.x(f);
            // The axis spans only the kept points, so a frequency dropped beyond either end has no
            // place on it and gets no tick.
            if (x >= a.plot.left() && x <= a.plot.right())
                p.drawLine(QPointF(x, a.plot.bottom() + 2),
                           QPointF(x, a.plot.bottom() + kDropBand));
        }
    }
    // Sets no font itself and relies on the small one chosen in drawGrid(). Coming after the
    // curves, the border stays on top of them.
    drawFrame(p, a);
    drawLegend(p, a, traces);
}
