#pragma once

#include "driver/driverrecord.h"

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

} // namespace drivercsv
