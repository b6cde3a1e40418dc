#pragma once

#include <QString>

struct BoxModel;

// The smallest port that a vented box needs so that, at the power where the peak excursion of a
// cone first reaches its limit, the peak air velocity in the ports stays under the limit of
// their flare; both peaks are those of a sine of that RMS power.
// Ports smaller than that chuff and compress before the driver runs out of excursion; larger
// ones only cost length and box volume.
namespace portsizing {

struct Request
{
    int shape = 0;        // BoxModel::Round sizes the diameter, Rectangular the slot height
    double width_mm = 0;  // slot width (rectangular ports only), mm
    bool useXlim = false; // size for Xlim instead of Xmax
};

struct Result
{
    bool ok = false;
    QString error;            // why nothing was sized
    double size_mm = 0;       // diameter of each round port, or height of each slot
    double power_W = 0;       // total RMS power at which a cone's peak reaches the limit
    double excursionFreq = 0; // Hz, where it does so first
    double limit_mm = 0;      // the excursion limit used (Xmax or Xlim)
    double velocityLimit = 0; // m/s, by the port's flare
    double peakVelocity = 0;  // m/s, highest port velocity at power_W with the sized port
    double peakFreq = 0;      // Hz, where that peak lies
    // The cone reached its limit below the tuning with no high-pass filter in front: there the
    // port no longer loads it and the cone unloads, so the power (and the port sized for it) is
    // set by what lies under the pass band. A filter a little under fb lets the box take more.
    bool unloadsBelowTuning = false;
    double suggestedFilterHz = 0; // a 24 dB/oct corner at 0.7·fb, when unloadsBelowTuning
};

// Largest peak cone excursion (mm) between 10 Hz and 1 kHz at `power` W, with port compression
// solved and behind the signal chain, on the plots' 501-point grid; `at` receives the
// frequency.
double largestExcursion(const BoxModel &eff, double power, double *at = nullptr);

// Total RMS power (W) at which a cone's peak excursion first reaches `limit_mm` between 10 Hz
// and 1 kHz, at the constant drive voltage of that power, behind the signal chain and with
// port compression, as the excursion plot shows it; `at` receives the frequency. 0 when it
// cannot be computed. Takes an effective vented model.
double excursionLimitedPower(const BoxModel &eff, double limit_mm, double *at = nullptr);

// Peak port air velocity (m/s, all ports sharing the flow) between 10 Hz and 1 kHz at `power`
// W, with port compression solved and behind the signal chain, on the plots' 501-point
// grid; `at` receives the frequency.
double peakPortVelocity(const BoxModel &eff, double power, double *at = nullptr);

// Sizes the model's port (its count, flare, shape and, for a slot, the given width kept) for
// the excursion limit. Takes an effective vented model; the model itself is not changed.
Result sizeForExcursion(const BoxModel &eff, const Request &req);

} // namespace portsizing
