#pragma once

#include "driver/datasheetsuggest.h"

#include <QList>

// Consistency of a typed parameter set: seven values recomputed from the others and compared
// with what was entered. Datasheets are often wrong by a slipped decimal or a unit, and such a
// value disagrees with the others by far more than the rounding of the published figures.
namespace integritycheck {

// A recomputed value within this many percent of the entered one passes.
constexpr double TolerancePercent = 5.0;

// The value each check recomputes, in display order.
enum class Parameter {
    Qts, // from Qms and Qes
    Cms, // from mms and fs, mm/N
    Rms, // from mms, fs and Qms, kg/s
    BL,  // from Re, fs, mms and Qes, T·m
    Sd,  // from Dd, cm²
    Vas, // from Cms and Sd, L
    Qes, // from Re, fs, mms and BL
};

enum class Outcome { Passed, Failed, Skipped };

// One finding: the entered and the recomputed value in the form's units, and how far apart.
struct Check
{
    Parameter parameter = Parameter::Qts;
    bool valid = false; // every input and the entered value are present
    double entered = 0;
    double computed = 0;
    double deviation = 0; // percent of the larger magnitude
    bool passed = false;

    Outcome outcome() const
    {
        return !valid ? Outcome::Skipped : passed ? Outcome::Passed : Outcome::Failed;
    }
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

} // namespace integritycheck
