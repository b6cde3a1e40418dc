/*
 * Derives starting values for a joint fit in two stages. Each curve is first fitted alone, from a
 * rough estimate through the solver to fs, Qms and Qes, with the force factor pinned because one
 * curve cannot fix the mass scale. The second stage compares the resonances of the loaded curves
 * with the free-air one, turns each shift into a moving mass and rescales the free-air driver to
 * their mean. It reads the fits without checking their ok flag, so the caller must pass successful
 * ones.
 */
#include "driver/jointstart.h"

#include "driver/impedancecurve.h"
#include "driver/impedancestart.h"
#include "driver/jointdata.h"
#include "driver/jointsolver.h"

#include <cmath>
#include <numbers>

namespace jointstart {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

// Mass, compliance and resistance that give fs, Qms and Qes with force factor bl.
void setMotor(jointmodel::Driver &d, double fs, double Qms, double Qes, double mms)
{
    const double ws = kTwoPi * fs;
    d.Mms = mms;
    d.Cms = 1.0 / (ws * ws * mms);
    d.Rms = ws * mms / Qms;
    // Reads d.Re, which must be set before the call.
    d.Bl = std::sqrt(ws * mms * d.Re / Qes);
}

} // namespace

Single single(const ImpedanceCurve &curve, double fMin, double fMax, double reDc)
{
    Single out;
    const impedancestart::Start s = impedancestart::estimate(curve, reDc);
    if (!s.ok) {
        out.error = s.error;
        return out;
    }
    jointmodel::Driver d;
    d.Re = s.Re;
    d.coil.kind = coilmodel::Kind::Le;
    d.coil.Le = s.Le;
    // With Bl = 1 T·m, Qes = ωs·Mms·Re gives the mass.
    setMotor(d, s.fs, s.Qms, s.Qes, s.Qes / (kTwoPi * s.fs * s.Re));
    // The mass chosen above already makes setMotor() arrive at 1 apart from rounding; this makes
    // it exact.
    d.Bl = 1.0;

    const jointdata::Points points = jointdata::build({{&curve, {}}}, fMin, fMax);
    if (points.size() < impedancecurve::kMinPoints) {
        out.error = QStringLiteral("Only %1 point(s) between %2 and %3 Hz; a fit needs at "
                                   "least %4.")
                        .arg(points.size())
                        .arg(fMin, 0, 'g', 4)
                        .arg(fMax, 0, 'g', 5)
                        .arg(impedancecurve::kMinPoints);
        return out;
    }
    const jointmodel::Layout l = jointmodel::layout(coilmodel::Kind::Le, false, false);
    const jointsolver::Problem problem(points, l, d);
    const jointsolver::Solution sol = jointsolver::minimize(problem, jointmodel::pack(d, l));
    out.driver = problem.driver(sol.x);
    const jointmodel::Driver &r = out.driver;
    // Another Bl would scale Mms and Rms by Bl² and Cms by 1/Bl², which cancels in all three
    // results.
    out.fs = 1.0 / (kTwoPi * std::sqrt(r.Mms * r.Cms));
    out.Qms = kTwoPi * out.fs * r.Mms / r.Rms;
    out.Qes = kTwoPi * out.fs * r.Mms * r.Re / (r.Bl * r.Bl);
    // ln fs = −½·(ln Mms + ln Cms) − ln 2π.
    const Eigen::MatrixXd cov = jointsolver::covariance(problem, sol);
    // An empty covariance leaves fsSigma at NaN and does not fail the fit.
    if (cov.size() > 0) {
        const double var =
            0.25 * (cov(l.iMms, l.iMms) + cov(l.iCms, l.iCms) + 2 * cov(l.iMms, l.iCms));
        // The deviation of ln fs is a relative one: var = 1e-4 at 50 Hz gives 50 · 0.01 = 0.5 Hz.
        out.fsSigma = var >= 0 ? out.fs * std::sqrt(var) : std::nan("");
    }
    // A resonance outside the sweep is noise the fit took for one.
    const bool inside = out.fs >= curve.freq.front() && out.fs <= curve.freq.back();
    // On failure the fitted numbers stay in out; only ok and error tell them from a good result.
    if (!sol.ok || !positive(out.fs) || !positive(out.Qms) || !positive(out.Qes) ||
        !positive(r.Re) || !inside) {
        out.error = QStringLiteral("The fit did not converge to a plausible driver.");
        return out;
    }
    out.ok = true;
    return out;
}

bool physical(const Single &freeAir, const QList<Loaded> &loaded, jointmodel::Driver &out,
              QString *error)
{
    // Supplies Re and the coil, and is the whole answer, still with Bl = 1, when no curve carries
    // a load.
    out = freeAir.driver;
    const double fs = freeAir.fs;
    const double ws = kTwoPi * fs;
    double sum = 0;
    int count = 0;
    for (const Loaded &c : loaded) {
        const double fc = c.fit->fs;
        if (c.load.addedMass > 0) {
            // Written as a negation so that a NaN resonance is refused too.
            if (!(fc < fs)) {
                *error = QStringLiteral("%1: the resonance with the added mass (%2 Hz) must lie "
                                        "below the free-air fs (%3 Hz).")
                             .arg(c.name)
                             .arg(fc, 0, 'f', 2)
                             .arg(fs, 0, 'f', 2);
                return false;
            }
            // 10 g that lower fs from 50 to 40 Hz give 0.01 / (1.25² − 1) ≈ 0.0178 kg.
            sum += c.load.addedMass / ((fs / fc) * (fs / fc) - 1.0);
            ++count;
        } else if (c.load.boxStiffness > 0) {
            if (!(fc > fs)) {
                *error = QStringLiteral("%1: the resonance in the box (%2 Hz) must lie above "
                                        "the free-air one (fs = %3 Hz).")
                             .arg(c.name)
                             .arg(fc, 0, 'f', 2)
                             .arg(fs, 0, 'f', 2);
                return false;
            }
            // The box's air spring adds to the suspension's: (fc/fs)² = 1 + Cms·Kb.
            const double cms = ((fc / fs) * (fc / fs) - 1.0) / c.load.boxStiffness;
            // Converted to a mass so that boxes and added masses can share one average.
            sum += 1.0 / (ws * ws * cms);
            ++count;
        }
    }
    if (count > 0)
        setMotor(out, fs, freeAir.Qms, freeAir.Qes, sum / count);
    return true;
}

} // namespace jointstart
