/*
 * Turns the solver's solution vector into named values with uncertainties. Parameters fitted as
 * logarithms are exponentiated, and their deviation then acts as a relative error; the others are
 * taken as they stand. Derived quantities are computed as logarithms from the driver the vector
 * describes, and their variance follows from a numerical gradient and the full covariance. The
 * resonance under an empty load is the base of them all.
 */
#include "driver/jointderived.h"

#include <array>
#include <cmath>
#include <numbers>

namespace jointderived {

namespace {

using jointfit::Value;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The logarithms of fs, Qms, Qes, Qts and of the compliance and resistance at fs, the
// quantities whose uncertainty comes from the gradient.
enum Derived { LnFs, LnQms, LnQes, LnQts, LnCms, LnRms, DerivedCount };

// The order of the returned array must match the Derived enum. Compliance is taken as 1/(ω²·Mms)
// at resonance, so it includes the effect of creep there and can differ from d.Cms.
std::array<double, DerivedCount> derivedLogs(const jointmodel::Driver &d)
{
    const double ws = resonance(d, {});
    const double rm = jointmodel::mechanicalImpedance(d, {}, ws).real();
    const double qms = ws * d.Mms / rm;
    const double qes = ws * d.Mms * d.Re / (d.Bl * d.Bl);
    return {
        std::log(ws / kTwoPi),      std::log(qms), std::log(qes), std::log(qms * qes / (qms + qes)),
        -std::log(ws * ws * d.Mms), std::log(rm)};
}

Value logValue(const Eigen::VectorXd &x, const Eigen::MatrixXd &cov, int i)
{
    Value v;
    // A negative index means the chosen model has no such parameter, and the value keeps its
    // defaults.
    if (i < 0)
        return v;
    v.value = std::exp(x[i]);
    // A variance of 0.0001 in ln Re at Re = 6 ohm gives a sigma of 6 · 0.01 = 0.06 ohm.
    if (cov.size() > 0 && cov(i, i) >= 0)
        v.sigma = v.value * std::sqrt(cov(i, i));
    return v;
}

Value plainValue(const Eigen::VectorXd &x, const Eigen::MatrixXd &cov, int i)
{
    Value v;
    if (i < 0)
        return v;
    v.value = x[i];
    if (cov.size() > 0 && cov(i, i) >= 0)
        v.sigma = std::sqrt(cov(i, i));
    return v;
}

} // namespace

double resonance(const jointmodel::Driver &d, const jointmodel::Load &load)
{
    // The box's air spring acts in parallel with the suspension, so the stiffnesses add.
    const double stiffness = 1.0 / d.Cms + load.boxStiffness;
    const double w0 = std::sqrt(stiffness / (d.Mms + load.addedMass));
    if (d.creep == 0)
        return w0;
    // The reactance rises with ω through the resonance; bisect it in log ω around the
    // plain-spring value, which creep moves by a few per cent at most.
    double lo = std::log(w0 / 2), hi = std::log(w0 * 2);
    const auto reactance = [&](double lnw) {
        return jointmodel::mechanicalImpedance(d, load, std::exp(lnw)).imag();
    };
    // Bisection needs a sign change between half and twice w0; without one, or with a NaN, the
    // plain-spring value is returned.
    if (!(reactance(lo) < 0 && reactance(hi) > 0))
        return w0;
    // Sixty halvings shrink the bracket of ln 4 to about 1e-18, below what a double resolves here.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (reactance(mid) < 0 ? lo : hi) = mid;
    }
    return std::exp(0.5 * (lo + hi));
}

void fill(jointfit::Parameters &p, const jointsolver::Problem &problem, const Eigen::VectorXd &x,
          const Eigen::MatrixXd &cov, bool massKnown, double Sd)
{
    const jointmodel::Layout &l = problem.layout();
    p = {};
    p.Re = logValue(x, cov, l.iRe);
    p.Le = logValue(x, cov, l.iLe);
    p.K = logValue(x, cov, l.iK);
    p.n = plainValue(x, cov, l.iN);
    p.L2 = logValue(x, cov, l.iL2);
    p.R2 = logValue(x, cov, l.iR2);
    p.creep = plainValue(x, cov, l.iCreep);
    // A free-air curve alone fixes only ratios: Mms times k, Bl times √k and Cms divided by k give
    // the same impedance. fs and the Q values do not change under that scaling and are filled
    // regardless.
    if (massKnown) {
        p.Bl = logValue(x, cov, l.iBl);
        p.Mms = logValue(x, cov, l.iMms);
    }

    // σ² of a derived logarithm: gᵀ·Σ·g with g its gradient by central differences.
    const auto logs = derivedLogs(problem.driver(x));
    std::array<Eigen::VectorXd, DerivedCount> grad;
    for (auto &g : grad)
        g = Eigen::VectorXd::Zero(l.count);
    for (int k = 0; k < l.count && cov.size() > 0; ++k) {
        constexpr double h = 1e-6;
        Eigen::VectorXd up = x, down = x;
        up[k] += h;
        down[k] -= h;
        const auto a = derivedLogs(problem.driver(up));
        const auto b = derivedLogs(problem.driver(down));
        for (int j = 0; j < DerivedCount; ++j)
            grad[j][k] = (a[j] - b[j]) / (2 * h);
    }
    const auto derived = [&](int j, double scale = 1.0) {
        Value v;
        v.value = scale * std::exp(logs[j]);
        if (cov.size() > 0) {
            // The full product keeps the correlations between parameters, which adding single
            // variances would lose.
            const double var = grad[j].dot(cov * grad[j]);
            v.sigma = var >= 0 ? v.value * std::sqrt(var) : std::nan("");
        }
        return v;
    };
    p.fs = derived(LnFs);
    p.Qms = derived(LnQms);
    p.Qes = derived(LnQes);
    p.Qts = derived(LnQts);
    if (massKnown) {
        p.Cms = derived(LnCms);
        p.Rms = derived(LnRms);
        // The constant factor scales value and sigma alike, so Vas shares the gradient of Cms. Cms
        // = 0.001 m/N and Sd = 0.02 m² give about 0.0568 m³, which is 56.8 L.
        if (Sd > 0)
            p.Vas = derived(LnCms, kRhoC2 * Sd * Sd);
    }
}

} // namespace jointderived
