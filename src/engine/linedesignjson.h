#pragma once

#include "engine/boxmodel.h"

#include <QJsonObject>

// The model file's keys for the line of a line or horn enclosure: "lineSegments", an array of
// segment objects from the line's start to its mouth ("profile", "area1_cm2", "area2_cm2",
// "length_cm", "flareT", "stuffing_kgm3", "flowResistivity", "aspectRatio"), and the positions and
// chambers along it ("lineDriverTap_cm", "lineDriverTap2_cm", "lineRearChamber_L",
// "lineThroatChamber_L", "lineMouthDistance_cm"). Only the line kinds write them, so that the
// file of any other box stays the file it always was.
namespace boxmodelio {

// The most segments a line may have: a folded line of many bends is a few dozen.
inline constexpr int kMaxLineSegments = 64;

void lineToJson(const BoxModel &m, QJsonObject &o);

// Reads the keys when present. An element that is not an object, or a segment of an unknown
// profile (a newer file), is left out; a missing or mistyped number takes its default and a
// number outside its range is pulled to the nearest end. At most kMaxLineSegments + 1 segments
// are read, so that the loader can refuse an over-long line without reading all of it.
void lineFromJson(const QJsonObject &o, BoxModel &m);

} // namespace boxmodelio
