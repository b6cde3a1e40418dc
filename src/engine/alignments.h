#pragma once

#include "engine/ventedalignments.h"

#include <QString>

#include <optional>

struct BoxModel;

// What an alignment decided: either the new enclosure values (only the fields it sizes are
// set) or, when the driver does not suit it, the title and text of the explanation shown to the
// user.
struct AlignmentOutcome
{
    bool ok = false;
    QString title;                       // refusal
    QString text;                        // refusal
    std::optional<double> volumeL;       // litres; rear chamber for bandpass
    std::optional<double> fb;            // Hz; rear tuning for a 6th-order bandpass
    std::optional<double> volumeFront_L; // litres
    std::optional<double> fbFront;       // Hz
};

// Each alignment takes the effective model of the current model (added mass and isobaric pairs
// folded in, see effectiveModel) and reads fs, Qts, Vas_L and numDrivers from it.

// Closed box of total Q 0.5774 (maximally flat group delay).
AlignmentOutcome alignBessel(const BoxModel &eff);
// Closed box of total Q 0.7071 (maximally flat amplitude).
AlignmentOutcome alignButterworth(const BoxModel &eff);
// Vented fourth-order Butterworth, from a fit around Qts 0.4 where Vb = VasT and fb = fs.
AlignmentOutcome alignB4(const BoxModel &eff);
// Vented alignments from the loss-aware fourth-order families (see ventedalign), at the box's
// loss QL (ventedAlignmentQL): the driver's effective Qts picks the member, which sets Vb and
// fb. Each refuses a driver whose Qts lies outside its family's range at that QL.
// The box's leakage loss QL as the vented alignments take it: 7 when it was never set.
double ventedAlignmentQL(const BoxModel &m);
// The fourth-order Butterworth at the box's QL: fb = fs and the Vb of that lossy box, for a
// driver whose effective Qts lies within 5 % of the Qts the Butterworth needs at that QL.
AlignmentOutcome alignB4QL(const BoxModel &eff);
// The effective Qts alignB4QL accepts at loss ql.
ventedalign::QtRange b4QLQtRange(double ql);
// Quasi-third-order Butterworth: small box tuned above fs.
AlignmentOutcome alignQB3(const BoxModel &eff);
// Sub-boombox: two identical second-order sections, tuned at fs, below the Butterworth's Qts.
AlignmentOutcome alignSBB4(const BoxModel &eff);
// Sub-Chebyshev fourth order: the Chebyshev family continued below Butterworth.
AlignmentOutcome alignSC4(const BoxModel &eff);
// Chebyshev fourth order, up to 1 dB ripple: above the Butterworth's Qts.
AlignmentOutcome alignC4(const BoxModel &eff);
// Boombox: the sub-boombox's sections above the Butterworth's Qts, with a bass hump.
AlignmentOutcome alignBB4(const BoxModel &eff);
// Bessel-type fourth order: near maximally flat group delay.
AlignmentOutcome alignBesselVented(const BoxModel &eff);
// 4th-order bandpass: the Q 0.707 sealed rear chamber, front tuning searched for least ripple.
AlignmentOutcome alignBP4Flat(const BoxModel &eff);
// 6th-order bandpass: both chambers as for BP4, both tunings searched for least ripple.
AlignmentOutcome alignBP6Flat(const BoxModel &eff);

// The alignments a model can be sized with: the closed and vented boxes and the flat bandpass
// boxes first, then the loss-aware vented families.
enum class AlignmentKind {
    Bessel,
    Butterworth,
    B4,
    BP4Flat,
    BP6Flat,
    QB3,
    SBB4,
    SC4,
    BesselVented,
    B4QL,
    C4,
    BB4
};

// The alignment of that kind for the effective model `eff`.
AlignmentOutcome alignWith(AlignmentKind kind, const BoxModel &eff);

// The effective Qts a loss-aware vented alignment accepts at loss ql (NaN ends when no member of
// its family has a box there); kinds that are not such families give the B4 (QL) range.
ventedalign::QtRange ventedQtsRange(AlignmentKind kind, double ql);

// Writes the sized fields of a successful outcome into the stored model; nothing else changes
// (enclosure type, loss Qs and ports stay as they are).
void applyAlignment(BoxModel &stored, const AlignmentOutcome &o);

namespace pp {

// Passband ripple (dB) of a 4th-order bandpass trial with front tuning x (Hz); 1e9 when the
// passband cannot be analysed, so that an invalid trial is never preferred.
double bp4MaxFlat(const BoxModel &trial, double x);

// Passband ripple (dB) of a 6th-order bandpass trial with rear tuning x and front tuning y (Hz);
// 1e9 when the passband cannot be analysed.
double bp6MaxFlat(const BoxModel &trial, double x, double y);

// Golden-section minimisation of f over [a, b] with `rounds` narrowings after the two initial
// evaluations; returns the midpoint of the final bracket. Ties narrow towards b.
template <class F> double goldenSectionMin(F &&f, double a, double b, int rounds)
{
    constexpr double phi = 0.6180339887498949;
    double x1 = b - phi * (b - a);
    double x2 = a + phi * (b - a);
    double f1 = f(x1);
    double f2 = f(x2);
    for (int i = 0; i < rounds; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - phi * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + phi * (b - a);
            f2 = f(x2);
        }
    }
    return (a + b) / 2.0;
}

} // namespace pp
