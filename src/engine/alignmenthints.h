#pragma once

#include "engine/alignments.h"

#include <QList>

#include <optional>

struct BoxModel;

// What a model's driver means for the alignments that can size its box, as numbers: the added
// mass's effect on the driver, the closed box a Butterworth alignment would give and, for a
// vented box, the range of effective Qts each loss-aware alignment accepts at the box's loss and
// where this driver lies against it. Views show these; none of them changes the model.
namespace alignmenthints {

// How a driver stands against an alignment's range of effective Qts.
enum class Fit {
    Suits,    // inside the range: the alignment sizes a box for it
    NoBox,    // the box losses leave the family without a box at all, whatever the driver
    NoDriver, // fs, Vas or Qts missing
    QtsBelow, // the driver's effective Qts is below the range
    QtsAbove  // above it
};

struct VentedFit
{
    AlignmentKind kind = AlignmentKind::B4QL;
    // The effective Qts the alignment accepts at the box's loss; NaN ends with Fit::NoBox.
    double qtsLo = 0;
    double qtsHi = 0;
    Fit fit = Fit::NoDriver;
};

struct Hints
{
    // The driver with the added mass on its cone: fs in Hz and mms in g. Empty without added
    // mass or without the driver's fs and mms.
    std::optional<double> loadedFs;
    std::optional<double> loadedMms_g;
    // The effective Qts (added mass, driver count and isobaric pairs folded in); 0 when missing.
    double effectiveQts = 0;
    // A sealed model: the closed-box volume in litres for a total Q of 0.707 of the effective
    // driver, the volume the Butterworth alignment writes. Empty for other types or a driver it
    // cannot size.
    std::optional<double> butterworthVolumeL;
    // A vented model: the loss QL its alignments are sized at, and one entry per loss-aware
    // vented alignment (B4 (QL) and the families), in AlignmentKind order. Empty otherwise.
    double ventedQL = 0;
    QList<VentedFit> vented;
};

Hints of(const BoxModel &m);

// The entry of `kind` among the vented fits, or null when the hints hold none for it.
const VentedFit *find(const Hints &h, AlignmentKind kind);

} // namespace alignmenthints
