/*
 * Turns one driver and an enclosure type into candidate boxes, each a copy of the base model with
 * its type, volume and tuning filled in. sizingOptions picks the path: a fixed volume above 0
 * gives a single sealed or vented box, otherwise the alignments are solved and held against
 * maxVolumeL. Alignments read the effective model, but their sizes go into the stored one, because
 * computeResults folds added mass and isobaric pairs in again from there. A path that finds
 * nothing leaves its reason in *why; one that returns boxes does not touch it.
 */
#include "engine/findersizing.h"

#include "engine/alignments.h"
#include "engine/finderfamilies.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace finder {

namespace {

using AlignFn = AlignmentOutcome (*)(const BoxModel &);

struct NamedAlignment
{
    const char *name;
    AlignFn align;
};

// Closed boxes: maximally flat amplitude, then maximally flat group delay.
constexpr NamedAlignment kSealed[] = {{"Butterworth", alignButterworth}, {"Bessel", alignBessel}};

// The vented families of the Alignment menu, solved through the finder's tables: the same
// box as alignQB3, alignSBB4, alignSC4 and alignBesselVented give.
struct NamedFamily
{
    const char *name;
    ventedalign::Family family;
};

// ventedOptions appends these after B4, so the order here is the order of the returned options.
constexpr NamedFamily kVentedFamilies[] = {{"QB3", ventedalign::Family::QB3},
                                           {"SBB4", ventedalign::Family::SBB4},
                                           {"SC4", ventedalign::Family::SC4},
                                           {"Bessel", ventedalign::Family::BesselType}};

// A box whose loss was never set is taken as a typical lightly damped box.
constexpr double kDefaultQL = 7.0;

// The family member holds ratios only, which are scaled back to the driver: volume is total Vas
// over alpha, tuning is fs times h. Two drivers of 50 L at 30 Hz with alpha 2 and h 1.1 get 50 L
// and 33 Hz.
AlignmentOutcome familyOutcome(const BoxModel &eff, ventedalign::Family f)
{
    AlignmentOutcome o;
    const double ql = eff.QL > 0 ? eff.QL : kDefaultQL;
    const double vasT = std::max(1, eff.numDrivers) * eff.Vas_L;
    // Negated comparisons turn away NaN along with zero and negative values.
    if (!(eff.fs > 0) || !(vasT > 0))
        return o;
    const std::optional<ventedalign::Box> box = familyMember(f, eff.Qts, ql);
    if (!box)
        return o;
    o.ok = true;
    o.volumeL = vasT / box->alpha;
    o.fb = eff.fs * box->h;
    return o;
}

QString litres(double v)
{
    return QString::number(v, 'f', 1);
}

// Works on a copy, so the caller's base can be sized again for another enclosure type.
BoxModel typed(const BoxModel &base, int encType)
{
    BoxModel m = base;
    m.encType = encType;
    return m;
}

// The user's fixed volume, clamped to the largest box.
SizedBox fixedBox(const BoxModel &base, int encType, const Constraints &c)
{
    SizedBox b{typed(base, encType), QStringLiteral("fixed"), QString()};
    // Dereferenced without a check: sizingOptions comes here only when a fixed volume above 0 is
    // set.
    double v = *c.fixedVolumeL;
    if (v > c.maxVolumeL) {
        b.note = QStringLiteral("fixed volume clamped to %1 L").arg(litres(c.maxVolumeL));
        v = c.maxVolumeL;
    }
    b.model.volumeL = v;
    if (encType == BoxModel::Vented) {
        const BoxModel eff = effectiveModel(b.model);
        // A tuning given by the user is taken as it is. Otherwise it follows from v after
        // clamping, so that it matches the box returned and not the volume typed.
        b.model.fb = c.fixedTuningHz
                         ? *c.fixedTuningHz
                         : tuningForVolume(eff.fs, std::max(1, eff.numDrivers) * eff.Vas_L, v);
    }
    return b;
}

QList<SizedBox> sealedOptions(const BoxModel &base, const Constraints &c, QString *why)
{
    QList<SizedBox> out;
    const BoxModel m = typed(base, BoxModel::Sealed);
    const BoxModel eff = effectiveModel(m);
    for (const NamedAlignment &a : kSealed) {
        const AlignmentOutcome o = a.align(eff);
        if (!o.ok || !o.volumeL)
            continue;
        SizedBox b{m, QString::fromLatin1(a.name), QString()};
        // A closed box smaller than its alignment still works, only with a higher Q.
        if (*o.volumeL > c.maxVolumeL) {
            // Both alignments can end up here; the two entries then share maxVolumeL and differ
            // only in name and note.
            b.note = QStringLiteral("%1 box of %2 L clamped to %3 L")
                         .arg(b.alignment, litres(*o.volumeL), litres(c.maxVolumeL));
            b.model.volumeL = c.maxVolumeL;
        } else {
            b.model.volumeL = *o.volumeL;
        }
        out.append(b);
    }
    // A driver of Qts >= 0.707 suits no closed-box alignment; the largest box gives it the
    // lowest Q it can reach.
    if (out.isEmpty() && eff.Qts > 0 && eff.Vas_L > 0) {
        SizedBox b{m, QStringLiteral("largest"),
                   QStringLiteral("Qts too high for a closed-box alignment")};
        b.model.volumeL = c.maxVolumeL;
        out.append(b);
    }
    // Still empty only when Qts or Vas is not above 0, since the fallback takes every other
    // driver.
    if (out.isEmpty())
        *why = QStringLiteral("no closed box suits the driver");
    return out;
}

QList<SizedBox> ventedOptions(const BoxModel &base, const Constraints &c, QString *why)
{
    QList<SizedBox> out;
    const BoxModel m = typed(base, BoxModel::Vented);
    const BoxModel eff = effectiveModel(m);
    double smallest = 0;
    QList<std::pair<QString, AlignmentOutcome>> outcomes{{QStringLiteral("B4"), alignB4(eff)}};
    for (const NamedFamily &f : kVentedFamilies)
        outcomes.append({QString::fromLatin1(f.name), familyOutcome(eff, f.family)});
    for (const auto &[name, o] : outcomes) {
        if (!o.ok || !o.volumeL || !o.fb)
            continue;
        // A vented alignment squeezed into a smaller box is no longer that alignment.
        if (*o.volumeL > c.maxVolumeL) {
            // 0 means that nothing has been rejected yet, so the first volume is taken outright; a
            // plain minimum would stay at 0 and lose the figure for *why. With a 40 L limit,
            // rejected boxes of 90 L and 60 L report 60 L.
            smallest = smallest > 0 ? std::min(smallest, *o.volumeL) : *o.volumeL;
            continue;
        }
        SizedBox b{m, name, QString()};
        b.model.volumeL = *o.volumeL;
        b.model.fb = *o.fb;
        out.append(b);
    }
    if (out.isEmpty()) {
        *why = smallest > 0
                   ? QStringLiteral("smallest vented alignment needs %1 L").arg(litres(smallest))
                   : QStringLiteral("no vented alignment suits the driver's Qts");
    }
    return out;
}

QList<SizedBox> bandpassOptions(const BoxModel &base, const Constraints &c, QString *why)
{
    const BoxModel m = typed(base, BoxModel::Bandpass4);
    const AlignmentOutcome o = alignBP4Flat(effectiveModel(m));
    if (!o.ok || !o.volumeL || !o.volumeFront_L || !o.fbFront) {
        *why = QStringLiteral("no flat 4th-order bandpass suits the driver");
        return {};
    }
    // Both chambers count against the limit: 20 L behind and 25 L in front fail a 40 L maximum,
    // and nothing is clamped.
    const double total = *o.volumeL + *o.volumeFront_L;
    if (total > c.maxVolumeL) {
        *why = QStringLiteral("flat 4th-order bandpass needs %1 L").arg(litres(total));
        return {};
    }
    SizedBox b{m, QStringLiteral("flat BP4"), QString()};
    applyAlignment(b.model, o);
    return {b};
}

} // namespace

// Unusable input gives fs back unchanged. With fs 30 Hz and 100 L of total Vas, a 50 L box has
// ratio 2 and is tuned to about 37.4 Hz.
double tuningForVolume(double fs, double vasTL, double volumeL)
{
    if (!(fs > 0 && vasTL > 0 && volumeL > 0))
        return fs;
    return fs * std::pow(vasTL / volumeL, 0.32);
}

QList<SizedBox> sizingOptions(const BoxModel &base, int encType, const Constraints &c, QString *why)
{
    // A fixed volume of 0 or less counts as not set.
    const bool fixed = c.fixedVolumeL && *c.fixedVolumeL > 0;
    switch (encType) {
    case BoxModel::Sealed:
        return fixed ? QList<SizedBox>{fixedBox(base, encType, c)} : sealedOptions(base, c, why);
    case BoxModel::Vented:
        return fixed ? QList<SizedBox>{fixedBox(base, encType, c)} : ventedOptions(base, c, why);
    case BoxModel::Bandpass4:
        // Bandpass boxes are sized by their alignment even when a fixed volume is set.
        return bandpassOptions(base, c, why);
    default:
        *why = QStringLiteral("type not offered");
        return {};
    }
}

} // namespace finder
