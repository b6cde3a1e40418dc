#pragma once

#include <cmath>

class LineCircuit;
struct BoxModel;

// What the results' -3 dB searches share: the scan grid, the half-power ratio, the level a
// direct radiator's cone reaches, and a line's level and pass band.
namespace metricsscan {

// Amplitude ratio of the -3 dB point: half the pass band's power, the corner of the textbook
// alignments (Thiele's f3, the second-order rule).
inline constexpr double kHalfPower = 0.7071067811865476;

// The low-frequency search spans 1 Hz to 500 Hz on an eighth-octave grid (about 9 octaves):
// fine enough that no -3 dB crossing of a box response hides between two points.
inline constexpr double kScanTopHz = 500.0;
inline constexpr int kScanPoints = 73;

inline double scanFrequency(int i)
{
    return std::pow(kScanTopHz, double(i) / (kScanPoints - 1));
}

// What 2*pi*f*|U_out| per volt of a vented or radiator circuit approaches above the box's
// resonances when the coil is left out: the mass-controlled cone, Sd*Bl/(Re*Mms) for the
// drivers' equivalent. For a driver whose mms and Bl agree with fs, Vas and Qes this is the
// reference efficiency level eta0. 0 without the data.
double massControlledLevel(const BoxModel &eff);

// A line's or horn's level as pressure per volt at 1 m (its circuit is linear), and its pass band
// in the same unit: for a line whose cone radiates, the mass-controlled cone's level in the
// line's space (the level a direct radiator reaches); for a horn, the power average of its level
// over the two octaves above its first resonance, where it works (its peaks and dips average
// out), or its highest level below 500 Hz when it has no resonance there.
double linePressurePerVolt(const BoxModel &eff, const LineCircuit &circuit, double f);
double linePassBand(const BoxModel &eff, const LineCircuit &circuit);

// -3 dB point (Hz) of a line or horn against the pass-band amplitude `pass`: from 1 Hz upwards,
// the first frequency where the level comes within 3 dB of the pass band. A line's response
// ripples with its resonances above the first, and a dip between two of them is not where its
// bass ends; the lowest crossing is. 0 when it never gets there below 500 Hz; 1 Hz when it is
// there at 1 Hz already.
template <typename Level> double lowestF3(Level level, double pass)
{
    if (!(pass > 0) || !std::isfinite(pass))
        return 0.0;
    const double threshold = pass * kHalfPower;
    const auto freq = scanFrequency;
    int i = 0;
    while (i < kScanPoints && !(level(freq(i)) >= threshold))
        ++i;
    if (i == kScanPoints)
        return 0.0;
    if (i == 0)
        return 1.0;
    double lo = freq(i - 1);
    double hi = freq(i);
    for (int k = 0; k < 60; ++k) {
        const double mid = std::sqrt(lo * hi);
        (level(mid) < threshold ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace metricsscan
