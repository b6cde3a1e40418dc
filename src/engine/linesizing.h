#pragma once

struct BoxModel;

// Sizing of lines and horns from the frequency they are to work at. Lengths in cm, areas in
// cm^2, frequencies in Hz; the speed of sound is pp::g_C. 0 where nothing can be sized.
namespace linesizing {

// Physical length of a straight pipe of cross-section `area_cm2`, closed at one end and open at
// the other into the radiation space `space` (BoxModel::RadiationSpace), whose first resonance
// is `tuning_Hz`: a quarter wavelength less the end correction of the open end.
double quarterWaveLength_cm(double tuning_Hz, double area_cm2, int space);

// An exponential horn for a cut-off frequency.
struct HornSize
{
    double length_cm = 0;     // throat to mouth along the axis
    double mouthArea_cm2 = 0; // the mouth used (given, or the one the cut-off asks for)
    double flare_per_m = 0;   // m in S(x) = S_throat * e^(m x), 1/m
};

// The mouth whose circumference is a wavelength at the cut-off, in the share of a full sphere
// that the radiation space leaves (a mouth against a wall radiates as one twice its size),
// cm^2.
double hornMouthArea_cm2(double cutoff_Hz, int space);

// Flare from the cut-off, m = 4*pi*fc/c, and the length that grows the throat to the mouth;
// a mouth of 0 is the one hornMouthArea_cm2 asks for.
HornSize exponentialHorn(double cutoff_Hz, double throatArea_cm2, double mouthArea_cm2, int space);

// The factor by which every length of the model's line (its segments and the driver's taps) is
// to be multiplied for the line's first resonance (lineFigures) to fall at `tuning_Hz`: how a
// tapered or folded line, whose resonance no closed form gives, is tuned. 0 when the line does
// not resonate or cannot be solved.
double lineLengthScaleForTuning(const BoxModel &m, double tuning_Hz);

} // namespace linesizing
