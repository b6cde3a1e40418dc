/*
 * Computes the acoustic two-port matrix of a line of ducts and horns. segmentPiece turns a segment
 * into a Piece in SI units, whose profile g is the square root of the area relative to its start.
 * The Duct constructor cuts the pieces to a range of the line and splits strongly flared ones, and
 * Duct::matrix multiplies their matrices from start to end at one frequency. The far-end values
 * stored in a Piece must match its profile, so each new or cut piece goes through finish.
 */
#include "engine/acousticline.h"

#include "engine/linedesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace acousticline {

namespace {

using acousticmedium::Medium;

// u > 0 with cosh(u) + T sinh(u) = G (G > 1, T >= 0): the hyperbolic horn's length in units of
// x0. The left side is convex and increasing, so Newton's method from u = acosh(G), where it is
// not below G, closes in from the right without overshooting.
double hyperbolicSpan(double G, double T)
{
    double u = std::acosh(G);
    for (int i = 0; i < 100; ++i) {
        const double f = std::cosh(u) + T * std::sinh(u) - G;
        const double step = f / (std::sinh(u) + T * std::cosh(u));
        u -= step;
        // Written as a negation so that a NaN step ends the loop too. For G = 2 and T = 1, u runs
        // 1.317, 0.853, 0.705 towards ln 2 = 0.693.
        if (!(std::abs(step) > 1e-15 * u))
            break;
    }
    return u;
}

// P/(2S) along the piece, averaged over its length (Simpson's rule on 1/g, exact enough for the
// smooth, monotonic profiles here): for a rectangle of aspect r, P = 2*sqrt(S)*(sqrt(r) +
// 1/sqrt(r)).
double meanWallFactor(const Piece &p)
{
    if (!(p.area1 > 0) || !(p.length > 0))
        return 0.0;
    // Simpson's weights 1, 4, 2, ..., 4, 1 need an even number of intervals.
    constexpr int n = 8;
    const double h = p.length / n;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sum += w / p.g(i * h);
    }
    const double meanInvG = sum * h / 3.0 / p.length;
    const double r = p.aspect > 0 ? p.aspect : 1.0;
    return (std::sqrt(r) + 1.0 / std::sqrt(r)) / std::sqrt(p.area1) * meanInvG;
}

// Refreshes what pieceMatrix and pieceMedium read ready-made; needed after any change of length,
// area1, slope1 or lambda.
Piece finish(Piece p)
{
    p.g2 = p.g(p.length);
    p.slope2 = p.slope(p.length);
    p.wallFactor = meanWallFactor(p);
    return p;
}

bool usable(double v)
{
    return v > 0 && std::isfinite(v);
}

} // namespace

TransferMatrix operator*(const TransferMatrix &x, const TransferMatrix &y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
            x.c * y.b + x.d * y.d};
}

// Solves g'' = lambda g with g(0) = 1 and g'(0) = slope1. Without a positive lambda it is a
// straight line, a cylinder or cone; slope1 = sqrt(lambda) gives the exponential.
double Piece::g(double x) const
{
    if (!(lambda > 0))
        return 1.0 + slope1 * x;
    const double s = std::sqrt(lambda);
    return std::cosh(s * x) + slope1 / s * std::sinh(s * x);
}

double Piece::slope(double x) const
{
    if (!(lambda > 0))
        return slope1;
    const double s = std::sqrt(lambda);
    return s * std::sinh(s * x) + slope1 * std::cosh(s * x);
}

double Piece::areaAt(double x) const
{
    const double gx = g(x);
    return area1 * gx * gx;
}

double Piece::volume() const
{
    const double L = length;
    if (!(lambda > 0))
        return area1 * (L + slope1 * L * L + slope1 * slope1 * L * L * L / 3.0);
    // The integral of (cosh(sx) + b sinh(sx))^2 over [0, L].
    const double s = std::sqrt(lambda);
    // sh2 + L/2 is the integral of cosh squared, sh2 - L/2 that of sinh squared, and ch2 that of 2
    // sinh cosh.
    const double b = slope1 / s;
    const double sh2 = std::sinh(2.0 * s * L) / (4.0 * s);
    const double ch2 = (std::cosh(2.0 * s * L) - 1.0) / (2.0 * s);
    return area1 * (L / 2.0 + sh2 + b * ch2 + b * b * (sh2 - L / 2.0));
}

Piece segmentPiece(const LineSegment &s)
{
    Piece p;
    const double a1 = s.area1_cm2 * 1e-4;
    const double a2 = s.profile == LineSegment::Cylindrical ? a1 : s.area2_cm2 * 1e-4;
    const double L = s.length_cm * 0.01;
    if (!usable(a1) || !usable(a2) || !usable(L))
        return p;
    p.area1 = a1;
    p.length = L;
    p.aspect = usable(s.aspectRatio) ? s.aspectRatio : 1.0;
    p.sigma = usable(s.flowResistivity)
                  ? s.flowResistivity
                  : acousticmedium::flowResistivityFromDensity(s.stuffing_kgm3);
    // Areas of 100 and 400 cm² give G = 2; over 1 m the slope at the start is then 1 per metre for
    // a cone and ln 2 = 0.693 for an exponential.
    const double G = std::sqrt(a2 / a1);
    if (s.profile == LineSegment::Conical) {
        p.slope1 = (G - 1.0) / L;
    } else if (s.profile == LineSegment::Exponential && G != 1.0) {
        p.slope1 = std::log(G) / L;
        p.lambda = p.slope1 * p.slope1;
    } else if (s.profile == LineSegment::Hyperbolic && G != 1.0) {
        const double T = std::isfinite(s.flareT) ? std::max(0.0, s.flareT) : 1.0;
        // A narrowing horn is solved as its widening mirror image. With G = 0.5, T = 1 and L = 1
        // m, wide is 2, k = 0.693 and slope1 = -k, so g falls as exp(-kx) to 0.5. G = 1 is kept
        // out above, as with T = 0 the Newton step would be 0/0.
        const double wide = std::max(G, 1.0 / G);
        const double u = hyperbolicSpan(wide, T);
        const double k = u / L; // 1/x0
        p.lambda = k * k;
        // Widening: g = cosh(x/x0) + T sinh(x/x0). Narrowing: the mirror image,
        // g(x) = h(L - x)/h(L) with h that profile, whose slope at the start is -h'(L)/h(L).
        p.slope1 = G > 1.0 ? T * k : -k * (std::sinh(u) + T * std::cosh(u)) / wide;
    }
    return finish(p);
}

Piece headOf(const Piece &p, double x)
{
    Piece h = p;
    h.length = x;
    return finish(h);
}

// The rest of the piece from x on, rescaled so that g is 1 at the cut; lambda does not change. A
// cone with slope1 = 1 cut at 0.5 m gets 2.25 times the area and a slope of 1/1.5.
Piece tailOf(const Piece &p, double x)
{
    Piece t = p;
    const double gx = p.g(x);
    t.area1 = p.area1 * gx * gx;
    t.slope1 = p.slope(x) / gx;
    t.length = p.length - x;
    return finish(t);
}

Medium pieceMedium(const Piece &p, double w, double c, double layer)
{
    if (p.sigma > 0)
        return acousticmedium::filled(w, c, p.sigma);
    return acousticmedium::lossyAir(w, c, p.wallFactor, layer);
}

// Gives pressure and volume velocity at the start from those at the end. With g times the pressure
// as unknown, the horn equation becomes a plain wave equation with kappa² = k² - lambda. w must
// not be 0, since t.c divides by jwr.
TransferMatrix pieceMatrix(const Piece &p, const Medium &m, double w)
{
    const double L = p.length;
    const cd kappa2 = m.k * m.k - p.lambda;
    const cd kappa = std::sqrt(kappa2);
    const cd kl = kappa * L;
    // cos(kappa L), sin(kappa L)/kappa and kappa*sin(kappa L): even in kappa, so the branch of
    // the root does not matter; near kappa = 0 (a horn at its cut-off) their series.
    cd cs, sOverK, kS;
    // Below this limit the first term left out is under 1e-17, and the division by kappa is
    // avoided.
    if (std::abs(kl) < 1e-4) {
        const cd kl2 = kl * kl;
        cs = 1.0 - kl2 / 2.0;
        sOverK = L * (1.0 - kl2 / 6.0);
    } else {
        const cd e = std::exp(cd(0.0, 1.0) * kl);
        const cd ie = 1.0 / e;
        cs = (e + ie) / 2.0;
        sOverK = (e - ie) / (cd(0.0, 2.0) * kappa);
    }
    kS = kappa2 * sOverK;
    const cd jwr = cd(0.0, w) * m.rho; // j*w*rho
    const double area2 = p.area2();
    TransferMatrix t;
    t.a = p.g2 * cs - p.slope2 * sOverK;
    t.b = jwr * p.g2 * sOverK / area2;
    t.c = -p.area1 * (p.g2 * kS + p.slope2 * cs - p.slope1 * t.a) / jwr;
    t.d = (cs + p.slope1 * sOverK) / p.g2;
    return t;
}

Duct::Duct(const QList<LineSegment> &segments, double from_m, double to_m)
{
    double pos = 0;
    for (const LineSegment &s : segments) {
        Piece p = segmentPiece(s);
        const double start = pos;
        pos += p.length;
        const double lo = std::max(start, from_m);
        const double hi = std::min(pos, to_m);
        if (!(hi - lo > 1e-9))
            continue;
        // The tail is cut first, so the head is measured from lo: for 0.2 to 0.7 m of a 1 m
        // segment, tailOf leaves 0.8 m and headOf keeps 0.5 m of it.
        if (lo > start)
            p = tailOf(p, lo - start);
        if (hi < pos)
            p = headOf(p, hi - lo);
        // Wall losses use one mean per piece, so a strong flare is split into n equal lengths; a
        // ratio of kMaxRadiusRatio to the power 2.5 gives 3. Stuffed pieces do not use that mean
        // and stay whole.
        const double ratio = std::max(p.g2, 1.0 / p.g2);
        const int n = p.sigma > 0 || !(ratio > kMaxRadiusRatio)
                          ? 1
                          : int(std::ceil(std::log(ratio) / std::log(kMaxRadiusRatio)));
        const double step = p.length / n;
        for (int i = 0; i < n - 1; ++i) {
            parts.push_back(headOf(p, step));
            p = tailOf(p, step);
        }
        parts.push_back(p);
    }
}

TransferMatrix Duct::matrix(double f, double c) const
{
    const double w = 2.0 * std::numbers::pi * f;
    const double layer = acousticmedium::viscousLayer(w);
    TransferMatrix t;
    // The order matters: the piece nearest the start stands leftmost.
    for (const Piece &p : parts)
        t = t * pieceMatrix(p, pieceMedium(p, w, c, layer), w);
    return t;
}

double Duct::length() const
{
    double sum = 0;
    for (const Piece &p : parts)
        sum += p.length;
    return sum;
}

double Duct::volume() const
{
    double sum = 0;
    for (const Piece &p : parts)
        sum += p.volume();
    return sum;
}

double Duct::endArea() const
{
    return parts.empty() ? 0.0 : parts.back().area2();
}

double Duct::startArea() const
{
    return parts.empty() ? 0.0 : parts.front().area1;
}

// Measures through segmentPiece, as the Duct constructor does, so the sum fits the positions
// from_m and to_m refer to.
double lineLength(const QList<LineSegment> &segments)
{
    double sum = 0;
    for (const LineSegment &s : segments)
        sum += segmentPiece(s).length;
    return sum;
}

TransferMatrix segmentMatrix(const LineSegment &s, double f, double c)
{
    const Piece p = segmentPiece(s);
    // Goes through Duct so that a strong flare is split here as well.
    return Duct({s}, 0.0, p.length).matrix(f, c);
}

} // namespace acousticline
