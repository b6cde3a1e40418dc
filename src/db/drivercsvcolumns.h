#pragma once

#include "driver/driverrecord.h"

#include <QtGlobal>

#include <span>

namespace drivercsv {

// The numeric columns after the identification, in file order, each with the record field
// it carries. Units are those of the record: SI, with Xmax, Xlim, Hg in mm and Vd in cm^3.
struct NumericColumn
{
    const char *header; // as written in the header line
    const char *key;    // lower-case key used when reading
    double DriverRecord::*field;
};

inline constexpr NumericColumn numericColumnTable[] = {
    {"Re", "re", &DriverRecord::Re},
    {"fs", "fs", &DriverRecord::fs},
    {"Zmax", "zmax", &DriverRecord::Zmax},
    {"f1", "f1", &DriverRecord::f1},
    {"f2", "f2", &DriverRecord::f2},
    {"deltaM_kg", "deltam_kg", &DriverRecord::delta_m},
    {"fo", "fo", &DriverRecord::fo},
    {"Dd_m", "dd_m", &DriverRecord::Dd},
    {"Zmin", "zmin", &DriverRecord::Zmin},
    {"f3", "f3", &DriverRecord::f3},
    {"Z12", "z12", &DriverRecord::Z12},
    {"R0", "r0", &DriverRecord::R0},
    {"Qms", "qms", &DriverRecord::Qms},
    {"Qes", "qes", &DriverRecord::Qes},
    {"Qts", "qts", &DriverRecord::Qts},
    {"mms_kg", "mms_kg", &DriverRecord::mms},
    {"Rms", "rms", &DriverRecord::Rms},
    {"BL", "bl", &DriverRecord::BL},
    {"Cms", "cms", &DriverRecord::Cms},
    {"Sd_m2", "sd_m2", &DriverRecord::Sd},
    {"Vas_m3", "vas_m3", &DriverRecord::Vas},
    {"Le", "le", &DriverRecord::Le},
    {"Znom", "znom", &DriverRecord::Znom},
    {"fLe", "fle", &DriverRecord::fLe},
    {"KLe", "kle", &DriverRecord::KLe},
    {"Xmax_mm", "xmax_mm", &DriverRecord::Xmax},
    {"Xlim_mm", "xlim_mm", &DriverRecord::Xlim},
    {"Pe", "pe", &DriverRecord::Pe},
    {"Hg_mm", "hg_mm", &DriverRecord::Hg},
    {"Vd_cm3", "vd_cm3", &DriverRecord::Vd},
};

inline std::span<const NumericColumn> numericColumns()
{
    return numericColumnTable;
}

// The columns after the notes, added later: older files end at the notes and still import, the
// fields then keep their defaults. First the numbers, in the record's units.
inline constexpr NumericColumn trailingNumericColumnTable[] = {
    {"spl_dB", "spl_db", &DriverRecord::spl}, // 1 W / 1 m
    {"fs_verify", "fs_verify", &DriverRecord::fs_verify},
    {"v_meas_V", "v_meas_v", &DriverRecord::v_meas},
    {"r_series_ohm", "r_series_ohm", &DriverRecord::r_series},
};

inline std::span<const NumericColumn> trailingNumericColumns()
{
    return trailingNumericColumnTable;
}

// Then the settings with two or three states, written as words; "0", "1" and "2" read as the
// first, second and third word. A state without a word of its own is written as the second
// word (files before the third state was known held 0 or 1, non-zero meaning the second).
struct ChoiceColumn
{
    const char *header;
    const char *key;
    const char *words[3];
    int (*get)(const DriverRecord &);
    void (*set)(DriverRecord &, int);
};

inline constexpr ChoiceColumn choiceColumnTable[] = {
    {"voltage_mode",
     "voltage_mode",
     {"rms", "peak-to-peak", nullptr},
     [](const DriverRecord &r) { return r.voltage_mode; },
     [](DriverRecord &r, int v) { r.voltage_mode = v; }},
    {"dual_voice_coil",
     "dual_voice_coil",
     {"no", "yes", nullptr},
     [](const DriverRecord &r) { return int(r.is_dvc); },
     [](DriverRecord &r, int v) { r.is_dvc = v != 0; }},
    {"dvc_wiring",
     "dvc_wiring",
     {"series", "parallel", "one coil"},
     [](const DriverRecord &r) { return r.dvc_wiring; },
     [](DriverRecord &r, int v) { r.dvc_wiring = v; }},
};

inline std::span<const ChoiceColumn> choiceColumns()
{
    return choiceColumnTable;
}

// Last, which key values were calculated and which were typed, as decimal bit sets of
// DriverRecord::FieldBit: the detail page colours the values by them.
struct OriginColumn
{
    const char *header;
    const char *key;
    quint64 DriverRecord::*field;
};

inline constexpr OriginColumn originColumnTable[] = {
    {"calculated_fields", "calculated_fields", &DriverRecord::field_origins},
    {"typed_fields", "typed_fields", &DriverRecord::user_entered_fields},
};

inline std::span<const OriginColumn> originColumns()
{
    return originColumnTable;
}

// After the bit sets, the voice-coil network: its model (coilmodel::Kind) as a word, then the
// values only some models use, in the record's units, and last one coil's own values of a
// driver with two. Files without these columns describe the coil by Le, fLe and KLe alone
// (model 0), and a dual-coil driver by its figures as wired.
struct CoilModelColumn
{
    const char *header;
    const char *key;
    const char *words[4]; // by model number
};

inline constexpr CoilModelColumn coilModelColumn = {
    "coil_model", "coil_model", {"le", "semi", "le+l2r2", "semi+l2r2"}};

inline constexpr NumericColumn coilNumericColumnTable[] = {
    {"coil_n", "coil_n", &DriverRecord::coil_n}, // semi-inductance exponent; 0 = derived
    {"L2_H", "l2_h", &DriverRecord::L2},
    {"R2_ohm", "r2_ohm", &DriverRecord::R2},
    {"Re_coil_ohm", "re_coil_ohm", &DriverRecord::Re_coil},
    {"Le_coil_H", "le_coil_h", &DriverRecord::Le_coil},
    {"BL_coil_Tm", "bl_coil_tm", &DriverRecord::BL_coil},
};

inline std::span<const NumericColumn> coilNumericColumns()
{
    return coilNumericColumnTable;
}

// Every bit DriverRecord::FieldBit defines.
inline constexpr quint64 kKnownFieldBits = (quint64(1) << 12) - 1;

} // namespace drivercsv
