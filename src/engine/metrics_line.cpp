// Results of lines and horns: their -3 dB point, the pass band it is measured from and the
// efficiency that pass band stands for.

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

double lineLevelDb(const BoxModel &eff)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!pp::hasLineData(eff))
        return nan;
    const LineCircuit circuit(eff);
    const double p = circuit.valid() ? linePassBand(eff, circuit) * pp::driveVoltage(eff, 1.0) : 0;
    return p > 0 && std::isfinite(p) ? 20.0 * std::log10(p / 20e-6) : nan;
}

double linePassBandDb(const BoxModel &eff)
{
    // A stand-in motor's level is a shape, not a sensitivity: no absolute figure without the
    // driver's own.
    return hasSensitivityData(eff) ? lineLevelDb(eff) : std::numeric_limits<double>::quiet_NaN();
}

double lineEfficiency(const BoxModel &eff, double passBandDb)
{
    // On the boxes' scale: the eta0 whose reference level (eta0 watts radiated into half space,
    // heard at 1 m) moved by the space's gain is the line's level. In half space that is the
    // acoustic power the line radiates per electrical watt; a horn's exceeds its driver's.
    if (!std::isfinite(passBandDb))
        return 0.0;
    return std::pow(10.0,
                    (passBandDb - pp::referenceLevelDb(pp::g_C) - pp::spaceGainDb(eff)) / 10.0);
}
