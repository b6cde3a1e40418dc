/*
 * Maps frequencies and values to pixels and paints the parts of a plot around and under its
 * curves. plotRect fixes the rectangle that the other functions take as their coordinate frame, so
 * one drawing must use the same rectangle throughout. No state is kept between calls: colours come
 * from the Theme instance at the time of drawing, and functions that change the painter's pen,
 * font or transform restore it before returning.
 */
#include "plots/plotframe.h"

#include "widgets/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plotframe {

namespace {

// Margins in pixels. The left one holds the y labels and the rotated title, the bottom one the
// frequency labels and their title.
constexpr double kLeft = 58;
constexpr double kTop = 16;
constexpr double kBottomMargin = 42;

QFont frameFont()
{
    QFont f;
    f.setPointSizeF(8);
    return f;
}

} // namespace

// A 600 x 400 widget with the default right margin gives a plot 526 wide and 342 high. Nothing is
// clamped, so a widget smaller than its margins yields a negative size.
QRectF plotRect(const QSize &widgetSize, double rightMargin)
{
    return QRectF(kLeft, kTop, widgetSize.width() - kLeft - rightMargin,
                  widgetSize.height() - kTop - kBottomMargin);
}

double freqToX(const QRectF &plot, double f)
{
    // The axis spans two decades, log10 from 1 to 3, so 100 Hz gives (2 - 1) / 2 and lands in the
    // middle. f must be positive; a frequency outside the axis maps outside the plot.
    return plot.left() + (std::log10(f) - 1.0) / 2.0 * plot.width();
}

double xToFreq(const QRectF &plot, double x)
{
    // The inverse of freqToX. Clamping the exponent rather than the result keeps a cursor in the
    // margins at the ends of the axis.
    const double c = std::clamp((x - plot.left()) / plot.width() * 2.0 + 1.0, 1.0, 3.0);
    return std::pow(10.0, c);
}

double valueToY(const QRectF &plot, double v, double min, double max)
{
    // Pixels grow downwards, hence max - v: on an axis from 60 to 100, the value 90 lies a quarter
    // of the height below the top. max and min must differ.
    return plot.top() + (max - v) / (max - min) * plot.height();
}

QList<double> gridFrequencies()
{
    return {20, 30, 50, 70, 100, 200, 300, 500, 700, 1000};
}

QString freqLabel(double f)
{
    if (f < 1000)
        return QString::number(std::llround(f));
    // No decimals are kept, so only whole thousands are labelled exactly.
    return QStringLiteral("%1k").arg(f / 1000.0, 0, 'f', 0);
}

void drawBackground(QPainter &p, const QRect &widgetRect, const QRectF &plot)
{
    const Theme *t = Theme::instance();
    p.fillRect(widgetRect, t->pageBg());
    p.fillRect(plot, t->plotBg());
}

void drawGrid(QPainter &p, const QRectF &plot, const plotaxis::Range &y)
{
    const Theme *t = Theme::instance();
    p.save();
    p.setFont(frameFont());
    p.setPen(QPen(t->gridLine(), 1, Qt::SolidLine));
    const QList<double> freqs = gridFrequencies();
    for (double f : freqs) {
        const double x = freqToX(plot, f);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (const plotaxis::Tick &tick : y.ticks) {
        const double yy = valueToY(plot, tick.value, y.min, y.max);
        p.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
    }

    // Labels use the same mappings as the lines, which keeps each one centred on its line. The y
    // labels end 4 px short of the plot.
    p.setPen(t->plotTickLabel());
    for (double f : freqs) {
        const double x = freqToX(plot, f);
        p.drawText(QRectF(x - 20, plot.bottom() + 2, 40, 14), Qt::AlignHCenter | Qt::AlignVCenter,
                   freqLabel(f));
    }
    for (const plotaxis::Tick &tick : y.ticks) {
        const double yy = valueToY(plot, tick.value, y.min, y.max);
        p.drawText(QRectF(0, yy - 8, plot.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   tick.label);
    }
    p.restore();
}

void drawAxisTitles(QPainter &p, const QRectF &plot, const QString &yTitle, double cx)
{
    p.save();
    p.setFont(frameFont());
    p.setPen(Theme::instance()->plotAxis());
    p.drawText(QRectF(plot.left(), plot.bottom() + 20, plot.width(), 16), Qt::AlignHCenter,
               QStringLiteral("Frequency (Hz)"));
    // The origin moves before the turn, so the title rotates about its own centre. After the turn
    // x runs up the plot, which is why the text box is as wide as the plot is high.
    p.translate(cx, plot.top() + plot.height() / 2);
    p.rotate(-90);
    // A long title on a short plot goes onto two lines rather than off its ends.
    const QStringList lines = axisTitleLines(QFontMetricsF(p.font()), yTitle, plot.height());
    p.drawText(QRectF(-plot.height() / 2, -14, plot.height(), 28), Qt::AlignCenter,
               lines.join(QLatin1Char('\n')));
    p.restore();
}

QStringList axisTitleLines(const QFontMetricsF &metrics, const QString &title, double length)
{
    if (metrics.horizontalAdvance(title) <= length)
        return {title};
    const qsizetype middle = title.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < title.size(); ++i) {
        // The strict comparison keeps the earlier space on a tie. In "Max SPL (dB)" the middle is
        // 6 and the spaces are at 3 and 7, so it splits into "Max SPL" and "(dB)".
        if (title[i] == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    }
    const auto fit = [&](const QString &line) {
        return metrics.elidedText(line, Qt::ElideRight, length);
    };
    if (best < 0)
        return {fit(title)};
    return {fit(title.left(best).trimmed()), fit(title.mid(best + 1).trimmed())};
}

void drawAxisLines(QPainter &p, const QRectF &plot, bool rightEdge)
{
    p.save();
    p.setPen(QPen(Theme::instance()->plotAxis(), 1.5));
    p.drawLine(plot.topLeft(), plot.bottomLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (rightEdge)
        p.drawLine(plot.topRight(), plot.bottomRight());
    p.restore();
}

void drawFrame(QPainter &p, const QRect &widgetRect, const QRectF &plot, const plotaxis::Range &y,
               const QString &yTitle)
{
    // The background must come first, since its fills would cover the grid; the axis lines come
    // last and lie over the grid lines at the edges.
    drawBackground(p, widgetRect, plot);
    drawGrid(p, plot, y);
    drawAxisTitles(p, plot, yTitle);
    drawAxisLines(p, plot);
}

void drawEmptyState(QPainter &p, const QRectF &plot, const QString &text)
{
    p.save();
    QFont f;
    f.setPointSizeF(12);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Theme::instance()->plotDimLine());
    p.drawText(plot, Qt::AlignCenter, text);
    p.restore();
}

QPolygonF curvePolygon(const QRectF &plot, const QList<double> &freqs, const QList<double> &ys,
                       double yMin, double yMax)
{
    // Far enough outside that a clamped point leaves the visible slope unchanged.
    const double lo = plot.top() - 20.0 * plot.height();
    // For a plot from y 16 to 358 the limits are -6824 and 7198.
    const double hi = plot.bottom() + 20.0 * plot.height();
    QPolygonF poly;
    poly.reserve(ys.size());
    // Lists of unequal length are cut to the shorter one. The test below drops infinities as well
    // as NaN.
    const qsizetype n = std::min(freqs.size(), ys.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!std::isfinite(ys[i]))
            continue;
        const double y = std::clamp(valueToY(plot, ys[i], yMin, yMax), lo, hi);
        poly.append(QPointF(freqToX(plot, freqs[i]), y));
    }
    return poly;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QPen curvePen(const QColor &c, int alpha, double width, int penStyle)
{
    QPen pen(withAlpha(c, alpha), width, Qt::PenStyle(penStyle), Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QPen mainCurvePen(const QColor &c, bool current, int penStyle)
{
    return current ? curvePen(c, 255, 3, penStyle) : curvePen(c, 100, 1.8, penStyle);
}

QPen otherSubCurvePen(const QColor &c, int alpha, int penStyle)
{
    return curvePen(c, alpha, 1.0, penStyle);
}

// y is already in pixels; callers convert an axis value with valueToY first.
void drawLevelLine(QPainter &p, const QRectF &plot, double y, const QPen &pen)
{
    p.save();
    p.setPen(pen);
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.restore();
}

} // namespace plotframe
