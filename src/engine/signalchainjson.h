#pragma once

#include "engine/amplifier.h"
#include "engine/signalchain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The signal chain and the amplifier of a model as the model file keeps them: "chain", an array
// of stage objects in signal order, and "amplifier", an object. Every field of a stage is
// written, so that a stage switched to another kind and back keeps what was typed.
namespace boxmodelio {

QJsonArray chainToJson(const QList<SignalStage> &chain);

// Stages of an unknown kind (a newer file) and elements that are not objects are left out; a
// missing or mistyped value takes its default, a number outside its range is pulled to the
// nearest end. At most kMaxStages + 1 stages are read, so that the loader can refuse an
// over-long chain without reading all of it.
QList<SignalStage> chainFromJson(const QJsonArray &array);

QJsonObject amplifierToJson(const Amplifier &a);

// Negative, non-finite or absurd values read as open (0) or as the end of their range.
Amplifier amplifierFromJson(const QJsonObject &o);

} // namespace boxmodelio
