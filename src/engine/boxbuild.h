#pragma once

#include "engine/boxgeometry.h"
#include "engine/boxmodes.h"
#include "engine/cutlist.h"
#include "engine/openbaffle.h"
#include "engine/sheetlayout.h"

#include <QStringList>

// Everything a model turns into when it is built, computed together so that the window, the
// report and the command line show the same box: its sizes and volumes, its resonances, its
// cut list on the stock sheets, what the baffle does to the response, and the hints.
namespace boxbuild {

// What the baffle's edges do on axis at the listening distance (see diffraction.h).
struct BaffleStep
{
    bool computed = false;
    double halfStep_Hz = 0.0;  // where the level has risen 3 dB from the full-space −6 dB
    double firstPeak_Hz = 0.0; // the first ripple peak above the step
    double firstPeak_dB = 0.0; // its height over the half-space level
};

struct Build
{
    BoxModel model; // the stored model with its derived results at this speed of sound
    boxgeometry::BoxGeometry geometry;
    boxmodes::Modes modes;
    cutlist::CutList cuts;
    sheetlayout::Plan plan;
    BaffleStep baffle;
    // An open baffle's path difference, equalisation frequency and dipole peak (else invalid).
    openbaffle::Figures dipole;
    QStringList hints;

    bool openBaffle() const { return model.encType == BoxModel::OpenBaffle; }
};

// A stored model (not its effective model: an isobaric pair is two drivers in the box) at the
// speed of sound c (m/s).
Build compute(const BoxModel &stored, double c);

} // namespace boxbuild
