#pragma once

#include "driver/jointfit.h"
#include "driver/jointsolver.h"

#include <QList>

// The candidate models of a joint fit, each fitted from a start derived from the plain-coil
// solution, and the choice among them by the Bayesian information criterion,
//   BIC = N·ln(Σr²/N) + k·ln N,
// with N the number of real residuals and k the parameters: an extra parameter must lower the
// misfit by more than chance would to be kept.
namespace jointselect {

struct Fitted
{
    jointfit::Candidate info;
    jointmodel::Layout layout;
    jointmodel::Driver base; // supplies what the layout holds fixed
    jointsolver::Solution solution;

    jointmodel::Driver driver(const jointdata::Points &points) const;
};

// The models the options allow, in the order they are tried (simpler before richer).
QList<std::pair<coilmodel::Kind, bool>> candidates(const jointfit::Options &options);

// Fits every candidate from `start` (a driver with a plain coil and spring) over the points;
// wTop (rad/s) is the top of the range, where the coil's starting values are matched.
QList<Fitted> fitAll(const jointdata::Points &points, const jointmodel::Driver &start, bool blFree,
                     double wTop, const jointfit::Options &options);

// Fits every candidate again from where it ended, after the points' weights changed.
void refitAll(const jointdata::Points &points, QList<Fitted> &fitted);

// Index of the candidate with the lowest criterion, or of one with fewer parameters whose
// criterion is less than 2 higher (no evidence for the richer model); −1 when none converged.
int choose(const QList<Fitted> &fitted);

} // namespace jointselect
