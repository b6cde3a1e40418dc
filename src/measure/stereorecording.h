#pragma once

#include <vector>

// A two-channel recording of the impedance jig. Channel A is taken across the amplifier output
// (the reference), channel B across the driver. Samples are in full-scale units: ±1.0 is the
// converter's full scale, whatever word length the recording was made with.
struct StereoRecording
{
    int sampleRate = 48000; // Hz
    std::vector<float> a;   // across the amplifier output
    std::vector<float> b;   // across the driver
};
