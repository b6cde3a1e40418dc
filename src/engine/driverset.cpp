/*
 * Converts a model's driver fields to an SI set, has smallsignal complete, check or reconcile it,
 * and writes the differing values back in the model's units. The set read before a change is the
 * baseline that decides which fields are written. apply edits its argument in place, while the
 * functions that take a model by value return the altered copy.
 */
#include "engine/driverset.h"

#include "engine/boxmodel.h"

#include <utility>

namespace driverset {

smallsignal::Set of(const BoxModel &m)
{
    smallsignal::Set s;
    s.fs = m.fs;
    s.Vas = m.Vas_L * 1e-3;
    s.Sd = m.Sd_cm2 * 1e-4;
    s.Re = m.Re;
    s.Qts = m.Qts;
    s.Qes = m.Qes;
    s.Qms = m.Qms;
    s.mms = m.mms_g * 1e-3;
    s.BL = m.BL;
    return s;
}

namespace {

// One driver field from its SI value, in the model's unit.
void setField(BoxModel &m, smallsignal::Param p, double v)
{
    switch (p) {
    case smallsignal::Fs:
        m.fs = v;
        break;
    case smallsignal::Vas:
        m.Vas_L = v * 1e3;
        break;
    case smallsignal::Sd:
        m.Sd_cm2 = v * 1e4;
        break;
    case smallsignal::Re:
        m.Re = v;
        break;
    case smallsignal::Qts:
        m.Qts = v;
        break;
    case smallsignal::Qes:
        m.Qes = v;
        break;
    case smallsignal::Qms:
        m.Qms = v;
        break;
    case smallsignal::Mms:
        m.mms_g = v * 1e3;
        break;
    case smallsignal::BL:
        m.BL = v;
        break;
    }
}

// Writes only the values that `after` changed, so that the others keep their exact bits (a
// round trip through SI units could move them by a rounding step).
BoxModel applyChanges(BoxModel m, const smallsignal::Set &before, const smallsignal::Set &after)
{
    // The comparison is exact on purpose: a value left alone is bit-equal in both sets and is
    // skipped, whereas a tolerance would drop small real changes.
    for (smallsignal::Param p : smallsignal::kParams) {
        if (after.value(p) != before.value(p))
            setField(m, p, after.value(p));
    }
    return m;
}

} // namespace

void apply(BoxModel &m, const smallsignal::Set &s)
{
    m = applyChanges(m, of(m), s);
}

smallsignal::Completion completion(const BoxModel &m)
{
    return smallsignal::complete(of(m), pp::g_C);
}

BoxModel withDerivedDriver(BoxModel m)
{
    // Read in its own statement because argument evaluation order is unspecified: of(m) inside the
    // call below could see a model already moved from.
    const smallsignal::Set before = of(m);
    return applyChanges(std::move(m), before, smallsignal::complete(before, pp::g_C).set);
}

smallsignal::ConsistencyCheck consistency(const BoxModel &m)
{
    return smallsignal::check(of(m), pp::g_C);
}

BoxModel keepVasQes(BoxModel m)
{
    const smallsignal::Set before = of(m);
    return applyChanges(std::move(m), before, smallsignal::keepVasQes(before, pp::g_C));
}

BoxModel keepMmsBL(BoxModel m)
{
    const smallsignal::Set before = of(m);
    return applyChanges(std::move(m), before, smallsignal::keepMmsBL(before, pp::g_C));
}

} // namespace driverset
