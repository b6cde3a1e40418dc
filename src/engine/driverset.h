#pragma once

#include "driver/smallsignal.h"

struct BoxModel;

// The driver of an enclosure model as one small-signal set, at the engine's air (rho0 and
// pp::g_C): what its typed values determine, whether its closed-box and circuit halves agree,
// and the two resolutions when they do not.
namespace driverset {

// The model's driver values in SI (litres, grams and cm^2 converted).
smallsignal::Set of(const BoxModel &m);

// Writes the set's values back into the model's driver fields, in the model's units.
void apply(BoxModel &m, const smallsignal::Set &s);

// What the model's typed values determine: the derived parameters with their inputs, and the
// inputs still missing for every plot (empty when the driver can be modelled in every box).
smallsignal::Completion completion(const BoxModel &m);

// The model with its missing mms, BL, Qms, Qes, Qts or Vas derived from the rest (stored
// models keep what was typed; only the effective model carries derived values).
BoxModel withDerivedDriver(BoxModel m);

// Closed-box set against circuit set, 2 % tolerance.
smallsignal::ConsistencyCheck consistency(const BoxModel &m);

// "Keep Vas/Qes" and "Keep mms/BL" applied to the model's driver fields.
BoxModel keepVasQes(BoxModel m);
BoxModel keepMmsBL(BoxModel m);

} // namespace driverset
