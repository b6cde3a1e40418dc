#include "engine/curves_line.h"

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/linecircuit.h"
#include "engine/radiation.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace curves::linelevels {

namespace {

constexpr double kRefPressure = 20e-6; // Pa, 0 dB SPL

// The level at 1 m of a volume velocity u (m^3/s RMS) alone in the model's radiation space.
double flowLevelDb(const BoxModel &m, std::complex<double> u, double f)
{
    const double omegaU = 2.0 * std::numbers::pi * f * std::abs(u);
    return pp::halfSpaceSplDb(omegaU * radiation::spaceFactor(m.radiationSpace), 1.0);
}

} // namespace

bool coneRadiates(const BoxModel &m)
{
    return m.encType == BoxModel::TransmissionLine || m.encType == BoxModel::MassLoadedLine;
}

Levels levelsAt(const BoxModel &m, const LineCircuit &circuit, double watts, double f)
{
    const LineResult r = circuit.solve(f, watts);
    const double p = std::abs(r.pressure);
    Levels l;
    l.total = p > 0 && std::isfinite(p) ? 20.0 * std::log10(p / kRefPressure)
                                        : std::numeric_limits<double>::quiet_NaN();
    l.cone = flowLevelDb(m, r.coneU, f);
    l.mouth = flowLevelDb(m, r.mouthU, f);
    return l;
}

} // namespace curves::linelevels
