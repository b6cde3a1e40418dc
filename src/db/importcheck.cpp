/*
 * Checks imported drivers in two independent ways: for implausible values and for repeats of
 * stored drivers. flagDrivers converts each record's units and keeps the values of those that draw
 * warnings, so that the texts can be made again later. findDuplicates narrows the stored drivers
 * by a normalised name before sameDriver compares their values.
 */
#include "db/importcheck.h"

#include <QHash>

#include <cmath>

namespace importcheck {

// Records hold SI units: an mms of 0.025 becomes 25 g, an Sd of 0.0214 becomes 214 cm^2 and a Vas
// of 0.03 becomes 30 L.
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
        // Only the count outlives this line; warnings() works the texts out again from the stored
        // params.
        const qsizetype n = paramcheck::driverParamWarnings(p).size();
        if (n > 0)
            flagged.append({int(i), r.make, r.model, p, int(n)});
    }
    return flagged;
}

namespace {

// Make and model as one key, so that "ACME  W8" and "acme w8" file under the same name.
QString nameKey(const QString &make, const QString &model)
{
    // The separator keeps the two parts apart: without it "AB" + "C" and "A" + "BC" would give one
    // key.
    return make.simplified().toCaseFolded() + QChar(0x1f) + model.simplified().toCaseFolded();
}

// Zero, negative, NaN and infinite all count as missing. The tolerance scales with the larger
// value: 40 and 40.003 agree (0.003 is within 0.0040003), 40 and 40.01 do not.
bool sameValue(double a, double b)
{
    const bool aMissing = !(a > 0) || !std::isfinite(a);
    const bool bMissing = !(b > 0) || !std::isfinite(b);
    if (aMissing || bMissing)
        return aMissing == bMissing;
    return std::abs(a - b) <= kSameValueTolerance * std::max(a, b);
}

} // namespace

bool sameDriver(const DriverRecord &incoming, const DriverSummary &stored)
{
    return nameKey(incoming.make, incoming.model) == nameKey(stored.make, stored.model) &&
           sameValue(incoming.fs, stored.fs) && sameValue(incoming.Re, stored.Re) &&
           sameValue(incoming.Qts, stored.Qts) && sameValue(incoming.Vas, stored.Vas) &&
           sameValue(incoming.BL, stored.BL);
}

QList<Duplicate> findDuplicates(const QList<DriverRecord> &incoming, const DriverSummaries &stored)
{
    // By name first: a store of a hundred thousand drivers is not compared row by row.
    QMultiHash<QString, qsizetype> byName;
    byName.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        byName.insert(nameKey(stored[i].make, stored[i].model), i);
    QList<Duplicate> out;
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const DriverRecord &r = incoming[i];
        // The first stored driver it repeats, by id: the one a user would have kept.
        int match = -1;
        // The hash promises no order by id among equal names, so the whole range is scanned for
        // the lowest one.
        const auto [first, last] = byName.equal_range(nameKey(r.make, r.model));
        for (auto it = first; it != last; ++it) {
            const DriverSummary &s = stored[*it];
            if (sameDriver(r, s) && (match < 0 || s.id < match))
                match = s.id;
        }
        if (match >= 0)
            out.append({int(i), match, QStringLiteral("%1 %2").arg(r.make, r.model).trimmed()});
    }
    return out;
}

} // namespace importcheck
