/*
 * Sizes vented boxes for four alignment families through one helper. The family's solver turns the
 * driver's Qts and the box loss into two ratios, which the helper scales by the driver's Vas and
 * fs into litres and hertz. The public functions differ only in the family and the name shown to
 * the user.
 */
#include "engine/alignments.h"

#include "engine/boxmodel.h"
#include "engine/ventedalignments.h"

#include <algorithm>

namespace {

// A box whose loss was never set is taken as a typical lightly damped box.
constexpr double kDefaultQL = 7.0;

AlignmentOutcome ventedFamily(const BoxModel &eff, ventedalign::Family family, const QString &name)
{
    const QString title = QStringLiteral("%1 vented alignment").arg(name);
    const double ql = eff.QL > 0 ? eff.QL : kDefaultQL;
    // A driver count below 1 is taken as 1.
    const double vasT = std::max(1, eff.numDrivers) * eff.Vas_L;
    AlignmentOutcome o;
    o.title = title;
    // The negated tests refuse NaN as well as zero and negative values.
    if (!(eff.fs > 0) || !(vasT > 0)) {
        o.text = QStringLiteral("%1 needs the driver's fs and Vas.").arg(name);
        return o;
    }
    const std::optional<ventedalign::Box> box = ventedalign::align(family, eff.Qts, ql);
    if (!box) {
        // The range is asked for at the same loss, so the message quotes the limits that apply to
        // this box.
        const ventedalign::QtRange r = ventedalign::qtRange(family, ql);
        o.text = QStringLiteral("%1 needs an effective Qts between %2 and %3 at QL %4 "
                                "(effective Qts = %5).")
                     .arg(name, QString::number(r.lo, 'f', 3), QString::number(r.hi, 'f', 3),
                          QString::number(ql), QString::number(eff.Qts, 'f', 3));
        return o;
    }
    // Drops the title set for the refusals.
    o = AlignmentOutcome();
    o.ok = true;
    // Two drivers of 50 L with alpha 2 give 100 / 2 = 50 L.
    o.volumeL = vasT / box->alpha;
    o.fb = eff.fs * box->h;
    return o;
}

} // namespace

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

AlignmentOutcome alignBesselVented(const BoxModel &eff)
{
    return ventedFamily(eff, ventedalign::Family::BesselType, QStringLiteral("Bessel"));
}
