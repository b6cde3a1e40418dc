#include "engine/signalchainmodel.h"

#include "engine/boxmodel.h"
#include "engine/largesignal.h"
#include "engine/signalchain.h"

#include <algorithm>
#include <cmath>

namespace signalchain {

namespace {

using cd = std::complex<double>;

// The subsonic high-pass alone, exactly as it was always evaluated (so that models without
// other stages keep the bits of every curve): 1 when it is off, at 0 Hz or below, or without a
// corner.
cd subsonicResponse(const BoxModel &m, double f)
{
    if (!hasSubsonic(m) || !(f > 0))
        return 1.0;
    return filt::butterworthHP(m.hpfOrder, m.hpfFreq, f);
}

cd stagesResponse(const BoxModel &m, double f)
{
    cd h = 1.0;
    for (const SignalStage &s : m.chain) {
        if (s.enabled)
            h *= stageResponse(s, f);
    }
    return h;
}

} // namespace

bool hasSubsonic(const BoxModel &m)
{
    return m.hpfOrder >= 2 && m.hpfFreq > 0;
}

bool hasStages(const BoxModel &m)
{
    return std::any_of(m.chain.begin(), m.chain.end(),
                       [](const SignalStage &s) { return s.enabled; });
}

bool hasHighPass(const BoxModel &m)
{
    return hasSubsonic(m) || std::any_of(m.chain.begin(), m.chain.end(), [](const SignalStage &s) {
               return s.enabled && s.kind == SignalStage::HighPass && s.freq_Hz > 0;
           });
}

bool isActive(const BoxModel &m)
{
    return hasSubsonic(m) || hasStages(m);
}

cd response(const BoxModel &m, double f)
{
    const cd sub = subsonicResponse(m, f);
    return hasStages(m) ? sub * stagesResponse(m, f) : sub;
}

double powerScale(const BoxModel &m, double f)
{
    if (hasStages(m))
        return std::norm(response(m, f));
    if (!hasSubsonic(m) || !(f > 0))
        return 1.0;
    return std::norm(filt::butterworthHP(m.hpfOrder, m.hpfFreq, f));
}

double levelDb(const BoxModel &m, double f)
{
    if (hasStages(m))
        return 20.0 * std::log10(std::max(1e-12, std::abs(response(m, f))));
    if (!hasSubsonic(m) || !(f > 0))
        return 0.0;
    return 20.0 *
           std::log10(std::max(1e-12, std::abs(filt::butterworthHP(m.hpfOrder, m.hpfFreq, f))));
}

double passBandGainDb(const BoxModel &m)
{
    double db = 0;
    for (const SignalStage &s : m.chain) {
        if (s.enabled && s.kind == SignalStage::Gain)
            db += s.gain_dB;
    }
    return db;
}

double delayMs(const BoxModel &m, double f)
{
    // The subsonic high-pass by the phase difference it was always read with; the stages by
    // their exact group delay.
    double ms = m.hpfOrder >= 2 ? filt::groupDelayMs(m.hpfOrder, m.hpfFreq, f) : 0.0;
    for (const SignalStage &s : m.chain) {
        if (s.enabled)
            ms += stageDelaySeconds(s, f) * 1000.0;
    }
    return ms;
}

} // namespace signalchain
