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
    p.mms_g = r.mms * 1000.0;
    p.BL = r.BL;
    p.Sd_cm2 = r.Sd * 1e4;
    p.Vas_L = r.Vas * 1000.0;
    return p;
}

QString FlaggedDriver::name() const
{
    return QStringLiteral("%1 %2").arg(make, model).trimmed();
}

QStringList FlaggedDriver::warnings() const
{
    return paramcheck::driverParamWarnings(params);
}

QList<FlaggedDriver> flagDrivers(const QList<DriverRecord> &drivers)
{
    QList<FlaggedDriver> flagged;
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        const DriverRecord &r = drivers[i];
        const paramcheck::DriverParams p = paramsOf(r);
        const qsizetype n = paramcheck::driverParamWarnings(p).size();
        if (n > 0)
            flagged.append({int(i), r.make, r.model, p, int(n)});
    }
    return flagged;
}

} // namespace importcheck
