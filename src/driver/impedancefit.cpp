/*
 * Fits a single impedance curve by passing it to jointfit as a set of one, and restates the
 * outcome as impedancemodel parameters. fit and fitModel differ only in whether the coil kind is
 * given; both run through single and then fromJoint, which also accepts any curve of a larger
 * joint fit by its index. residuals stands apart: it takes finished parameters and measures how
 * far they miss a curve.
 */
#include "driver/impedancefit.h"

#include "driver/impedancecurve.h"
#include "driver/jointderived.h"
#include "driver/jointfit.h"

#include <cmath>
#include <numbers>

namespace impedancefit {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// A phase difference folded into (−π, π].
double wrapped(double a)
{
    // In degrees for illustration, a difference of 350 becomes −10, so a phase that crosses ±180
    // is not counted as a large miss.
    return std::remainder(a, 2.0 * std::numbers::pi);
}

Result single(const ImpedanceCurve &curve, const std::optional<coilmodel::Kind> &coil, double reDc)
{
    jointfit::Options o;
    o.coil = coil;
    o.creep = jointfit::Creep::Off;
    o.reDc = reDc;
    // The fit spans the whole sweep. The guard is needed because front() and back() require a
    // non-empty list; an empty curve keeps the default limits.
    if (curve.size() > 0) {
        o.fMin = curve.freq.front();
        o.fMax = curve.freq.back();
    }
    const jointfit::Result joint =
        jointfit::fit({{curve, jointfit::Role::FreeAir, 0, 0, QString()}}, o);
    if (!joint.ok) {
        Result r;
        r.error = joint.error;
        return r;
    }
    return fromJoint(joint, 0, curve);
}

} // namespace

Result fromJoint(const jointfit::Result &joint, int index, const ImpedanceCurve &curve)
{
    Result r;
    if (!joint.ok || index < 0 || index >= joint.curves.size()) {
        r.error = joint.error;
        return r;
    }
    const jointmodel::Driver &d = joint.driver;
    const jointfit::CurveResult &c = joint.curves[index];
    const jointfit::Parameters &p = joint.params;
    // The resonance under this curve's load, in the form Z = Re + Zcoil + Res/(1 + j·y).
    const double w = jointderived::resonance(d, c.load);
    // The load's added mass counts here and in w, so fs and both Qs describe the driver as it was
    // in this measurement.
    const double mass = d.Mms + c.load.addedMass;
    const double rm = jointmodel::mechanicalImpedance(d, c.load, w).real();
    impedancemodel::Params &m = r.params;
    m.Re = d.Re;
    m.fs = w / kTwoPi;
    // With w = 250, mass = 0.02 and rm = 1, Qms is 5; with Re = 6 and Bl = 6, Qes is 250 · 0.02 ·
    // 6 / 36 ≈ 0.83.
    m.Qms = w * mass / rm;
    m.Qes = w * mass * d.Re / (d.Bl * d.Bl);
    // Converts by number, here and the other way in fitModel, so both enums must keep their kinds
    // in the same order.
    m.kind = impedancemodel::Inductance(int(d.coil.kind));
    m.Le = d.coil.Le;
    m.K = d.coil.K;
    m.n = d.coil.n;
    m.L2 = d.coil.L2;
    m.R2 = d.coil.R2;
    r.sigma.Re = p.Re.sigma;
    r.sigma.Le = p.Le.sigma;
    r.sigma.K = p.K.sigma;
    r.sigma.n = p.n.sigma;
    r.sigma.L2 = p.L2.sigma;
    r.sigma.R2 = p.R2.sigma;
    // These three depend on the load, while the joint parameters hold one sigma for each; they are
    // passed on for the first curve only.
    if (index == 0) {
        r.sigma.fs = p.fs.sigma;
        r.sigma.Qms = p.Qms.sigma;
        r.sigma.Qes = p.Qes.sigma;
    }
    r.usedPhase = curve.hasPhase();
    r.points = curve.size();
    r.fMin = curve.size() > 0 ? curve.freq.front() : 0.0;
    r.fMax = curve.size() > 0 ? curve.freq.back() : 0.0;
    r.rmsDb = c.rmsDb;
    r.rmsDeg = c.rmsDeg;
    // Only candidates with the creep setting of the chosen fit are compared, so that the rms
    // figures differ by coil model alone.
    for (const jointfit::Candidate &cand : joint.candidates) {
        if (!cand.ok || cand.creep != joint.creep)
            continue;
        if (cand.coil == coilmodel::Kind::Le)
            r.simpleRmsDb = cand.rmsDb;
        else if (cand.coil == coilmodel::Kind::Semi)
            r.semiRmsDb = cand.rmsDb;
    }
    r.ok = true;
    return r;
}

Result fitModel(const ImpedanceCurve &curve, impedancemodel::Inductance kind, double reDc)
{
    return single(curve, coilmodel::Kind(int(kind)), reDc);
}

Result fit(const ImpedanceCurve &curve, double reDc)
{
    return single(curve, std::nullopt, reDc);
}

void residuals(const ImpedanceCurve &curve, const impedancemodel::Params &p, double &rmsDb,
               double &rmsDeg)
{
    double sumDb = 0, sumDeg = 0;
    for (qsizetype i = 0; i < curve.size(); ++i) {
        const std::complex<double> z = impedancemodel::impedance(p, curve.freq[i]);
        // Positive when the model lies above the measurement: 12 Ω against 6 Ω gives about 6.02
        // dB. The measured magnitude must be above zero.
        const double db = 20.0 * std::log10(std::abs(z) / curve.mag[i]);
        sumDb += db * db;
        if (curve.hasPhase()) {
            const double deg = kDegPerRad * wrapped(std::arg(z) - curve.phaseDeg[i] / kDegPerRad);
            sumDeg += deg * deg;
        }
    }
    // At least 1, so an empty curve yields 0 dB instead of 0/0; without a phase rmsDeg is NaN,
    // which keeps "not measured" apart from a perfect match.
    const double n = double(std::max<qsizetype>(curve.size(), 1));
    rmsDb = std::sqrt(sumDb / n);
    rmsDeg = curve.hasPhase() ? std::sqrt(sumDeg / n) : std::numeric_limits<double>::quiet_NaN();
}

} // namespace impedancefit
