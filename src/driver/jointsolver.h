#pragma once

#include "driver/jointdata.h"
#include "driver/jointmodel.h"

#include <Eigen/Core>

#include <vector>

// Weighted least squares of the joint model over the measured points, minimised by
// Levenberg–Marquardt. The residuals of a point are the real and imaginary parts of
// ln Z_model − ln Z_measured (ln|Z| in neper and the phase in radians: 1 % of magnitude weighs
// as 0.01 rad of phase), times the point's weight; a curve without phase has the first only.
namespace jointsolver {

class Problem
{
public:
    Problem(const jointdata::Points &points, const jointmodel::Layout &layout,
            const jointmodel::Driver &base);

    const jointmodel::Layout &layout() const { return lay; }
    const jointmodel::Driver &base() const { return fixed; }
    const jointdata::Points &points() const { return *pts; }
    jointmodel::Driver driver(const Eigen::VectorXd &x) const;

    // Σ r² at x.
    double cost(const Eigen::VectorXd &x) const;
    // Σ r² at x, with the normal equations' matrix JᵀJ and gradient Jᵀr.
    double normal(const Eigen::VectorXd &x, Eigen::MatrixXd &JtJ, Eigen::VectorXd &Jtr) const;
    // Σ over the residuals of rᵢ²·Jᵢᵀ·Jᵢ, the spread of the residuals seen by the parameters.
    Eigen::MatrixXd spread(const Eigen::VectorXd &x) const;
    // RMS of each group's residuals, weighted by log frequency but not by the scale (index as
    // Points::scale; NaN for a missing phase or an empty tail).
    std::vector<double> scatter(const Eigen::VectorXd &x) const;
    // Unweighted RMS misfit per curve inside the fit range: dB of magnitude and degrees of phase
    // (NaN without).
    void curveResiduals(const Eigen::VectorXd &x, std::vector<double> &rmsDb,
                        std::vector<double> &rmsDeg) const;

private:
    // Calls f(gr, gi, rm, rp) for every point: the weighted Jacobian rows of its magnitude and
    // phase residuals and the residuals themselves (zero for a missing phase).
    template <typename F> void forEachRow(const Eigen::VectorXd &x, F &&f) const;

    const jointdata::Points *pts;
    jointmodel::Layout lay;
    jointmodel::Driver fixed;
};

struct Solution
{
    bool ok = false; // converged to finite values
    Eigen::VectorXd x;
    double cost = 0;     // Σ r²
    Eigen::MatrixXd JtJ; // at x
    int iterations = 0;
};

Solution minimize(const Problem &problem, Eigen::VectorXd x0, int maxIterations = 200);

// Covariance of x from the residuals as they came out, (JᵀJ)⁻¹·(Σ rᵢ²·Jᵢᵀ·Jᵢ)·(JᵀJ)⁻¹·N/(N − p)
// (the sandwich estimator): the weights say how much each residual should count, not how
// large it is, so the scatter is taken point by point rather than from the weighted sum of
// squares. Empty when JᵀJ cannot be inverted (a parameter the data do not determine).
Eigen::MatrixXd covariance(const Problem &problem, const Solution &s);

} // namespace jointsolver
