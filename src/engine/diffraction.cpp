/*
 * Computes how the edges of a finite baffle change the level on axis. edges() does the geometry
 * once per source, giving pieces with a weight and a path difference; response() then only sums
 * them for each frequency, and levelChange_dB() turns the result into decibels. forModel()
 * supplies the sources of a real box, converting its millimetres to the metres used here.
 */
#include "engine/diffraction.h"

#include "engine/bafflelayout.h"
#include "engine/boxgeometry.h"
#include "engine/drive.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace diffraction {

namespace {

// More pieces than any real baffle cut at 1 mm needs (a 10 m outline); a finer step is widened.
constexpr int kMaxPieces = 20000;

double angleBetween(Point a, Point b, Point s)
{
    const double ax = a.x - s.x, ay = a.y - s.y;
    const double bx = b.x - s.x, by = b.y - s.y;
    // The cross and dot products give the angle without normalising: (1, 0) and (0, 1) give
    // atan2(1, 0) = π/2. Dropping the sign lets the outline run either way round.
    return std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
}

double perimeter(const QList<Point> &outline)
{
    double p = 0.0;
    for (int i = 0; i < outline.size(); ++i) {
        const Point a = outline[i];
        // The modulo joins the last vertex to the first, closing the outline.
        const Point b = outline[(i + 1) % outline.size()];
        p += std::hypot(b.x - a.x, b.y - a.y);
    }
    return p;
}

} // namespace

Edges edges(const QList<Point> &outline, Point source, double distance_m, double step_m)
{
    Edges e;
    const double R = distance_m;
    // Written as a negated test so that a NaN distance is turned away too.
    if (!(R > 0.0) || outline.size() < 3 || !std::isfinite(R))
        return e;
    const double total = perimeter(outline);
    if (!(total > 0.0) || !std::isfinite(total))
        return e;
    // A step of zero or less falls back to 1 mm. For a 3 m outline the floor is 3 / 20000 = 0.15
    // mm, so 1 mm stands but 0.01 mm is widened.
    const double step = std::max(step_m > 0.0 ? step_m : 0.001, total / kMaxPieces);
    for (int i = 0; i < outline.size(); ++i) {
        const Point a = outline[i];
        const Point b = outline[(i + 1) % outline.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Rounding up keeps pieces no longer than the step; the minimum of 1 avoids dividing by
        // zero on a side of no length, whose piece gets zero weight.
        const int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 0; k < n; ++k) {
            const Point p0{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
            const Point p1{a.x + (b.x - a.x) * (k + 1) / n, a.y + (b.y - a.y) * (k + 1) / n};
            const Point mid{(p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0};
            // The angle the piece subtends, taken exactly from its ends so that the weights of
            // a closed outline around the source add up to one.
            const double theta = angleBetween(p0, p1, source);
            const double r = std::hypot(mid.x - source.x, mid.y - source.y);
            const double d = std::hypot(r, R);
            // With r = 0.15 m and R = 1 m, d is 1.011 m and the path difference 0.161 m: half a
            // wavelength near 1067 Hz at 344 m/s.
            e.pieces.append({0.5 * theta / (2.0 * std::numbers::pi) * R / d, r + d - R, i});
        }
    }
    return e;
}

QList<Point> rectangle(double w_m, double h_m)
{
    return {{0.0, 0.0}, {w_m, 0.0}, {w_m, h_m}, {0.0, h_m}};
}

std::complex<double> response(const Edges &e, double f, double c)
{
    const double k = 2.0 * std::numbers::pi * f / c;
    // Starts from the direct sound, 1, and subtracts the edges, whose sign is opposite.
    std::complex<double> h(1.0, 0.0);
    for (const Edges::Piece &p : e.pieces)
        h -= p.weight * std::polar(1.0, -k * p.delay);
    return h;
}

std::complex<double> response(const QList<Edges> &sources, double f, double c)
{
    if (sources.isEmpty())
        return {1.0, 0.0};
    std::complex<double> sum(0.0, 0.0);
    for (const Edges &e : sources)
        sum += response(e, f, c);
    // The mean is taken over complex values, so the sources' phases count, not just their levels.
    return sum / double(sources.size());
}

QList<Edges> forModel(const BoxModel &m, double c)
{
    QList<Edges> out;
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, c);
    if (!g.ok())
        return out;
    const bafflelayout::Layout layout = bafflelayout::compute(m, g);
    const QList<Point> outline = rectangle(g.outerW_mm / 1000.0, g.outerH_mm / 1000.0);
    for (const bafflelayout::Hole &h : layout.baffle) {
        // The sound leaves through the drivers' cones, or through a bandpass box's ports.
        const bool source = g.bandpass ? (h.kind == bafflelayout::HoleKind::Tube ||
                                          h.kind == bafflelayout::HoleKind::Slot)
                                       : h.kind == bafflelayout::HoleKind::Driver;
        // One entry per radiating hole, each with its own edge distances; other holes are passed
        // over.
        if (source) {
            out.append(
                edges(outline, Point{h.x_mm / 1000.0, h.y_mm / 1000.0}, m.design.listenDistance_m));
        }
    }
    return out;
}

QList<double> levelChange_dB(const QList<Edges> &sources, const QList<double> &freqs, double c)
{
    QList<double> out;
    out.reserve(freqs.size());
    // The floor keeps the logarithm finite: a complete cancellation reads -240 dB.
    for (double f : freqs)
        out.append(20.0 * std::log10(std::max(1e-12, std::abs(response(sources, f, c)))));
    return out;
}

QList<double> levelChange_dB(const BoxModel &m, const QList<double> &freqs, double c)
{
    const QList<Edges> sources = forModel(m, c);
    // Needed because the overload below would read an empty list as H = 1 and return 0 dB
    // throughout, hiding that there is no result.
    if (sources.isEmpty())
        return {};
    QList<double> out = levelChange_dB(sources, freqs, c);
    // Standing free, the box has no walls at it: the gain of the model's space gives way.
    const double space = pp::spaceGainDb(m);
    for (double &v : out)
        v -= space;
    return out;
}

} // namespace diffraction
