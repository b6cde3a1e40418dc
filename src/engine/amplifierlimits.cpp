#include "engine/amplifierlimits.h"

#include "engine/amplifier.h"
#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/largesignal.h"
#include "engine/modelcircuits.h"
#include "engine/signalchainmodel.h"

#include <algorithm>
#include <cmath>

namespace amplifier {

namespace {

// The power that puts V volts RMS across the circuit's DC resistance.
double powerAtVolts(const BoxModel &m, double volts)
{
    const double re = pp::circuitRe(m);
    return re > 0 && std::isfinite(re) ? volts * volts / re : 0.0;
}

} // namespace

double fullDrivePower(const BoxModel &m, double f)
{
    const double full = powerAtVolts(m, voltageLimit(m.amplifier));
    return full * std::min(1.0, signalchain::powerScale(m, f));
}

bool chainCutsFullDrive(const BoxModel &m, double f)
{
    return voltageLimit(m.amplifier) > 0 && signalchain::powerScale(m, f) < 1.0;
}

double currentLimitedPower(const BoxModel &m, const ModelCircuits &c, double f)
{
    const double limit = currentLimit(m.amplifier);
    if (!(limit > 0) || !hasSystemZData(m))
        return 0.0;
    const auto amps = [&](double watts) {
        const double z = systemImpedance(m, c, f, watts);
        return z > 0 ? pp::driveVoltage(m, watts) / z : 0.0;
    };
    // The current of a constant impedance grows with the square root of the power: the power
    // of the small-signal impedance is the first guess. Port compression only lowers the
    // impedance peaks as the power grows, so the answer lies at or under that guess.
    const double z0 = systemImpedance(m, c, f, 0.0);
    const double guess = powerAtVolts(m, limit * z0);
    if (!(guess > 0) || !std::isfinite(guess) || amps(guess) <= limit)
        return guess > 0 && std::isfinite(guess) ? guess : 0.0;
    double lo = guess * 1e-4;
    double hi = guess;
    if (amps(lo) > limit)
        return lo;
    for (int i = 0; i < 30; ++i) {
        const double mid = std::sqrt(lo * hi);
        (amps(mid) <= limit ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace amplifier
