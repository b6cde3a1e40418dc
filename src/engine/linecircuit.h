#pragma once

#include "engine/acousticline.h"
#include "engine/drivercircuit.h"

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
// effective model, with everything that does not depend on frequency formed once: the line cut
// into runs at the driver's taps, each run's pieces, the chambers' compliances and the port.
// The drivers' electro-mechanical side is the lumped one (DriverMotor: moving mass, suspension,
// coil network, wiring); its cone works against the line's acoustic load at the taps. The mouth
// always radiates with the piston's radiation impedance in the model's radiation space; with
// BoxModel::radiationLoad the cone's front (lines) and the loaded line's port carry theirs too,
// in place of the half-space air load the classic driver mass and port tuning hold. The port of
// a mass-loaded line is the vented box's: its mass tunes the line's air volume to fb, in series
// with the QL loss and the turbulent loss of its flare. A front-loaded horn with no rear chamber
// (0 L) has its rear open into a space too large to push back. Only lines radiate from the cone
// as well as the mouth, so only they read the mouth's distance.
class LineCircuit
{
public:
    explicit LineCircuit(const BoxModel &effectiveModel);

    // The model is a line or horn kind with a driver and a line that can be solved.
    bool valid() const { return ok; }
    // The line alone can be solved (lineImpedance), with or without a driver.
    bool lineValid() const { return lineOk; }

    // The circuit at f (Hz) driven at the voltage that puts `power` W (RMS) into the drivers' DC
    // resistance; power 0 gives no flow and the small-signal input impedance.
    LineResult solve(double f, double power) const;

    // Acoustic impedance (Pa*s/m^3) of the line alone, known without a driver, seen from where the
    // driver enters it: the closed part and the rest of the line in parallel at the tap (lines),
    // between the two taps (tapped horn), the horn's throat (front-loaded horn; chambers not
    // included).
    std::complex<double> lineImpedance(double f) const;

private:
    // The acoustic side at one frequency, per unit of cone flow.
    struct Load
    {
        std::complex<double> z;       // Pa*s/m^3: the pressure difference across the cone
        std::complex<double> toMouth; // mouth (or port) flow out into the room
        std::complex<double> line;    // lineImpedance
    };
    struct Runs
    {
        acousticline::TransferMatrix closed, middle, mouth;
    };
    Runs runs(double f) const;
    Load load(double f, const Runs &r, std::complex<double> zEnd) const;
    Load lineLoad(const Runs &r, std::complex<double> zEnd) const;
    Load tappedLoad(const Runs &r, std::complex<double> zEnd) const;
    Load hornLoad(double w, const Runs &r, std::complex<double> zEnd) const;
    std::complex<double> portImpedance(double w, double v) const;
    std::complex<double> mouthImpedance(double f) const;
    std::complex<double> endImpedance(double f, double v) const;
    LineResult evaluate(double f, const Runs &r, double volts, double v) const;

    int kind = 0;
    int space = 0;
    pp::DriverMotor drv;
    double bl2 = 0;
    double channels = 1;          // amplifier outputs the array is split over
    double reOpen = 0;            // ohm, the model's own Re: what an unsolvable circuit reports
    double c = 0;                 // m/s
    acousticline::Duct closedRun; // start to the (first) tap
    acousticline::Duct middleRun; // tapped horn: between the taps
    acousticline::Duct mouthRun;  // the (last) tap, or a horn's throat, to the mouth
    double mouthArea = 0;         // m^2
    double invCr = 0;             // Pa/m^3, stiffness of a horn's rear chamber; 0 = none
    double ct = 0;                // m^3/Pa, compliance of a horn's throat chamber
    double portMass = 0;          // kg/m^4, mass-loaded line's port
    double portR = 0;             // Pa*s/m^3, its fixed losses
    double portKOverA = 0;        // Pa*s/m^3 per m/s: its velocity-dependent loss
    double portArea = 0;          // m^2, all its tubes
    double portHalfMass = 0;      // kg/m^4, half-space air load of the port's outer end
    double coneHalfMass = 0;      // kg/m^4, half-space air load of the cone's front
    bool radiating = false;       // cone front and port carry the piston's radiation impedance
    double mouthPath = 0; // m, how much further the mouth is from the listener than the cone
    bool lineOk = false;  // the line and its terminations can be solved (driver or not)
    bool ok = false;
};

// What a builder needs to lay the line out and where it resonates.
struct LineFigures
{
    // Hz: the first peak of the line's acoustic impedance seen from where the driver enters it
    // (lineImpedance; for a quarter-wave pipe c/(4(L + end correction))), searched from 5 Hz to
    // 2 kHz; 0 when there is none (a line stuffed so densely that it no longer resonates).
    double firstResonance_Hz = 0;
    double pathLength_cm = 0; // along the axis, start to mouth
    double volume_L = 0;      // air inside the line (chambers not included)
    double mouthArea_cm2 = 0; // cross-section at the mouth end
};

LineFigures lineFigures(const BoxModel &m);
