/*
 * Paints a measured impedance sweep and, if there is one, the fitted model over it. setCurves
 * stores both and requests a repaint; paintEvent then derives the axes afresh from the measurement
 * and the widget size, so no scaling is kept between paints. Axes turns frequency, ohms and
 * degrees into pixels for all the drawing helpers. The grid goes below the curves, the titles and
 * legend above them. The measured frequencies must be positive and ascending, because the first
 * and last set the logarithmic span.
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
#include <numbers>

namespace {

// Pixel margins around the plot area. They hold the tick labels and titles, so the text rectangles
// in drawGrid and drawTitles have to fit inside them.
constexpr double kLeft = 58, kRight = 52, kTop = 16, kBottom = 42;
constexpr double kPhaseMin = -90, kPhaseMax = 90; // degrees: a passive impedance stays inside

// One mapping from data to widget pixels, shared by grid and curves so that they line up. The span
// must not be empty: x divides by lgMax - lgMin and y by max - min.
struct Axes
{
    QRectF plot;
    double lgMin = 1, lgMax = 4; // log10 of the frequency span
    plotaxis::Range mag;

    double x(double f) const
    {
        // Equal ratios get equal widths. For a span of 10 Hz to 10 kHz (1 to 4), 100 Hz lies at (2
        // - 1) / 3, a third of the way across.
        return plot.left() + (std::log10(f) - lgMin) / (lgMax - lgMin) * plot.width();
    }
    double y(double v, double min, double max) const
    {
        // Pixel rows grow downwards, so the distance is measured from max: v = max lands on the
        // top edge and v = min on the bottom.
        return plot.top() + (max - v) / (max - min) * plot.height();
    }
    double yMag(double ohm) const { return y(ohm, mag.min, mag.max); }
    double yPhase(double deg) const
    {
        // Clamped, so a phase beyond 90° runs along the edge of the plot instead of leaving it.
        return y(std::clamp(deg, kPhaseMin, kPhaseMax), kPhaseMin, kPhaseMax);
    }
};

QFont smallFont()
{
    QFont f;
    f.setPointSizeF(8);
    return f;
}

// An empty list gives an empty path, which draws nothing. paintEvent relies on this when there is
// no phase or no fit.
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
        p.drawText(QRectF(x - 20, a.plot.bottom() + 2, 40, 14), Qt::AlignCenter,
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
    // Seven labels from -90° to 90°, drawn in the tick label colour still set from the loops
    // above. The phase scale gets no grid lines of its own; those belong to the ohm ticks.
    for (double deg = kPhaseMin; deg <= kPhaseMax; deg += 30) {
        p.drawText(QRectF(a.plot.right() + 4, a.yPhase(deg) - 8, kRight - 6, 16),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1°").arg(deg));
    }
}

void drawTitles(QPainter &p, const Axes &a)
{
    p.setPen(Theme::instance()->plotAxis());
    p.drawText(QRectF(a.plot.left(), a.plot.bottom() + 20, a.plot.width(), 16), Qt::AlignHCenter,
               QStringLiteral("Frequency (Hz)"));
    // After the quarter turn, local x runs up the screen, so the title's rectangle is as wide as
    // the plot is high. The restore brings back plain widget coordinates for the axis lines below.
    p.save();
    p.translate(14, a.plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-a.plot.height() / 2, -14, a.plot.height(), 28), Qt::AlignCenter,
               QStringLiteral("|Z| (Ω)"));
    p.restore();
    p.setPen(QPen(Theme::instance()->plotAxis(), 1.5));
    p.drawLine(a.plot.topLeft(), a.plot.bottomLeft());
    p.drawLine(a.plot.bottomLeft(), a.plot.bottomRight());
    p.drawLine(a.plot.topRight(), a.plot.bottomRight());
}

void drawLegend(QPainter &p, const Axes &a, bool withFit)
{
    const Theme *t = Theme::instance();
    struct Entry
    {
        QString text;
        QPen pen;
    };
    QList<Entry> entries{
        {QStringLiteral("measured |Z|"), QPen(t->textSecondary(), 1.5)},
        {QStringLiteral("measured phase"), QPen(t->textMuted(), 1.2, Qt::DashLine)}};
    if (withFit) {
        entries.append({QStringLiteral("fit |Z|"), QPen(t->accent(), 2.5)});
        entries.append({QStringLiteral("fit phase"), QPen(t->accentLight(), 1.8, Qt::DashLine)});
    }
    p.setFont(smallFont());
    double y = a.plot.top() + 10;
    for (const Entry &e : entries) {
        // Each entry is a 22 pixel line sample with text from 28 to 128, which fits the 130 pixels
        // reserved at the right edge.
        const double x = a.plot.right() - 130;
        p.setPen(e.pen);
        p.drawLine(QPointF(x, y), QPointF(x + 22, y));
        p.setPen(t->textPrimary());
        p.drawText(QRectF(x + 28, y - 8, 100, 16), Qt::AlignLeft | Qt::AlignVCenter, e.text);
        y += 16;
    }
}

} // namespace

ImpedanceFitPlot::ImpedanceFitPlot(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(360, 220);
    // Colours are fetched from the theme on each paint, so a repaint is all a theme change needs.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] { update(); });
}

void ImpedanceFitPlot::setCurves(const ImpedanceCurve &curve,
                                 const std::optional<impedancemodel::Params> &fitted)
{
    measured = curve;
    fit = fitted;
    update();
}

void ImpedanceFitPlot::clear()
{
    setCurves(ImpedanceCurve(), std::nullopt);
}

QList<double> ImpedanceFitPlot::gridFrequencies(double fMin, double fMax)
{
    QList<double> out;
    // The negated comparisons also reject NaN, which would pass a plain "fMin <= 0" test. An empty
    // or reversed span gives no lines.
    if (!(fMin > 0) || !(fMax > fMin))
        return out;
    // Starts at the power of ten at or below fMin. For 15 Hz to 300 Hz the decades are 10 and 100,
    // and the filter leaves 20, 50, 100 and 200.
    for (double decade = std::pow(10, std::floor(std::log10(fMin))); decade <= fMax; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double f = m * decade;
            // drawGrid passes limits that went through log10 and back, so they may be off by a
            // rounding error. The margin keeps the line at 20 Hz when fMin returns slightly above
            // 20.
            if (f >= fMin * (1 - 1e-9) && f <= fMax * (1 + 1e-9))
                out.append(f);
        }
    }
    return out;
}

QString ImpedanceFitPlot::frequencyLabel(double f)
{
    // Three significant digits at most: 500 gives "500", 2000 gives "2k" and 20000 gives "20k".
    if (f >= 1000)
        return QStringLiteral("%1k").arg(f / 1000.0, 0, 'g', 3);
    return QString::number(f, 'g', 3);
}

void ImpedanceFitPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme *t = Theme::instance();
    Axes a;
    a.plot = QRectF(kLeft, kTop, width() - kLeft - kRight, height() - kTop - kBottom);
    p.fillRect(rect(), t->pageBg());
    p.fillRect(a.plot, t->plotBg());
    // A single point has no frequency span, and the x mapping would divide by zero, so only the
    // prompt is drawn.
    if (measured.size() < 2) {
        p.setPen(t->plotDimLine());
        p.drawText(a.plot, Qt::AlignCenter, QStringLiteral("Choose a free-air impedance curve"));
        return;
    }
    a.lgMin = std::log10(measured.freq.front());
    a.lgMax = std::log10(measured.freq.back());
    // The scale follows the measurement alone, so a fitted peak may rise above the top of the
    // plot.
    a.mag = plotaxis::roundedRange(*std::max_element(measured.mag.cbegin(), measured.mag.cend()));
    a.mag.ticks = plotaxis::ticks(0, a.mag.min, a.mag.max, a.mag.step, a.mag.step * 1e-6,
                                  plotaxis::Labels::OneDecimalBelowUnitStep);
    drawGrid(p, a);

    QList<QPointF> mag, phase, fitMag, fitPhase;
    for (qsizetype i = 0; i < measured.size(); ++i) {
        const double f = measured.freq[i];
        mag.append({a.x(f), a.yMag(measured.mag[i])});
        if (measured.hasPhase())
            phase.append({a.x(f), a.yPhase(measured.phaseDeg[i])});
    }
    // The model drawn smoothly, 400 steps over the sweep.
    for (int i = 0; fit && i <= 400; ++i) {
        // Steps evenly in the logarithm, so the points are evenly spaced on screen. Step 200 of a
        // sweep from 10 Hz to 1 kHz is 100 Hz.
        const double f = std::pow(10, a.lgMin + (a.lgMax - a.lgMin) * i / 400.0);
        const std::complex<double> z = impedancemodel::impedance(*fit, f);
        // Limits how far an off-scale peak can reach above the plot; the clip below hides the part
        // that sticks out.
        fitMag.append({a.x(f), std::max(a.yMag(std::abs(z)), a.plot.top() - 50)});
        fitPhase.append({a.x(f), a.yPhase(std::arg(z) * 180 / std::numbers::pi)});
    }
    p.save();
    // Two pixels of slack keep a thick line along the edge from being cut in half. The clip ends
    // before the titles are drawn, as they lie outside it.
    p.setClipRect(a.plot.adjusted(-2, -2, 2, 2));
    p.setPen(QPen(t->textMuted(), 1.2, Qt::DashLine));
    p.drawPath(path(phase));
    p.setPen(QPen(t->textSecondary(), 1.5));
    p.drawPath(path(mag));
    p.setPen(QPen(t->accentLight(), 1.8, Qt::DashLine));
    p.drawPath(path(fitPhase));
    p.setPen(QPen(t->accent(), 2.5));
    p.drawPath(path(fitMag));
    p.restore();
    drawTitles(p, a);
    drawLegend(p, a, fit.has_value());
}
