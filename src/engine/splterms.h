#pragma once

#include "engine/cabingain.h"

#include <optional>

struct BoxModel;

// The terms of one model's SPL that the response curves and the cursor read-out share.
namespace curves::splterms {

// 10 log10(P / 1 W), 0 for no power.
double powerDb(double watts);

// Everything added to a model's level at f besides the enclosure: filter and cabin, dB.
double extraDb(const BoxModel &m, const std::optional<cabingain::CabinEnv> &cabin, double f);

// Second-order high-pass shape of a sealed box or infinite baffle, 10 log10(h^2 / D) in dB, with
// the voice coil's inductance when the model has it; NaN where it is undefined.
double closedShapeDb(const BoxModel &m, double f);

// Whether a model of each kind has the figures its curve needs.
bool closedHasCurve(const BoxModel &m);
bool ventedHasCurve(const BoxModel &m);
bool radiatorHasCurve(const BoxModel &m);

// Vented and passive radiator: a cone and a second radiating surface behind one box.
bool hasConeAndVent(const BoxModel &m);
bool coneAndVentHaveCurve(const BoxModel &m);

} // namespace curves::splterms
