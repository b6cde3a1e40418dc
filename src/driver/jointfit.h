#pragma once

#include "driver/coilmodel.h"
#include "driver/impedancecurve.h"
#include "driver/jointmodel.h"

#include <QList>
#include <QString>

#include <cmath>
#include <complex>
#include <optional>

// Thiele/Small parameters from all impedance curves of one driver at once: free air, with
// known masses on the cone and in a closed test box of known volume, fitted as one driver —
// one Re, one coil, one Bl, one suspension (Cms, Rms) — by weighted non-linear least squares
// of the complex impedance. The coil form and the suspension model (plain spring or
// logarithmic creep) are chosen by the Bayesian information criterion unless the caller
// fixes them.
namespace jointfit {

enum class Role {
    FreeAir,
    AddedMass, // a known mass on the cone
    TestBox,   // mounted on a closed box of known volume
};

struct CurveInput
{
    ImpedanceCurve curve;
    Role role = Role::FreeAir;
    double addedMass_g = 0; // AddedMass
    double boxVolume_L = 0; // TestBox
    QString name;           // for messages, e.g. the file's name
};

enum class Creep {
    Auto, // chosen by the criterion
    Off,  // a plain spring
    Log,  // logarithmic creep
};

struct Options
{
    std::optional<coilmodel::Kind> coil; // empty: chosen by the criterion
    Creep creep = Creep::Auto;
    double fMin = 0; // Hz; 0: from the first point
    double fMax = 0; // Hz; 0: 10·fs or where the coil takes over, whichever is lower
    double Sd = 0;   // m², for the test box's air spring and for Vas
    double reDc = 0; // ohm, the measured DC resistance as Re's starting value
};

// A fitted or derived quantity and one standard deviation of it, in its own unit; NaN where
// the curves do not determine it.
struct Value
{
    double value = std::nan("");
    double sigma = std::nan("");
    bool known() const { return std::isfinite(value); }
};

struct Parameters
{
    // Fitted. With creep, Cms and Rms are the suspension's compliance and total mechanical
    // resistance at fs, the values a plain-spring model needs to match the curve there.
    Value Re;    // ohm
    Value Le;    // H
    Value K;     // H·s^(1−n)
    Value n;     //
    Value L2;    // H
    Value R2;    // ohm
    Value Bl;    // T·m
    Value Mms;   // kg
    Value Cms;   // m/N
    Value Rms;   // kg/s
    Value creep; // λ
    // Derived: fs where the free-air mechanical reactance vanishes, Qms = 2π·fs·Mms over the
    // mechanical resistance there, Qes = 2π·fs·Mms·Re/Bl², Vas = ρc²·Sd²·Cms.
    Value fs;  // Hz
    Value Qms; //
    Value Qes; //
    Value Qts; //
    Value Vas; // m³
};

struct CurveResult
{
    QString name;
    Role role = Role::FreeAir;
    double addedMass_g = 0;
    double boxVolume_L = 0;
    jointmodel::Load load;
    double firstHz = 0, lastHz = 0; // the curve's span
    qsizetype size = 0;             // its points
    bool hasPhase = false;
    int points = 0;               // inside the fit range
    double rmsDb = std::nan("");  // RMS of 20·log10(|Z_fit|/|Z_measured|)
    double rmsDeg = std::nan(""); // RMS phase difference; NaN for a magnitude-only curve
    double resonanceHz = 0;       // of the fitted driver under this curve's load
};

// One model the criterion weighed.
struct Candidate
{
    coilmodel::Kind coil = coilmodel::Kind::Le;
    bool creep = false;
    bool ok = false; // converged to a driver that makes sense
    int parameters = 0;
    double bic = std::nan("");
    double rmsDb = std::nan(""); // over all curves
};

// The test two masses allow without the model: each added-mass curve's own resonance (fitted
// to that curve alone) against the free-air one gives the moving mass it implies,
// Mms = Δm/((fs/fm)² − 1); with two or more masses, the mass each curve implies is what the
// others' Mms predicts for its shift. A slipped mass or a suspension that changed between
// sweeps shows as a mismatch larger than its uncertainty (one standard deviation).
struct MassCheck
{
    QString name;
    double addedMass_g = 0;
    double resonanceHz = 0; // of this curve alone
    double impliedMms_g = std::nan("");
    double impliedMmsSigma_g = std::nan("");
    double impliedMass_g = std::nan(""); // NaN with a single mass
    double impliedMassSigma_g = std::nan("");
};

struct Result
{
    bool ok = false;
    QString error;
    Parameters params;
    jointmodel::Driver driver; // in physical units when massKnown, else with Bl held at 1 T·m
    bool massKnown = false;    // a mass or a box fixed Bl, Mms, Cms and Rms
    coilmodel::Kind coil = coilmodel::Kind::Le;
    bool creep = false;
    bool coilChosen = false;  // by the criterion (not fixed by the caller)
    bool creepChosen = false; // by the criterion
    QList<Candidate> candidates;
    QList<CurveResult> curves;
    QList<MassCheck> massChecks;
    double fMin = 0, fMax = 0; // Hz, the range fitted
    bool defaultRange = true;
    bool usedPhase = false; // at least one curve carried phase
    int residuals = 0;
};

// The fit of the curves; the first free-air curve is required.
Result fit(const QList<CurveInput> &curves, const Options &options = {});

// The fitted driver's impedance under the load of curve `index` at f (Hz).
std::complex<double> modelImpedance(const Result &result, int index, double f);

// A short name of a coil form and of the suspension model, as the window and the notes show
// them.
QString coilName(coilmodel::Kind kind);
QString creepName(bool creep);

} // namespace jointfit
