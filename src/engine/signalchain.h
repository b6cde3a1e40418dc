#pragma once

#include <complex>

// One stage of the signal processing ahead of the amplifier: a filter, an equaliser, a gain or a
// delay. A model's chain is its subsonic high-pass (BoxModel::hpfOrder, hpfFreq) followed by a
// list of these, in signal order; each can be switched off without losing its settings.
// Frequencies in Hz, levels in dB, delays in ms.
struct SignalStage
{
    // Integer values are stored in files as names (signalchain::kindKey) and never reordered.
    enum Kind : int {
        HighPass = 0,
        LowPass = 1,
        LinkwitzTransform = 2,
        Peaking = 3,
        LowShelf = 4,
        HighShelf = 5,
        Gain = 6,
        Delay = 7
    };
    // How the corner of a high- or low-pass is defined: Butterworth and Bessel -3 dB at freq_Hz,
    // Linkwitz-Riley -6 dB, Chebyshev at the end of its ripple band (-ripple_dB).
    enum Alignment : int { Butterworth = 0, LinkwitzRiley = 1, Bessel = 2, Chebyshev = 3 };

    int kind = HighPass;
    bool enabled = true;

    // High- and low-pass: alignment, order 1-8 (Linkwitz-Riley even), corner. A second-order
    // stage with passQ > 0 is the section s^2/(s^2 + s/Q + 1) (or 1/(...)) resonant at freq_Hz,
    // whatever the alignment.
    int alignment = Butterworth;
    int order = 2;
    double freq_Hz = 20; // also the centre of a peaking EQ and the mid-point of a shelf
    double passQ = 0;
    double ripple_dB = 0.5; // Chebyshev pass-band ripple

    // Peaking EQ and shelves: gain at the centre (peaking) or of the shelf, and Q. Gain stage:
    // the gain.
    double gain_dB = 0;
    double q = 0.7071067811865476;

    // Linkwitz transform: the box's resonance and Q (f0, Q0) moved to the target (fp, Qp).
    double f0_Hz = 40;
    double q0 = 0.707;
    double fp_Hz = 20;
    double qp = 0.707;

    double delay_ms = 0;

    bool operator==(const SignalStage &) const = default;
};

// The transfer function of single stages, in the e^(jwt) convention of the circuits.
namespace signalchain {

// Largest number of stages a model may carry (besides its subsonic high-pass).
inline constexpr int kMaxStages = 32;

// The order a stage actually has: 1-8, Linkwitz-Riley rounded up to the next even order.
int effectiveOrder(const SignalStage &s);

// H(j*2*pi*f) of one stage (1 when it is switched off).
std::complex<double> stageResponse(const SignalStage &s, double f);

// Group delay of one stage at f, seconds: -d(arg H)/d(omega), its pure delay included.
double stageDelaySeconds(const SignalStage &s, double f);

} // namespace signalchain
