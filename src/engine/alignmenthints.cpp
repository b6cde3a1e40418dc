/*
 * Collects what a driver means for box sizing without changing the model. Driver figures come
 * first, then the enclosure type decides whether a closed-box volume or a list of vented fits is
 * filled in; find later searches that list.
 */
#include "engine/alignmenthints.h"

#include "engine/boxmodel.h"

#include <cmath>

namespace alignmenthints {

namespace {

constexpr AlignmentKind kVentedKinds[] = {
    AlignmentKind::QB3,  AlignmentKind::SBB4, AlignmentKind::SC4, AlignmentKind::BesselVented,
    AlignmentKind::B4QL, AlignmentKind::C4,   AlignmentKind::BB4};

Fit fitOf(const BoxModel &eff, double lo, double hi)
{
    // Must come before the Qts comparisons: both are false for NaN limits, which would end as
    // Suits.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return Fit::NoBox;
    if (!(eff.fs > 0) || !(eff.Vas_L > 0) || !(eff.Qts > 0))
        return Fit::NoDriver;
    if (eff.Qts < lo)
        return Fit::QtsBelow;
    // Both limits are inclusive: with a range of 0.3 to 0.4, a Qts of 0.4 still suits.
    return eff.Qts > hi ? Fit::QtsAbove : Fit::Suits;
}

} // namespace

Hints of(const BoxModel &m)
{
    Hints h;
    if (m.addedMass_g > 0 && m.mms_g > 0 && m.fs > 0) {
        const BoxModel loaded = withEffectiveMass(m);
        h.loadedFs = loaded.fs;
        h.loadedMms_g = loaded.mms_g;
    }
    // Starts from m rather than the loaded copy, since effectiveModel folds in the added mass
    // itself.
    const BoxModel eff = effectiveModel(m);
    h.effectiveQts = eff.Qts > 0 ? eff.Qts : 0;
    if (m.encType == BoxModel::Sealed) {
        const AlignmentOutcome closed = alignButterworth(eff);
        if (closed.ok && closed.volumeL && *closed.volumeL > 0)
            h.butterworthVolumeL = closed.volumeL;
    }
    if (m.encType == BoxModel::Vented) {
        h.ventedQL = ventedAlignmentQL(m);
        for (const AlignmentKind kind : kVentedKinds) {
            const ventedalign::QtRange r = ventedQtsRange(kind, h.ventedQL);
            h.vented.append({kind, r.lo, r.hi, fitOf(eff, r.lo, r.hi)});
        }
    }
    return h;
}

// The result points into h.vented, so it must not outlive h or a change to that list.
const VentedFit *find(const Hints &h, AlignmentKind kind)
{
    for (const VentedFit &f : h.vented) {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;
}

} // namespace alignmenthints
