#pragma once

#include <complex>

struct BoxModel;
struct LineResult;
struct ModelCircuits;

// Largest power a model takes at one frequency, and what limits it.
struct MaxPower
{
    enum Limiter : int {
        None = -1,
        Excursion = 0,
        PortVelocity = 1,
        RadiatorExcursion = 2,
        MouthVelocity = 3 // the air in a line's or horn's mouth
    };
    double watts = 0;
    int limiter = None;
};

namespace filt {

// Butterworth high-pass response at f (orders 2 and 4; below 4 counts as 2).
std::complex<double> butterworthHP(int order, double fc, double f);

// Group delay of the high-pass in ms; 0 when order < 2, fc <= 0 or f <= 0.
double groupDelayMs(int order, double fc, double f);

} // namespace filt

// Port air-velocity limit in m/s by flare.
double portVelocityLimit(int flare);

// Peak air-velocity limit of a line's or horn's mouth in m/s: a mass-loaded line's mouth is its
// port, with the limit of the port's flare; an open mouth has the edges of a straight port.
double mouthVelocityLimit(const BoxModel &m);

// Peak air velocity in m/s that the limit above applies to: the port's for a mass-loaded line,
// the mouth's otherwise.
double limitedMouthVelocity(const BoxModel &m, const LineResult &r);

// |H(f)|^2 of the model's signal chain (its subsonic high-pass and the stages after it): the
// factor by which the chain scales the power reaching the drivers at f, above 1 where it boosts.
double hpfPowerScale(const BoxModel &m, double f);

// |Z| in ohm seen by one amplifier output at f and drive power (W): the wired array, or one
// driver with separate channels.
double systemImpedance(const BoxModel &m, double f, double power);
// The same with the model's circuits formed once by the caller, for the many f of a curve.
double systemImpedance(const BoxModel &m, const ModelCircuits &c, double f, double power);

// Peak excursion of each cone in mm at f, for a sine of the constant RMS voltage that puts
// `power` W (all drivers together) into their DC resistance (pp::driveVoltage); 0 when not
// computable.
double coneDisplacement_mm(const BoxModel &m, double f, double power);
double coneDisplacement_mm(const BoxModel &m, const ModelCircuits &c, double f, double power);

// Largest total RMS power (W) the model takes at f before the peak excursion of a cone reaches
// Xmax, the peak air velocity of a port or a line's mouth its limit or a passive radiator its Xmax,
// searched between 1e-4 and 20 000 W per driver, each trial with the port compression of its power.
MaxPower maxPowerAt(const BoxModel &m, double f);
MaxPower maxPowerAt(const BoxModel &m, const ModelCircuits &c, double f);
