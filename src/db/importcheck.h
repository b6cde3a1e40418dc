#pragma once

#include "db/driversummary.h"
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

// A driver of a file that the store already holds.
struct Duplicate
{
    int index = -1;    // position in the imported list
    int storedId = -1; // the stored driver it repeats
    QString name;      // make and model
};

// Whether an imported driver repeats a stored one: the same make and model (letter case and
// runs of spaces aside) and the same key small-signal values, fs, Re, Qts, Vas and BL, each
// missing in both or agreeing within kSameValueTolerance. A re-measured driver differs in them
// and is not a repeat.
bool sameDriver(const DriverRecord &incoming, const DriverSummary &stored);
constexpr double kSameValueTolerance = 1e-4; // relative

// Every imported driver that repeats a stored one, in list order, with the first stored driver
// it repeats.
QList<Duplicate> findDuplicates(const QList<DriverRecord> &incoming, const DriverSummaries &stored);

} // namespace importcheck
