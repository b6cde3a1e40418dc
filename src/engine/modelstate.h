#pragma once

#include "driver/smallsignal.h"
#include "engine/alignmenthints.h"
#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "engine/portgeometry.h"

#include <QList>

#include <optional>

// Everything a model's stored parameters imply at one speed of sound: the headline results, the
// geometry of each port section, the insertion depths that fit those ports, the port's pipe
// harmonic, whether the driver's two halves agree and what the driver means for the alignments. The
// page, the report and the command line all take a model's derived block from here, so the same
// file gives the same figures everywhere.
namespace modelstate {

// One port section with the input it was computed from.
struct PortSection
{
    portgeometry::PortInput input;
    portgeometry::PortGeometry geometry;
};

struct ModelState
{
    ModelResults results;
    // The main port: a vented box's port, the rear port of a 6th-order bandpass, the one port
    // of a 4th-order bandpass. Empty for unported types or a missing volume or tuning.
    std::optional<PortSection> mainPort;
    // The front-chamber port of a 6th-order bandpass whose main port was computed.
    std::optional<PortSection> frontPort;
    // Second pipe harmonic of the main port, Hz; 0 without one.
    double f2H = 0;
    // The driver's closed-box values against its circuit values.
    smallsignal::ConsistencyCheck consistency;
    // The alignments against this driver and box.
    alignmenthints::Hints hints;
};

// Where a closed box's total Q sits: below 0.5 the response is overdamped, above 1.1 it peaks
// (underdamped); 0.5 and 1.1 themselves and a missing Q (not > 0) count as neither.
enum class QtcQuality { Neither, Overdamped, Underdamped };
QtcQuality qtcQuality(double qtc);

// True for the types that have a port: vented and both bandpass orders.
bool isPorted(int encType);
// ... and the mass-loaded line, whose port closes its mouth and tunes the air in the line (the
// PORT tab edits it; the box's build knows no line).
bool hasPort(int encType);

// The input of the main or front section, or empty when the model has no such port. The
// chamber volume or tuning may still be missing (not > 0).
std::optional<portgeometry::PortInput> mainPortInput(const BoxModel &m, double c);
std::optional<portgeometry::PortInput> frontPortInput(const BoxModel &m, double c);

// The complete derived state of a stored model at the speed of sound `c` (m/s, > 0).
ModelState derive(const BoxModel &m, double c);

// Writes a state into the model: the results, f2H and the insertion depths clamped to the port
// lengths (a tube cannot protrude further than it is long). Nothing else changes.
void apply(BoxModel &m, const ModelState &s);

// derive and apply in one.
BoxModel recomputed(BoxModel m, double c);
QList<BoxModel> recomputed(QList<BoxModel> models, double c);

} // namespace modelstate
