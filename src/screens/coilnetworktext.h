#pragma once

#include "driver/driverrecord.h"

#include <QString>

// How the driver pages name a driver's voice-coil network: the one the enclosure circuits
// compute for the record, which for records from before the model was stored (model 0 beside a
// KLe) is the semi-inductance they always had.
namespace coilnetworktext {

// "Lₑ", "KLe·(jω)ⁿ", "Lₑ + L₂ ∥ R₂" or "KLe·(jω)ⁿ + L₂ ∥ R₂"; empty when the record has no coil
// values at all.
QString modelName(const DriverRecord &r);

// The message for a stored model number this build does not know; empty for a known one.
QString unknownModelWarning(const DriverRecord &r);

// True when the record holds more about its coil than Le, fLe and KLe: a stored network, its
// values, or a model number this build does not know.
bool hasNetwork(const DriverRecord &r);

// One line: the model's name, then the exponent, L₂ (mH) and R₂ (Ω) that are present, e.g.
// "Lₑ + L₂ ∥ R₂ · L₂ = 0.930 mH · R₂ = 4.25 Ω".
QString summary(const DriverRecord &r);

} // namespace coilnetworktext
