/*
 * Fits the parameters of a driver model to measured impedance points by damped least squares and
 * estimates how uncertain the result is. Each evaluation turns the parameter vector into a driver,
 * builds one set of precomputed terms for it and walks the points, forming magnitude and phase
 * residuals. The solver tries a step with the plain cost and rebuilds the normal equations only
 * once that step is accepted. The covariance combines the matrix left by the solver with the
 * residual spread at the same parameters, so it has to follow a successful minimisation.
 */
#include "driver/jointsolver.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace jointsolver {

namespace {

using cd = std::complex<double>;
// Upper limit for lay.count: the derivative and row buffers are fixed arrays of this size, and
// normal() also uses it as the row stride of its accumulator.
constexpr int kMaxParams = 16;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr double kDbPerNeper = 20.0 / std::numbers::ln10;

// A phase difference folded into (−π, π].
double wrapped(double a)
{
    // Without the fold, 3.1 rad against −3.1 rad would count as 6.2 rad; remainder() returns 6.2 −
    // 2π ≈ −0.083, the short way round.
    return std::remainder(a, 2.0 * std::numbers::pi);
}

bool finite(const Eigen::VectorXd &x)
{
    return x.allFinite();
}

} // namespace

// Only the address of points is kept, so they must outlive the Problem; the layout and the base
// driver are copied.
Problem::Problem(const jointdata::Points &points, const jointmodel::Layout &layout,
                 const jointmodel::Driver &base)
    : pts(&points)
    , lay(layout)
    , fixed(base)
{}

jointmodel::Driver Problem::driver(const Eigen::VectorXd &x) const
{
    return jointmodel::unpack(x, lay, fixed);
}

double Problem::cost(const Eigen::VectorXd &x) const
{
    const jointmodel::Driver d = driver(x);
    const jointmodel::Precomputed pre(d);
    std::array<cd, kMaxParams> dz;
    double sum = 0;
    for (int i = 0; i < pts->size(); ++i) {
        const int c = pts->curve[i];
        const cd z =
            jointmodel::evaluate(d, lay, pre, pts->loads[c], pts->w[i], pts->lnw[i], dz.data());
        // norm() is |z|², so half its logarithm is ln|z| without a square root: z = 3 + 4i gives
        // 0.5·ln 25 = ln 5. The phase scale sits one slot after the magnitude scale of the same
        // group.
        const double rm = pts->weight[i] * pts->scale[pts->group(i)] *
                          (0.5 * std::log(std::norm(z)) - pts->lnMag[i]);
        sum += rm * rm;
        if (pts->hasPhase[c]) {
            const double rp = pts->weight[i] * pts->scale[pts->group(i) + 1] *
                              wrapped(std::arg(z) - pts->phase[i]);
            sum += rp * rp;
        }
    }
    // An overflow or NaN becomes an infinite cost, which minimize() rejects like any other step
    // that does not lower F.
    return std::isfinite(sum) ? sum : HUGE_VAL;
}

template <typename F> void Problem::forEachRow(const Eigen::VectorXd &x, F &&f) const
{
    const jointmodel::Driver d = driver(x);
    const jointmodel::Precomputed pre(d);
    const int p = lay.count;
    std::array<cd, kMaxParams> dz;
    std::array<double, kMaxParams> gr, gi;
    for (int i = 0; i < pts->size(); ++i) {
        const int c = pts->curve[i];
        const cd z =
            jointmodel::evaluate(d, lay, pre, pts->loads[c], pts->w[i], pts->lnw[i], dz.data());
        const cd inv = 1.0 / z;
        const double wm = pts->weight[i] * pts->scale[pts->group(i)];
        const double wp = pts->weight[i] * pts->scale[pts->group(i) + 1];
        const double rm = wm * (0.5 * std::log(std::norm(z)) - pts->lnMag[i]);
        const bool phase = pts->hasPhase[c];
        // A missing phase gives a zero residual and, below, a zero row, so the callbacks can add
        // both halves without asking whether the phase exists.
        const double rp = phase ? wp * wrapped(std::arg(z) - pts->phase[i]) : 0.0;
        // d ln Z/dθ = (dZ/dθ)/Z: its real part moves ln|Z|, its imaginary part the phase.
        for (int k = 0; k < p; ++k) {
            const cd g = dz[k] * inv;
            gr[k] = wm * g.real();
            gi[k] = phase ? wp * g.imag() : 0.0;
        }
        f(gr, gi, rm, rp);
    }
}

double Problem::normal(const Eigen::VectorXd &x, Eigen::MatrixXd &JtJ, Eigen::VectorXd &Jtr) const
{
    const int p = lay.count;
    // Only the upper triangle is summed, in a fixed array with stride kMaxParams; it is mirrored
    // into JtJ after the last point.
    std::array<double, kMaxParams * kMaxParams> a{};
    std::array<double, kMaxParams> b{};
    double sum = 0;
    forEachRow(x, [&](const auto &gr, const auto &gi, double rm, double rp) {
        sum += rm * rm + rp * rp;
        for (int j = 0; j < p; ++j) {
            b[j] += gr[j] * rm + gi[j] * rp;
            for (int k = j; k < p; ++k)
                a[j * kMaxParams + k] += gr[j] * gr[k] + gi[j] * gi[k];
        }
    });
    JtJ.resize(p, p);
    Jtr.resize(p);
    for (int j = 0; j < p; ++j) {
        Jtr[j] = b[j];
        for (int k = j; k < p; ++k)
            JtJ(j, k) = JtJ(k, j) = a[j * kMaxParams + k];
    }
    return std::isfinite(sum) ? sum : HUGE_VAL;
}

Eigen::MatrixXd Problem::spread(const Eigen::VectorXd &x) const
{
    const int p = lay.count;
    Eigen::MatrixXd B = Eigen::MatrixXd::Zero(p, p);
    // Magnitude and phase enter as separate residuals, each outer product multiplied by its own
    // squared residual; no cross term between the two is formed.
    forEachRow(x, [&](const auto &gr, const auto &gi, double rm, double rp) {
        for (int j = 0; j < p; ++j) {
            for (int k = j; k < p; ++k)
                B(j, k) += gr[j] * gr[k] * rm * rm + gi[j] * gi[k] * rp * rp;
        }
    });
    return B.selfadjointView<Eigen::Upper>();
}

std::vector<double> Problem::scatter(const Eigen::VectorXd &x) const
{
    const jointmodel::Driver d = driver(x);
    const jointmodel::Precomputed pre(d);
    std::vector<double> sum(pts->scale.size(), 0.0), count(pts->scale.size(), 0.0);
    std::array<cd, kMaxParams> dz;
    for (int i = 0; i < pts->size(); ++i) {
        const int c = pts->curve[i];
        const int g = pts->group(i);
        const cd z =
            jointmodel::evaluate(d, lay, pre, pts->loads[c], pts->w[i], pts->lnw[i], dz.data());
        const double rm = pts->weight[i] * (0.5 * std::log(std::norm(z)) - pts->lnMag[i]);
        const double rp = pts->weight[i] * wrapped(std::arg(z) - pts->phase[i]);
        sum[g] += rm * rm;
        sum[g + 1] += rp * rp;
        count[g] += 1;
        count[g + 1] += 1;
    }
    std::vector<double> rms(sum.size(), std::nan(""));
    // Each curve owns four slots, with magnitude at even and phase at odd indices: g = 7 is a
    // phase slot of curve 7 / 4 = 1. Phase sums are gathered for curves without phase too, and
    // dropped here by leaving the NaN.
    for (std::size_t g = 0; g < sum.size(); ++g) {
        if (count[g] > 0 && (g % 2 == 0 || pts->hasPhase[g / 4]))
            rms[g] = std::sqrt(sum[g] / count[g]);
    }
    return rms;
}

void Problem::curveResiduals(const Eigen::VectorXd &x, std::vector<double> &rmsDb,
                             std::vector<double> &rmsDeg) const
{
    const jointmodel::Driver d = driver(x);
    const jointmodel::Precomputed pre(d);
    const std::size_t curves = pts->loads.size();
    std::vector<double> sumDb(curves, 0.0), sumDeg(curves, 0.0);
    std::array<cd, kMaxParams> dz;
    for (int i = 0; i < pts->size(); ++i) {
        if (pts->tail[i])
            continue;
        const int c = pts->curve[i];
        const cd z =
            jointmodel::evaluate(d, lay, pre, pts->loads[c], pts->w[i], pts->lnw[i], dz.data());
        const double db = kDbPerNeper * (0.5 * std::log(std::norm(z)) - pts->lnMag[i]);
        sumDb[c] += db * db;
        const double deg = kDegPerRad * wrapped(std::arg(z) - pts->phase[i]);
        sumDeg[c] += deg * deg;
    }
    rmsDb.assign(curves, std::nan(""));
    rmsDeg.assign(curves, std::nan(""));
    for (std::size_t c = 0; c < curves; ++c) {
        // The sums above skip the tail, so perCurve must count just the points outside it for this
        // to be a true mean.
        const int n = pts->perCurve[c];
        if (n <= 0)
            continue;
        rmsDb[c] = std::sqrt(sumDb[c] / n);
        if (pts->hasPhase[c])
            rmsDeg[c] = std::sqrt(sumDeg[c] / n);
    }
}

// Levenberg–Marquardt on the normal equations, (JᵀJ + μ·D)·h = −Jᵀr with D the diagonal of JᵀJ
// (Marquardt's scaling: each parameter's step in its own units), and μ updated from the ratio
// of the actual to the predicted decrease (Nielsen), so that good steps grow towards
// Gauss–Newton and bad ones shrink towards gradient descent. A parameter held at one of its
// bounds by a gradient pointing outwards sits out the step, so that the others still take
// full steps (a projected method with an active set).
Solution minimize(const Problem &problem, Eigen::VectorXd x, int maxIterations)
{
    Solution s;
    Eigen::VectorXd lower, upper;
    jointmodel::bounds(problem.layout(), lower, upper);
    // The start is clamped first, since the test for held parameters and the clamped steps below
    // assume x lies within its bounds.
    x = x.cwiseMax(lower).cwiseMin(upper);
    Eigen::MatrixXd A;
    Eigen::VectorXd g;
    double F = problem.normal(x, A, g);
    if (!std::isfinite(F))
        return s;
    const Eigen::Index p = x.size();
    double mu = 1e-3;
    double nu = 2.0;
    int iter = 0;
    while (iter++ < maxIterations) {
        // The floor keeps the damping above zero for a parameter that hardly affects any residual,
        // whose diagonal entry is close to 0.
        Eigen::VectorXd D = A.diagonal().cwiseMax(1e-12 * (1.0 + A.diagonal().maxCoeff()));
        Eigen::MatrixXd M = A;
        M.diagonal() += mu * D;
        Eigen::VectorXd rhs = -g;
        for (Eigen::Index k = 0; k < p; ++k) {
            const bool held = (x[k] <= lower[k] && g[k] > 0) || (x[k] >= upper[k] && g[k] < 0);
            // Replacing the row and column by those of the identity, with a zero right side, makes
            // h[k] exactly 0 and removes its coupling to the others.
            if (held) {
                M.row(k).setZero();
                M.col(k).setZero();
                M(k, k) = 1.0;
                rhs[k] = 0.0;
            }
        }
        const Eigen::VectorXd h = M.ldlt().solve(rhs);
        if (!finite(h))
            break;
        const Eigen::VectorXd xn = (x + h).cwiseMax(lower).cwiseMin(upper);
        const Eigen::VectorXd step = xn - x;
        // Decrease of the quadratic model of Σ r², with hᵀ·JᵀJ·h eliminated through the damped
        // equations. It is exact for an unclamped step; clamping makes it an approximation.
        const double predicted = -g.dot(step) + mu * step.dot(D.asDiagonal() * step);
        const double Fn = problem.cost(xn);
        const double rho = predicted > 0 ? (F - Fn) / predicted : -1.0;
        if (rho > 0 && Fn < F) {
            // Decided before F is overwritten below, because it needs the old cost.
            const bool done = F - Fn < 1e-9 * F || step.lpNorm<Eigen::Infinity>() < 1e-9;
            x = xn;
            // Refreshes A and g together with x. After a rejected step they still belong to x, so
            // only the damping changes.
            F = problem.normal(x, A, g);
            // rho = 1 (the model was right) cuts mu to a third, 0.5 leaves it as it is, and a
            // value near 0 almost doubles it.
            mu *= std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * rho - 1.0, 3));
            nu = 2.0;
            if (done)
                break;
        } else {
            // Successive rejections multiply mu by 2, 4, 8 and so on; from 1e-3, ten in a row take
            // it past the 1e12 limit.
            mu *= nu;
            nu *= 2.0;
            // No step of any length lowers F: x is the minimum to machine precision.
            if (mu > 1e12)
                break;
        }
    }
    // x, F and A all belong to the last accepted point, whichever exit ended the loop; ok checks
    // only that x and F are finite.
    s.x = x;
    s.cost = F;
    s.JtJ = A;
    s.iterations = iter;
    s.ok = finite(x) && std::isfinite(F);
    return s;
}

Eigen::MatrixXd covariance(const Problem &problem, const Solution &s)
{
    const int p = int(s.x.size());
    const int n = problem.points().residuals;
    // With no more residuals than parameters, the factor N/(N − p) would be infinite or negative.
    if (n <= p)
        return {};
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(s.JtJ);
    if (!lu.isInvertible())
        return {};
    const Eigen::MatrixXd inv = lu.inverse();
    return inv * problem.spread(s.x) * inv * (double(n) / double(n - p));
}

} // namespace jointsolver
