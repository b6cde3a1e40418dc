#include "engine/boxgeometry.h"

#include "engine/modelstate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace boxgeometry {

namespace {

constexpr double kMm3PerLitre = 1e6;

double nonNegative(double v)
{
    return v > 0.0 ? v : 0.0;
}

// What the walls add to the inner size along each axis; the divider sits inside the height.
struct Walls
{
    double w = 0.0, h = 0.0, d = 0.0, divider = 0.0;
};

Walls wallsOf(const BoxGeometry &g)
{
    return {2.0 * g.side_mm, 2.0 * g.topBottom_mm, g.baffle_mm + g.back_mm, g.divider_mm};
}

struct Inner
{
    double w = 0.0, h = 0.0, d = 0.0;
    Problem problem = Problem::None;
};

// The cavity's air: the inner box less the divider's slab.
double cavityAir(double w, double h, double d, double divider)
{
    return w * std::max(0.0, h - divider) * d;
}

// Inner sides along the ratio at scale s (mm): s·r less the walls when the ratio is outer.
Inner atScale(const Ratio &r, double s, const Walls &walls, bool outer)
{
    const double k = outer ? 1.0 : 0.0;
    return {s * r.w - k * walls.w, s * r.h - k * walls.h, s * r.d - k * walls.d};
}

double airAtScale(const Ratio &r, double s, const Walls &walls, bool outer)
{
    const Inner in = atScale(r, s, walls, outer);
    if (in.w <= 0.0 || in.d <= 0.0)
        return 0.0;
    return cavityAir(in.w, in.h, in.d, walls.divider);
}

// The scale at which the cavity holds `air` mm³: the air grows with the scale once every side
// clears its walls, so bisection between that point and a doubled upper bound finds it.
Inner solveRatio(const Ratio &r, double air, const Walls &walls, bool outer)
{
    const double k = outer ? 1.0 : 0.0;
    double lo =
        std::max({k * walls.w / r.w, (k * walls.h + walls.divider) / r.h, k * walls.d / r.d});
    double hi = lo + std::cbrt(air / (r.w * r.h * r.d)) + 1.0;
    for (int i = 0; i < 1000 && airAtScale(r, hi, walls, outer) < air; ++i)
        hi = 2.0 * hi;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (airAtScale(r, mid, walls, outer) < air ? lo : hi) = mid;
    }
    return atScale(r, 0.5 * (lo + hi), walls, outer);
}

// Two sides fixed, the third from the air it must hold.
Inner solveFixed(const BoxDesign &d, double air, const Walls &walls)
{
    const double k = d.outerDims ? 1.0 : 0.0;
    Inner in{d.width_mm - k * walls.w, d.height_mm - k * walls.h, d.depth_mm - k * walls.d};
    const bool given[3] = {d.fit == BoxDesign::FreeWidth || d.width_mm > 0.0,
                           d.fit == BoxDesign::FreeHeight || d.height_mm > 0.0,
                           d.fit == BoxDesign::FreeDepth || d.depth_mm > 0.0};
    if (!given[0] || !given[1] || !given[2]) {
        in.problem = Problem::MissingSize;
        return in;
    }
    const double clearH = in.h - walls.divider;
    switch (d.fit) {
    case BoxDesign::FreeDepth:
        if (in.w <= 0.0 || clearH <= 0.0)
            break;
        in.d = air / (in.w * clearH);
        return in;
    case BoxDesign::FreeHeight:
        if (in.w <= 0.0 || in.d <= 0.0)
            break;
        in.h = air / (in.w * in.d) + walls.divider;
        return in;
    default:
        if (clearH <= 0.0 || in.d <= 0.0)
            break;
        in.w = air / (clearH * in.d);
        return in;
    }
    in.problem = Problem::WallsTooThick;
    return in;
}

Inner solveInner(const BoxDesign &d, double air, const Walls &walls)
{
    if (d.fit == BoxDesign::FitRatio) {
        const Ratio r = ratioOf(d);
        if (!(r.w > 0.0) || !(r.h > 0.0) || !(r.d > 0.0) || !std::isfinite(r.w * r.h * r.d))
            return Inner{0.0, 0.0, 0.0, Problem::BadRatio};
        return solveRatio(r, air, walls, d.outerDims);
    }
    return solveFixed(d, air, walls);
}

double outerArea(const PortPart &p)
{
    const double t = p.wallThick_mm;
    if (p.round) {
        const double r = p.width_mm / 2.0 + t;
        return std::numbers::pi * r * r;
    }
    // A slot's own walls: a free duct has four; along one wall (the bottom) it has a top and
    // two sides; in an edge one side less; in a corner it spans side to side under its top.
    static constexpr int kOwnSides[4] = {2, 2, 1, 0};
    const int walls = std::clamp(p.walls, 0, 3);
    const int ownAcross = walls == 0 ? 2 : 1;
    return (p.width_mm + t * kOwnSides[walls]) * (p.height_mm + t * ownAcross);
}

PortPart portPart(const portgeometry::PortInput &in, bool front, int chamber, double baffle_mm)
{
    PortPart p;
    p.front = front;
    p.chamber = chamber;
    p.geometry = portgeometry::compute(in, front ? portgeometry::PortSection::Front
                                                 : portgeometry::PortSection::Main);
    p.round = in.shape == portgeometry::PortShape::Round;
    p.count = std::max(1, in.count);
    p.walls = std::clamp(in.walls, 0, 3);
    p.width_mm = nonNegative(in.width_mm);
    p.height_mm = p.round ? p.width_mm : nonNegative(in.height_mm);
    p.wallThick_mm = nonNegative(in.wallThick_mm);
    p.fits = p.geometry.fits();
    p.length_mm = p.fits ? p.geometry.length_m * 1000.0 : 0.0;
    // The tube starts at the baffle's front; only what lies behind the baffle takes air.
    p.inBox_mm = std::max(0.0, p.length_mm - baffle_mm);
    p.outerArea_mm2 = outerArea(p);
    p.volume_L = p.count * p.outerArea_mm2 * p.inBox_mm / kMm3PerLitre;
    return p;
}

void addPorts(const BoxModel &m, double c, BoxGeometry &g)
{
    if (!modelstate::isPorted(m.encType))
        return;
    const int mainChamber = m.encType == BoxModel::Bandpass4 ? 1 : 0;
    if (const auto in = modelstate::mainPortInput(m, c); in && in->volumeL > 0 && in->fb > 0)
        g.ports.append(portPart(*in, false, mainChamber, g.baffle_mm));
    if (const auto in = modelstate::frontPortInput(m, c); in && in->volumeL > 0 && in->fb > 0)
        g.ports.append(portPart(*in, true, 1, g.baffle_mm));
}

void setWalls(const BoxModel &m, BoxGeometry &g)
{
    const BoxDesign &d = m.design;
    g.baffle_mm = nonNegative(d.baffleThick_mm) * std::clamp(d.baffleLayers, 1, 2);
    g.back_mm = nonNegative(d.backThick_mm);
    g.side_mm = nonNegative(d.sideThick_mm);
    g.topBottom_mm = nonNegative(d.topBottomThick_mm);
    g.divider_mm = g.bandpass ? nonNegative(d.dividerThick_mm) : 0.0;
}

void setDrivers(const BoxModel &m, BoxGeometry &g)
{
    g.drivers = std::max(1, m.numDrivers) * (m.mounting == BoxModel::Isobaric ? 2 : 1);
    g.displacementKnown = m.driverDisplacement_L > 0.0;
    g.cutoutDefaulted = !(m.driverCutout_mm > 0.0);
    if (!g.cutoutDefaulted)
        g.cutout_mm = m.driverCutout_mm;
    else if (m.Sd_cm2 > 0.0)
        g.cutout_mm = kCutoutPerDd * 2.0 * std::sqrt(m.Sd_cm2 * 100.0 / std::numbers::pi);
}

// The volumes before braces: net, drivers (in the rear chamber of a bandpass box, where the
// magnet sits) and ports.
void fillChambers(const BoxModel &m, BoxGeometry &g)
{
    g.chambers.resize(g.bandpass ? 2 : 1);
    g.chambers[0].net_L = m.volumeL;
    if (g.bandpass)
        g.chambers[1].net_L = m.volumeFront_L;
    g.chambers[0].drivers_L = g.displacementKnown ? g.drivers * m.driverDisplacement_L : 0.0;
    for (const PortPart &p : g.ports)
        g.chambers[p.chamber].ports_L += p.volume_L;
}

// Braces: a share of the gross volume, or bars across the inner width shared out between the
// chambers by their size. The bars' length depends on the width they set, hence the loop.
bool sizeBox(const BoxDesign &d, BoxGeometry &g)
{
    const Walls walls = wallsOf(g);
    double before = 0.0;
    for (const Chamber &ch : g.chambers)
        before += ch.net_L + ch.drivers_L + ch.ports_L;
    const double percent = std::clamp(d.bracePercent, 0.0, 90.0) / 100.0;
    const double barSection =
        std::max(0, d.braceCount) * nonNegative(d.braceWidth_mm) * nonNegative(d.braceThick_mm);
    if (!std::isfinite(before)) {
        g.problem = Problem::NoVolume;
        return false;
    }
    double braces = 0.0;
    Inner in;
    for (int i = 0; i < 100; ++i) {
        if (d.braces == BoxDesign::BracePercent)
            braces = before * percent / (1.0 - percent);
        in = solveInner(d, (before + braces) * kMm3PerLitre, walls);
        if (in.problem != Problem::None) {
            g.problem = in.problem;
            return false;
        }
        if (d.braces != BoxDesign::BraceBars)
            break;
        const double next = barSection * in.w / kMm3PerLitre;
        const bool settled = std::abs(next - braces) <= 1e-12 * (before + next);
        braces = next;
        if (settled)
            break;
    }
    for (Chamber &ch : g.chambers) {
        const double own = ch.net_L + ch.drivers_L + ch.ports_L;
        ch.braces_L = before > 0.0 ? braces * own / before : 0.0;
        ch.gross_L = own + ch.braces_L;
        ch.innerHeight_mm = ch.gross_L * kMm3PerLitre / (in.w * in.d);
    }
    g.innerW_mm = in.w;
    g.innerH_mm = in.h;
    g.innerD_mm = in.d;
    return true;
}

void fillTotals(BoxGeometry &g)
{
    const Walls walls = wallsOf(g);
    g.outerW_mm = g.innerW_mm + walls.w;
    g.outerH_mm = g.innerH_mm + walls.h;
    g.outerD_mm = g.innerD_mm + walls.d;
    g.external_L = g.outerW_mm * g.outerH_mm * g.outerD_mm / kMm3PerLitre;
    const double cavity = g.innerW_mm * g.innerH_mm * g.innerD_mm / kMm3PerLitre;
    g.walls_L = g.external_L - cavity;
    g.divider_L = g.innerW_mm * g.divider_mm * g.innerD_mm / kMm3PerLitre;
    g.gross_L = cavity - g.divider_L;
    for (const Chamber &ch : g.chambers) {
        g.drivers_L += ch.drivers_L;
        g.ports_L += ch.ports_L;
        g.braces_L += ch.braces_L;
        g.net_L += ch.net_L;
    }
    for (PortPart &p : g.ports) {
        const double De = p.geometry.De_m * 1000.0;
        p.endTooClose = p.fits && g.innerD_mm - p.inBox_mm < kPortEndClearancePerDe * De;
    }
}

} // namespace

Ratio ratioOf(const BoxDesign &d)
{
    switch (d.ratio) {
    case BoxDesign::Golden:
        return {1.0, std::numbers::phi, 1.0 / std::numbers::phi};
    case BoxDesign::Cube:
        return {1.0, 1.0, 1.0};
    case BoxDesign::UserRatio:
        return {d.ratioW, d.ratioH, d.ratioD};
    default:
        // The smallest side (1) is the depth, the largest (1.59) the height.
        return {1.26, 1.59, 1.0};
    }
}

BoxGeometry compute(const BoxModel &m, double c)
{
    BoxGeometry g;
    if (inFreeAir(m)) {
        g.problem = Problem::NoBox;
        return g;
    }
    // A line's volume and its port are its segments' and its mouth's: the box fields of the
    // model (volumeL, a ratio) do not describe it.
    if (isLineType(m.encType)) {
        g.problem = Problem::LineLayout;
        return g;
    }
    g.bandpass = m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
    setWalls(m, g);
    setDrivers(m, g);
    addPorts(m, c, g);
    fillChambers(m, g);
    for (const Chamber &ch : g.chambers) {
        if (!(ch.net_L > 0.0) || !std::isfinite(ch.net_L)) {
            g.problem = Problem::NoVolume;
            return g;
        }
    }
    if (!sizeBox(m.design, g))
        return g;
    fillTotals(g);
    return g;
}

} // namespace boxgeometry
