#pragma once

// The amplifier that drives a model: its continuous rating into a stated load and the largest
// output voltage and current it can deliver, per channel (with separate wiring each driver has
// a channel of its own). Every figure is the RMS value of a sine; 0 leaves it open.
struct Amplifier
{
    double ratedPower_W = 0;    // continuous sine power into ratedLoad_ohm
    double ratedLoad_ohm = 0;   // the load of that rating
    double maxVoltage_Vrms = 0; // largest output voltage
    double maxCurrent_Arms = 0; // largest output current

    bool operator==(const Amplifier &) const = default;
};

namespace amplifier {

// Largest output voltage in V RMS: the lower of sqrt(P*R) of the rating (when both the power and
// its load are stated) and the stated maximum; 0 when neither is known.
double voltageLimit(const Amplifier &a);

// Largest output current in A RMS; 0 when it is open.
double currentLimit(const Amplifier &a);

// Any limit of the amplifier is known.
bool hasLimits(const Amplifier &a);

} // namespace amplifier
