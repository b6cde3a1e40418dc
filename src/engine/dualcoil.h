#pragma once

struct BoxModel;

// A driver with two voice coils on one former, wired in series, in parallel or with one coil
// driven and the other left open, as one equivalent single-coil driver.
//
// The two coils share the gap and are wound together, so they are taken as tightly coupled
// (coupling factor 1): each coil's inductance L is also the mutual inductance between them.
// Then, from one coil's Rc, Lc and BLc:
//   series    Re = 2 Rc,   BL = 2 BLc,  L = 2 Lc + 2 M = 4 Lc
//   parallel  Re = Rc / 2, BL = BLc,    L = (Lc + M) / 2 = Lc
//   one coil  Re = Rc,     BL = BLc,    L = Lc (the open coil carries no current)
// The mechanical side does not change. The electrical damping 1/Qes = BL^2 / (w_s Mms Re)
// is the same in series and parallel (BL^2/Re = 2 BLc^2/Rc) and halves with one coil, and
// every inductive part of the coil's impedance scales like the turns squared, i.e. like BL^2.
namespace dualcoil {

// BoxModel::dvcWiring and DriverRecord::dvc_wiring. Any other number reads as parallel, as
// older builds read every non-zero value.
enum Wiring : int { Series = 0, Parallel = 1, OneCoil = 2 };

// The wiring a stored number means.
Wiring wiringOf(int value);

// Factors from one coil's values to the wired pair's.
struct Factors
{
    double re = 1;
    double bl = 1;
    double inductance = 1;
};
Factors factors(int wiring);

// The model has two coils and the values of one coil (Rc and BLc > 0).
bool hasCoilValues(const BoxModel &m);

// The model's driver as one coil: Re, BL and Le_mH from the coil values and the wiring. The
// figures typed for the driver as a whole (Re, BL, Qes, Qts, the coil network) belong to some
// wiring of the pair; where Re and BL are given, Qes follows Re/BL^2 and the network's
// inductive parts follow BL^2 from that wiring to the chosen one. A model without coil values
// is returned as it is.
BoxModel withWiredCoils(BoxModel m);

} // namespace dualcoil
