#pragma once

class LineCircuit;
struct BoxModel;

// The levels a line or horn radiates at one frequency, shared by the SPL curves and the cursor.
namespace curves::linelevels {

struct Levels
{
    double total = 0; // dB SPL at 1 m: cone and mouth summed with their paths; NaN when silent
    double cone = 0;  // dB SPL of the cone's flow alone, in the model's radiation space
    double mouth = 0; // dB SPL of the mouth's (a mass-loaded line's port's) flow alone
};

// Whether the cone radiates into the room beside the mouth (a transmission or mass-loaded
// line); a horn radiates from its mouth only.
bool coneRadiates(const BoxModel &m);

// The levels at f for the drive that puts `watts` into the drivers' DC resistance, without the
// signal chain or a cabin.
Levels levelsAt(const BoxModel &m, const LineCircuit &circuit, double watts, double f);

} // namespace curves::linelevels
