#pragma once

#include <QString>
#include <QStringList>

struct DriverRecord;

// The two voice coils of a dual-coil driver: how they are wired, and the factors from one coil's
// values to the pair's as wired. The coils share the gap and are wound together, so they are
// taken as tightly coupled (coupling factor 1): each coil's inductance L is also the mutual
// inductance M between them. From one coil's Rc, Lc and BLc:
//   series    Re = 2 Rc,   BL = 2 BLc,  L = 2 Lc + 2 M = 4 Lc
//   parallel  Re = Rc / 2, BL = BLc,    L = (Lc + M) / 2 = Lc
//   one coil  Re = Rc,     BL = BLc,    L = Lc (the other coil open carries no current)
namespace coilwiring {

// DriverRecord::dvc_wiring and BoxModel::dvcWiring. Any other number reads as parallel, as
// every non-zero value did before a single coil could be chosen.
enum Wiring : int { Series = 0, Parallel = 1, OneCoil = 2 };

Wiring wiringOf(int value);

// "series", "parallel", "one coil".
QString wiringName(int value);

struct Factors
{
    double re = 1;
    double bl = 1;
    double inductance = 1;
};
Factors factors(int wiring);

// The record has two coils and one coil's Re and BL (> 0).
bool hasCoilValues(const DriverRecord &r);

// The record's Re, BL and Le where missing (0) from one coil's values and the wiring; Re and
// BL filled so are marked as calculated. Other records are returned as they are.
DriverRecord withWiredFigures(DriverRecord r);

// One line for each of Re, BL and Le that disagrees by more than 10 % with one coil's value
// wired as the record says: the record's figures are the coils as wired.
QStringList warnings(const DriverRecord &r);

} // namespace coilwiring
