#pragma once

#include <optional>

// Fourth-order vented-box alignments with box losses. A vented box on a driver of total Q Qt,
// tuned to h = fb/fs with compliance ratio alpha = Vas/Vb and leakage loss QL, has the high-pass
// response G(s) = s^4 / (s^4 + a1 s^3 + a2 s^2 + a3 s + 1) in s normalised to sqrt(ws*wb), with
//   a1 = (QL + h Qt) / (sqrt(h) QL Qt)
//   a2 = (h + (alpha + 1 + h^2) Qt QL) / (h Qt QL)
//   a3 = (h QL + Qt) / (sqrt(h) QL Qt)            (Small, 1973).
// An alignment is a family of target polynomials with one free parameter; the driver's Qt picks
// the member, and the relations above turn it into the box (alpha, h).
namespace ventedalign {

struct Polynomial
{
    double a1 = 0;
    double a2 = 0;
    double a3 = 0;
};

// A box realising a polynomial: total Q, fb/fs, Vas/Vb and the -3 dB frequency over fs.
struct Box
{
    double qt = 0;
    double h = 0;
    double alpha = 0;
    double f3 = 0;
};

enum class Family {
    // Quasi-third-order Butterworth: |D(jW)|^2 = W^8 + B W^2 + 1, B >= 0 (the W^6 and W^4 terms
    // vanish); a third-order-like droop above the cut-off in a small box tuned above fs.
    QB3,
    // Sub-boombox: two identical second-order sections, D(s) = (s^2 + 2 zeta s + 1)^2, from
    // the Butterworth's a1 = 4 zeta (zeta 0.653) up. a1 = a3 holds only at h = 1, whatever the
    // loss, and then alpha = (1/Qt - 1/QL)^2 / 4. The sections peak only below zeta = 1/sqrt 2,
    // so the top of the family carries a hump of at most 0.19 dB.
    SBB4,
    // Sub-Chebyshev: the Butterworth poles on an ellipse stretched along the real axis (the
    // Chebyshev ellipse continued past the circle), imaginary parts scaled by 0 <= t <= 1.
    SC4,
    // Bessel type: the fourth-order Bessel poles (maximally flat group delay) with their
    // imaginary parts scaled by 0.5 <= t <= 1.5; t = 1 is the Bessel response itself.
    BesselType,
    // Chebyshev: the same pole ellipse on its other side, stretched along the imaginary axis
    // (1 <= t), an equal ripple in the pass band of up to 1 dB; a large box tuned below fs for
    // drivers above the Butterworth's Qt.
    C4,
    // Boombox: the sub-boombox's two identical sections below the Butterworth's a1, down to
    // zeta = sin(pi/8), where each section peaks by 3 dB (a 6 dB hump); tuned at fs.
    BB4,
};

// The box that realises p with leakage loss ql (> 0; a large value approaches a lossless box);
// none when no positive Qt, h and alpha do.
std::optional<Box> boxFromPolynomial(const Polynomial &p, double ql);

// The member of a family at parameter `param` (QB3, SBB4 and BB4: a1, from the Butterworth
// value up for QB3 and SBB4, down for BB4; SC4, C4 and the Bessel type: the pole scale t).
Polynomial familyPolynomial(Family f, double param);

// The fourth-order Butterworth, s^4 + 2.6131 s^3 + 3.4142 s^2 + 2.6131 s + 1, where QB3, SC4
// and C4 meet; a1 = a3, so its box is tuned at fs (h = 1) whatever the loss.
Polynomial butterworth();

// The range of a family's parameter, as familyPolynomial takes it.
struct ParamRange
{
    double lo = 0;
    double hi = 0;
};
ParamRange paramRange(Family f);

// The range of driver total Q a family covers at loss ql: between its two ends, or, where heavy
// losses leave one end without a box, up to the last member that has one. NaN when no member
// has a box.
struct QtRange
{
    double lo = 0;
    double hi = 0;
};
QtRange qtRange(Family f, double ql);

// The family member for a driver of total Q `qt` at loss ql; none outside the family's range.
std::optional<Box> align(Family f, double qt, double ql);

} // namespace ventedalign
