#pragma once

#include "driver/driverrecord.h"
#include "driver/paramcheck.h"

#include <QList>
#include <QString>
#include <QStringList>

// The plausibility warnings of freshly imported drivers. An import never refuses a driver for
// them: it lists the drivers whose values look mistyped so the user can check them.
namespace importcheck {

// The texts are made when asked for, from the values they are about: an import of a million
// drivers may flag most of them, and a list of every warning's text would take more memory
// than the drivers themselves.
struct FlaggedDriver
{
    int index = -1; // position in the imported list
    QString make;   // the record's own strings, shared rather than copied
    QString model;
    paramcheck::DriverParams params;
    int warningCount = 0;

    QString name() const; // make and model
    QStringList warnings() const;
};

// The record's small-signal values in the units the checks take (g, cm^2, L).
paramcheck::DriverParams paramsOf(const DriverRecord &r);

// Every driver with at least one warning, in list order.
QList<FlaggedDriver> flagDrivers(const QList<DriverRecord> &drivers);

} // namespace importcheck
