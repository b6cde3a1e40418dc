/*
 * Draws a computed box as a front view with a side strip for its depth, both to one scale.
 * setBuild stores a pointer and asks for a repaint; paintEvent reads everything from that build
 * each time, so a changed build needs another setBuild call to show.
 */
#include "enclosure/baffleview.h"

#include "engine/boxbuild.h"
#include "widgets/theme.h"

#include <QPainter>

#include <algorithm>

BaffleView::BaffleView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(160, 160);
}

void BaffleView::setBuild(const boxbuild::Build *b)
{
    build = b;
    update();
}

void BaffleView::paintEvent(QPaintEvent *)
{
    if (!build || !build->geometry.ok())
        return;
    const boxgeometry::BoxGeometry &g = build->geometry;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme *t = Theme::instance();
    // Front and a side strip for the depth, side by side, to one scale with a margin.
    const double gap = 0.08 * g.outerW_mm;
    const double totalW = g.outerW_mm + gap + g.outerD_mm;
    // The tighter direction wins, with 6 px of margin on each side. A box 300 wide, 400 high and
    // 250 deep has a gap of 24, so 260 x 220 px gives min(248/574, 208/400) = 0.43 px per mm.
    const double scale =
        std::min((width() - 12.0) / totalW, (height() - 12.0) / std::max(1.0, g.outerH_mm));
    if (!(scale > 0))
        return;
    // Box millimetres (y up from the outer bottom-left) to widget pixels.
    const QPointF origin(6.0, 6.0 + g.outerH_mm * scale);
    // Widget y grows downwards, so y is negated, and a rectangle's top left corner comes from y +
    // h.
    auto at = [&](double x, double y) { return origin + QPointF(x * scale, -y * scale); };
    auto rect = [&](double x, double y, double w, double h) {
        return QRectF(at(x, y + h), at(x + w, y));
    };

    p.setPen(QPen(t->textPrimary(), 1.5));
    p.setBrush(t->sunkenBg());
    p.drawRect(rect(0, 0, g.outerW_mm, g.outerH_mm));
    p.drawRect(rect(g.outerW_mm + gap, 0, g.outerD_mm, g.outerH_mm));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(t->plotDimLine(), 1, Qt::DashLine));
    p.drawRect(rect(g.side_mm, g.topBottom_mm, g.innerW_mm, g.innerH_mm));
    // The strip runs from front to back, so the cavity starts one baffle thickness in from its
    // left edge.
    p.drawRect(rect(g.outerW_mm + gap + g.baffle_mm, g.topBottom_mm, g.innerD_mm, g.innerH_mm));
    if (g.bandpass) {
        const double y = g.topBottom_mm + g.chambers[0].innerHeight_mm;
        p.setPen(QPen(t->textPrimary(), 1.5));
        p.drawRect(rect(g.side_mm, y, g.innerW_mm, g.divider_mm));
    }
    p.setPen(QPen(t->accent(), 1.5));
    for (const bafflelayout::Hole &h : build->cuts.layout.baffle) {
        // Hole positions are centres, so half the size is taken off to reach the lower left
        // corner.
        const QRectF r = rect(h.x_mm - h.w_mm / 2.0, h.y_mm - h.h_mm / 2.0, h.w_mm, h.h_mm);
        if (h.round)
            p.drawEllipse(r);
        else
            p.drawRect(r);
    }
}
