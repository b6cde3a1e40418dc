/*
 * Describes the numeric fields of the datasheet form in one constant table and answers two
 * questions about it. The first is what a field looks like and where its value lives; the second
 * is which field a suggestion fills in. A caller with a suggestion can chain the two, from kind to
 * field to spec, and reach the record member, the unit factor and the origin bit without naming
 * the field itself. There is no changing state here.
 */
#include "screens/datasheetfields.h"

namespace datasheetfields {

namespace {

using R = DriverRecord;
using V = datasheetsuggest::Values;

// Rows are found by position, so their order must match the Field enum exactly. A missing row
// would still compile, leaving the last entry zeroed and the rows after the gap shifted by one.
// The factor after the member pointer turns record units into shown ones: a mms of 0.025 kg times
// 1000 is 25 g. Xmax, Xlim and Hg use 1 because the record already holds them in mm, unlike Dd,
// which it holds in metres.
const FieldSpec kFields[FieldCount] = {
    {"Re", "Rₑ – DC resistance:", " Ω", 3, 0.01, &R::Re, 1, R::BitRe, &V::Re,
     "DC resistance of the voice coil (both coils as wired on a dual-coil driver), in ohms."},
    {"Le", "Lₑ – voice-coil inductance:", " mH", 3, 0.01, &R::Le, 1000, 0, &V::Le_mH,
     "Inductance of the voice coil, in millihenries."},
    {"fs", "fₛ  – free-air resonance:", " Hz", 2, 0.1, &R::fs, 1, 0, &V::fs,
     "Resonance frequency of the driver in free air, in Hz."},
    {"Qms", "Qms – mechanical Q-factor:", "", 3, 0.01, &R::Qms, 1, R::BitQms, &V::Qms,
     "Q of the driver at fₛ from the losses of its suspension alone (no unit)."},
    {"Qes", "Qes – electrical Q-factor:", "", 3, 0.01, &R::Qes, 1, R::BitQes, &V::Qes,
     "Q of the driver at fₛ from the damping of its motor alone (no unit)."},
    {"Qts", "Qts – total Q-factor:", "", 3, 0.01, &R::Qts, 1, R::BitQts, &V::Qts,
     "Total Q of the driver at fₛ, mechanical and electrical losses together (no unit)."},
    {"mms", "mms – moving mass (incl. air):", " g", 3, 0.1, &R::mms, 1000, R::BitMms, &V::mms_g,
     "Moving mass of cone, voice coil and the air load on both sides, in grams."},
    {"Cms", "Cms – suspension compliance:", " mm/N", 3, 0.1, &R::Cms, 1000, R::BitCms, &V::Cms_mmN,
     "Compliance of the suspension, the travel per newton of force, in mm/N."},
    {"Rms", "Rms – mechanical resistance:", " kg/s", 4, 0.0001, &R::Rms, 1, R::BitRms, &V::Rms,
     "Mechanical losses of the suspension, in kg/s (N·s/m)."},
    {"BL", "BL – force factor:", " Tm", 3, 0.01, &R::BL, 1, R::BitBL, &V::BL,
     "Force factor of the motor, flux density times the coil wire in the gap, in T·m."},
    {"Dd", "Dd – effective piston diameter:", " mm", 1, 0.5, &R::Dd, 1000, R::BitDd, &V::Dd_mm,
     "Diameter of the cone's effective radiating disc, in mm."},
    {"Sd", "Sd – effective piston area:", " cm²", 2, 0.5, &R::Sd, 1e4, R::BitSd, &V::Sd_cm2,
     "Effective radiating area of the cone, in cm²."},
    {"Vas", "Vas – equivalent air volume:", " L", 3, 0.001, &R::Vas, 1000, R::BitVas, &V::Vas_L,
     "Volume of air as stiff as the suspension, in litres."},
    {"spl", "SPL – reference sensitivity:", " dB", 1, 0.1, &R::spl, 1, R::BitSpl, &V::spl,
     "Sound pressure level at 1 m for 1 W, in half space, in dB."},
    {"Znom", "Znom – nominal impedance:", " Ω", 1, 0.5, &R::Znom, 1, 0, nullptr,
     "Nominal impedance as rated by the maker, in ohms."},
    {"fLe", "fLe  – Le measurement frequency:", " Hz", 1, 10, &R::fLe, 1, 0, nullptr,
     "Frequency at which Lₑ was measured, in Hz."},
    {"KLe", "KLe  – semi-inductance coeff.:", " H·s^(1-n)", 5, 0.0001, &R::KLe, 1, 0, nullptr,
     "Coefficient of the voice coil's lossy (semi-)inductance, in H·s^(1−n)."},
    {"Xmax", "Xmax – peak linear excursion:", " mm", 2, 0.1, &R::Xmax, 1, 0, &V::Xmax_mm,
     "Largest one-way excursion of the cone that stays linear, in mm."},
    {"Xlim", "Xlim – mechanical travel limit:", " mm", 2, 0.1, &R::Xlim, 1, 0, nullptr,
     "One-way excursion at which the cone hits its mechanical limit, in mm."},
    {"Pe", "Pₑ   – rated continuous power:", " W", 1, 1, &R::Pe, 1, 0, nullptr,
     "Continuous power the driver is rated to take, in watts."},
    {"Hg", "Hg   – magnetic gap height:", " mm", 2, 0.1, &R::Hg, 1, 0, nullptr,
     "Height of the magnetic gap, in mm."},
};

} // namespace

// The reference points into the static table, so it stays valid for the whole run. The index is
// not range-checked: f must be one of the enumerators.
const FieldSpec &spec(Field f)
{
    return kFields[int(f)];
}

// Several kinds can share a target, since a quantity may be derived in more than one way. The
// fields returned here are exactly those with a non-zero bit in kFields.
Field targetOf(datasheetsuggest::Kind kind)
{
    using K = datasheetsuggest::Kind;
    switch (kind) {
    case K::Qts:
        return Field::Qts;
    case K::Qms:
        return Field::Qms;
    case K::Qes:
    case K::QesFromSpl:
        return Field::Qes;
    case K::Mms:
        return Field::Mms;
    case K::Cms:
        return Field::Cms;
    case K::Rms:
        return Field::Rms;
    case K::Re:
        return Field::Re;
    case K::BL:
    case K::BLFromSpl:
        return Field::BL;
    case K::Sd:
        return Field::Sd;
    case K::Dd:
        return Field::Dd;
    case K::Vas:
    case K::VasFromSpl:
        return Field::Vas;
    case K::Spl:
        return Field::Spl;
    }
    // Reached only by a value that has no case above. With no default label, compilers can warn
    // when a new kind is left out.
    return Field::Re;
}

} // namespace datasheetfields
