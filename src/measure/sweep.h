#pragma once

#include <vector>

// The stimulus of an impedance measurement: an exponential (logarithmic) sine sweep. Its
// energy per octave is constant, so every octave of the driver's curve gets the same
// signal-to-noise ratio, and it excites the whole band in one pass.
namespace sweep {

struct Settings
{
    double fStart_Hz = 5;
    double fEnd_Hz = 22000; // clamped below the Nyquist frequency of the sample rate
    double seconds = 5;     // length of the sweep itself, fades included
    double levelDbfs = -12; // peak level of the sine, dB re digital full scale
    double fade_s = 0.05;   // raised-cosine fade in and out
    double leadSilence_s = 0.3;
    double tailSilence_s = 0.5; // lets the last frequencies arrive through the latency
};

// The highest end frequency a sweep at this sample rate uses, Hz: 0.45·fs keeps the sine clear
// of the converters' anti-alias filters.
double maxEndFrequency(int sampleRate);

// The samples, full-scale units: lead silence, the sweep with its fades (never a step from
// silence to a full sine), tail silence. Empty for a non-positive rate or length.
std::vector<float> logSweep(const Settings &settings, int sampleRate);

// Number of samples logSweep returns for these settings.
std::size_t sampleCount(const Settings &settings, int sampleRate);

// The peak voltage a sine at levelDbfs reaches when full scale is fullScaleVolts (peak), V.
double peakVolts(double levelDbfs, double fullScaleVolts);

// The same as an RMS voltage (peak / √2), V.
double rmsVolts(double levelDbfs, double fullScaleVolts);

} // namespace sweep
