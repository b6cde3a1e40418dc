/*
 * Works out the pieces needed to build a box: panels, braces, slot boards and port tubes, all in
 * millimetres. compute returns an empty list for a geometry that is not ok; otherwise it forms the
 * hole layout first, because the baffle and the divider carry those holes. Joints then decides
 * which panels run the full outer length along an axis and which fit between others. Walls and
 * divider get a position in the box as well as a cut size, while braces and slot boards get only a
 * size.
 */
#include "engine/cutlist.h"

#include <algorithm>

namespace cutlist {

namespace {

// More pieces of one kind than a box ever has; beyond it the list stops growing.
constexpr int kMaxPiecesPerKind = 100;

// Where a panel starts along one box axis and how far it runs.
struct Span
{
    double origin = 0.0;
    double size = 0.0;
};

// Ranks the three panel pairs, the first one overlapping the other two. Ranks differ, so of two
// pairs exactly one runs over the other and no corner is claimed twice. The geometry is held by
// reference and must outlive the object.
class Joints
{
public:
    Joints(int joint, const boxgeometry::BoxGeometry &g)
        : g(g)
    {
        jointOrder(joint, order);
    }

    // A panel runs the full outer length along an axis when its pair overlaps the pair that
    // closes that axis; otherwise it sits between that pair's two panels.
    Span x(Pair p) const
    {
        // With an outer width of 300 and sides of 18, an overlapping panel spans 0 to 300; one
        // between the sides starts at 18 and is 264 wide.
        return overlaps(p, Pair::Sides) ? Span{0.0, g.outerW_mm}
                                        : Span{g.side_mm, g.outerW_mm - 2.0 * g.side_mm};
    }
    Span y(Pair p) const
    {
        return overlaps(p, Pair::TopBottom)
                   ? Span{0.0, g.outerH_mm}
                   : Span{g.topBottom_mm, g.outerH_mm - 2.0 * g.topBottom_mm};
    }
    Span z(Pair p) const
    {
        // Baffle and back are subtracted separately as their thicknesses may differ: depth 400,
        // baffle 36 and back 18 give a start of 36 and a length of 346.
        return overlaps(p, Pair::FrontBack)
                   ? Span{0.0, g.outerD_mm}
                   : Span{g.baffle_mm, g.outerD_mm - g.baffle_mm - g.back_mm};
    }

private:
    int rank(Pair p) const { return int(std::find(order, order + 3, p) - order); }
    bool overlaps(Pair p, Pair closing) const { return rank(p) < rank(closing); }

    const boxgeometry::BoxGeometry &g;
    Pair order[3];
};

// Sets position and thickness only; the caller adds the cut size a_mm by b_mm, which depends on
// how the panel lies.
Panel placed(Role role, int index, double thick, Span x, Span y, Span z)
{
    Panel p;
    p.role = role;
    p.index = index;
    p.thick_mm = thick;
    p.x = x.origin;
    p.sx = x.size;
    p.y = y.origin;
    p.sy = y.size;
    p.z = z.origin;
    p.sz = z.size;
    return p;
}

void addFrontBack(const BoxModel &m, const boxgeometry::BoxGeometry &g, const Joints &j,
                  const QList<bafflelayout::Hole> &holes, QList<Panel> &out)
{
    const Span x = j.x(Pair::FrontBack);
    const Span y = j.y(Pair::FrontBack);
    const int layers = std::clamp(m.design.baffleLayers, 1, 2);
    // baffle_mm is the thickness of all layers together: 36 in two layers gives 18 each, starting
    // at z 0 and 18. The clamp above keeps the divisor from being zero.
    const double layer = g.baffle_mm / layers;
    for (int i = 0; i < layers; ++i) {
        Panel p = placed(Role::Baffle, i, layer, x, y, Span{i * layer, layer});
        p.a_mm = x.size;
        p.b_mm = y.size;
        // Every layer carries the holes, moved from the front face into the panel's corner.
        for (bafflelayout::Hole h : holes) {
            // h is a copy, so each layer shifts from the original position: with an origin of 18,
            // a hole at 150 moves to 132.
            h.x_mm -= x.origin;
            h.y_mm -= y.origin;
            p.holes.append(h);
        }
        out.append(p);
    }
    Panel back = placed(Role::Back, 0, g.back_mm, x, y, Span{g.outerD_mm - g.back_mm, g.back_mm});
    back.a_mm = x.size;
    back.b_mm = y.size;
    out.append(back);
}

void addShell(const boxgeometry::BoxGeometry &g, const Joints &j, QList<Panel> &out)
{
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? 0.0 : g.outerW_mm - g.side_mm;
        Panel p = placed(Role::Side, i, g.side_mm, Span{x, g.side_mm}, j.y(Pair::Sides),
                         j.z(Pair::Sides));
        p.a_mm = p.sz;
        p.b_mm = p.sy;
        out.append(p);
    }
    for (int i = 0; i < 2; ++i) {
        const double y = i == 0 ? 0.0 : g.outerH_mm - g.topBottom_mm;
        Panel p = placed(Role::TopBottom, i, g.topBottom_mm, j.x(Pair::TopBottom),
                         Span{y, g.topBottom_mm}, j.z(Pair::TopBottom));
        p.a_mm = p.sx;
        p.b_mm = p.sz;
        out.append(p);
    }
}

// Sits inside all the walls, so it uses inner dimensions and needs no Joints. Its height position
// is the wall plus the first chamber: 18 + 200 puts it at 218.
void addDivider(const boxgeometry::BoxGeometry &g, const QList<bafflelayout::Hole> &holes,
                QList<Panel> &out)
{
    Panel p = placed(Role::Divider, 0, g.divider_mm, Span{g.side_mm, g.innerW_mm},
                     Span{g.topBottom_mm + g.chambers[0].innerHeight_mm, g.divider_mm},
                     Span{g.baffle_mm, g.innerD_mm});
    p.a_mm = g.innerW_mm;
    p.b_mm = g.innerD_mm;
    p.holes = holes;
    out.append(p);
}

void addBraces(const BoxDesign &d, const boxgeometry::BoxGeometry &g, QList<Panel> &out)
{
    if (d.braces != BoxDesign::BraceBars)
        return;
    const int n = std::clamp(d.braceCount, 0, kMaxPiecesPerKind);
    for (int i = 0; i < n; ++i) {
        Panel p;
        p.role = Role::Brace;
        p.index = i;
        p.a_mm = g.innerW_mm;
        p.b_mm = std::max(0.0, d.braceWidth_mm);
        p.thick_mm = std::max(0.0, d.braceThick_mm);
        out.append(p);
    }
}

// The boards that close a slot or a duct where the box's walls do not: a top (and a bottom
// for a free duct) as wide as the slot and its own side boards, and the side boards.
void addSlotWalls(int index, const boxgeometry::PortPart &p, QList<Panel> &out)
{
    // Indexed by how many sides of the duct the box walls close: with none or one it needs two
    // side boards of its own, with two it needs one, with three none.
    static constexpr int kOwnSides[4] = {2, 2, 1, 0};
    const int sides = kOwnSides[std::clamp(p.walls, 0, 3)];
    const int across = p.walls == 0 ? 2 : 1;
    const int n = std::clamp(p.count, 1, kMaxPiecesPerKind);
    // Counts on across all ducts of the port, so the board numbers do not repeat within it.
    int k = 0;
    auto board = [&](double b) {
        Panel w;
        w.role = Role::SlotWall;
        w.index = k++;
        w.port = index;
        w.a_mm = p.inBox_mm;
        w.b_mm = b;
        w.thick_mm = p.wallThick_mm;
        out.append(w);
    };
    for (int i = 0; i < n; ++i) {
        for (int t = 0; t < across; ++t)
            board(p.width_mm + sides * p.wallThick_mm);
        for (int s = 0; s < sides; ++s)
            board(p.height_mm);
    }
}

void addPorts(const boxgeometry::BoxGeometry &g, CutList &c)
{
    // i is the port's place in g.ports and is stored with its pieces, so skipping a port that does
    // not fit leaves the other numbers valid.
    for (int i = 0; i < g.ports.size(); ++i) {
        const boxgeometry::PortPart &p = g.ports[i];
        if (!p.fits)
            continue;
        if (p.round) {
            c.tubes.append(
                Tube{i, p.count, p.width_mm, p.width_mm + 2.0 * p.wallThick_mm, p.length_mm});
        } else if (p.inBox_mm > 0.0 && p.wallThick_mm > 0.0) {
            addSlotWalls(i, p, c.panels);
        }
    }
}

} // namespace

void jointOrder(int joint, Pair order[3])
{
    static constexpr Pair kOrders[6][3] = {
        {Pair::TopBottom, Pair::Sides, Pair::FrontBack},
        {Pair::TopBottom, Pair::FrontBack, Pair::Sides},
        {Pair::Sides, Pair::TopBottom, Pair::FrontBack},
        {Pair::Sides, Pair::FrontBack, Pair::TopBottom},
        {Pair::FrontBack, Pair::TopBottom, Pair::Sides},
        {Pair::FrontBack, Pair::Sides, Pair::TopBottom},
    };
    // A code outside the table takes the nearest row: 7 becomes 5 and -1 becomes 0. The caller's
    // array must have room for three entries.
    const int k = std::clamp(joint, 0, 5);
    std::copy(kOrders[k], kOrders[k] + 3, order);
}

CutList compute(const BoxModel &m, const boxgeometry::BoxGeometry &g)
{
    CutList c;
    if (!g.ok())
        return c;
    c.layout = bafflelayout::compute(m, g);
    const Joints joints(m.design.joint, g);
    addFrontBack(m, g, joints, c.layout.baffle, c.panels);
    addShell(g, joints, c.panels);
    if (g.bandpass)
        addDivider(g, c.layout.divider, c.panels);
    addBraces(m.design, g, c.panels);
    addPorts(g, c);
    return c;
}

} // namespace cutlist
