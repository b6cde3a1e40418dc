#include "measure/sweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sweep {

double maxEndFrequency(int sampleRate)
{
    return 0.45 * sampleRate;
}

namespace {

std::size_t samplesOf(double seconds, int sampleRate)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

} // namespace

std::size_t sampleCount(const Settings &settings, int sampleRate)
{
    if (sampleRate <= 0 || samplesOf(settings.seconds, sampleRate) < 2)
        return 0;
    return samplesOf(settings.leadSilence_s, sampleRate) + samplesOf(settings.seconds, sampleRate) +
           samplesOf(settings.tailSilence_s, sampleRate);
}

std::vector<float> logSweep(const Settings &settings, int sampleRate)
{
    const std::size_t total = sampleCount(settings, sampleRate);
    if (total == 0)
        return {};
    const std::size_t lead = samplesOf(settings.leadSilence_s, sampleRate);
    const std::size_t n = samplesOf(settings.seconds, sampleRate);
    std::vector<float> out(total, 0.0f);

    const double f1 = std::clamp(settings.fStart_Hz, 0.1, maxEndFrequency(sampleRate) / 2);
    const double f2 = std::clamp(settings.fEnd_Hz, f1 * 1.01, maxEndFrequency(sampleRate));
    const double T = settings.seconds;
    // Exponential sweep: instantaneous frequency f1·e^(t/L) with L = T / ln(f2/f1); the phase
    // is its integral, 2π·f1·L·(e^(t/L) − 1), so the sine starts at zero phase and zero value.
    const double L = T / std::log(f2 / f1);
    const double amp = std::pow(10.0, std::min(settings.levelDbfs, 0.0) / 20.0);
    const std::size_t fade = std::min(samplesOf(std::max(settings.fade_s, 0.0), sampleRate), n / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / sampleRate;
        const double phase = 2 * std::numbers::pi * f1 * L * std::expm1(t / L);
        double gain = amp;
        // Raised-cosine fades: the level rises from zero and returns to it, so neither end
        // makes a step that the amplifier would pass as a click.
        const std::size_t fromEnd = n - 1 - i;
        const std::size_t edge = std::min(i, fromEnd);
        if (edge < fade)
            gain *= 0.5 * (1 - std::cos(std::numbers::pi * double(edge) / double(fade)));
        out[lead + i] = static_cast<float>(gain * std::sin(phase));
    }
    return out;
}

double peakVolts(double levelDbfs, double fullScaleVolts)
{
    return fullScaleVolts * std::pow(10.0, levelDbfs / 20.0);
}

double rmsVolts(double levelDbfs, double fullScaleVolts)
{
    return peakVolts(levelDbfs, fullScaleVolts) / std::numbers::sqrt2;
}

} // namespace sweep
