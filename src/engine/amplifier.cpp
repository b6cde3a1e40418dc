#include "engine/amplifier.h"

#include <algorithm>
#include <cmath>

namespace amplifier {

namespace {

bool known(double v)
{
    return v > 0 && std::isfinite(v);
}

} // namespace

double voltageLimit(const Amplifier &a)
{
    // A rating of P watts into R ohm is a sine of sqrt(P*R) volts RMS at the output.
    const double rated = known(a.ratedPower_W) && known(a.ratedLoad_ohm)
                             ? std::sqrt(a.ratedPower_W * a.ratedLoad_ohm)
                             : 0.0;
    const double stated = known(a.maxVoltage_Vrms) ? a.maxVoltage_Vrms : 0.0;
    if (rated > 0 && stated > 0)
        return std::min(rated, stated);
    return std::max(rated, stated);
}

double currentLimit(const Amplifier &a)
{
    return known(a.maxCurrent_Arms) ? a.maxCurrent_Arms : 0.0;
}

bool hasLimits(const Amplifier &a)
{
    return voltageLimit(a) > 0 || currentLimit(a) > 0;
}

} // namespace amplifier
