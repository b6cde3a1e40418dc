#pragma once

#include "engine/cabingain.h"
#include "engine/curves.h"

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

// A model whose driver has no sensitivity data (no Qes, nor Qms beside Qts) has levels relative
// to its pass band (0 dB there); it is drawn with its pass band at relativeAnchorDb.
bool isRelativeLevel(const BoxModel &m);

// The power a model's level is computed at: the applied one, or for a relative level (which does
// not grow with the power) a power so small that its stand-in cone cannot compress a port; and
// what is added to the level computed at that power: 0, or what brings the pass band to 0 dB.
double relativeWatts(const BoxModel &m, double watts);
double relativeShiftDb(const BoxModel &m);

// Whether the model's SPL curve is drawn (in the legend) with an absolute level, or at all.
bool hasAbsoluteCurve(const BoxModel &m);
bool hasSplCurve(const BoxModel &m);

// Where relative levels sit on a plot that also shows absolute ones, dB SPL: the reference level
// at its power of the current model, or else of the first model drawn with an absolute level, so
// that the shapes can be compared; 0 when every drawn level is relative.
double relativeAnchorDb(const PlotInput &in);

// The legend row under a relative level's name that says what it is.
QString relativeLegendText();

// What a level plot's axis title adds for the space its models radiate into: nothing when every
// model is in half space (the classic wall), ", eighth space" and the like when all share
// another, ", each in its space" when they differ. Open baffles, heard through their dipole in
// every space, do not count.
QString spaceTitleSuffix(const QList<BoxModel> &models);

} // namespace curves::splterms
