/*
 * Converts imported records to the units of the plausibility checks and collects those that draw
 * warnings, each with its position in the given list.
 */
#include "db/importcheck.h"

namespace importcheck {

paramcheck::DriverParams paramsOf(const DriverRecord &r)
{
    paramcheck::DriverParams p;
    p.fs = r.fs;
    p.Qms = r.Qms;
    p.Qes = r.Qes;
    p.Qts = r.Qts;
    p.Re = r.Re;
    // The record holds kg, m^2 and m^3: 0.025 kg becomes 25 g, 0.0133 m^2 becomes 133 cm^2.
    p.mms_g = r.mms * 1000.0;
    p.BL = r.BL;
    p.Sd_cm2 = r.Sd * 1e4;
    p.Vas_L = r.Vas * 1000.0;
    return p;
}

QList<FlaggedDriver> flagDrivers(const QList<DriverRecord> &drivers)
{
    QList<FlaggedDriver> flagged;
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        const DriverRecord &r = drivers[i];
        QStringList warnings = paramcheck::driverParamWarnings(paramsOf(r));
        if (!warnings.isEmpty())
            flagged.append({int(i), QStringLiteral("%1 %2").arg(r.make, r.model).trimmed(),
                            std::move(warnings)});
    }
    return flagged;
}

} // namespace importcheck
