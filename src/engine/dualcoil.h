#pragma once

struct BoxModel;

// A model's driver with two voice coils (coilwiring.h) as one equivalent single-coil driver.
// The mechanical side does not change. The electrical damping 1/Qes = BL^2 / (w_s Mms Re) is
// the same in series and parallel (BL^2/Re = 2 BLc^2/Rc) and halves with one coil, and every
// inductive part of the coil's impedance scales like the turns squared, i.e. like BL^2.
namespace dualcoil {

// The model has two coils and the values of one coil (Rc and BLc > 0).
bool hasCoilValues(const BoxModel &m);

// The model's driver as one coil: Re, BL and Le_mH from the coil values and the wiring. The
// figures typed for the driver as a whole (Re, BL, Qes, Qts, the coil network) belong to some
// wiring of the pair; where Re and BL are given, Qes follows Re/BL^2 and the network's
// inductive parts follow BL^2 from that wiring to the chosen one. A model without coil values
// is returned as it is.
BoxModel withWiredCoils(BoxModel m);

// One coil's Re and BL from the driver's Re and BL as wired (the inverse of the fold), for a
// model with coil values whose figures were edited; other models are returned as they are.
BoxModel withCoilsFromFigures(BoxModel m);

} // namespace dualcoil
