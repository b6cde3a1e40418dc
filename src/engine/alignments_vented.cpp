/*
 * Sizes vented boxes for a driver by named alignments, giving a volume and a tuning frequency or a
 * refusal that says why there is none. A request passes first through the check for fs and Vas,
 * then the box loss is settled, then the normalised box is solved and scaled by the driver's
 * values. Most alignments share one path that lets ventedalign decide whether the Qts can be met;
 * B4 instead has one fixed response per QL and accepts Qts within a window around it. The window
 * lookup at the end gives the same limits without a driver.
 */
#include "engine/alignments.h"

#include "engine/boxmodel.h"
#include "engine/ventedalignments.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A box whose loss was never set is taken as a typical lightly damped box.
constexpr double kDefaultQL = 7.0;
// How far a driver's Qts may lie from the Butterworth's for its box: 5 % keeps the response
// within about 0.4 dB of the Butterworth curve, inside the spread of a measured Qts.
constexpr double kB4QtTolerance = 0.05;

double vasTotal(const BoxModel &eff)
{
    // A driver count of 0 or less counts as one driver.
    return std::max(1, eff.numDrivers) * eff.Vas_L;
}

QString rangeRefusal(const QString &name, const ventedalign::QtRange &r, double ql, double qts)
{
    // Non-finite limits mean that no Qts works at this QL, so the text blames the losses instead
    // of printing a meaningless range.
    if (!std::isfinite(r.lo) || !std::isfinite(r.hi))
        return QStringLiteral("%1 has no box at QL %2: the box losses are too high for it.")
            .arg(name, QString::number(ql));
    return QStringLiteral("%1 needs an effective Qts between %2 and %3 at QL %4 "
                          "(effective Qts = %5).")
        .arg(name, QString::number(r.lo, 'f', 3), QString::number(r.hi, 'f', 3),
             QString::number(ql), QString::number(qts, 'f', 3));
}

AlignmentOutcome sized(const BoxModel &eff, const ventedalign::Box &box)
{
    AlignmentOutcome o;
    o.ok = true;
    // With two drivers of 50 L each and alpha 2, the box is 100 / 2 = 50 L; an fs of 30 Hz and h
    // of 1.2 tune it to 36 Hz.
    o.volumeL = vasTotal(eff) / box.alpha;
    o.fb = eff.fs * box.h;
    return o;
}

// The outcome's title and, when the driver lacks fs or Vas, the refusal; nullopt when it has
// both.
std::optional<AlignmentOutcome> missingDriverValues(const BoxModel &eff, const QString &name)
{
    // Written as "greater than 0" so that NaN is refused too. Qts is not tested here; the range
    // checks deal with it.
    if (eff.fs > 0 && vasTotal(eff) > 0)
        return std::nullopt;
    AlignmentOutcome o;
    o.title = QStringLiteral("%1 vented alignment").arg(name);
    o.text = QStringLiteral("%1 needs the driver's fs and Vas.").arg(name);
    return o;
}

AlignmentOutcome ventedFamily(const BoxModel &eff, ventedalign::Family family, const QString &name)
{
    if (const auto refused = missingDriverValues(eff, name))
        return *refused;
    const double ql = ventedAlignmentQL(eff);
    const std::optional<ventedalign::Box> box = ventedalign::align(family, eff.Qts, ql);
    if (box)
        return sized(eff, *box);
    AlignmentOutcome o;
    o.title = QStringLiteral("%1 vented alignment").arg(name);
    // The range is taken at the same ql that align was given, so the limits quoted belong to the
    // attempt that failed.
    o.text = rangeRefusal(name, ventedalign::qtRange(family, ql), ql, eff.Qts);
    return o;
}

} // namespace

double ventedAlignmentQL(const BoxModel &m)
{
    // Zero, negative and NaN losses all fall back to the default.
    return m.QL > 0 ? m.QL : kDefaultQL;
}

ventedalign::QtRange b4QLQtRange(double ql)
{
    const std::optional<ventedalign::Box> b =
        ventedalign::boxFromPolynomial(ventedalign::butterworth(), ql);
    if (!b) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    // A Butterworth Qts of 0.400 gives a window of 0.380 to 0.420.
    return {b->qt * (1.0 - kB4QtTolerance), b->qt * (1.0 + kB4QtTolerance)};
}

AlignmentOutcome alignB4QL(const BoxModel &eff)
{
    const QString name = QStringLiteral("B4 (QL)");
    if (const auto refused = missingDriverValues(eff, name))
        return *refused;
    const double ql = ventedAlignmentQL(eff);
    const ventedalign::QtRange r = b4QLQtRange(ql);
    const std::optional<ventedalign::Box> box =
        ventedalign::boxFromPolynomial(ventedalign::butterworth(), ql);
    // Qts only admits the driver: the box is the exact Butterworth one, whatever the Qts within
    // the window. NaN limits fail both comparisons.
    if (box && eff.Qts >= r.lo && eff.Qts <= r.hi)
        return sized(eff, *box);
    AlignmentOutcome o;
    o.title = QStringLiteral("%1 vented alignment").arg(name);
    o.text = rangeRefusal(name, r, ql, eff.Qts) +
             QStringLiteral(" QB3, SBB4 and SC4 suit a lower Qts, C4 and BB4 a higher one.");
    return o;
}

AlignmentOutcome alignQB3(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::QB3, QStringLiteral("QB3"));
}

AlignmentOutcome alignSBB4(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::SBB4, QStringLiteral("SBB4"));
}

AlignmentOutcome alignSC4(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::SC4, QStringLiteral("SC4"));
}

AlignmentOutcome alignC4(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::C4, QStringLiteral("C4"));
}

AlignmentOutcome alignBB4(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::BB4, QStringLiteral("BB4"));
}

AlignmentOutcome alignBesselVented(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::BesselType, QStringLiteral("Bessel"));
}

ventedalign::QtRange ventedQtsRange(AlignmentKind kind, double ql)
{
    // ql is used as given, without the default for an unset loss; ventedAlignmentQL supplies that.
    switch (kind) {
    case AlignmentKind::QB3:
        return ventedalign::qtRange(ventedalign::Family::QB3, ql);
    case AlignmentKind::SBB4:
        return ventedalign::qtRange(ventedalign::Family::SBB4, ql);
    case AlignmentKind::SC4:
        return ventedalign::qtRange(ventedalign::Family::SC4, ql);
    case AlignmentKind::BesselVented:
        return ventedalign::qtRange(ventedalign::Family::BesselType, ql);
    case AlignmentKind::C4:
        return ventedalign::qtRange(ventedalign::Family::C4, ql);
    case AlignmentKind::BB4:
        return ventedalign::qtRange(ventedalign::Family::BB4, ql);
    // Every kind without a case above gets the B4 window, so a new family needs its own case here.
    default:
        return b4QLQtRange(ql);
    }
}
