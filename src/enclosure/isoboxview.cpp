#include "enclosure/isoboxview.h"

#include "engine/boxbuild.h"
#include "engine/isometric.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Board faces and the cut edges of the boards (end grain and ply edges), lit from the upper
// left: the front brightest after the top, the right side in shade.
const QColor kFace(0xe2, 0xc9, 0x9a);
const QColor kEdge(0xc4, 0xa2, 0x6a);
const QColor kHole(0x2b, 0x24, 0x1c);
const QColor kTube(0x8a, 0x8a, 0x8a);
const QColor kLine(0x22, 0x22, 0x22);

enum class Side { Front, Right, Top };

QColor lit(QColor c, Side side)
{
    return side == Side::Top ? c.lighter(108) : side == Side::Right ? c.darker(118) : c;
}

// Box millimetres to widget pixels: the projection scaled to fit, v turned to the screen's y.
struct Frame
{
    double scale = 0.0;
    QPointF origin;
    QPointF at(double x, double y, double z) const
    {
        const QPointF q = isometric::project(x, y, z);
        return origin + QPointF(q.x() * scale, -q.y() * scale);
    }
};

// The panel's thinnest extent is its thickness; a face across it is the board's face, the
// others are its cut edges.
bool boardFace(const cutlist::Panel &p, int normalAxis)
{
    const std::array<double, 3> s{p.sx, p.sy, p.sz};
    const int thin = int(std::min_element(s.begin(), s.end()) - s.begin());
    return thin == normalAxis;
}

void drawFace(QPainter &painter, const QPolygonF &quad, const QColor &fill, const QPen &pen)
{
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawPolygon(quad);
}

// The faces of the walls that lie on the box's outer front, right side and top: together the
// visible outside of a convex box, so no face hides another and none needs sorting.
void drawWalls(QPainter &painter, const Frame &f, const boxbuild::Build &b, const QPen &pen)
{
    const boxgeometry::BoxGeometry &g = b.geometry;
    const double W = g.outerW_mm, H = g.outerH_mm;
    auto near = [](double a, double v) { return std::abs(a - v) < 1e-6; };
    for (const cutlist::Panel &p : b.cuts.panels) {
        if (!(p.sx > 0.0 && p.sy > 0.0 && p.sz > 0.0))
            continue;
        const double x0 = p.x, x1 = p.x + p.sx, y0 = p.y, y1 = p.y + p.sy;
        const double z0 = p.z, z1 = p.z + p.sz;
        if (near(z0, 0.0)) {
            const QPolygonF q{f.at(x0, y0, 0), f.at(x1, y0, 0), f.at(x1, y1, 0), f.at(x0, y1, 0)};
            drawFace(painter, q, lit(boardFace(p, 2) ? kFace : kEdge, Side::Front), pen);
        }
        if (near(x1, W)) {
            const QPolygonF q{f.at(W, y0, z0), f.at(W, y0, z1), f.at(W, y1, z1), f.at(W, y1, z0)};
            drawFace(painter, q, lit(boardFace(p, 0) ? kFace : kEdge, Side::Right), pen);
        }
        if (near(y1, H)) {
            const QPolygonF q{f.at(x0, H, z0), f.at(x1, H, z0), f.at(x1, H, z1), f.at(x0, H, z1)};
            drawFace(painter, q, lit(boardFace(p, 1) ? kFace : kEdge, Side::Top), pen);
        }
    }
}

// The cavity behind the walls as hidden lines on the front, the right side and the top, with a
// bandpass box's divider: how far in from each outer face the air begins.
void drawCavity(QPainter &painter, const Frame &f, const boxgeometry::BoxGeometry &g)
{
    const double W = g.outerW_mm, H = g.outerH_mm, D = g.outerD_mm;
    const double x0 = g.side_mm, x1 = W - g.side_mm, y0 = g.topBottom_mm, y1 = H - g.topBottom_mm;
    const double z0 = g.baffle_mm, z1 = D - g.back_mm;
    QPen dashed(kLine, 0.8, Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(
        QPolygonF{f.at(x0, y0, 0), f.at(x1, y0, 0), f.at(x1, y1, 0), f.at(x0, y1, 0)});
    painter.drawPolygon(
        QPolygonF{f.at(W, y0, z0), f.at(W, y0, z1), f.at(W, y1, z1), f.at(W, y1, z0)});
    painter.drawPolygon(
        QPolygonF{f.at(x0, H, z0), f.at(x1, H, z0), f.at(x1, H, z1), f.at(x0, H, z1)});
    if (!g.bandpass || g.chambers.isEmpty())
        return;
    for (double y :
         {y0 + g.chambers[0].innerHeight_mm, y0 + g.chambers[0].innerHeight_mm + g.divider_mm}) {
        painter.drawLine(f.at(x0, y, 0), f.at(x1, y, 0));
        painter.drawLine(f.at(W, y, z0), f.at(W, y, z1));
    }
}

// A circle or rectangle on the front plane (z = 0, or a board's face at z) around its centre,
// as the projection turns it.
QPolygonF onFront(const Frame &f, double cx, double cy, double w, double h, bool round,
                  double z = 0.0)
{
    QPolygonF poly;
    if (!round) {
        poly << f.at(cx - w / 2, cy - h / 2, z) << f.at(cx + w / 2, cy - h / 2, z)
             << f.at(cx + w / 2, cy + h / 2, z) << f.at(cx - w / 2, cy + h / 2, z);
        return poly;
    }
    constexpr int kSteps = 48;
    for (int i = 0; i < kSteps; ++i) {
        const double t = 2.0 * std::numbers::pi * i / kSteps;
        poly << f.at(cx + w / 2 * std::cos(t), cy + w / 2 * std::sin(t), z);
    }
    return poly;
}

void drawHoles(QPainter &painter, const Frame &f, const boxbuild::Build &b, const QPen &pen)
{
    for (const bafflelayout::Hole &h : b.cuts.layout.baffle) {
        drawFace(painter, onFront(f, h.x_mm, h.y_mm, h.w_mm, h.h_mm, h.round),
                 h.kind == bafflelayout::HoleKind::Tube ? kTube : kHole, pen);
        // A tube shows its wall as a ring around the bore.
        if (h.kind == bafflelayout::HoleKind::Tube && h.port >= 0 &&
            h.port < b.geometry.ports.size()) {
            const double bore = b.geometry.ports[h.port].width_mm;
            drawFace(painter, onFront(f, h.x_mm, h.y_mm, bore, bore, true), kHole, Qt::NoPen);
        }
    }
}

// "W 420", "H 668", "D 334" (mm) beside the middle of the front's bottom edge, the front's left
// edge and the side's bottom edge of a W × H × D extent.
void drawSizes(QPainter &painter, const Frame &f, double W, double H, double D, const QColor &ink)
{
    auto label = [&](QPointF at, Qt::Alignment align, const QString &text) {
        const QRectF box(at.x() - 60, at.y() - 8, 120, 16);
        QRectF r = box;
        if (align & Qt::AlignRight)
            r.moveRight(at.x() - 4);
        else if (align & Qt::AlignLeft)
            r.moveLeft(at.x() + 4);
        painter.drawText(r, int(align | Qt::AlignVCenter), text);
    };
    painter.setPen(ink);
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    auto mm = [](double v) { return QString::number(std::lround(v)); };
    label(f.at(W / 2, 0, 0) + QPointF(-6, 10), Qt::AlignRight, QStringLiteral("W ") + mm(W));
    label(f.at(0, H / 2, 0), Qt::AlignRight, QStringLiteral("H ") + mm(H));
    label(f.at(W, 0, D / 2) + QPointF(2, 8), Qt::AlignLeft, QStringLiteral("D ") + mm(D));
}

// The outer extent of panels standing in place: an open baffle's board and wings.
struct Extent
{
    double w = 0.0, h = 0.0, d = 0.0;
};

Extent extentOf(const cutlist::CutList &c)
{
    Extent e;
    for (const cutlist::Panel &p : c.panels) {
        e.w = std::max(e.w, p.x + p.sx);
        e.h = std::max(e.h, p.y + p.sy);
        e.d = std::max(e.d, p.z + p.sz);
    }
    return e;
}

// One board as a solid: its front, right and top faces, each lit as the box's walls are.
void drawSolid(QPainter &painter, const Frame &f, const cutlist::Panel &p, const QPen &pen)
{
    const double x0 = p.x, x1 = p.x + p.sx, y0 = p.y, y1 = p.y + p.sy;
    const double z0 = p.z, z1 = p.z + p.sz;
    drawFace(painter,
             QPolygonF{f.at(x0, y0, z0), f.at(x1, y0, z0), f.at(x1, y1, z0), f.at(x0, y1, z0)},
             lit(boardFace(p, 2) ? kFace : kEdge, Side::Front), pen);
    drawFace(painter,
             QPolygonF{f.at(x1, y0, z0), f.at(x1, y0, z1), f.at(x1, y1, z1), f.at(x1, y1, z0)},
             lit(boardFace(p, 0) ? kFace : kEdge, Side::Right), pen);
    drawFace(painter,
             QPolygonF{f.at(x0, y1, z0), f.at(x1, y1, z0), f.at(x1, y1, z1), f.at(x0, y1, z1)},
             lit(boardFace(p, 1) ? kFace : kEdge, Side::Top), pen);
}

// An open baffle's boards back to front as the eye meets them (from the right, above and in
// front: the left wing, the board's layers from the rear one, the right wing), so that each
// hides what lies behind it; the driver cut-outs go through the board's front face before the
// right wing, which may stand in front of them.
void drawBoard(QPainter &painter, const Frame &f, const boxbuild::Build &b, const QPen &pen)
{
    QList<cutlist::Panel> panels = b.cuts.panels;
    std::sort(panels.begin(), panels.end(), [](const cutlist::Panel &a, const cutlist::Panel &c) {
        if (a.x != c.x)
            return a.x < c.x;
        return a.z > c.z;
    });
    double front = 1e300; // the board's front face
    for (const cutlist::Panel &p : panels) {
        if (p.role == cutlist::Role::Baffle)
            front = std::min(front, p.z);
    }
    for (const cutlist::Panel &p : panels) {
        if (!(p.sx > 0.0 && p.sy > 0.0 && p.sz > 0.0))
            continue;
        drawSolid(painter, f, p, pen);
        if (p.role != cutlist::Role::Baffle || p.z != front)
            continue;
        // The holes in the board's own plane, from its bottom-left corner.
        for (const bafflelayout::Hole &h : b.cuts.layout.baffle)
            drawFace(painter, onFront(f, p.x + h.x_mm, p.y + h.y_mm, h.w_mm, h.h_mm, h.round, p.z),
                     kHole, pen);
    }
}

} // namespace

IsoBoxView::IsoBoxView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(180, 170);
    setOpenBaffle(false);
}

void IsoBoxView::setOpenBaffle(bool openBaffle)
{
    setToolTip(openBaffle ? QStringLiteral("The baffle to scale, seen from the front, the right "
                                           "and above: the board as it is layered, an H- or "
                                           "U-frame's wings, the drivers' holes, the outer sizes "
                                           "in mm")
                          : QStringLiteral("The box to scale, seen from the front, the right and "
                                           "above: each wall as it is joined, the cavity behind "
                                           "them dashed, the holes in the front, the outer sizes "
                                           "in mm"));
}

void IsoBoxView::setBuild(const boxbuild::Build *b)
{
    build = b;
    update();
}

void IsoBoxView::paintEvent(QPaintEvent *)
{
    if (!build)
        return;
    const bool board = build->openBaffle() && !build->cuts.panels.isEmpty();
    if (!board && !build->geometry.ok())
        return;
    const boxgeometry::BoxGeometry &g = build->geometry;
    const Extent outer =
        board ? extentOf(build->cuts) : Extent{g.outerW_mm, g.outerH_mm, g.outerD_mm};
    const QRectF extent = isometric::bounds(outer.w, outer.h, outer.d);
    // Room around for the size labels: the height's at the left, the depth's at the right.
    const QRectF room = QRectF(rect()).adjusted(48, 6, -44, -20);
    Frame f;
    f.scale = std::min(room.width() / extent.width(), room.height() / extent.height());
    if (!(f.scale > 0.0))
        return;
    // Centred in the room; the extent's top v (its bottom() here) goes to the room's top.
    const QSizeF drawn = extent.size() * f.scale;
    f.origin =
        QPointF(room.left() + (room.width() - drawn.width()) / 2.0 - extent.left() * f.scale,
                room.top() + (room.height() - drawn.height()) / 2.0 + extent.bottom() * f.scale);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme *t = Theme::instance();
    const QPen pen(kLine, 0.8);
    if (board) {
        drawBoard(p, f, *build, pen);
    } else {
        drawWalls(p, f, *build, pen);
        drawCavity(p, f, g);
        drawHoles(p, f, *build, pen);
    }
    drawSizes(p, f, outer.w, outer.h, outer.d, t->textSecondary());
}
