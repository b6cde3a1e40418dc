#include "engine/linesizing.h"

namespace linesizing {

double quarterWaveLength_cm(double, double, int)
{
    return 0;
}

double hornMouthArea_cm2(double, int)
{
    return 0;
}

HornSize exponentialHorn(double, double, double, int)
{
    return {};
}

} // namespace linesizing
