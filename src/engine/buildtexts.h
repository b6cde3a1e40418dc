#pragma once

#include "engine/boxmodes.h"
#include "engine/cutlist.h"
#include "engine/sheetlayout.h"

#include <QString>
#include <QStringList>

// The build's plain-text wording, shared by the window and the command line: why a box cannot
// be built, what a joint style means, what each resonance is, and the hints for the builder.
namespace buildtexts {

QString problemText(boxgeometry::Problem p);
// Why an open baffle has nothing to cut: "an open baffle is cut from its board: give the board
// a width and height".
QString noBoardText();

// "sides between top and bottom; baffle and back between both"
QString jointText(int joint);

// "width standing wave", "height standing wave, front chamber", "port pipe resonance", …
QString resonanceName(const boxmodes::Resonance &r, bool bandpass);

// The short label of a resonance's marker on a plot: "W 1.2k", "H 540 rear", "obl. 1.6k",
// "port 412", "front port 380".
QString resonanceTag(const boxmodes::Resonance &r, bool bandpass);

// Everything the builder should look at before cutting: resonances inside the driver's band,
// port ends against the back wall, holes that do not fit the baffle, holes that leave less wood
// to the front's (or the divider's) edge than the wall meeting it is thick, a displacement or a
// cut-out that was not given, panels no sheet holds.
QStringList hints(const boxgeometry::BoxGeometry &g, const cutlist::CutList &cuts,
                  const boxmodes::Modes &modes, const sheetlayout::Plan &plan);

// The same for an open baffle's board and wings (openbafflecuts): holes too near the board's
// edges, a cut-out that was not given, panels no sheet holds.
QStringList boardHints(const BoxModel &m, const cutlist::CutList &cuts,
                       const sheetlayout::Plan &plan);

} // namespace buildtexts
