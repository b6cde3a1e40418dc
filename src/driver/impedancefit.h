#pragma once

#include "driver/impedancemodel.h"

#include <QString>

#include <limits>

struct ImpedanceCurve;

// Thiele/Small parameters fitted to a measured impedance curve by non-linear least squares.
namespace impedancefit {

// One standard deviation of each fitted parameter, in its own unit; NaN where it does not apply
// (the other inductance model) or cannot be estimated.
struct Uncertainty
{
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double Re = none;
    double fs = none;
    double Qms = none;
    double Qes = none;
    double Le = none;
    double K = none;
    double n = none;
};

struct Result
{
    bool ok = false;
    QString error;
    impedancemodel::Params params;
    Uncertainty sigma;
    bool usedPhase = false;
    // The curve that was fitted: number of points and frequency span (Hz).
    qsizetype points = 0;
    double fMin = 0;
    double fMax = 0;
    // Remaining misfit over the points: RMS of 20·log10(|Z_fit|/|Z_measured|) in dB, and of the
    // phase difference in degrees (NaN for a magnitude-only curve).
    double rmsDb = 0;
    double rmsDeg = std::numeric_limits<double>::quiet_NaN();
    // The misfit (dB) of each inductance model, to show why one was chosen; NaN when that
    // model did not converge.
    double simpleRmsDb = std::numeric_limits<double>::quiet_NaN();
    double semiRmsDb = std::numeric_limits<double>::quiet_NaN();
    // The minimised sum of the weighted squared residuals (ln ohm and radians).
    double cost = 0;
};

// Fits one inductance model, starting from values read off the curve (reDc > 0 is the
// measured DC resistance, taken as Re's starting value). The complex impedance is fitted when
// the curve has a phase, the magnitude otherwise; residuals are taken in ln|Z| and in radians
// of phase, weighted by each point's share of log frequency so that dense linear sweeps do not
// let the top octaves dominate.
Result fitModel(const ImpedanceCurve &curve, impedancemodel::Inductance kind, double reDc = 0);

// Fits both inductance models and keeps the semi-inductance one only when it clearly fits
// better (its weighted squared misfit below 0.8 of the simple model's); the simple model
// otherwise, since it is the nested special case n = 1.
Result fit(const ImpedanceCurve &curve, double reDc = 0);

// RMS misfit of a model to a curve: dB of magnitude and degrees of phase (NaN without phase).
void residuals(const ImpedanceCurve &curve, const impedancemodel::Params &p, double &rmsDb,
               double &rmsDeg);

} // namespace impedancefit
