// Results of lines and horns: their -3 dB point and the pass band it is measured from.

#include "engine/metrics.h"

#include "engine/boxmodel.h"
#include "engine/curves_line.h"
#include "engine/drive.h"
#include "engine/linecircuit.h"
#include "engine/metricsscan.h"
#include "engine/radiation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace metricsscan {

double linePressurePerVolt(const BoxModel &eff, const LineCircuit &circuit, double f)
{
    const double volts = pp::driveVoltage(eff, 1.0);
    return volts > 0 ? std::abs(circuit.solve(f, 1.0).pressure) / volts : 0.0;
}

double linePassBand(const BoxModel &eff, const LineCircuit &circuit)
{
    if (curves::linelevels::coneRadiates(eff))
        return massControlledLevel(eff) * pp::kRho0 / (2.0 * std::numbers::pi) *
               radiation::spaceFactor(eff.radiationSpace);
    const double f1 = lineFigures(eff).firstResonance_Hz;
    if (f1 > 0 && f1 < kScanTopHz) {
        constexpr int points = 49;
        const double top = std::min(4.0 * f1, kScanTopHz);
        double power = 0;
        for (int i = 0; i < points; ++i) {
            const double p =
                linePressurePerVolt(eff, circuit, f1 * std::pow(top / f1, i / (points - 1.0)));
            power += p * p;
        }
        return std::sqrt(power / points);
    }
    double peak = 0;
    for (int i = 0; i < kScanPoints; ++i)
        peak = std::max(peak, linePressurePerVolt(eff, circuit, scanFrequency(i)));
    return peak;
}

} // namespace metricsscan

using namespace metricsscan;

double lineF3(const BoxModel &eff)
{
    if (!pp::hasLineData(eff))
        return 0.0;
    const LineCircuit circuit(eff);
    if (!circuit.valid())
        return 0.0;
    return lowestF3([&](double f) { return linePressurePerVolt(eff, circuit, f); },
                    linePassBand(eff, circuit));
}

double linePassBandDb(const BoxModel &eff)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!pp::hasLineData(eff))
        return nan;
    const LineCircuit circuit(eff);
    const double p = circuit.valid() ? linePassBand(eff, circuit) * pp::driveVoltage(eff, 1.0) : 0;
    return p > 0 && std::isfinite(p) ? 20.0 * std::log10(p / 20e-6) : nan;
}
