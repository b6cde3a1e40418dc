#include "engine/bandpass.h"

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/voicecoil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinus3dB = 0.7079457843841379;

struct Passband
{
    double peak = 0;  // largest output on the grid
    double fPeak = 1; // Hz, first grid frequency reaching it
    double fLow = 0;
    double fHigh = 0;
};

// Peak of the small-signal output on `points` log-spaced frequencies from 1 Hz to fMax.
Passband gridPeak(const pp::BandpassCircuit &circuit, int points, double fMax)
{
    Passband p;
    const double logMax = std::log10(fMax);
    for (int j = 0; j < points; ++j) {
        const double f = std::pow(10.0, j / double(points - 1) * logMax);
        const double e = circuit.output(f);
        if (e > p.peak) {
            p.peak = e;
            p.fPeak = f;
        }
    }
    return p;
}

// The peak of the response, then its -3 dB edges by geometric bisection on either side of it
// (or the grid ends when the response is still inside the band there). The edges are 3 dB
// under `passLevel` when it is given, else under the peak; a response whose peak stays under
// that has no band.
Passband findPassband(const BoxModel &m, int points, double fMax, int rounds, double passLevel = 0)
{
    const pp::BandpassCircuit circuit(m);
    Passband p = gridPeak(circuit, points, fMax);
    if (!(p.peak > 0))
        return p;

    const double t = (passLevel > 0 ? passLevel : p.peak) * kMinus3dB;
    if (!(p.peak >= t))
        return p;
    if (circuit.output(1.0) >= t) {
        p.fLow = 1.0;
    } else {
        double lo = 1.0;
        double hi = p.fPeak;
        for (int i = 0; i < rounds; ++i) {
            const double mid = std::sqrt(lo * hi);
            (circuit.output(mid) < t ? lo : hi) = mid;
        }
        p.fLow = std::sqrt(lo * hi);
    }
    if (circuit.output(fMax) >= t) {
        p.fHigh = fMax;
    } else {
        double lo = p.fPeak;
        double hi = fMax;
        for (int i = 0; i < rounds; ++i) {
            const double mid = std::sqrt(lo * hi);
            (circuit.output(mid) >= t ? lo : hi) = mid;
        }
        p.fHigh = std::sqrt(lo * hi);
    }
    return p;
}

bool hasData(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass6 ? pp::hasBP6Data(m) : pp::hasBP4Data(m);
}

// The bandpass's pass-band level: the peak of its output without the voice coil, whose
// roll-off and motor resonance would otherwise move the level the edges are measured from.
// 0 (the response's own peak) for a driver without a coil.
double coilFreePeak(const BoxModel &m, int points, double fMax)
{
    if (!pp::hasCoilInductance(m))
        return 0.0;
    BoxModel bare = m;
    bare.Le_mH = 0;
    bare.KLe = 0;
    return gridPeak(pp::BandpassCircuit(bare), points, fMax).peak;
}

} // namespace

BandpassMetrics bandpassMetrics(const BoxModel &m)
{
    BandpassMetrics r;
    if (!hasData(m))
        return r;
    const Passband p = findPassband(m, 400, 500.0, 64, coilFreePeak(m, 400, 500.0));
    if (!(p.peak > 0))
        return r;
    // The level in the model's space at the voltage that puts 1 W into the drivers' DC resistance.
    r.peakSpl = pp::spaceSplDb(m, p.peak, pp::driveVoltage(m, 1.0));
    if (!std::isfinite(r.peakSpl))
        r.peakSpl = 0;
    r.fLow = p.fLow;
    r.fHigh = p.fHigh;
    // The -3 dB edges are excluded: measured edge to edge, every design would read 3 dB.
    r.rippleDb = pp::passbandRippleDb(m, r.fLow, r.fHigh, pp::kRippleTrim, 400);
    return r;
}

namespace pp {

BandpassResponse bandpassResponse(const BoxModel &m, double trim)
{
    BandpassResponse r;
    if (!hasData(m))
        return r;
    const Passband p = findPassband(m, 320, 600.0, 60);
    if (!(p.peak > 0))
        return r;
    r.peakDb = 20.0 * std::log10(p.peak);
    r.fLow = p.fLow;
    r.fHigh = p.fHigh;
    if (p.fLow > 0 && p.fLow < p.fHigh) {
        r.valid = true;
        r.rippleDb = passbandRippleDb(m, p.fLow, p.fHigh, trim, 160);
    }
    return r;
}

} // namespace pp
