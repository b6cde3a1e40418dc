#include "plots/resonancemarks.h"

#include "engine/boxgeometry.h"
#include "engine/boxmodes.h"
#include "engine/buildtexts.h"
#include "plots/plotdrawing.h"
#include "plots/plotframe.h"
#include "widgets/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace resonancemarks {

namespace {

constexpr double kTick = 8.0;     // px: the tick down from the top edge
constexpr double kRowStep = 16.0; // px between two rows of labels
constexpr int kRows = 8;
constexpr double kAxisTop = 1000.0; // Hz: the plots' frequency axis ends here

// x of a mark: above the axis it sits on the right edge, its label says how far beyond.
double markX(const QRectF &plot, double f)
{
    return plotframe::freqToX(plot, std::min(f, kAxisTop));
}

QString shownLabel(const Mark &m)
{
    return m.freq > kAxisTop ? m.label + QStringLiteral(" \u203a") : m.label;
}

} // namespace

QList<Mark> forModel(const BoxModel &stored, double c)
{
    const boxgeometry::BoxGeometry g = boxgeometry::compute(stored, c);
    if (!g.ok())
        return {};
    const boxmodes::Modes modes = boxmodes::compute(stored, g, c);
    QList<Mark> out;
    const QList<boxmodes::Resonance> &all = modes.resonances;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const boxmodes::Resonance &r = all[i];
        const bool shared = r.kind != boxmodes::Kind::Pipe &&
                            std::any_of(all.begin(), all.begin() + i, [&](const auto &e) {
                                return e.kind == r.kind && std::abs(e.f - r.f) <= 1e-9 * r.f;
                            });
        if (shared)
            continue;
        // A shared width or depth is not one chamber's: drop the chamber from its label.
        const bool oneChamber =
            g.bandpass && (r.kind == boxmodes::Kind::Height || r.kind == boxmodes::Kind::Oblique);
        out.append({r.f, buildtexts::resonanceTag(r, oneChamber), r.inBand});
    }
    return out;
}

QList<QRectF> labelRects(const QRectF &plot, const QList<Mark> &marks, QList<QRectF> taken)
{
    QList<QRectF> out;
    for (const Mark &m : marks) {
        const double x = markX(plot, m.freq);
        QRectF rect;
        for (int row = 0; row < kRows; ++row) {
            rect = markerLabelRect(plot, x, plot.top() + kTick + row * kRowStep, shownLabel(m));
            const bool free = std::none_of(taken.begin(), taken.end(),
                                           [&](const QRectF &t) { return t.intersects(rect); });
            if (free)
                break;
        }
        taken.append(rect);
        out.append(rect);
    }
    return out;
}

void draw(QPainter &p, const QRectF &plot, const QList<Mark> &marks, const QList<QRectF> &labels,
          const QColor &ink, const QColor &hint)
{
    p.save();
    // The font markerLabelRect measures with.
    QFont font;
    font.setPointSizeF(8);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    for (qsizetype i = 0; i < marks.size() && i < labels.size(); ++i) {
        const Mark &m = marks[i];
        const QColor c = m.inBand ? hint : ink;
        const double x = markX(plot, m.freq);
        p.setPen(QPen(lineInk(c, m.inBand ? 255 : 170), m.inBand ? 2.0 : 1.2));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.top() + kTick));
        // A resonance inside the band is boxed like a hint; the others stay quiet.
        p.setBrush(plotframe::withAlpha(Theme::instance()->plotBg(), 215));
        p.setPen(m.inBand ? QPen(lineInk(c, 255), 1.0) : QPen(Qt::NoPen));
        p.drawRoundedRect(labels[i], 2, 2);
        p.setPen(labelInk(c, 255));
        p.drawText(labels[i], Qt::AlignCenter, shownLabel(m));
    }
    p.restore();
}

} // namespace resonancemarks
