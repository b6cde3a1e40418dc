#include "engine/cabingainmodel.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cabingain::detail {

FitData prepare(const QList<double> &freqs, const QList<double> &gains, bool smoothed)
{
    FitData d;
    const qsizetype n = std::min(freqs.size(), gains.size());
    d.f.assign(freqs.cbegin(), freqs.cbegin() + n);
    d.y.assign(gains.cbegin(), gains.cbegin() + n);
    d.smoothed = smoothed && n == kGridPoints;
    double sum = 0.0;
    for (int i = 0; i < int(n); ++i) {
        if (d.f[i] >= 10.0 && d.f[i] <= 80.0)
            d.band.push_back(i);
        if (d.f[i] >= 150.0 && d.f[i] <= 400.0) {
            d.mid.push_back(i);
            sum += d.y[i];
        }
    }
    d.midMean = d.mid.empty() ? 0.0 : sum / double(d.mid.size());
    return d;
}

double lift(const FitData &d)
{
    double top = -HUGE_VAL;
    for (int i : d.band)
        top = std::max(top, d.y[i] - d.midMean);
    return top;
}

namespace {

// The environment's curve at every point of the data, and its slopes by ln f0, ln Q and gain.
struct Columns
{
    std::vector<double> value, byLnF0, byLnQ, byGain;
};

// Slopes of the low-pass shape −10·log10(D), D = (1 − x²)² + (x/Q)², x = f/f0, by ln f0 and
// ln Q, in dB; zero where D is floored at 1e−12.
void lowPassSlopes(double f, double f0, double Q, double &byLnF0, double &byLnQ)
{
    const double x2 = (f / f0) * (f / f0);
    const double u = 1.0 - x2;
    const double xq2 = x2 / (Q * Q);
    const double D = u * u + xq2;
    byLnF0 = byLnQ = 0.0;
    if (!(D > 1e-12))
        return;
    const double k = -10.0 / std::numbers::ln10 / D;
    byLnF0 = k * (4.0 * x2 * u - 2.0 * xq2); // ∂D/∂ln f0 = −x·∂D/∂x
    byLnQ = k * (-2.0 * xq2);
}

void smoothColumn(std::vector<double> &column)
{
    GridValues raw{};
    GridValues out{};
    std::copy(column.cbegin(), column.cend(), raw.begin());
    smoothGrid(raw, out);
    std::copy(out.cbegin(), out.cend(), column.begin());
}

// The SPL plot's own cabin term (cabinTermDb) and its slopes; the slope of the floor
// (b + √(b² + 4))/2 by b is (1 + b/√(b² + 4))/2. Smoothed like the data when they were.
Columns curve(const FitData &d, const CabinEnv &env, bool withSlopes)
{
    const size_t n = d.f.size();
    Columns c;
    c.value.resize(n);
    if (withSlopes) {
        c.byLnF0.resize(n);
        c.byLnQ.resize(n);
        c.byGain.resize(n);
    }
    for (size_t i = 0; i < n; ++i) {
        c.value[i] = cabinTermDb(env, d.f[i]);
        if (!withSlopes)
            continue;
        const double b = gainCurveDb(env, d.f[i]);
        const double floorSlope = 0.5 * (1.0 + b / std::sqrt(b * b + 4.0));
        double byLnF0 = 0.0;
        double byLnQ = 0.0;
        lowPassSlopes(d.f[i], env.f0, env.Q, byLnF0, byLnQ);
        c.byLnF0[i] = floorSlope * byLnF0;
        c.byLnQ[i] = floorSlope * byLnQ;
        c.byGain[i] = floorSlope;
    }
    if (d.smoothed) {
        smoothColumn(c.value);
        if (withSlopes) {
            smoothColumn(c.byLnF0);
            smoothColumn(c.byLnQ);
            smoothColumn(c.byGain);
        }
    }
    return c;
}

double midMeanOf(const FitData &d, const std::vector<double> &v)
{
    if (d.mid.empty())
        return 0.0;
    double sum = 0.0;
    for (int i : d.mid)
        sum += v[i];
    return sum / double(d.mid.size());
}

// Residuals over the band, difference minus curve, each relative to its midband mean; J (when
// given) receives their slopes by (ln f0, ln Q, gain).
Eigen::VectorXd residuals(const FitData &d, const CabinEnv &env, Eigen::MatrixX3d *J,
                          double *curveMidMean = nullptr)
{
    const Columns c = curve(d, env, J != nullptr);
    const double vMid = midMeanOf(d, c.value);
    if (curveMidMean)
        *curveMidMean = vMid;
    const Eigen::Index n = Eigen::Index(d.band.size());
    Eigen::VectorXd r(n);
    for (Eigen::Index k = 0; k < n; ++k) {
        const int i = d.band[k];
        r[k] = (d.y[i] - d.midMean) - (c.value[i] - vMid);
    }
    if (J) {
        J->resize(n, 3);
        const std::vector<double> *cols[3] = {&c.byLnF0, &c.byLnQ, &c.byGain};
        for (int p = 0; p < 3; ++p) {
            const double m = midMeanOf(d, *cols[p]);
            for (Eigen::Index k = 0; k < n; ++k)
                (*J)(k, p) = -((*cols[p])[d.band[k]] - m);
        }
    }
    return r;
}

CabinEnv envFrom(const Eigen::Vector3d &u)
{
    return {std::exp(u[0]), std::exp(u[1]), u[2]};
}

} // namespace

double misfit(const FitData &d, const CabinEnv &env, double *offset)
{
    double curveMid = 0.0;
    const Eigen::VectorXd r = residuals(d, env, nullptr, &curveMid);
    if (offset)
        *offset = d.midMean - curveMid;
    return r.size() > 0 ? std::sqrt(r.squaredNorm() / double(r.size())) : 0.0;
}

CabinEnv refine(const FitData &d, const CabinEnv &start)
{
    const Eigen::Vector3d lo(std::log(kMinF0), std::log(kMinQ), kMinGain);
    const Eigen::Vector3d hi(std::log(kMaxF0), std::log(kMaxQ), kMaxGain);
    Eigen::Vector3d u = Eigen::Vector3d(std::log(start.f0), std::log(start.Q), start.gain)
                            .cwiseMax(lo)
                            .cwiseMin(hi);
    Eigen::MatrixX3d J;
    Eigen::VectorXd r = residuals(d, envFrom(u), &J);
    double cost = r.squaredNorm();
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 200 && std::isfinite(cost); ++iteration) {
        Eigen::Matrix3d A = J.transpose() * J;
        Eigen::Vector3d g = J.transpose() * r;
        // A parameter held at a face of the box by a descent that points outwards stays there
        // for this step: the others move as if it were fixed.
        for (int p = 0; p < 3; ++p) {
            if ((u[p] <= lo[p] && g[p] > 0.0) || (u[p] >= hi[p] && g[p] < 0.0)) {
                A.row(p).setZero();
                A.col(p).setZero();
                A(p, p) = 1.0;
                g[p] = 0.0;
            }
        }
        bool accepted = false;
        Eigen::Vector3d trial;
        double trialCost = cost;
        // Marquardt's damping scales each parameter by its own curvature; a step that leaves
        // the box is cut back to its face.
        for (; lambda < 1e12; lambda *= 4.0) {
            Eigen::Matrix3d N = A;
            N.diagonal() = A.diagonal() * (1.0 + lambda) + Eigen::Vector3d::Constant(1e-12);
            trial = (u - N.ldlt().solve(g)).cwiseMax(lo).cwiseMin(hi);
            Eigen::MatrixX3d trialJ;
            Eigen::VectorXd trialR = residuals(d, envFrom(trial), &trialJ);
            trialCost = trialR.squaredNorm();
            if (trialCost < cost) {
                r = std::move(trialR);
                J = std::move(trialJ);
                accepted = true;
                break;
            }
        }
        if (!accepted)
            break;
        const double gained = cost - trialCost;
        const double moved = (trial - u).norm();
        u = trial;
        cost = trialCost;
        lambda = std::max(lambda / 3.0, 1e-9);
        if (gained <= 1e-12 * trialCost || moved < 1e-10)
            break;
    }
    return envFrom(u);
}

namespace {

// One Gauss–Newton pass for the gain of one low-pass shape (dB at each point, L): the sum of
// squared residuals at gain, and the normal-equation terms Σ J·r and Σ J² of its step.
double gainPass(const FitData &d, const std::vector<double> &L, double gain, double &num,
                double &den)
{
    double tMid = 0.0;
    double sMid = 0.0;
    for (int i : d.mid) {
        const double b = gain + L[i];
        tMid += softFloorDb(b);
        sMid += 0.5 * (1.0 + b / std::sqrt(b * b + 4.0));
    }
    if (!d.mid.empty()) {
        tMid /= double(d.mid.size());
        sMid /= double(d.mid.size());
    }
    num = den = 0.0;
    double sumSq = 0.0;
    for (int i : d.band) {
        const double b = gain + L[i];
        const double r = (d.y[i] - d.midMean) - (softFloorDb(b) - tMid);
        const double slope = 0.5 * (1.0 + b / std::sqrt(b * b + 4.0)) - sMid;
        num += slope * r;
        den += slope * slope;
        sumSq += r * r;
    }
    return sumSq;
}

// The least-squares gain for one low-pass shape, from the gain whose floor gives the
// difference at the lowest band point (the floor's inverse is b = y − 1/y). Returns the sum of
// squared residuals at that gain.
double bestGain(const FitData &d, const std::vector<double> &L, double &gain)
{
    const double y0 = std::max(0.1, d.y[d.band.front()] - d.midMean);
    gain = std::clamp(y0 - 1.0 / y0 - L[d.band.front()], kMinGain, kMaxGain);
    double num = 0.0;
    double den = 0.0;
    for (int step = 0; step < 10; ++step) {
        gainPass(d, L, gain, num, den);
        if (!(den > 0.0))
            break;
        const double change = std::clamp(num / den, -10.0, 10.0);
        gain = std::clamp(gain + change, kMinGain, kMaxGain);
        if (std::abs(change) < 1e-4)
            break;
    }
    return gainPass(d, L, gain, num, den);
}

} // namespace

CabinEnv gridStart(const FitData &d)
{
    // f0 in 1/24-octave and Q in 1/8-octave steps over the box: 68 × 40 shapes.
    const double f0Step = std::pow(2.0, 1.0 / 12.0);
    const double qStep = std::pow(2.0, 1.0 / 6.0);
    std::vector<double> L(d.f.size(), 0.0);
    CabinEnv best{30.0, 3.0, 6.0};
    double bestSumSq = HUGE_VAL;
    for (double f0 = kMinF0; f0 <= kMaxF0 * (1.0 + 1e-9); f0 *= f0Step) {
        for (double Q = kMinQ; Q <= kMaxQ * (1.0 + 1e-9); Q *= qStep) {
            for (int i : d.band)
                L[i] = lowPassShapeDb(d.f[i], f0, Q);
            for (int i : d.mid)
                L[i] = lowPassShapeDb(d.f[i], f0, Q);
            double gain = 0.0;
            const double sumSq = bestGain(d, L, gain);
            if (sumSq < bestSumSq) {
                bestSumSq = sumSq;
                best = {f0, Q, gain};
            }
        }
    }
    return best;
}

} // namespace cabingain::detail
