#pragma once

#include <QString>

#include <functional>

struct BoxModel;
class DiagramPainter;

// Schematic (not to scale) cross-sections of a model for the PORT tab.

// Sealed, vented and infinite-baffle models: a port tube through the front baffle, flared as the
// model says, with its length marked and its size as caption.
void drawPortSection(DiagramPainter &painter, const BoxModel &model);

// Bandpass models: rear and front chambers with the driver on the dividing wall, their ports
// (a 4th-order rear chamber is sealed and drawn hatched) and the chamber volumes.
void drawBandpassSection(DiagramPainter &painter, const BoxModel &model);

// The texts the drawings show, before the label upper-cases them.
namespace portdiagram {

// "Ø 75 mm", "100 × 50 mm", followed by " · ×2" for several ports.
QString portCaption(const BoxModel &model);

// "REAR 20 L · SEALED" / "REAR 30 L · Ø 75 mm ×2".
QString bandpassRearLabel(const BoxModel &model);

// "FRONT 10 L · Ø 75 mm"; for a 4th-order bandpass the port is its one chamber port.
QString bandpassFrontLabel(const BoxModel &model);

// The drawing that fits the model's type, holding its own copy of the model: the bandpass
// section for 4th- and 6th-order bandpass models, the port section otherwise.
std::function<void(DiagramPainter &)> sectionDrawing(const BoxModel &model);

} // namespace portdiagram
