#include "cli/clirecord.h"

#include "cli/clicommon.h"
#include "driver/driverrecord.h"

namespace cli {

QJsonObject numericFieldsJson(const DriverRecord &r)
{
    const std::pair<const char *, double> fields[] = {
        {"v_meas", r.v_meas},
        {"r_series", r.r_series},
        {"voltage_mode", r.voltage_mode},
        {"Re", r.Re},
        {"fs", r.fs},
        {"Zmax", r.Zmax},
        {"f1", r.f1},
        {"f2", r.f2},
        {"delta_m", r.delta_m},
        {"fo", r.fo},
        {"Dd", r.Dd},
        {"Zmin", r.Zmin},
        {"f3", r.f3},
        {"Z12", r.Z12},
        {"fs_verify", r.fs_verify},
        {"R0", r.R0},
        {"Qms", r.Qms},
        {"Qes", r.Qes},
        {"Qts", r.Qts},
        {"mms", r.mms},
        {"Rms", r.Rms},
        {"BL", r.BL},
        {"Cms", r.Cms},
        {"Sd", r.Sd},
        {"Vas", r.Vas},
        {"Le", r.Le},
        {"Znom", r.Znom},
        {"fLe", r.fLe},
        {"KLe", r.KLe},
        {"Xmax", r.Xmax},
        {"Xlim", r.Xlim},
        {"Pe", r.Pe},
        {"Hg", r.Hg},
        {"Vd", r.Vd},
        {"spl", r.spl},
        {"dvc_wiring", r.dvc_wiring},
        // Bit sets below 2^53, exact as JSON numbers.
        {"field_origins", double(r.field_origins)},
        {"user_entered_fields", double(r.user_entered_fields)},
    };
    QJsonObject o;
    for (const auto &[key, value] : fields)
        o.insert(QLatin1String(key), number(value));
    return o;
}

QJsonObject driverJson(const DriverRecord &r)
{
    QJsonObject o = numericFieldsJson(r);
    o.insert(QStringLiteral("id"), r.id);
    o.insert(QStringLiteral("make"), r.make);
    o.insert(QStringLiteral("model"), r.model);
    o.insert(QStringLiteral("date_measured"),
             r.date_measured.isValid()
                 ? QJsonValue(r.date_measured.toString(QStringLiteral("yyyy-MM-dd")))
                 : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("measured_by"), r.measured_by);
    o.insert(QStringLiteral("notes"), r.notes);
    o.insert(QStringLiteral("is_dvc"), r.is_dvc);
    return o;
}

} // namespace cli
