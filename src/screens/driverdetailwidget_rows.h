#pragma once

#include "driver/driverrecord.h"

#include <QtGlobal>

#include <array>

// The numeric rows of the driver detail page, in display order: what each shows, in which
// display unit and precision, and which origin bit (if any) colours it. The coil's model is shown
// by name before its own values (the row of kCoilModelField).
namespace driverdetail {

// buildUi() makes one box for each of these. A row in a section without a box would get no label,
// and filling it would then follow a null pointer.
enum class Section { Raw, ThieleSmall, Additional, LargeSignal };

// Holds plain pointers and numbers, so the table can be constexpr; the texts are string literals
// that live as long as the program.
struct GridRow
{
    Section section;
    // Read as Latin-1, so keep it plain ASCII. Names share one hash with the identity, setup and
    // notes labels, and a repeated name would replace the earlier label there.
    const char *field; // record field name, also the key of the value label
    // Read as UTF-8, since symbols such as Rₑ go beyond Latin-1; name and unit are read the same
    // way.
    const char *sym;
    const char *name;
    // Text only, with "–" for a plain ratio; the conversion itself happens in value, so change the
    // two together.
    const char *unit;
    // Digits after the point, zeros kept: 0 for f3 shows whole hertz, 3 for Re shows 6.2 as
    // "6.200".
    int decimals;
    // Returns the quantity in the shown unit, for example Sd 0.0215 m² × 10000 = 215 cm². A result
    // not above zero counts as missing. The lambdas capture nothing, which is what lets them
    // convert to this function pointer.
    double (*value)(const DriverRecord &);
    // The same bit is tested in two masks of the record, first field_origins for calculated, then
    // user_entered_fields for typed.
    quint64 originBit; // 0: never coloured by origin
};

// The field of the first of the coil model's own values; the model's name goes on the row above.
inline constexpr const char *kCoilValuesStart = "coil_n";
// The key of the value label that names the coil model.
inline constexpr const char *kCoilModelField = "coil_model";
// The same for the voice coils: how many and how they are wired, above one coil's own values.
inline constexpr const char *kVoiceCoilValuesStart = "Re_coil";
inline constexpr const char *kVoiceCoilsField = "voice_coils";

// clang-format off
inline constexpr std::array<GridRow, 38> gridRows = {{
    {Section::Raw, "Re", "Rₑ", "DC resistance", "Ω", 3, [](const DriverRecord &r) { return r.Re; }, DriverRecord::BitRe},
    {Section::Raw, "fs", "fₛ", "Free-air resonance", "Hz", 2, [](const DriverRecord &r) { return r.fs; }, 0},
    {Section::Raw, "Zmax", "Zmax", "Peak impedance", "Ω", 2, [](const DriverRecord &r) { return r.Zmax; }, 0},
    {Section::Raw, "f1", "f₁", "Lower side frequency", "Hz", 2, [](const DriverRecord &r) { return r.f1; }, 0},
    {Section::Raw, "f2", "f₂", "Upper side frequency", "Hz", 2, [](const DriverRecord &r) { return r.f2; }, 0},
    {Section::Raw, "delta_m", "Δm", "Added mass (plasticine)", "g", 2, [](const DriverRecord &r) { return r.delta_m * 1000; }, 0},
    {Section::Raw, "fo", "f₀", "Shifted resonance (with Δm)", "Hz", 2, [](const DriverRecord &r) { return r.fo; }, 0},
    {Section::Raw, "Dd", "Dd", "Piston diameter", "mm", 1, [](const DriverRecord &r) { return r.Dd * 1000; }, DriverRecord::BitDd},
    {Section::Raw, "Zmin", "Zmin", "Min impedance above resonance", "Ω", 3, [](const DriverRecord &r) { return r.Zmin; }, 0},
    {Section::Raw, "f3", "f₃", "Frequency at Zmin + 3 dB", "Hz", 0, [](const DriverRecord &r) { return r.f3; }, 0},
    {Section::ThieleSmall, "Z12", "Z₁₂", "Side-freq impedance √(Rₑ·Zmax)", "Ω", 3, [](const DriverRecord &r) { return r.Z12; }, 0},
    {Section::ThieleSmall, "fs_verify", "√f₁f₂", "Resonance verification", "Hz", 2, [](const DriverRecord &r) { return r.fs_verify; }, 0},
    {Section::ThieleSmall, "R0", "R₀", "Zmax / Rₑ", "–", 3, [](const DriverRecord &r) { return r.R0; }, 0},
    {Section::ThieleSmall, "Qms", "Qms", "Mechanical Q-factor", "–", 3, [](const DriverRecord &r) { return r.Qms; }, DriverRecord::BitQms},
    {Section::ThieleSmall, "Qes", "Qes", "Electrical Q-factor", "–", 3, [](const DriverRecord &r) { return r.Qes; }, DriverRecord::BitQes},
    {Section::ThieleSmall, "Qts", "Qts", "Total Q-factor", "–", 3, [](const DriverRecord &r) { return r.Qts; }, DriverRecord::BitQts},
    {Section::ThieleSmall, "mms", "mms", "Moving mass (incl. air)", "g", 3, [](const DriverRecord &r) { return r.mms * 1000; }, DriverRecord::BitMms},
    {Section::ThieleSmall, "Cms", "Cms", "Suspension compliance", "mm/N", 3, [](const DriverRecord &r) { return r.Cms * 1000; }, DriverRecord::BitCms},
    {Section::ThieleSmall, "Rms", "Rms", "Mechanical loss resistance", "kg/s", 4, [](const DriverRecord &r) { return r.Rms; }, DriverRecord::BitRms},
    {Section::ThieleSmall, "BL", "BL", "Force factor", "Tm", 3, [](const DriverRecord &r) { return r.BL; }, DriverRecord::BitBL},
    {Section::ThieleSmall, "Sd", "Sd", "Effective piston area", "cm²", 2, [](const DriverRecord &r) { return r.Sd * 10000; }, DriverRecord::BitSd},
    {Section::ThieleSmall, "Vas", "Vas", "Equivalent air volume", "litres", 3, [](const DriverRecord &r) { return r.Vas * 1000; }, DriverRecord::BitVas},
    {Section::ThieleSmall, "spl", "SPL", "Reference sensitivity (1W/1m)", "dB", 1, [](const DriverRecord &r) { return r.spl; }, DriverRecord::BitSpl},
    {Section::ThieleSmall, "Le", "Lₑ", "Voice-coil inductance (emp.)", "mH", 4, [](const DriverRecord &r) { return r.Le * 1000; }, 0},
    {Section::Additional, "Znom", "Znom", "Nominal impedance", "Ω", 1, [](const DriverRecord &r) { return r.Znom; }, 0},
    {Section::Additional, "fLe", "fLe", "Le measurement frequency", "Hz", 1, [](const DriverRecord &r) { return r.fLe; }, 0},
    {Section::Additional, "KLe", "KLe", "Semi-inductance coefficient", "H·s^(1-n)", 5, [](const DriverRecord &r) { return r.KLe; }, 0},
    {Section::Additional, "coil_n", "n", "Semi-inductance exponent", "–", 3, [](const DriverRecord &r) { return r.coil_n; }, 0},
    {Section::Additional, "L2", "L₂", "Second inductance (L₂ ∥ R₂)", "mH", 4, [](const DriverRecord &r) { return r.L2 * 1000; }, 0},
    {Section::Additional, "R2", "R₂", "Resistance across L₂", "Ω", 3, [](const DriverRecord &r) { return r.R2; }, 0},
    {Section::Additional, "Re_coil", "Rₑ,c", "DC resistance of one coil", "Ω", 3, [](const DriverRecord &r) { return r.Re_coil; }, 0},
    {Section::Additional, "Le_coil", "Lₑ,c", "Inductance of one coil", "mH", 4, [](const DriverRecord &r) { return r.Le_coil * 1000; }, 0},
    {Section::Additional, "BL_coil", "BLc", "Force factor of one coil", "Tm", 3, [](const DriverRecord &r) { return r.BL_coil; }, 0},
    {Section::LargeSignal, "Xmax", "Xmax", "Peak linear excursion", "mm", 2, [](const DriverRecord &r) { return r.Xmax; }, 0},
    {Section::LargeSignal, "Xlim", "Xlim", "Mechanical travel limit", "mm", 2, [](const DriverRecord &r) { return r.Xlim; }, 0},
    {Section::LargeSignal, "Pe", "Pₑ", "Rated continuous power", "W", 1, [](const DriverRecord &r) { return r.Pe; }, 0},
    {Section::LargeSignal, "Hg", "Hg", "Magnetic gap height", "mm", 2, [](const DriverRecord &r) { return r.Hg; }, 0},
    {Section::LargeSignal, "Vd", "Vd", "Peak volume displacement", "cm³", 2, [](const DriverRecord &r) { return r.Vd; }, 0},
}};
// clang-format on

} // namespace driverdetail
