#include "driver/driverconsistency.h"

#include "driver/driverrecord.h"

#include <numbers>

namespace driverconsistency {

namespace {

using smallsignal::Set;

// Writes v into a field and marks it as calculated when it changes what was stored.
void put(DriverRecord &r, double &field, double v, quint64 bit)
{
    // Exact comparison: a value that comes back identical keeps its origin bits, so a typed value
    // still counts as typed.
    if (field == v)
        return;
    field = v;
    r.field_origins |= bit;
    // Clearing the other set keeps a bit in at most one of the two.
    r.user_entered_fields &= ~bit;
}

// mms and Qms fix the suspension's compliance and losses: Cms = 1/(ws^2*mms), Rms = ws*mms/Qms.
void updateSuspension(DriverRecord &r)
{
    const double ws = 2.0 * std::numbers::pi * r.fs;
    if (r.mms > 0 && r.fs > 0)
        put(r, r.Cms, 1.0 / (ws * ws * r.mms), DriverRecord::BitCms);
    if (r.mms > 0 && r.fs > 0 && r.Qms > 0)
        put(r, r.Rms, ws * r.mms / r.Qms, DriverRecord::BitRms);
}

} // namespace

Set setOf(const DriverRecord &r)
{
    Set s;
    s.fs = r.fs;
    s.Vas = r.Vas;
    s.Sd = r.Sd > 0 ? r.Sd : (r.Dd > 0 ? std::numbers::pi * (r.Dd / 2) * (r.Dd / 2) : 0.0);
    s.Re = r.Re;
    s.Qts = r.Qts;
    s.Qes = r.Qes;
    s.Qms = r.Qms;
    s.mms = r.mms;
    s.BL = r.BL;
    return s;
}

smallsignal::ConsistencyCheck check(const DriverRecord &r, double c)
{
    return smallsignal::check(setOf(r), c);
}

DriverRecord keepVasQes(DriverRecord r, double c)
{
    const Set s = smallsignal::keepVasQes(setOf(r), c);
    put(r, r.mms, s.mms, DriverRecord::BitMms);
    // One coil's BL of a dual-coil driver keeps its relation to the driver's BL as wired.
    if (r.is_dvc && r.BL_coil > 0 && r.BL > 0 && s.BL > 0)
        r.BL_coil *= s.BL / r.BL;
    put(r, r.BL, s.BL, DriverRecord::BitBL);
    put(r, r.Qms, s.Qms, DriverRecord::BitQms);
    updateSuspension(r);
    return r;
}

DriverRecord keepMmsBL(DriverRecord r, double c)
{
    const Set s = smallsignal::keepMmsBL(setOf(r), c);
    put(r, r.Vas, s.Vas, DriverRecord::BitVas);
    put(r, r.Qes, s.Qes, DriverRecord::BitQes);
    put(r, r.Qts, s.Qts, DriverRecord::BitQts);
    // Cms and Rms need no update, as fs, mms and Qms are not written here.
    return r;
}

} // namespace driverconsistency
