#pragma once

#include "engine/boxgeometry.h"

#include <QList>

// The box's own resonances: standing waves between the inner walls of each chamber and the
// pipe resonance of each port tube, with the band the driver is meant to play so that a
// resonance inside it can be pointed out. Frequencies in Hz.
namespace boxmodes {

enum class Kind {
    Width,   // axial mode (1,0,0) between the side walls: c / 2W
    Height,  // (0,1,0) between top and bottom (or the divider): c / 2H
    Depth,   // (0,0,1) between baffle and back: c / 2D
    Oblique, // the first oblique mode (1,1,1): c/2 · sqrt(1/W² + 1/H² + 1/D²)
    Pipe,    // a port's first open–open pipe resonance c / (2·(Lp + end corrections))
};

struct Resonance
{
    Kind kind = Kind::Width;
    int chamber = 0;       // the chamber of a standing wave (0 rear, 1 front of a bandpass)
    bool front = false;    // a pipe resonance of the front-chamber port of a 6th-order bandpass
    double length_m = 0.0; // the length that sets it (for a port: Lp plus its end corrections)
    double f = 0.0;
    bool inBand = false;
};

// The driver's band: from the box's lower cut-off to the crossover, or where the cone's
// circumference equals the wavelength (ka = 1, f = c / (π·Dd)) when no crossover is given; a
// bandpass box plays between its −3 dB points.
struct Band
{
    double low = 0.0;
    double high = 0.0;
    bool highFromCone = false; // high is the cone's ka = 1, no crossover was given
};

struct Modes
{
    Band band;
    QList<Resonance> resonances; // each chamber's three axial and one oblique mode, then ports
    bool anyInBand() const;
};

// The band of a model whose derived results (f3, bpFLow, bpFHigh) have been computed.
Band bandOf(const BoxModel &m, double c);

// Every resonance of the built box at the speed of sound c (m/s), marked against the band.
Modes compute(const BoxModel &m, const boxgeometry::BoxGeometry &g, double c);

} // namespace boxmodes
