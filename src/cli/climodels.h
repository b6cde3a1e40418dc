#pragma once

#include "engine/boxmodel.h"
#include "engine/portgeometry.h"

#include <QList>
#include <QString>

#include <optional>

// Models as the enclosure page holds them after a file is loaded: derived results computed,
// port read-out applied, and the effective models the plots receive.
namespace cli {

// The port section of a model: the main port (vented, the rear port of a 6th-order bandpass,
// the one port of a 4th-order bandpass) or the front-chamber port of a 6th-order bandpass.
// Empty when the model has no such port. Uses the current speed of sound.
std::optional<portgeometry::PortInput> mainPortInput(const BoxModel &m);
std::optional<portgeometry::PortInput> frontPortInput(const BoxModel &m);

// The main section, or empty when there is none or its volume or tuning is missing.
std::optional<portgeometry::PortGeometry> mainPort(const BoxModel &m);
// The front section of a 6th-order bandpass whose main section was computed, else empty.
std::optional<portgeometry::PortGeometry> frontPort(const BoxModel &m);

// Recomputes the derived results and the port read-out of a stored model: the headline
// results, the pipe harmonic f2H of the main port, and the insertion depths clamped to the
// port lengths.
void recalculate(BoxModel &m);

// The models the plots draw: each recalculated, turned into its effective model, hidden ones
// left out.
QList<BoxModel> plotModels(QList<BoxModel> stored);

// The file's encType string of a model ("sealed", "vented", "ib", "bandpass4", "bandpass6").
QString encTypeName(const BoxModel &m);

} // namespace cli
