#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QString>

// Models as the enclosure page holds them after a file is loaded, for the commands that print or
// draw them. The derived state itself comes from modelstate (engine).
namespace cli {

// The models the plots draw: each recomputed at the engine's speed of sound, turned into its
// effective model, hidden ones left out.
QList<BoxModel> plotModels(const QList<BoxModel> &stored);

// The file's encType string of a model ("sealed", "vented", "ib", "bandpass4", "bandpass6",
// "passiveRadiator").
QString encTypeName(const BoxModel &m);

} // namespace cli
