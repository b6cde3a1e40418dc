#pragma once

#include "engine/drivercircuit.h"
#include "engine/radiationload.h"

#include <complex>

struct BoxModel;

// Small-signal or large-signal state of a vented box at one frequency, per volt of drive.
struct PortedResult
{
    std::complex<double> coneU; // m^3/s per V, all cones together
    std::complex<double> portU; // m^3/s per V, all ports together
    double zin = 0;             // ohm, |electrical input impedance|
    double portVelocity = 0;    // m/s peak reached at the requested (RMS) power
};

// What splSmallSignalDb needs besides the model: the drive voltage of the 1 W level (1 W into
// the drivers' DC resistance) of a vented or bandpass model; 0 = no circuit level (sealed and
// infinite-baffle levels are closed-form).
struct SplContext
{
    double volts = 0;
};

namespace pp {

// Velocity-dependent port loss coefficient by flare: a flared mouth sheds less energy into
// turbulence than a sharp edge.
double portLossK(int flare);

// The lumped vented-box circuit of one effective model with everything that does not depend
// on frequency formed once, for solving it at many frequencies (a curve, a power search).
class PortedCircuit
{
public:
    explicit PortedCircuit(const BoxModel &m);

    // The model has the data of a vented box (pp::hasPortedData).
    bool valid() const { return ok; }

    // The circuit at f (Hz), with the port velocity iterated for the drive power (W; 0 = small
    // signal); the same as portedSolve.
    PortedResult solve(double f, double power) const;

    // 2*pi*f*|coneU - portU| of solve(f, power).
    double splRaw(double f, double power) const;

private:
    struct Point;
    Point point(double f) const;
    bool eval(const Point &p, double v, PortedResult &r) const;
    bool evalScaled(const Point &p, double v, PortedResult &r) const;
    PortedResult none() const;

    DriverMotor drv;
    double sd2 = 0;    // m^4
    double bl2 = 0;    // (T*m)^2
    double sdBl = 0;   // m^2*T*m
    double invCab = 0; // Pa/m^3, 1/Cab: the box's stiffness to volume
    double map = 0;    // kg/m^4, port mass
    double rap = 0;    // Pa*s/m^3, box and port losses lumped in series with the port
    double kOverA = 0; // velocity-dependent port loss per m/s of port velocity, Pa*s/m^3
    double na = 0;     // m^2, all ports together
    double reOpen = 0; // ohm, the model's own Re: what an unsolvable circuit reports
    bool ok = false;
    // With the model's radiationLoad: the cones' front and the port's outer end radiating.
    bool radiating = false;
    radiationload::Piston conePiston;
    radiationload::Piston ventPiston;
};

// Lumped vented-box circuit at f (Hz), with the port velocity iterated for the drive power
// (W; 0 = small signal). Takes an effective model.
PortedResult portedSolve(const BoxModel &m, double f, double power);

// Far-field pressure of a vented box up to a constant: 2*pi*f*|coneU - portU|, per volt.
double portedSplRaw(const BoxModel &m, double f, double power);

} // namespace pp

SplContext makeSplContext(const BoxModel &m);

// Small-signal level in dB SPL at 1 W / 1 m, NaN where it cannot be formed. Vented and
// bandpass levels are the absolute half-space level of the circuit's volume velocity; sealed
// and infinite-baffle levels the closed form around fc and qtc from splRef. A driver without
// sensitivity data gives the level relative to its pass band (0 dB there).
double splSmallSignalDb(const BoxModel &m, const SplContext &ctx, double f);
