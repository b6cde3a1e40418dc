#pragma once

#include "driver/impedancemodel.h"

#include <QString>

#include <limits>

struct ImpedanceCurve;
namespace jointfit {
struct Result;
}

// One impedance curve's fitted model, in the resonance's terms: a curve fitted alone, or one
// curve of a joint fit seen on its own.
namespace impedancefit {

// One standard deviation of each fitted parameter, in its own unit; NaN where it does not apply
// (a term of another coil form) or cannot be estimated.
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
    double L2 = none;
    double R2 = none;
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
    // Remaining misfit over the fit range: RMS of 20·log10(|Z_fit|/|Z_measured|) in dB, and of
    // the phase difference in degrees (NaN for a magnitude-only curve).
    double rmsDb = 0;
    double rmsDeg = std::numeric_limits<double>::quiet_NaN();
    // The misfit (dB) of the plain and the semi-inductance coil, to show why one was chosen;
    // NaN when that form was not tried or did not converge.
    double simpleRmsDb = std::numeric_limits<double>::quiet_NaN();
    double semiRmsDb = std::numeric_limits<double>::quiet_NaN();
};

// Curve `index` of a joint fit as one curve's model: its resonance, Qms and Qes under that
// curve's load, the shared Re and coil. Uncertainties are the joint fit's for free air (index
// 0) and for the shared terms.
Result fromJoint(const jointfit::Result &joint, int index, const ImpedanceCurve &curve);

// A curve fitted alone over all its points with one coil form and a plain spring. The complex
// impedance is fitted when the curve has a phase, the magnitude otherwise; reDc > 0 is the
// measured DC resistance, taken as Re's starting value.
Result fitModel(const ImpedanceCurve &curve, impedancemodel::Inductance kind, double reDc = 0);

// The same with the coil form the information criterion chooses among the four.
Result fit(const ImpedanceCurve &curve, double reDc = 0);

// RMS misfit of a model to a curve: dB of magnitude and degrees of phase (NaN without phase).
void residuals(const ImpedanceCurve &curve, const impedancemodel::Params &p, double &rmsDb,
               double &rmsDeg);

} // namespace impedancefit
