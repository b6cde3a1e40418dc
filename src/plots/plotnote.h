#pragma once

#include "engine/boxmodel.h"
#include "engine/driverset.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// The one-line note a plot shows for models it cannot draw because their driver lacks values
// that nothing else determines (a datasheet without Sd, a record without Rₑ): it names the
// values to add, where the curve would otherwise just be missing.
namespace plotnote {

// "No curve for W8 sealed: its driver lacks Sd and Qes." for one such model, "No curves for
// A (driver lacks Sd), B (driver lacks Rₑ)." for several: the values the plot's figure needs
// (driverset::needs) that the driver of an effective model lacks. Empty when every model without
// a curve has what the figure needs. `hasCurve(i)` tells whether the plot draws model i.
QString missingDriverNote(const QList<BoxModel> &models, const std::function<bool(int)> &hasCurve,
                          driverset::Figure figure);

// The note along the bottom edge inside the plot, elided to its width.
void drawNote(QPainter &p, const QRectF &plot, const QString &text);

} // namespace plotnote
