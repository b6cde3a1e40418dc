#pragma once

#include "driver/jointfit.h"
#include "driver/jointsolver.h"

// The quantities a driver's user reads, from the fitted physical parameters, and their
// uncertainties carried through from the fit's covariance.
namespace jointderived {

// ρ·c² of air, Pa (ρ = 1.2 kg/m³, c = 344 m/s), as the T/S calculator uses.
inline constexpr double kRhoC2 = 1.2 * 344.0 * 344.0;

// The angular frequency (rad/s) where the mechanical reactance under `load` vanishes: the
// resonance, 1/√((Mms + Δm)·Cms/(1 + Cms·Kb)) for a plain spring, found numerically with creep.
double resonance(const jointmodel::Driver &d, const jointmodel::Load &load);

// Fills every field of p from the solution: fitted values with one standard deviation from
// the covariance (empty: no uncertainties), and the derived ones through the gradient of their
// logarithms. Bl, Mms, Cms, Rms and Vas only when massKnown; Vas only with Sd > 0 (m²).
void fill(jointfit::Parameters &p, const jointsolver::Problem &problem, const Eigen::VectorXd &x,
          const Eigen::MatrixXd &covariance, bool massKnown, double Sd);

} // namespace jointderived
