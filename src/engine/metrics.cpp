#include "engine/metrics.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"

#include <algorithm>
#include <cmath>

namespace {

// 4*pi^2, the constant of the reference efficiency.
constexpr double kFourPiSq = 39.47841760435743;
// Amplitude ratio of -3 dB.
constexpr double kMinus3dB = 0.7079457843841379;

} // namespace

double secondOrderF3(double q, double f)
{
    // |H(jw)|^2 = h^2 / ((1-h)^2 + h/Q^2) with h = (f/F)^2 equals 1/2 where
    // h^2 - (1/Q^2 - 2) h - 1 = 0; u is the positive root.
    const double t = 1.0 / (q * q) - 2.0;
    const double u = (t + std::sqrt(t * t + 4.0)) / 2.0;
    return u > 0 ? f * std::sqrt(u) : 0.0;
}

namespace {

// -3 dB point (Hz) of a small-signal level function relative to its value at 1 kHz, where the
// driver is mass-controlled and the port or radiator silent; 0 when the level is missing or
// already 3 dB down at 500 Hz.
template <typename Level> double circuitF3(Level level)
{
    const double ref = level(1000.0);
    if (!(ref > 0))
        return 0.0;
    const double threshold = ref * kMinus3dB;
    if (level(500.0) < threshold)
        return 0.0;
    double lo = 1.0;
    double hi = 500.0;
    for (int i = 0; i < 64; ++i) {
        const double mid = std::sqrt(lo * hi);
        if (level(mid) < threshold)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace

double ventedF3(const BoxModel &eff)
{
    if (!(eff.Qms > 0 && eff.Re > 0 && eff.mms_g > 0 && eff.BL > 0 && eff.Sd_cm2 > 0 &&
          eff.fb > 0 && eff.QL > 0))
        return 0.0;
    // One circuit formed for the whole scan: the model does not change between frequencies.
    const pp::PortedCircuit circuit(eff);
    return circuitF3([&circuit](double f) { return circuit.splRaw(f, 0.0); });
}

double radiatorF3(const BoxModel &eff)
{
    if (!pp::hasRadiatorData(eff))
        return 0.0;
    return circuitF3([&eff](double f) { return pp::radiatorSplRaw(eff, f); });
}

ModelResults computeResults(const BoxModel &stored)
{
    const BoxModel e = effectiveModel(stored);
    ModelResults r;
    const double n = e.numDrivers;
    const double vas = e.Vas_L * 0.001; // m^3
    const double vasT = n * vas;
    const double c = pp::g_C;

    if (!(e.fs > 0 && e.Qts > 0 && e.Qes > 0 && vas > 0))
        return r;
    if (e.encType != BoxModel::InfiniteBaffle && !(e.volumeL > 0))
        return r;
    r.computed = true;

    // A driver without Qes (nor Qms beside Qts) has a response shape but no level.
    if (hasSensitivityData(e)) {
        r.eta0 = kFourPiSq * e.fs * e.fs * e.fs * vasT / (c * c * c * e.Qes);
        // The half-space level at 1 m of eta0 watts radiated from 1 W, in the engine's own air.
        r.splRef = 10.0 * std::log10(std::max(1e-30, r.eta0)) + pp::referenceLevelDb(c);
    }

    const double vb = e.volumeL * 0.001; // m^3
    switch (e.encType) {
    case BoxModel::InfiniteBaffle:
        r.qtc = e.Qts;
        r.fc = e.fs;
        r.f3 = secondOrderF3(e.Qts, e.fs);
        break;
    case BoxModel::Sealed: {
        // The air spring stiffens the suspension by (1 + alpha): fs and Qts both rise by sqrt.
        r.alpha = vasT / vb;
        const double k = std::sqrt(r.alpha + 1.0);
        r.fc = e.fs * k;
        r.qtc = e.Qts * k;
        r.f3 = secondOrderF3(r.qtc, r.fc);
        break;
    }
    case BoxModel::Vented:
        r.alpha = vasT / vb;
        r.fc = e.fb;
        r.f3 = ventedF3(e);
        break;
    case BoxModel::PassiveRadiator:
        r.alpha = vasT / vb;
        r.fc = pp::radiatorTuning(e);
        r.f3 = radiatorF3(e);
        break;
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6: {
        r.fc = e.fbFront;
        const BandpassMetrics bp = bandpassMetrics(e);
        r.hasBandpass = true;
        r.bpFLow = bp.fLow;
        r.bpFHigh = bp.fHigh;
        r.bpRippleDb = bp.rippleDb;
        r.bpPeakSpl = hasSensitivityData(e) ? bp.peakSpl : 0.0;
        r.f3 = bp.fLow;
        break;
    }
    default:
        break;
    }
    return r;
}

void storeResults(BoxModel &m, const ModelResults &r)
{
    m.alpha = r.alpha;
    m.fc = r.fc;
    m.qtc = r.qtc;
    m.f3 = r.f3;
    m.eta0 = r.eta0;
    m.splRef = r.splRef;
    if (r.hasBandpass) {
        m.bpFLow = r.bpFLow;
        m.bpFHigh = r.bpFHigh;
        m.bpRippleDb = r.bpRippleDb;
        m.bpPeakSpl = r.bpPeakSpl;
    }
}

double optimumSealedVolumeL(double qts, double vasL)
{
    // Vb = Vas / ((Qtc/Qts)^2 - 1) for a closed box of Qtc 0.707.
    if (!(qts > 0 && qts < 0.707 && vasL > 0))
        return 0.0;
    const double r = 0.707 / qts;
    return vasL / (r * r - 1.0);
}
