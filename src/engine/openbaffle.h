#pragma once

#include "engine/boxmodel.h"
#include "engine/diffraction.h"

#include <QList>

#include <complex>
#include <functional>

// A driver on an open baffle: both sides of the cone radiate, the rear with the opposite sign,
// and the two waves meet around the baffle's edges.
//
// The model extends the edge diffraction of a closed box's baffle (diffraction.h). The front wave
// is heard directly and, from every edge piece, re-radiated with −½ of its amplitude; the rear
// wave (−1 at the back) reaches the front only through the edges, where it too is re-radiated
// with half its amplitude. Heard on axis at R and divided by the half-space sound of the front:
//   D(f) = 1 − Σ wᵢ · (exp(−jk·δfᵢ) + P(f) · exp(−jk·δrᵢ)),   wᵢ = ½ · Δθᵢ/2π · R/dᵢ,
// δf and δr the front and rear waves' path differences against the direct sound. On a flat
// baffle δf = δr = r + d − R: far below the size D ≈ jk·δ̄ rises 6 dB per octave (the dipole's
// loss); its first peak (+6 dB for a round baffle) lies where the path difference is half a
// wavelength, f_eq = c / (2·δ̄); far above, the level returns to the half-space one.
//
// The rear wave also crosses the board's own thickness T at every edge: δr = δ + T.
//
// Frames. Wings on the left and right edges lengthen the rear wave's way around them.
// An H-frame's wings reach w forward and w back from the board's faces: the front and rear
// waves leave from the mouths of the two short cavities (whose air moves as one plug below
// their resonance), so the rear wave travels w back and 2w forward outside the wing while the
// front wave is w nearer the listener: δr = δ + T + 2w, δf = δ.
// A U-frame's wings reach w back only: δr = δ + T + w (round the wing to the board's plane),
// δf = δ, and the cavity behind the board is a pipe closed by it and open at its mouth, which
// multiplies the rear wave by
//   P(f) = 1 / cos(k·L·(1 − j/2Q)),   L = w + 0.6·a,   Q = π / (k₀a)²,
// a the radius of a circle of the mouth's area (0.6·a an unflanged end's correction), Q the
// mouth's radiation loss at the quarter-wave resonance k₀L = π/2, held to at least 1. P = 1 for
// the other frames.
// Limits: the cavities' open top and bottom, the H-frame's own pipe resonances and the wings'
// diffraction of the front wave are left out; heard on axis only.
namespace openbaffle {

struct Piece
{
    double weight = 0.0; // ½ · Δθ/2π · R/d, divided by the number of sources
    double front = 0.0;  // δf, metres
    double rear = 0.0;   // δr, metres
};

struct Dipole
{
    QList<Piece> pieces;
    double pipe_m = 0.0; // L of a U-frame's rear cavity with its end correction; 0 = no pipe
    double pipeQ = 0.0;
    bool valid() const { return !pieces.isEmpty(); }
};

// The board and frame around an outline: its thickness, wings of depth w on the outline's sides
// `sides` (indices of the edges from vertex i to i + 1) of the kind BoxDesign::Frame, and the
// mouth area a U-frame's pipe opens through.
struct Frame
{
    int kind = BoxDesign::FlatBaffle;
    double wing_m = 0.0;
    QList<int> sides;
    double mouth_m2 = 0.0;
    double board_m = 0.0; // the board's thickness T, every layer
};

// The dipole of sources (each heard on its own axis at R metres) on a closed outline; no pieces
// when R is not positive or a source lies outside the outline's bounding box.
Dipole make(const QList<diffraction::Point> &outline, const QList<diffraction::Point> &sources,
            double distance_m, const Frame &frame);

// Where the drivers sit on a model's baffle (design.width_mm × height_mm, from its bottom-left
// corner), metres: the top one at driverX_mm, driverY_mm (0 = the middle of the width, and the
// column of drivers centred on the height), the others below it one cut-out and a tenth apart
// (at least 1 mm); at most 65 of them.
QList<diffraction::Point> driverPositions(const BoxModel &m);

// Whether a model's baffle has a size and every driver sits on it (what forModel needs); never
// for more than 64 drivers.
bool fits(const BoxModel &m);

// The diameter of each driver's hole in the baffle, mm: the model's cut-out, else
// boxgeometry::kCutoutPerDd times the cone's diameter.
double cutout_mm(const BoxModel &m);

// A model's dipole: its baffle, drivers, frame and listening distance; invalid when the baffle
// has no size or a driver is off it.
Dipole forModel(const BoxModel &m);

// D(f) above, at the speed of sound c; 1 for an invalid dipole.
std::complex<double> response(const Dipole &d, double f, double c);
// 20·log10|D(f)|: what the dipole adds to the driver's half-space level, dB.
double levelDb(const Dipole &d, double f, double c);
// The dipole's own group delay at f, ms (the delay of D's phase).
double delayMs(const Dipole &d, double f, double c);

// The weighted mean δ̄ of the rear wave's path difference, metres (0 for an invalid dipole), and
// the equalisation frequency c / (2·δ̄) below which the response falls 6 dB per octave.
double pathDifference_m(const Dipole &d);
double equalisationHz(const Dipole &d, double c);

// The first maximum of |D| above the low-frequency loss, Hz, with its level in dB over the
// half-space one; 0 when there is none below 20 kHz.
struct Peak
{
    double f = 0.0;
    double gainDb = 0.0;
};
Peak firstPeak(const Dipole &d, double c);

// The figures a model's open baffle is read by: its mean path difference (metres), the
// equalisation frequency and the dipole's first peak with its level over the half-space one.
// All 0 (valid false) when the baffle has no size or a driver is off it.
struct Figures
{
    bool valid = false;
    double path_m = 0.0;
    double equalisationHz = 0.0;
    Peak peak;
};
Figures figures(const BoxModel &m, double c);

// The low-frequency −3 dB point of a whole response `level` (an amplitude: the driver's free-air
// high-pass times |D|, and whatever else is in the chain) against the amplitude `pass` of the
// half-space reference level that the dipole returns to above its peak: the first frequency
// under pass/√2 searched downwards from the dipole's first peak. 0 when the response is not
// within 3 dB of it there, 1 Hz when it is still at 1 Hz.
double f3(const Dipole &d, double c, const std::function<double(double)> &level, double pass);

} // namespace openbaffle
