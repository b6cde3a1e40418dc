#pragma once

#include "engine/acousticmedium.h"

#include <QList>

#include <complex>
#include <vector>

struct LineSegment;

// Plane-wave acoustics of ducts: two-port (transfer) matrices relating the pressure and volume
// velocity at a duct's start to those at its end, [p1; U1] = T [p2; U2], with U flowing from the
// start towards the end. Pa and m^3/s, so impedances are acoustic (Pa*s/m^3); lengths in m.
namespace acousticline {

using cd = std::complex<double>;

struct TransferMatrix
{
    cd a = 1.0, b = 0.0, c = 0.0, d = 1.0;

    // 1 for every passive duct (reciprocity).
    cd det() const { return a * d - b * c; }
    // Acoustic impedance seen at the start when the end is loaded with `zLoad`.
    cd inputImpedance(cd zLoad) const { return (a * zLoad + b) / (c * zLoad + d); }
};

TransferMatrix operator*(const TransferMatrix &x, const TransferMatrix &y);

// A piece of duct whose profile lets Webster's horn equation (1/S)(S p')' + k^2 p = 0 be solved
// exactly: with g(x) = sqrt(S(x)/S1), the substitution psi = g*p turns it into
// psi'' + (k^2 - g''/g) psi = 0, and g''/g is a constant `lambda` for the cylinder and the cone
// (0), the exponential horn S1*e^(m x) (m^2/4) and the hyperbolic-exponential (Salmon) horn
// S_t*(cosh(x/x0) + T sinh(x/x0))^2 (1/x0^2). So g(x) = cosh(sx) + (g'(0)/s) sinh(sx),
// s = sqrt(lambda), or 1 + g'(0)*x when lambda is 0; a piece is its start area, length, lambda
// and the slope g'(0).
struct Piece
{
    double area1 = 0;      // m^2, at the start
    double length = 0;     // m
    double lambda = 0;     // 1/m^2
    double slope1 = 0;     // g'(0), 1/m
    double g2 = 1;         // g(length)
    double slope2 = 0;     // g'(length), 1/m
    double wallFactor = 0; // P/(2S) averaged along the piece, 1/m
    double sigma = 0;      // flow resistivity of the filling, Pa*s/m^2; 0 = none
    double aspect = 1;     // width over height of the cross-section

    double g(double x) const;
    double slope(double x) const;
    double area2() const { return area1 * g2 * g2; }
    double areaAt(double x) const;
    // Air inside, m^3: the integral of S over the length.
    double volume() const;
};

// The piece of one segment in SI units, with its profile solved for lambda and slope (a
// hyperbolic segment that narrows is the mirror image of the one that widens with the same T).
// length 0 when the segment has no length or no area.
Piece segmentPiece(const LineSegment &s);

// The two pieces either side of x (0 < x < length).
Piece headOf(const Piece &p, double x);
Piece tailOf(const Piece &p, double x);

// The medium in the piece at w: the filling, or air with the walls' boundary-layer losses for
// the piece's mean perimeter (`layer` from acousticmedium::viscousLayer(w)).
acousticmedium::Medium pieceMedium(const Piece &p, double w, double c, double layer);

// The exact transfer matrix of a piece in a uniform medium (k and rho complex constants), from
// the two solutions psi = cos(kappa x), sin(kappa x), kappa^2 = k^2 - lambda, and
// U = -S/(j w rho) dp/dx. Below a horn's cut-off kappa is imaginary and the waves evanescent.
TransferMatrix pieceMatrix(const Piece &p, const acousticmedium::Medium &m, double w);

// A run of pieces along a line's axis, start to end. The wall losses of a taper change along it
// (they go as the perimeter over the area); a taper whose radius changes by more than
// kMaxRadiusRatio is cut into equal lengths, each with its own mean loss, the exact solution
// being one of a uniform medium.
class Duct
{
public:
    static constexpr double kMaxRadiusRatio = 1.5;

    Duct() = default;
    // The part of the segments between from_m and to_m along the axis from the first segment's
    // start.
    Duct(const QList<LineSegment> &segments, double from_m, double to_m);

    // The chained matrix at f (Hz), speed of sound c (m/s): the product of the pieces' matrices.
    TransferMatrix matrix(double f, double c) const;

    bool empty() const { return parts.empty(); }
    double length() const;  // m
    double volume() const;  // m^3
    double endArea() const; // m^2, at the far end (0 when empty)
    double startArea() const;
    const std::vector<Piece> &pieces() const { return parts; }

private:
    std::vector<Piece> parts;
};

// Total axis length of the segments, m.
double lineLength(const QList<LineSegment> &segments);

// The matrix of one whole segment at f (Hz), speed of sound c.
TransferMatrix segmentMatrix(const LineSegment &s, double f, double c);

} // namespace acousticline
