#pragma once

#include "driver/driverrecord.h"
#include "driver/paramcheck.h"

#include <QList>
#include <QString>
#include <QStringList>

// The plausibility warnings of freshly imported drivers. An import never refuses a driver for
// them: it lists the drivers whose values look mistyped so the user can check them.
namespace importcheck {

struct FlaggedDriver
{
    int index = -1; // position in the imported list
    QString name;   // make and model
    QStringList warnings;
};

// The record's small-signal values in the units the checks take (g, cm^2, L).
paramcheck::DriverParams paramsOf(const DriverRecord &r);

// Every driver with at least one warning, in list order.
QList<FlaggedDriver> flagDrivers(const QList<DriverRecord> &drivers);

} // namespace importcheck
