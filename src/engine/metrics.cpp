#include "engine/metrics.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/drivercircuit.h"
#include "engine/linecircuit.h"
#include "engine/metricsscan.h"
#include "engine/openbaffle.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/radiationload.h"
#include "engine/signalchainmodel.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

using namespace metricsscan;

namespace {

// 4*pi^2, the constant of the reference efficiency.
constexpr double kFourPiSq = 39.47841760435743;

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

// -3 dB point (Hz) of a small-signal amplitude against the pass-band amplitude `pass`: from
// the response's highest point below 500 Hz downwards, the first frequency where it falls
// under half the pass band's power. Starting from the maximum keeps the search off the voice
// coil's high-frequency roll-off, which lies above it. 0 when the response never comes within
// 3 dB of its pass band below 500 Hz; 1 Hz when it is still there at 1 Hz.
template <typename Level> double f3Under(Level level, double pass)
{
    if (!(pass > 0) || !std::isfinite(pass))
        return 0.0;
    const double threshold = pass * kHalfPower;
    const auto freq = [](int i) { return std::pow(kScanTopHz, double(i) / (kScanPoints - 1)); };
    std::array<double, kScanPoints> a{};
    int top = 0;
    for (int i = 0; i < kScanPoints; ++i) {
        a[i] = level(freq(i));
        if (a[i] > a[top])
            top = i;
    }
    if (!(a[top] >= threshold))
        return 0.0;
    int i = top;
    while (i > 0 && a[i - 1] >= threshold)
        --i;
    if (i == 0)
        return 1.0;
    // The crossing lies between grid points i-1 (under the threshold) and i (at or above it).
    double lo = freq(i - 1);
    double hi = freq(i);
    for (int k = 0; k < 60; ++k) {
        const double mid = std::sqrt(lo * hi);
        (level(mid) < threshold ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

// |H| of the closed box's second-order high-pass around fc with Q qtc, times the coil's
// effect on it: the sealed and infinite-baffle level over splRef as an amplitude.
double closedAmplitude(const BoxModel &closed, double f)
{
    if (radiationload::loadsClosedCone(closed))
        return std::abs(radiationload::closedResponse(closed, f));
    const double x = f / closed.fc;
    const double h = x * x;
    const double d = (1.0 - h) * (1.0 - h) + (x / closed.qtc) * (x / closed.qtc);
    if (!(d > 0))
        return 0.0;
    return h / std::sqrt(d) * std::abs(pp::closedBoxCoilFactor(closed, f));
}

// The sealed or infinite-baffle -3 dB point at fc and qtc; with a coil or the radiation load the
// same closed box with their effect, against its pass band splRef (amplitude 1).
double closedF3(const BoxModel &eff, double fc, double qtc)
{
    if (!pp::hasCoilInductance(eff) && !radiationload::loadsClosedCone(eff))
        return secondOrderF3(qtc, fc);
    BoxModel closed = eff;
    closed.fc = fc;
    closed.qtc = qtc;
    return f3Under([&closed](double f) { return closedAmplitude(closed, f); }, 1.0);
}

// An open baffle's -3 dB point against its half-space reference: its driver's free-air
// high-pass times the dipole, behind the signal chain (its gain moving the reference) or not.
double openBaffleF3(const BoxModel &free, bool chain)
{
    const openbaffle::Dipole d = openbaffle::forModel(free);
    if (!d.valid() || !(free.fc > 0) || !(free.qtc > 0))
        return 0.0;
    const double pass = chain ? std::pow(10.0, signalchain::passBandGainDb(free) / 20.0) : 1.0;
    return openbaffle::f3(
        d, pp::g_C,
        [&](double f) {
            const double box =
                closedAmplitude(free, f) * std::abs(openbaffle::response(d, f, pp::g_C));
            return chain ? box * std::abs(signalchain::response(free, f)) : box;
        },
        pass);
}

} // namespace

namespace metricsscan {

// What 2*pi*f*|U_out| per volt of a vented or radiator circuit approaches above the box's
// resonances when the coil is left out: the mass-controlled cone, Sd*Bl/(Re*Mms) for the
// drivers' equivalent. For a driver whose mms and Bl agree with fs, Vas and Qes this is the
// reference efficiency level eta0. 0 without the data.
double massControlledLevel(const BoxModel &eff)
{
    const pp::DriverMotor d(eff);
    const double a = d.sd * d.bl / (d.re * d.mass);
    return a > 0 && std::isfinite(a) ? a : 0.0;
}

} // namespace metricsscan

double ventedF3(const BoxModel &eff)
{
    if (!(eff.Qms > 0 && eff.Re > 0 && eff.mms_g > 0 && eff.BL > 0 && eff.Sd_cm2 > 0 &&
          eff.fb > 0 && eff.QL > 0))
        return 0.0;
    // One circuit formed for the whole scan: the model does not change between frequencies.
    const pp::PortedCircuit circuit(eff);
    return f3Under([&circuit](double f) { return circuit.splRaw(f, 0.0); },
                   massControlledLevel(eff));
}

double radiatorF3(const BoxModel &eff)
{
    if (!pp::hasRadiatorData(eff))
        return 0.0;
    return f3Under([&eff](double f) { return pp::radiatorSplRaw(eff, f); },
                   massControlledLevel(eff));
}

double systemF3(const BoxModel &eff)
{
    const auto behindChain = [&eff](auto box, double pass) {
        return f3Under([&](double f) { return box(f) * std::abs(signalchain::response(eff, f)); },
                       pass * std::pow(10.0, signalchain::passBandGainDb(eff) / 20.0));
    };
    switch (eff.encType) {
    case BoxModel::Sealed:
    case BoxModel::InfiniteBaffle: {
        if (!(eff.fc > 0) || !(eff.qtc > 0))
            return 0.0;
        return behindChain([&eff](double f) { return closedAmplitude(eff, f); }, 1.0);
    }
    case BoxModel::OpenBaffle:
        return openBaffleF3(eff, true);
    case BoxModel::Vented: {
        if (!pp::hasPortedData(eff))
            return 0.0;
        const pp::PortedCircuit circuit(eff);
        return behindChain([&circuit](double f) { return circuit.splRaw(f, 0.0); },
                           massControlledLevel(eff));
    }
    case BoxModel::PassiveRadiator:
        if (!pp::hasRadiatorData(eff))
            return 0.0;
        return behindChain([&eff](double f) { return pp::radiatorSplRaw(eff, f); },
                           massControlledLevel(eff));
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6: {
        if (!(eff.encType == BoxModel::Bandpass4 ? pp::hasBP4Data(eff) : pp::hasBP6Data(eff)))
            return 0.0;
        // The box's pass band is its peak, as for its own edges.
        const pp::BandpassCircuit circuit(eff);
        const auto out = [&](double f) {
            return 2.0 * std::numbers::pi * f *
                   std::abs(pp::bandpassOutputU(eff, circuit.solve(f, 0.0)));
        };
        double peak = 0;
        for (int i = 0; i < kScanPoints; ++i)
            peak = std::max(peak, out(std::pow(kScanTopHz, double(i) / (kScanPoints - 1))));
        return behindChain(out, peak);
    }
    case BoxModel::TransmissionLine:
    case BoxModel::MassLoadedLine:
    case BoxModel::TappedHorn:
    case BoxModel::FrontLoadedHorn: {
        if (!pp::hasLineData(eff))
            return 0.0;
        const LineCircuit circuit(eff);
        if (!circuit.valid())
            return 0.0;
        const double gain = std::pow(10.0, signalchain::passBandGainDb(eff) / 20.0);
        return lowestF3(
            [&](double f) {
                return linePressurePerVolt(eff, circuit, f) *
                       std::abs(signalchain::response(eff, f));
            },
            linePassBand(eff, circuit) * gain);
    }
    default:
        return 0.0;
    }
}

double passBandLevelDb(const BoxModel &eff)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    switch (eff.encType) {
    case BoxModel::Sealed:
    case BoxModel::InfiniteBaffle:
    case BoxModel::OpenBaffle:
        return eff.splRef > 0 ? eff.splRef : nan;
    case BoxModel::Vented:
    case BoxModel::PassiveRadiator: {
        const bool data =
            eff.encType == BoxModel::Vented ? pp::hasPortedData(eff) : pp::hasRadiatorData(eff);
        const double a = data ? massControlledLevel(eff) : 0.0;
        return a > 0 ? pp::spaceSplDb(eff, a, pp::driveVoltage(eff, 1.0)) : nan;
    }
    default:
        return nan;
    }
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
    // A line's volume is its segments' (its own figures); no box volume is asked of it, nor of a
    // driver in free air.
    if (!inFreeAir(e) && !isLineType(e.encType) && !(e.volumeL > 0))
        return r;
    r.computed = true;

    // A driver without Qes (nor Qms beside Qts) has a response shape but no level.
    if (hasSensitivityData(e)) {
        r.eta0 = kFourPiSq * e.fs * e.fs * e.fs * vasT / (c * c * c * e.Qes);
        // The half-space level at 1 m of eta0 watts radiated from 1 W, in the engine's own air,
        // moved to the model's space (eta0 stays the driver's half-space figure).
        r.splRef = 10.0 * std::log10(std::max(1e-30, r.eta0)) + pp::referenceLevelDb(c) +
                   pp::spaceGainDb(e);
    }

    const double vb = e.volumeL * 0.001; // m^3
    switch (e.encType) {
    case BoxModel::InfiniteBaffle:
        r.qtc = e.Qts;
        r.fc = e.fs;
        r.f3 = closedF3(e, r.fc, r.qtc);
        break;
    case BoxModel::OpenBaffle: {
        // The cone moves as on an infinite baffle; the dipole sets the low end.
        BoxModel free = e;
        free.fc = r.fc = e.fs;
        free.qtc = r.qtc = e.Qts;
        r.f3 = openBaffleF3(free, false);
        break;
    }
    case BoxModel::Sealed: {
        // The air spring stiffens the suspension by (1 + alpha): fs and Qts both rise by sqrt.
        r.alpha = vasT / vb;
        const double k = std::sqrt(r.alpha + 1.0);
        r.fc = e.fs * k;
        r.qtc = e.Qts * k;
        r.f3 = closedF3(e, r.fc, r.qtc);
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
    case BoxModel::TransmissionLine:
    case BoxModel::MassLoadedLine:
    case BoxModel::TappedHorn:
    case BoxModel::FrontLoadedHorn: {
        // The line's first resonance stands where a box's tuning would; the compliance ratio is
        // against the air in the line.
        const LineFigures lf = lineFigures(e);
        r.fc = lf.firstResonance_Hz;
        r.alpha = lf.volume_L > 0 ? vasT / (lf.volume_L * 0.001) : 0.0;
        r.f3 = lineF3(e);
        // The sensitivity and efficiency a builder compares are the line's own, from the pass
        // band its f3 is measured from, never the bare driver's direct-radiator figures.
        if (hasSensitivityData(e)) {
            const double level = linePassBandDb(e);
            r.splRef = std::isfinite(level) ? level : 0.0;
            r.eta0 = lineEfficiency(e, level);
        }
        break;
    }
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
    if (signalchain::isActive(e)) {
        // The closed boxes' response needs the results just found.
        BoxModel withResults = e;
        withResults.fc = r.fc;
        withResults.qtc = r.qtc;
        withResults.alpha = r.alpha;
        r.f3System = systemF3(withResults);
    } else {
        r.f3System = r.f3;
    }
    return r;
}

void storeResults(BoxModel &m, const ModelResults &r)
{
    m.alpha = r.alpha;
    m.fc = r.fc;
    m.qtc = r.qtc;
    m.f3 = r.f3;
    m.f3System = r.f3System;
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
