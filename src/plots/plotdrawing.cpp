/*
 * Measures, lays out and paints a plot's legend, cursor read-out and marker labels. Geometry is
 * worked out apart from the painting, so a caller can ask for a rectangle without a painter. For
 * the legend, legendSize measures the rows, legendRect puts that size in a corner, and
 * layoutLegend divides the box into the rows drawLegend paints. For the read-out, cursorLines
 * makes the text that both cursorBoxRect and drawCursorOverlay use. Colours come from the entries
 * or from the current theme at each call, and nothing is kept between calls.
 */
#include "plots/plotdrawing.h"

#include "widgets/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QFont sizedFont(double points, int weight = QFont::Normal)
{
    QFont f;
    f.setPointSizeF(points);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Legend row geometry: indent and length of the sample line, row height.
struct RowMetrics
{
    double indent;
    double length;
    double height;
};

// A row with the curve's own pen gets a sample long enough for two periods of a dash pattern.
RowMetrics rowMetrics(const LegendEntry &e)
{
    const bool curvePen = e.pen.style() != Qt::NoPen;
    return e.secondary ? RowMetrics{8, curvePen ? 24.0 : 16.0, 13}
                       : RowMetrics{0, curvePen ? 36.0 : 20.0, 16};
}

// Used both to measure and to draw a row; a different font in either place would make the elision
// and the box width wrong.
QFont legendFont(const LegendEntry &e)
{
    if (e.secondary)
        return sizedFont(7);
    return e.highlighted ? sizedFont(8, QFont::Bold) : sizedFont(8);
}

QFont headerFont()
{
    QFont f = cursorFont();
    f.setWeight(QFont::Bold);
    return f;
}

QPen legendSamplePen(const LegendEntry &e)
{
    // A row with its own pen skips the colour, alpha and width choices below.
    if (e.pen.style() != Qt::NoPen)
        return e.pen;
    QColor c = e.color;
    double width = 0;
    if (e.secondary) {
        c = withAlpha(c, e.highlighted ? 160 : 90);
        width = e.highlighted ? 1.6 : 1.1;
    } else if (e.highlighted) {
        width = 2.5;
    } else {
        c = withAlpha(c, 140);
        width = 1.5;
    }
    QPen pen(c, width, Qt::PenStyle(e.penStyle));
    // Flat ends keep the sample at its laid-out length; square ones would add half the pen width
    // at each end and narrow the gaps of a dashed style.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QColor legendTextColor(const LegendEntry &e)
{
    const Theme *t = Theme::instance();
    // Secondary entries are told apart by their sample line; their text stays readable.
    if (e.secondary)
        return t->plotTickLabel();
    return e.highlighted ? t->plotAxis() : t->plotTickLabel();
}

} // namespace

QFont cursorFont()
{
    QFont f(QStringLiteral("IBM Plex Mono"));
    // The hint lets Qt pick another fixed-width family when the named one is not installed.
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8);
    return f;
}

QSizeF legendSize(const QRectF &plotRect, const QList<LegendEntry> &entries)
{
    double widest = 0;
    double height = 0;
    for (const LegendEntry &e : entries) {
        const RowMetrics rm = rowMetrics(e);
        // The 4 px gap between sample and text must match the one in layoutLegend. A main row
        // without its own pen needs 0 + 20 + 4 = 24 px beside its text.
        const double pad = rm.indent + rm.length + 4;
        widest = std::max(widest, QFontMetricsF(legendFont(e)).horizontalAdvance(e.text) + pad);
        height += rowMetrics(e).height;
    }
    // Width alone is capped: in a plot 400 px wide the legend gets at most 180 px and layoutLegend
    // elides longer texts, while the height is the full sum of the rows. No entries give a size of
    // 0 by 0.
    return QSizeF(std::min(0.45 * plotRect.width(), widest), height);
}

QRectF legendRect(const QRectF &plotRect, const QSizeF &size, Qt::Corner corner)
{
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool top = corner == Qt::TopLeftCorner || corner == Qt::TopRightCorner;
    const double x0 = right ? plotRect.right() - size.width() - 6 : plotRect.left() + 8;
    const double y0 = top ? plotRect.top() + 8 : plotRect.bottom() - 8 - size.height();
    return QRectF(QPointF(x0, y0), size);
}

QList<LegendRowLayout> layoutLegend(const QRectF &legendBox, const QList<LegendEntry> &entries)
{
    QList<LegendRowLayout> rows;
    rows.reserve(entries.size());
    const double x0 = legendBox.left();
    const double w = legendBox.width();
    double y = legendBox.top();
    for (const LegendEntry &e : entries) {
        const RowMetrics rm = rowMetrics(e);
        LegendRowLayout row;
        row.font = legendFont(e);
        // The sample lies 6 px below the row's top in both the 13 px and the 16 px rows.
        row.sample = QLineF(x0 + rm.indent, y + 6, x0 + rm.indent + rm.length, y + 6);
        const double textX = x0 + rm.indent + rm.length + 4;
        // A very narrow box would give a negative width: 30 px less a 36 px sample and the 4 px
        // gap is -10, which becomes 0.
        row.textBox = QRectF(textX, y, std::max(0.0, w - rm.indent - rm.length - 4), rm.height);
        row.text = QFontMetricsF(row.font).elidedText(e.text, Qt::ElideMiddle, row.textBox.width());
        rows.append(row);
        y += rm.height;
    }
    return rows;
}

QList<LegendRowLayout> layoutLegend(const QRectF &plotRect, const QList<LegendEntry> &entries,
                                    Qt::Corner corner)
{
    return layoutLegend(legendRect(plotRect, legendSize(plotRect, entries), corner), entries);
}

void drawLegend(QPainter &painter, const QRectF &legendBox, const QList<LegendEntry> &entries)
{
    // The layout holds one row per entry in the same order, so index i serves both lists.
    const QList<LegendRowLayout> rows = layoutLegend(legendBox, entries);
    painter.save();
    for (int i = 0; i < rows.size(); ++i) {
        const LegendEntry &e = entries[i];
        painter.setPen(legendSamplePen(e));
        painter.drawLine(rows[i].sample);
        painter.setFont(rows[i].font);
        painter.setPen(legendTextColor(e));
        painter.drawText(rows[i].textBox, Qt::AlignLeft | Qt::AlignVCenter, rows[i].text);
    }
    painter.restore();
}

QStringList cursorLines(double freq, const QList<CursorEntry> &entries)
{
    QStringList lines;
    // The unit is chosen before rounding: 1250 gives "1.25 kHz", but 999.96 is still below the
    // limit and reads "1000.0 Hz".
    lines << (freq >= 1000 ? QStringLiteral("f = %1 kHz").arg(freq / 1000.0, 0, 'f', 2)
                           : QStringLiteral("f = %1 Hz").arg(freq, 0, 'f', 1));
    for (const CursorEntry &e : entries)
        lines << QStringLiteral("  %1: %2").arg(e.name, e.text);
    return lines;
}

QRectF cursorBoxRect(const QRectF &plotRect, double x, double freq,
                     const QList<CursorEntry> &entries)
{
    const QStringList lines = cursorLines(freq, entries);
    const QFontMetricsF fm(cursorFont());
    // The first line is drawn bold, so it is measured with the bold font; the other lines use the
    // regular one.
    double w = QFontMetricsF(headerFont()).horizontalAdvance(lines.first());
    for (int i = 1; i < lines.size(); ++i)
        w = std::max(w, fm.horizontalAdvance(lines[i]));
    const double h = fm.height() + 2;
    // The 26 px are the 10 px gap to the cursor line plus 16 px of padding around the text. With w
    // = 100 and the plot's right edge at 500, x = 300 puts the box at 310 to 426; x = 400 would
    // reach 526, so the box goes to 274 to 390, again 10 px from the line.
    const double left = x + w + 26 < plotRect.right() - 1 ? x + 10 : x - w - 26;
    return QRectF(left, plotRect.top() + 8, w + 16, h * lines.size() + 10);
}

void drawCursorOverlay(QPainter &painter, const QRectF &plotRect, double x, double freq,
                       const QList<CursorEntry> &entries)
{
    if (x < plotRect.left() || x > plotRect.right())
        return;
    const Theme *t = Theme::instance();
    painter.save();
    painter.setPen(QPen(withAlpha(t->accent(), 160), 1, Qt::DashLine));
    painter.drawLine(QPointF(x, plotRect.top()), QPointF(x, plotRect.bottom()));

    painter.setPen(QPen(t->pageBg(), 1));
    for (const CursorEntry &e : entries) {
        // An entry whose curve lies above or below the plot gets no dot but keeps its line in the
        // box.
        if (e.y >= plotRect.top() && e.y <= plotRect.bottom()) {
            painter.setBrush(e.color);
            painter.drawEllipse(QPointF(x, e.y), 4, 4);
        }
    }

    const QStringList lines = cursorLines(freq, entries);
    const QRectF box = cursorBoxRect(plotRect, x, freq, entries);
    // The box is painted after the line and the dots, so it covers those it overlaps.
    painter.setPen(QPen(t->borderStrong(), 1));
    painter.setBrush(withAlpha(t->plotCursorBg(), 230));
    painter.drawRoundedRect(box, 1, 1);
    painter.fillRect(QRectF(box.left(), box.top(), 2, box.height()), t->accent());

    const QFontMetricsF fm(cursorFont());
    const double h = fm.height() + 2;
    const double textX = box.left() + 10;
    // The first baseline sits 14 px plus one ascent below the plot's top, 6 px inside the box,
    // which leaves the same 6 px under the last line.
    double baseline = plotRect.top() + 14 + fm.ascent();
    painter.setFont(headerFont());
    painter.setPen(t->accentLight());
    painter.drawText(QPointF(textX, baseline), lines.first());
    painter.setFont(cursorFont());
    for (int i = 0; i < entries.size(); ++i) {
        baseline += h;
        painter.setPen(entries[i].color);
        painter.drawText(QPointF(textX, baseline), lines[i + 1]);
    }
    painter.restore();
}

QRectF markerLabelRect(const QRectF &plotRect, double x, double y, const QString &text)
{
    // Must stay the same font as in drawMarkerLabel, or the text would no longer fit the box
    // measured here.
    const QFontMetricsF fm(sizedFont(8, QFont::Bold));
    const double w = fm.horizontalAdvance(text) + 8;
    const double h = fm.height() + 2;
    // With a right edge of 500 and w = 40, a marker at x = 480 would end at 524, so its label goes
    // to the left, from 436 to 476. The given y is the top of the box, not its middle.
    const double left = x + 4 + w > plotRect.right() ? x - 4 - w : x + 4;
    return QRectF(left, y, w, h);
}

void drawMarkerLabel(QPainter &painter, const QRectF &plotRect, double x, double y,
                     const QColor &color, const QString &text)
{
    const QRectF box = markerLabelRect(plotRect, x, y, text);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Theme::instance()->plotBg(), 215));
    painter.drawRoundedRect(box, 2, 2);
    painter.setFont(sizedFont(8, QFont::Bold));
    // The alpha of 255 counts on screen only; on paper labelInk ignores it and picks a text ink.
    painter.setPen(labelInk(color, 255));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}
