#include "engine/bafflelayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bafflelayout {

namespace {

// Far more holes than a box ever has; a larger count is laid out this far and reported as not
// fitting instead of filling memory.
constexpr int kMaxHolesPerKind = 64;

// A driver stacked below the top one sits this many cut-out diameters further down.
constexpr double kStackPitch = 1.15;

struct Region
{
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    double width() const { return x1 - x0; }
};

// A row of holes side by side; its holes' x and y are set when it is placed.
struct Row
{
    double height = 0.0;
    QList<Hole> holes;
};

struct Placed
{
    Hole hole;
    Region region;
};

int capped(int count, bool &fits)
{
    if (count > kMaxHolesPerKind)
        fits = false;
    return std::clamp(count, 1, kMaxHolesPerKind);
}

// Spreads the row's holes over the region's width with equal gaps, at height y.
void placeRow(Row &row, const Region &r, double y, QList<Placed> &out)
{
    double used = 0.0;
    for (const Hole &h : row.holes)
        used += h.w_mm;
    const double gap = (r.width() - used) / (row.holes.size() + 1);
    double x = r.x0 + std::max(0.0, gap);
    for (Hole h : row.holes) {
        h.x_mm = x + h.w_mm / 2.0;
        h.y_mm = y;
        x += h.w_mm + std::max(0.0, gap);
        out.append({h, r});
    }
}

// Rows from the top down with equal gaps between them and to the region's edges.
void placeRows(QList<Row> &rows, const Region &r, QList<Placed> &out)
{
    if (rows.isEmpty())
        return;
    double used = 0.0;
    for (const Row &row : rows)
        used += row.height;
    const double gap = std::max(0.0, (r.y1 - r.y0 - used) / (rows.size() + 1));
    double top = r.y1 - gap;
    for (Row &row : rows) {
        placeRow(row, r, top - row.height / 2.0, out);
        top -= row.height + gap;
    }
}

Hole roundHole(HoleKind kind, double d, int port = -1)
{
    return Hole{kind, true, 0.0, 0.0, d, d, port};
}

// A slot's opening is its air section; it lies on the chamber's bottom, against the left side
// when it shares a second wall. Its top board then closes it. Returns the height above it.
double placeSlots(const boxgeometry::PortPart &p, int index, const Region &r, bool &fits,
                  QList<Placed> &out)
{
    const int n = capped(p.count, fits);
    const double pitch = p.width_mm + p.wallThick_mm * (p.walls == 1 ? 2.0 : 1.0);
    const double gap = p.walls == 1 ? (r.width() - n * pitch) / (n + 1) : 0.0;
    double x = r.x0 + std::max(0.0, gap) + (p.walls == 1 ? p.wallThick_mm : 0.0);
    for (int i = 0; i < n; ++i) {
        const Hole h{
            HoleKind::Slot, false, x + p.width_mm / 2.0, r.y0 + p.height_mm / 2.0, p.width_mm,
            p.height_mm,    index};
        out.append({h, r});
        x += pitch + std::max(0.0, gap);
    }
    return r.y0 + p.height_mm + p.wallThick_mm;
}

// The row of a port's tubes (hole = the tube's outside) or free-standing ducts.
Row portRow(const boxgeometry::PortPart &p, int index, bool &fits)
{
    Row row;
    const int n = capped(p.count, fits);
    const double w = p.width_mm + 2.0 * p.wallThick_mm;
    const double h = (p.round ? p.width_mm : p.height_mm) + 2.0 * p.wallThick_mm;
    row.height = h;
    for (int i = 0; i < n; ++i) {
        Hole hole = p.round ? roundHole(HoleKind::Tube, w, index)
                            : Hole{HoleKind::Slot, false, 0.0, 0.0, p.width_mm, p.height_mm, index};
        if (!p.round)
            hole.w_mm = p.width_mm; // the opening is the duct's air; the row keeps its walls
        row.holes.append(hole);
    }
    return row;
}

// The ports of one chamber: slots along its bottom, rows for tubes and ducts; the region left
// above the slots is returned in *rest.
void addPorts(const boxgeometry::BoxGeometry &g, int chamber, Region region, QList<Row> &rows,
              Region *rest, bool &fits, QList<Placed> &out)
{
    for (int i = 0; i < g.ports.size(); ++i) {
        const boxgeometry::PortPart &p = g.ports[i];
        if (p.chamber != chamber || !p.fits)
            continue;
        if (!p.round && p.walls >= 1)
            region.y0 = placeSlots(p, i, region, fits, out);
        else
            rows.append(portRow(p, i, fits));
    }
    *rest = region;
}

Region chamberRegion(const boxgeometry::BoxGeometry &g, int chamber)
{
    Region r{g.side_mm, g.outerW_mm - g.side_mm, g.topBottom_mm, g.outerH_mm - g.topBottom_mm};
    if (!g.bandpass)
        return r;
    const double split = g.topBottom_mm + g.chambers[0].innerHeight_mm;
    if (chamber == 0)
        r.y1 = split;
    else
        r.y0 = split + g.divider_mm;
    return r;
}

void layOutSingle(const BoxModel &m, const boxgeometry::BoxGeometry &g, bool &fits,
                  QList<Placed> &out)
{
    QList<Row> rows;
    Region rest;
    addPorts(g, 0, chamberRegion(g, 0), rows, &rest, fits, out);
    QList<Row> drivers;
    const int n = capped(g.drivers, fits);
    for (int i = 0; i < n; ++i)
        drivers.append(Row{g.cutout_mm, {roundHole(HoleKind::Driver, g.cutout_mm)}});
    if (m.encType == BoxModel::PassiveRadiator) {
        const double d = radiatorCutout_mm(m);
        for (int i = 0; i < capped(m.numRadiators, fits); ++i)
            rows.prepend(Row{d, {roundHole(HoleKind::Radiator, d)}});
    }
    const BoxDesign &design = m.design;
    if (!(design.driverY_mm > 0.0)) {
        rows = drivers + rows;
        placeRows(rows, rest, out);
    } else {
        // The top driver where the user put it, the others stacked below it, everything else
        // shared out under the lowest.
        double y = design.driverY_mm;
        for (const Row &row : drivers) {
            out.append({row.holes.first(), rest});
            out.last().hole.y_mm = y;
            y -= kStackPitch * g.cutout_mm;
        }
        Region below = rest;
        below.y1 = std::min(rest.y1, y + kStackPitch * g.cutout_mm - g.cutout_mm / 2.0);
        placeRows(rows, below, out);
    }
    if (design.driverX_mm > 0.0) {
        for (Placed &p : out) {
            if (p.hole.kind == HoleKind::Driver)
                p.hole.x_mm = design.driverX_mm;
        }
    }
}

void layOutBandpass(const boxgeometry::BoxGeometry &g, bool &fits, QList<Placed> &baffle,
                    QList<Placed> &divider)
{
    for (int chamber = 0; chamber < 2; ++chamber) {
        QList<Row> rows;
        Region rest;
        addPorts(g, chamber, chamberRegion(g, chamber), rows, &rest, fits, baffle);
        placeRows(rows, rest, baffle);
    }
    Row row{g.cutout_mm, {}};
    for (int i = 0; i < capped(g.drivers, fits); ++i)
        row.holes.append(roundHole(HoleKind::Driver, g.cutout_mm));
    placeRow(row, Region{0.0, g.innerW_mm, 0.0, g.innerD_mm}, g.innerD_mm / 2.0, divider);
}

bool inside(const Placed &p)
{
    const Region &r = p.region;
    const double tol = 1e-9;
    return p.hole.x_mm - p.hole.w_mm / 2.0 >= r.x0 - tol &&
           p.hole.x_mm + p.hole.w_mm / 2.0 <= r.x1 + tol &&
           p.hole.y_mm - p.hole.h_mm / 2.0 >= r.y0 - tol &&
           p.hole.y_mm + p.hole.h_mm / 2.0 <= r.y1 + tol;
}

bool overlap(const Hole &a, const Hole &b)
{
    const double dx = std::abs(a.x_mm - b.x_mm);
    const double dy = std::abs(a.y_mm - b.y_mm);
    if (a.round && b.round)
        return std::hypot(dx, dy) < (a.w_mm + b.w_mm) / 2.0 - 1e-9;
    return dx < (a.w_mm + b.w_mm) / 2.0 - 1e-9 && dy < (a.h_mm + b.h_mm) / 2.0 - 1e-9;
}

bool clear(const QList<Placed> &placed)
{
    for (int i = 0; i < placed.size(); ++i) {
        if (!inside(placed[i]))
            return false;
        for (int j = i + 1; j < placed.size(); ++j) {
            if (overlap(placed[i].hole, placed[j].hole))
                return false;
        }
    }
    return true;
}

QList<Hole> holesOf(const QList<Placed> &placed)
{
    QList<Hole> holes;
    for (const Placed &p : placed)
        holes.append(p.hole);
    return holes;
}

} // namespace

double radiatorCutout_mm(const BoxModel &m)
{
    if (!(m.prSp_cm2 > 0.0))
        return 0.0;
    return boxgeometry::kCutoutPerDd * 2.0 * std::sqrt(m.prSp_cm2 * 100.0 / std::numbers::pi);
}

Layout compute(const BoxModel &m, const boxgeometry::BoxGeometry &g)
{
    Layout layout;
    if (!g.ok())
        return layout;
    QList<Placed> baffle;
    QList<Placed> divider;
    if (g.bandpass)
        layOutBandpass(g, layout.fits, baffle, divider);
    else
        layOutSingle(m, g, layout.fits, baffle);
    layout.fits = layout.fits && clear(baffle) && clear(divider);
    layout.baffle = holesOf(baffle);
    layout.divider = holesOf(divider);
    return layout;
}

} // namespace bafflelayout
