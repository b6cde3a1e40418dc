#pragma once

#include <array>

// Normalised analog low-pass prototypes, corner at 1 rad/s: the poles of each alignment as
// second-order sections w0^2 / (s^2 + s*w0/Q + w0^2) and, for odd orders, one first-order
// section w0 / (s + w0). Each section is 1 at DC; `gain` is what the product is multiplied by.
namespace signalchain::prototype {

struct PoleSection
{
    double w0 = 1; // natural frequency (or the real pole's magnitude), rad/s
    double q = 0;  // quality factor; 0 marks the real pole at -w0
};

struct LowPass
{
    std::array<PoleSection, 8> sections{};
    int count = 0;
    double gain = 1;
};

inline constexpr int kMaxOrder = 8;

// Maximally flat magnitude, -3 dB at 1 rad/s; order clamped to 1-8.
LowPass butterworth(int order);

// Maximally flat group delay, scaled so that the magnitude is -3 dB at 1 rad/s.
LowPass bessel(int order);

// Equal ripple of rippleDb in the pass band, which ends at 1 rad/s at -rippleDb. Even orders
// start at -rippleDb at DC (the ripple band lies between 0 and -rippleDb).
LowPass chebyshev(int order, double rippleDb);

// A Butterworth of half the (even) order squared: -6 dB at 1 rad/s, and its high- and
// low-pass sum to a flat magnitude.
LowPass linkwitzRiley(int order);

} // namespace signalchain::prototype
