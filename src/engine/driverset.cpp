#include "engine/driverset.h"

#include "engine/boxmodel.h"
#include "engine/dualcoil.h"

#include <bit>
#include <cmath>
#include <numbers>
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

namespace {

using namespace smallsignal;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

int indexOf(Param p)
{
    return std::countr_zero(static_cast<unsigned>(p));
}

// The driver with its closed-box half (Vas, Qes, Qts) standing for the whole: the values of the
// circuit half recomputed from it, with what each came from.
struct ClosedBoxSet
{
    Set set;
    unsigned changed = 0;
    std::array<unsigned, kParamCount> from{};

    // The typed parameters behind `inputs`: a recomputed input stands for what it came from.
    unsigned roots(unsigned inputs) const
    {
        unsigned out = 0;
        for (Param p : kParams) {
            if (inputs & p)
                out |= (changed & p) ? from[indexOf(p)] : unsigned(p);
        }
        return out;
    }

    void put(Param p, double v, unsigned inputs)
    {
        if (!std::isfinite(v) || !(v > 0))
            return;
        const unsigned sources = roots(inputs);
        set.setValue(p, v);
        changed |= p;
        from[indexOf(p)] = sources;
    }
};

double seriesQ(double a, double b)
{
    return a * b / (a + b);
}

double remainingQ(double qts, double q)
{
    return q - qts > 1e-9 * q ? qts * q / (q - qts) : 0.0;
}

// The closed-box half stands: a missing Q from the two others, mms from fs, Vas and Sd (the
// suspension as stiff as Vas of air), BL from fs, mms, Re and Qes, and Qms from Qts and Qes
// when Qts disagrees with it. What the half lacks leaves its circuit value standing.
ClosedBoxSet closedBoxStands(const Set &s, double c)
{
    ClosedBoxSet r{s};
    const Set &t = r.set;
    if (!t.has(Qes) && t.has(Qts) && t.has(Qms))
        r.put(Qes, remainingQ(t.Qts, t.Qms), Qts | Qms);
    if (!t.has(Qts) && t.has(Qes) && t.has(Qms))
        r.put(Qts, seriesQ(t.Qes, t.Qms), Qes | Qms);
    if (t.has(Fs) && t.has(Vas) && t.has(Sd)) {
        const double ws = kTwoPi * t.fs;
        r.put(Mms, kRho * c * c * t.Sd * t.Sd / (ws * ws * t.Vas), Fs | Vas | Sd);
    }
    if (t.has(Fs) && t.has(Mms) && t.has(Re) && t.has(Qes))
        r.put(BL, std::sqrt(kTwoPi * t.fs * t.mms * t.Re / t.Qes), Fs | Mms | Re | Qes);
    if (t.has(Qts) && t.has(Qes)) {
        const bool agrees =
            t.has(Qms) && std::abs(t.Qts - seriesQ(t.Qes, t.Qms)) <= kConsistencyTolerance * t.Qts;
        if (!agrees)
            r.put(Qms, remainingQ(t.Qts, t.Qes), Qts | Qes);
    }
    return r;
}

// Until the user keeps one half, a driver whose halves disagree is its closed-box half, the one
// datasheets are written around: every box type then sees the same driver.
ClosedBoxSet resolved(const Set &s, double c)
{
    const ConsistencyCheck check = smallsignal::check(s, c);
    if (!check.checkable || check.consistent())
        return ClosedBoxSet{s};
    return closedBoxStands(s, c);
}

} // namespace

smallsignal::Completion completion(const BoxModel &m)
{
    const ClosedBoxSet r = resolved(of(m), pp::g_C);
    smallsignal::Completion k = smallsignal::complete(r.set, pp::g_C);
    for (Param p : kParams) {
        if (r.changed & p) {
            k.derived |= p;
            k.from[indexOf(p)] = r.from[indexOf(p)];
        }
    }
    return k;
}

BoxModel withDerivedDriver(BoxModel m)
{
    const smallsignal::Set before = of(m);
    const smallsignal::Set one = resolved(before, pp::g_C).set;
    return applyChanges(std::move(m), before, smallsignal::complete(one, pp::g_C).set);
}

namespace {

// A motor of two coils whose one-coil values the circuits use: the coils as wired stand for the
// typed figures, and a new BL is one coil's BL times the wiring's factor.
BoxModel asWired(BoxModel m)
{
    return dualcoil::withWiredCoils(std::move(m));
}

BoxModel withCoilsFollowing(BoxModel m, double wiredBL)
{
    if (dualcoil::hasCoilValues(m) && m.BL > 0 && m.BL != wiredBL)
        m.BLCoil *= m.BL / wiredBL;
    return m;
}

} // namespace

smallsignal::ConsistencyCheck consistency(const BoxModel &m)
{
    return smallsignal::check(of(asWired(m)), pp::g_C);
}

BoxModel keepVasQes(BoxModel m)
{
    // The values the curves already use, now stored.
    m = asWired(std::move(m));
    const double bl = m.BL;
    const smallsignal::Set before = of(m);
    return withCoilsFollowing(
        applyChanges(std::move(m), before, closedBoxStands(before, pp::g_C).set), bl);
}

BoxModel keepMmsBL(BoxModel m)
{
    m = asWired(std::move(m));
    const smallsignal::Set before = of(m);
    return applyChanges(std::move(m), before, smallsignal::keepMmsBL(before, pp::g_C));
}

} // namespace driverset
