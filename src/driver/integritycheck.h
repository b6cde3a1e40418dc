#pragma once

#include "driver/datasheetsuggest.h"

#include <QList>
#include <QString>

// Consistency of a typed parameter set: seven values recomputed from the others and compared
// with what was entered. Datasheets are often wrong by a slipped decimal or a unit, and such a
// value disagrees with the others by far more than the rounding of the published figures.
namespace integritycheck {

// A recomputed value within this many percent of the entered one passes.
constexpr double TolerancePercent = 5.0;

struct Check
{
    QString name;
    QString unit; // empty for ratios
    int decimals = 0;
    bool valid = false; // every input and the entered value are present
    double entered = 0;
    double computed = 0;
    double deviation = 0; // percent of the larger magnitude
    bool passed = false;
};

struct Summary
{
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};

// |entered − computed| in percent of the larger magnitude; 0 when both are (nearly) zero.
double deviationPercent(double entered, double computed);

// A deviation within the tolerance; a deviation that is the tolerance up to the last bits of
// floating-point rounding (0.95 against 1.0) passes too.
bool withinTolerance(double deviationPercent);

// The seven checks in display order, from values in the units of the datasheet form.
QList<Check> runChecks(const datasheetsuggest::Values &v);

Summary summarize(const QList<Check> &checks);

// The result table and the summary paragraph as HTML for a rich-text label.
QString reportHtml(const QList<Check> &checks);

} // namespace integritycheck
