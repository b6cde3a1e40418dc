/*
 * Fits one driver to a free-air curve and optional curves with added masses or a test box. Inputs
 * are checked and the range set first, then each curve is fitted alone to give starting values for
 * the joint fit. All candidate models are fitted to the shared points, the best one sets new
 * weights, and the candidates are refitted and chosen from again. The winner supplies the driver,
 * the parameters and the figures per curve. A step that fails leaves its message in the result's
 * error, and ok stays false.
 */
#include "driver/jointfit.h"

#include "driver/impedancestart.h"
#include "driver/jointdata.h"
#include "driver/jointderived.h"
#include "driver/jointmasscheck.h"
#include "driver/jointselect.h"
#include "driver/jointstart.h"

#include <algorithm>
#include <numbers>

namespace jointfit {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// No impedance is measured better than to 10⁻⁴ of its value or 10⁻⁴ rad.
constexpr double kScatterFloor = 1e-4;

QString label(const CurveInput &c)
{
    if (!c.name.isEmpty())
        return c.name;
    switch (c.role) {
    case Role::FreeAir:
        return QStringLiteral("Free-air curve");
    case Role::AddedMass:
        return QStringLiteral("Added-mass curve");
    case Role::TestBox:
        return QStringLiteral("Test-box curve");
    }
    return {};
}

// Returns an empty text when the inputs pass. The comparisons are written negated so that a NaN is
// refused like a zero or negative value.
QString checkInputs(const QList<CurveInput> &curves, const Options &o)
{
    // Other functions here take index 0 as the free-air curve, and sliced(1) below needs a
    // non-empty list.
    if (curves.isEmpty() || curves.front().role != Role::FreeAir)
        return QStringLiteral("The free-air curve comes first.");
    for (const CurveInput &c : curves.sliced(1)) {
        if (c.role == Role::FreeAir)
            return QStringLiteral("%1: only one free-air curve can be fitted.").arg(label(c));
        if (c.role == Role::AddedMass && !(c.addedMass_g > 0))
            return QStringLiteral("%1: the added mass must be > 0 g.").arg(label(c));
        if (c.role == Role::TestBox && !(c.boxVolume_L > 0))
            return QStringLiteral("%1: the box volume must be > 0 L.").arg(label(c));
        if (c.role == Role::TestBox && !(o.Sd > 0))
            return QStringLiteral("%1: a test box needs the cone area (Sd or Dd) for its air "
                                  "spring.")
                .arg(label(c));
    }
    // The bounds are compared here only when both are given; with the top left open, setRange
    // compares them once it has found the default.
    if (o.fMin > 0 && o.fMax > 0 && !(o.fMin < o.fMax))
        return QStringLiteral("The fit range must run upwards (%1 Hz to %2 Hz).")
            .arg(o.fMin, 0, 'g', 5)
            .arg(o.fMax, 0, 'g', 5);
    return {};
}

jointmodel::Load loadOf(const CurveInput &c, double Sd)
{
    jointmodel::Load l;
    if (c.role == Role::AddedMass)
        l.addedMass = c.addedMass_g / 1000.0;
    else if (c.role == Role::TestBox)
        l.boxStiffness = jointderived::kRhoC2 * Sd * Sd / (c.boxVolume_L / 1000.0);
    return l;
}

// Each curve alone, for the starting values and the mass check.
bool fitSingles(const QList<CurveInput> &curves, const Result &r, const Options &o,
                QList<jointstart::Single> &out, QString *error)
{
    for (qsizetype k = 0; k < curves.size(); ++k) {
        // Results are appended in the order of the curves, so singles[k] belongs to curves[k] in
        // the steps that follow. The first curve that fails ends the loop and is named in the
        // error.
        out.append(jointstart::single(curves[k].curve, r.fMin, r.fMax, o.reDc));
        if (!out.back().ok) {
            *error = label(curves[k]) + QStringLiteral(": ") + out.back().error;
            return false;
        }
    }
    return true;
}

void fillMassChecks(Result &r, const QList<CurveInput> &curves,
                    const QList<jointstart::Single> &singles)
{
    QList<jointmasscheck::Mass> masses;
    // Starts after the free-air curve, whose own resonance is the reference for the check. Box
    // curves are passed over, but k still counts them so that it matches singles.
    for (qsizetype k = 1; k < curves.size(); ++k) {
        if (curves[k].role == Role::AddedMass)
            masses.append(
                {label(curves[k]), curves[k].addedMass_g, {singles[k].fs, singles[k].fsSigma}});
    }
    r.massChecks = jointmasscheck::check({singles.front().fs, singles.front().fsSigma}, masses);
}

// Needs r.driver to be set already, since the model's resonance under each load is computed from
// it.
void fillCurves(Result &r, const QList<CurveInput> &curves, const jointdata::Points &points,
                const jointsolver::Problem &problem, const Eigen::VectorXd &x)
{
    std::vector<double> db, deg;
    problem.curveResiduals(x, db, deg);
    for (qsizetype k = 0; k < curves.size(); ++k) {
        CurveResult c;
        c.name = label(curves[k]);
        c.role = curves[k].role;
        c.addedMass_g = curves[k].addedMass_g;
        c.boxVolume_L = curves[k].boxVolume_L;
        c.load = points.loads[k];
        const ImpedanceCurve &curve = curves[k].curve;
        c.firstHz = curve.freq.front();
        c.lastHz = curve.freq.back();
        c.size = curve.size();
        c.hasPhase = curve.hasPhase();
        // Counts only points inside the fit range; those of the tail are left out although they
        // were fitted too.
        c.points = points.perCurve[k];
        c.rmsDb = db[k];
        c.rmsDeg = deg[k];
        // This is the joint model's resonance, converted from rad/s to Hz, not the one found by
        // fitting the curve alone.
        c.resonanceHz = jointderived::resonance(r.driver, c.load) / kTwoPi;
        r.curves.append(c);
        r.usedPhase = r.usedPhase || curves[k].curve.hasPhase();
    }
}

// The fit range: as given, or from the first point to the default top of the free-air curve.
bool setRange(Result &r, const QList<CurveInput> &curves, const Options &o, QString *error)
{
    const ImpedanceCurve &free = curves.front().curve;
    double lowest = free.freq.isEmpty() ? 0.0 : free.freq.front();
    // The lowest start of all curves is used, so that the default range cuts no curve at its lower
    // end.
    for (const CurveInput &c : curves) {
        if (!c.curve.freq.isEmpty())
            lowest = std::min(lowest, c.curve.freq.front());
    }
    r.fMin = o.fMin > 0 ? o.fMin : lowest;
    r.fMax = o.fMax;
    r.defaultRange = !(o.fMin > 0) && !(o.fMax > 0);
    // A given top needs no estimate, so a free-air curve whose resonance peak the estimate would
    // not find is not refused here.
    if (o.fMax > 0)
        return true;
    const impedancestart::Start s = impedancestart::estimate(free, o.reDc);
    if (!s.ok) {
        *error = label(curves.front()) + QStringLiteral(": ") + s.error;
        return false;
    }
    r.fMax = jointdata::defaultMaxHz(free, s.fs);
    if (!(r.fMin < r.fMax)) {
        *error = QStringLiteral("The fit range must run upwards (%1 Hz to %2 Hz).")
                     .arg(r.fMin, 0, 'g', 5)
                     .arg(r.fMax, 0, 'g', 5);
        return false;
    }
    return true;
}

// Weighs each curve's magnitude and phase residuals, in the range and in the tail, by the
// inverse of their scatter about the best first fit. A measurement chain's ripple spoils the
// magnitude and leaves the phase (or the other way round), one curve may be noisier than
// another, and a cone's break-up puts bumps into the tail that no coil model follows; weighted
// equally, the spoilt residuals would pull the resonances, and with them Mms and Bl.
void reweigh(jointdata::Points &points, const jointselect::Fitted &best)
{
    const jointsolver::Problem problem(points, best.layout, best.base);
    const std::vector<double> rms = problem.scatter(best.solution.x);
    for (std::size_t g = 0; g < rms.size(); ++g) {
        // Groups run in fours per curve, and the second pair is the tail. Group 6 gives 6/2 = 3,
        // which is odd: the tail magnitude of the second curve.
        const double prior = (g / 2) % 2 == 1 ? std::sqrt(jointdata::kTailWeight2) : 1.0;
        // A scatter of 0.01 inside the range gives a factor of 100, and 0.05 in the tail gives
        // about 0.316/0.05 = 6.3. The floor caps the factor at 10⁴, and a group without a finite
        // scatter keeps its starting factor.
        points.scale[g] = std::isfinite(rms[g]) ? prior / std::max(rms[g], kScatterFloor) : prior;
    }
}

} // namespace

Result fit(const QList<CurveInput> &curves, const Options &o)
{
    Result r;
    r.error = checkInputs(curves, o);
    // The order matters: setRange reads the first curve and may run only after checkInputs has
    // found one.
    if (!r.error.isEmpty() || !setRange(r, curves, o, &r.error))
        return r;

    QList<jointstart::Single> singles;
    if (!fitSingles(curves, r, o, singles, &r.error))
        return r;
    QList<jointdata::Curve> data;
    QList<jointstart::Loaded> loaded;
    // Both lists hold pointers into curves and singles, so neither may change until the start
    // values and the points have been built from them.
    for (qsizetype k = 0; k < curves.size(); ++k) {
        data.append({&curves[k].curve, loadOf(curves[k], o.Sd)});
        if (k > 0)
            loaded.append({&singles[k], data.back().load, label(curves[k])});
    }
    jointmodel::Driver start;
    if (!jointstart::physical(singles.front(), loaded, start, &r.error))
        return r;
    // At least one mass or box curve is needed to set the absolute scale of the moving mass.
    r.massKnown = !loaded.isEmpty();

    jointdata::Points points = jointdata::build(data, r.fMin, r.fMax);
    QList<jointselect::Fitted> fitted =
        jointselect::fitAll(points, start, r.massKnown, kTwoPi * r.fMax, o);
    int best = jointselect::choose(fitted);
    // Without a plausible first fit there is no scatter to weigh by, and the refit is skipped.
    if (best >= 0) {
        reweigh(points, fitted[best]);
        jointselect::refitAll(points, fitted);
        // The choice is repeated because another candidate may win under the new weights.
        best = jointselect::choose(fitted);
    }
    // Copied before the failure test, so that the candidates can be seen even when none was
    // chosen.
    for (const jointselect::Fitted &f : fitted)
        r.candidates.append(f.info);
    if (best < 0) {
        r.error = QStringLiteral("The fit did not converge to a plausible driver.");
        return r;
    }
    const jointselect::Fitted &chosen = fitted[best];
    // Built after the reweighing, so that the covariance and the residuals below rest on the final
    // weights.
    const jointsolver::Problem problem(points, chosen.layout, chosen.base);
    r.driver = problem.driver(chosen.solution.x);
    r.coil = chosen.info.coil;
    r.creep = chosen.info.creep;
    // True when the options left the coil model open and the fit picked it; the next line does the
    // same for creep.
    r.coilChosen = !o.coil.has_value();
    r.creepChosen = o.creep == Creep::Auto;
    r.residuals = points.residuals;
    jointderived::fill(r.params, problem, chosen.solution.x,
                       jointsolver::covariance(problem, chosen.solution), r.massKnown, o.Sd);
    fillCurves(r, curves, points, problem, chosen.solution.x);
    fillMassChecks(r, curves, singles);
    r.ok = true;
    return r;
}

std::complex<double> modelImpedance(const Result &result, int index, double f)
{
    // The index follows the order of the fitted curves; one outside the list, such as -1, gives
    // the default load.
    const jointmodel::Load load =
        index >= 0 && index < result.curves.size() ? result.curves[index].load : jointmodel::Load();
    return jointmodel::impedance(result.driver, load, kTwoPi * f);
}

QString coilName(coilmodel::Kind kind)
{
    switch (kind) {
    case coilmodel::Kind::Le:
        return QStringLiteral("Lₑ");
    case coilmodel::Kind::Semi:
        return QStringLiteral("K·(jω)ⁿ");
    case coilmodel::Kind::LR2:
        return QStringLiteral("Lₑ + L₂∥R₂");
    case coilmodel::Kind::LR2Semi:
        return QStringLiteral("K·(jω)ⁿ + L₂∥R₂");
    }
    // Reached only by a value outside the four kinds, which yields a null string.
    return {};
}

QString creepName(bool creep)
{
    return creep ? QStringLiteral("logarithmic creep") : QStringLiteral("plain spring");
}

} // namespace jointfit
