#pragma once

#include "engine/drivercircuit.h"
#include "engine/radiationload.h"

#include <complex>

struct BoxModel;

// One circuit evaluation of a bandpass enclosure, per volt of drive.
struct BandpassCoreResult
{
    std::complex<double> coneU;      // m^3/s per V, all cones together
    std::complex<double> rearPortU;  // m^3/s per V, 0 when the rear chamber is sealed
    std::complex<double> frontPortU; // m^3/s per V
    double zin = 0;                  // ohm
};

// A bandpass solved at a drive power, with the port velocities it reaches.
struct BandpassResult
{
    std::complex<double> coneU;
    std::complex<double> rearPortU;
    std::complex<double> frontPortU;
    double zin = 0;
    double rearPortVelocity = 0;  // m/s peak, at the requested (RMS) power
    double frontPortVelocity = 0; // m/s peak, at the requested (RMS) power
};

// Passband figures of the small-signal response; all 0 when not computable.
struct BandpassMetrics
{
    double fLow = 0;     // Hz, lower -3 dB point
    double fHigh = 0;    // Hz, upper -3 dB point
    double peakSpl = 0;  // dB SPL at 1 W / 1 m
    double rippleDb = 0; // dB, variation inside the passband
};

// Coarser passband analysis for the flat-bandpass searches; all zero/false when not computable.
struct BandpassResponse
{
    double fLow = 0;
    double fHigh = 0;
    double peakDb = 0; // 20*log10 of the peak output, a relative level
    double rippleDb = 0;
    bool valid = false;
};

namespace pp {

// Fraction of the log-frequency passband left out at each end when measuring ripple: the edges
// are 3 dB down by construction and would otherwise swamp the real passband variation.
inline constexpr double kRippleTrim = 0.12;

// The lumped bandpass circuit of one effective model with everything that does not depend on
// frequency formed once, for solving it at many frequencies. `rearPorted` says whether the rear
// chamber's port takes part (6th order); solve() uses the model's own type instead.
class BandpassCircuit
{
public:
    explicit BandpassCircuit(const BoxModel &m);
    BandpassCircuit(const BoxModel &m, bool rearPorted);

    // The model has the data of its bandpass type (pp::hasBP4Data, pp::hasBP6Data).
    bool valid() const { return ok; }

    // One evaluation at port velocities vRear and vFront (m/s); the same as bandpassCore.
    BandpassCoreResult core(double f, double vRear, double vFront) const;

    // The circuit at f (Hz) with the port velocities iterated for the drive power (W); the same
    // as bandpassSolve.
    BandpassResult solve(double f, double power) const;

    // Small-signal output at f up to a constant, 2*pi*f*|U_out|; the same as bandpassOutput.
    double output(double f) const;

private:
    // One chamber: its compliance and, when tuned, its port (mass, tuning losses and the
    // velocity-dependent loss) in parallel with it.
    struct Chamber
    {
        double invCab = 0; // Pa/m^3, 1/Cab
        double map = 0;    // kg/m^4
        double rl = 0;     // Pa*s/m^3, tuning losses
        double k = 0;      // velocity-dependent loss coefficient
        double area = 0;   // m^2, all of the chamber's ports
        double kOverA = 0; // Pa*s/m^3 per m/s
        bool tuned = false;
        bool ported = false; // tuned with a volume: its port carries flow
    };
    struct Point;
    static Chamber chamber(double volumeL, double tuning, double lossQ, int flare, double area);
    Point point(double f) const;
    bool eval(const Point &p, double vr, double vf, BandpassCoreResult &r) const;
    bool evalScaled(const Point &p, double vr, double vf, BandpassCoreResult &r) const;

    DriverMotor drv;
    Chamber rear;
    Chamber front;
    double sd2 = 0;
    double bl2 = 0;
    double sdBl = 0;
    double reOpen = 0; // ohm, the model's own Re: what an unsolvable circuit reports
    bool sixth = false;
    bool ok = false;
    // With the model's radiationLoad: the ports' outer ends radiating (the cone faces chambers
    // on both sides and keeps its classic air load).
    bool radiating = false;
    radiationload::Piston rearVent;
    radiationload::Piston frontVent;
};

BandpassCoreResult bandpassCore(const BoxModel &m, double f, bool rearPorted, double vRear,
                                double vFront);

BandpassResult bandpassSolve(const BoxModel &m, double f, double power);

// Radiated output per volt: the front port flow, minus the rear port flow of a 6th-order
// bandpass (the two ports face opposite ways).
std::complex<double> bandpassOutputU(const BoxModel &m, const BandpassResult &r);

// Small-signal output at f up to a constant: 2*pi*f*|U_out|.
double bandpassOutput(const BoxModel &m, double f);

// Ripple in dB (max/min of the small-signal output) over `points` log-spaced frequencies
// between fLow and fHigh with `trim` of the log band left out at each end. 0 when the band is
// empty or has no positive output.
double passbandRippleDb(const BoxModel &m, double fLow, double fHigh, double trim, int points);

BandpassResponse bandpassResponse(const BoxModel &m, double trim);

} // namespace pp

BandpassMetrics bandpassMetrics(const BoxModel &m);
