#pragma once

#include "engine/boxmodel.h"

#include <optional>

// Whole-line edits the page offers as single steps: a first line for a model that has none, a
// line stretched to a tuning, and an exponential horn for a cut-off. Lengths in cm, areas in
// cm^2, frequencies in Hz.
namespace lineedits {

// A line to start from when a model becomes a line or horn of `encType` without one, sized for
// its driver (fs, Sd and the count of drivers; a 30 Hz, 500 cm^2 driver when they are missing):
// - transmission and mass-loaded line: a straight pipe of the drivers' cone area, a quarter wave
//   at fs, the driver at the closed end;
// - tapped horn: a cone from half to three times the cone area, a quarter wave at fs, tapped at
//   a twentieth of its length and a driver's depth further;
// - front-loaded horn: an exponential horn from a third of the cone area, cut off at fs (at
//   least 40 Hz), with a rear chamber of a third of Vas and a throat chamber of 1 cm over the
//   cone.
LineDesign starterLine(const BoxModel &m, int encType);

// The model's line with its segment lengths and taps scaled together so that its first
// resonance falls at `tuning_Hz` (the shape, areas and filling kept); empty when the line does
// not resonate or cannot be solved.
std::optional<LineDesign> tunedTo(const BoxModel &m, double tuning_Hz);

// The line replaced by one exponential horn from its throat (the first segment's start area)
// to `mouth_cm2` (0: the mouth the cut-off asks for) cut off at `cutoff_Hz`; taps scaled with
// the length. Empty when nothing can be sized.
std::optional<LineDesign> hornFor(const LineDesign &line, double cutoff_Hz, double mouth_cm2,
                                  int radiationSpace);

} // namespace lineedits
