#pragma once

#include "engine/acousticline.h"
#include "engine/drivercircuit.h"

#include <QList>

#include <complex>

struct BoxModel;

// One line or horn enclosure at one frequency, at the drive of LineCircuit::solve: the constant
// voltage that puts `power` W into the drivers' DC resistance (the convention of every
// power-driven figure). Flows are RMS volume velocities; a flow out of the mouth or the port into
// the room counts positive, as the cone's flow from its front does.
struct LineResult
{
    std::complex<double> coneU;  // m^3/s RMS, all cones together, from the radiating side
    std::complex<double> mouthU; // m^3/s RMS, out of the mouth (the port's flow for a loaded line)
    std::complex<double> portU;  // m^3/s RMS, out of the port of a mass-loaded line; else 0
    std::complex<double> zin;    // ohm, electrical input impedance seen by one amplifier output
    std::complex<double> pressure; // Pa RMS at 1 m in the model's radiation space
    double coneExcursion_mm = 0;   // mm peak, one cone
    double mouthVelocity = 0;      // m/s peak, air in the mouth's cross-section
    double portVelocity = 0;       // m/s peak, air in the port of a mass-loaded line; else 0
};

// The circuit of a transmission line, mass-loaded line, tapped horn or front-loaded horn of one
// effective model, with everything that does not depend on frequency formed once.
class LineCircuit
{
public:
    explicit LineCircuit(const BoxModel &effectiveModel);

    // The model is a line or horn kind with a driver and a line that can be solved.
    bool valid() const { return ok; }

    // The circuit at f (Hz) driven at the voltage that puts `power` W (RMS) into the drivers' DC
    // resistance; power 0 gives no flow and the small-signal input impedance.
    LineResult solve(double f, double power) const;

private:
    bool ok = false;
};

// What a builder needs to lay the line out and where it resonates.
struct LineFigures
{
    double firstResonance_Hz = 0; // first peak of the line's acoustic input impedance seen from
                                  // where the driver enters it; 0 when none below 2 kHz
    double pathLength_cm = 0;     // along the axis, start to mouth
    double volume_L = 0;          // air inside the line (chambers not included)
    double mouthArea_cm2 = 0;     // cross-section at the mouth end
};

LineFigures lineFigures(const BoxModel &m);
