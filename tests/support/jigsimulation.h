#pragma once

// The impedance jig as a circuit, for the known answers of the measurement tests: a stimulus
// played through an output of gain `outputGain` and `latency` samples, the amplifier output
// across input A, the reference resistor R in series with the driver, input B across the
// driver; each input with its own gain and phase; white noise and the word length of the
// recording on top. Worked in the frequency domain: the output voltage is V(f), A = gA·V and
// B = gB·e^(jφB)·V·Z/(R + Z), with Z the lumped driver of support/lumpeddriver.h.

#include "measure/spectrum.h"
#include "measure/stereorecording.h"
#include "support/lumpeddriver.h"

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace jigsim {

using cd = std::complex<double>;

struct Jig
{
    double refOhm = 10;
    double outputGain = 1; // full-scale units at the output per unit of stimulus
    double latency = 0;    // samples, any real number
    double gainA_dB = 0;   // input A
    double gainB_dB = 0;   // input B, relative to full scale like A
    double phaseB_deg = 0; // input B's phase lead over A
    double noiseRms = 0;   // white noise on each input, full-scale units
    unsigned seed = 1;
    // What input B sees in place of the driver: the driver's impedance by default.
    std::function<cd(double)> load;
    // The loopback run: both inputs across the output.
    bool loopback = false;
    // The one-channel reference run: input B across the output (where A would be).
    bool bOnOutput = false;
};

// The signal through the response h(f) (f in Hz, 0…fs/2) as a circular convolution over
// `length` samples: the stimulus must end, with its tail, before `length`.
inline std::vector<float> filtered(const std::vector<float> &x, std::size_t length, int rate,
                                   const std::function<cd(double)> &h)
{
    auto bins = spectrum::forward(x, length);
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const double f = double(k) * rate / double(length);
        bins[k] *= k == 0 ? cd(0) : h(f);
    }
    // The Nyquist bin of an even length is real in any real signal.
    if (length % 2 == 0)
        bins.back() = bins.back().real();
    const std::vector<double> y = spectrum::inverse(bins, length);
    std::vector<float> out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = float(y[i] / double(length));
    return out;
}

inline void addNoise(std::vector<float> &x, double rms, std::mt19937 &rng)
{
    if (rms <= 0)
        return;
    std::normal_distribution<double> n(0, rms);
    for (float &v : x)
        v += float(n(rng));
}

// The recording of the jig driven by `stimulus`, `length` samples long.
inline StereoRecording record(const Jig &jig, const lumped::Driver &driver,
                              const std::vector<float> &stimulus, std::size_t length, int rate)
{
    const auto delay = [&](double f) {
        return jig.outputGain * std::polar(1.0, -2 * std::numbers::pi * f * jig.latency / rate);
    };
    const auto load = jig.load ? jig.load : [&driver](double f) { return driver.impedance(f); };
    const double gA = std::pow(10.0, jig.gainA_dB / 20);
    const cd gB =
        std::polar(std::pow(10.0, jig.gainB_dB / 20), jig.phaseB_deg * std::numbers::pi / 180);
    const bool bOnOutput = jig.loopback || jig.bOnOutput;
    StereoRecording rec;
    rec.sampleRate = rate;
    rec.a = filtered(stimulus, length, rate, [&](double f) { return gA * delay(f); });
    rec.b = filtered(stimulus, length, rate, [&](double f) {
        const cd divider = bOnOutput ? cd(1) : load(f) / (jig.refOhm + load(f));
        return gB * delay(f) * divider;
    });
    std::mt19937 rng(jig.seed);
    addNoise(rec.a, jig.noiseRms, rng);
    addNoise(rec.b, jig.noiseRms, rng);
    return rec;
}

// Periodic noise: equal-amplitude lines at every bin of one period of `length` samples from
// fLo to fHi with random phases, falling 3 dB per octave (pink, the energy per octave of a log
// sweep), scaled to a peak of `peak` full scale. Played and recorded for whole periods, each
// line is a steady sine, so the record of one period has no leakage.
inline std::vector<float> periodicNoise(std::size_t length, int rate, double fLo, double fHi,
                                        double peak, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    std::vector<cd> bins(length / 2 + 1, 0.0);
    for (std::size_t k = 1; k + 1 < bins.size(); ++k) {
        const double f = double(k) * rate / double(length);
        if (f >= fLo && f <= fHi)
            bins[k] = std::polar(1 / std::sqrt(f), phase(rng));
    }
    const std::vector<double> y = spectrum::inverse(bins, length);
    double top = 0;
    for (double v : y)
        top = std::max(top, std::abs(v));
    std::vector<float> out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = float(peak * y[i] / top);
    return out;
}

} // namespace jigsim
