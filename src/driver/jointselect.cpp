#include "driver/jointselect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jointselect {

namespace {

using coilmodel::Kind;
using jointmodel::Driver;

// No measurement resolves the impedance better than 10⁻⁴ of its value (0.001 dB); below that
// the criterion would rank models by rounding noise.
constexpr double kFloorVariance = 1e-8;
// Starting semi-inductance exponent and creep factor: typical of woofers.
constexpr double kStartN = 0.7;
constexpr double kStartCreep = 0.05;
// Q factors outside these describe no loudspeaker.
constexpr double kMinQ = 0.01;
constexpr double kMaxQ = 1000.0;
// The least lowering of the criterion that counts as evidence for the richer of two models.
constexpr double kEvidence = 2.0;

double criterion(double cost, int residuals, int parameters)
{
    const double n = residuals;
    return n * std::log(std::max(cost / n, kFloorVariance)) + parameters * std::log(n);
}

// A converged driver that makes sense: positive and finite, a semi-inductance exponent in
// (0, 1], no negative creep, its free-air resonance inside the sweep and Q factors a driver
// can have. Noise alone can otherwise converge to a "resonance" far outside the data.
bool plausible(const Driver &d, const jointdata::Points &points)
{
    const double v[] = {d.Re, d.Bl, d.Mms, d.Cms, d.Rms};
    for (double x : v) {
        if (!std::isfinite(x) || !(x > 0))
            return false;
    }
    if (!(std::isfinite(d.creep) && d.creep >= 0 && std::isfinite(d.coil.n) && d.coil.n > 0 &&
          d.coil.n <= 1.0 && std::isfinite(d.coil.Le) && std::isfinite(d.coil.K) &&
          std::isfinite(d.coil.L2) && std::isfinite(d.coil.R2)))
        return false;
    const auto [lo, hi] = std::minmax_element(points.w.cbegin(), points.w.cend());
    const double ws = 1.0 / std::sqrt(d.Mms * d.Cms);
    const double qms = ws * d.Mms / d.Rms;
    const double qes = ws * d.Mms * d.Re / (d.Bl * d.Bl);
    const auto sane = [](double q) { return std::isfinite(q) && q > kMinQ && q < kMaxQ; };
    return lo != points.w.cend() && ws >= *lo && ws <= *hi && sane(qms) && sane(qes);
}

// K·(jω)^n with the reactance of inductance le at wTop.
double semiK(double le, double n, double wTop)
{
    return le * wTop / (std::pow(wTop, n) * std::sin(n * std::numbers::pi / 2));
}

// A coil of the given kind with about the impedance of the plain inductance `plain.Le` over
// the range: the semi-inductance matched at the top, the network split evenly with its corner
// at the top.
Driver coilStart(const Driver &plain, Kind kind, double wTop)
{
    Driver d = plain;
    d.coil.kind = kind;
    const double le = plain.coil.Le;
    const bool network = kind == Kind::LR2 || kind == Kind::LR2Semi;
    if (kind == Kind::Semi || kind == Kind::LR2Semi) {
        d.coil.n = kStartN;
        d.coil.K = semiK(network ? 0.5 * le : le, kStartN, wTop);
    }
    if (network) {
        d.coil.Le = 0.5 * le;
        d.coil.L2 = 0.5 * le;
        d.coil.R2 = wTop * d.coil.L2;
    }
    return d;
}

// Solves f from x0 and fills in what the criterion and the window need.
void solve(const jointdata::Points &points, Fitted &f, const Eigen::VectorXd &x0)
{
    const jointsolver::Problem problem(points, f.layout, f.base);
    f.solution = jointsolver::minimize(problem, x0);
    f.info.parameters = f.layout.count;
    const Driver d = problem.driver(f.solution.x);
    f.info.ok = f.solution.ok && plausible(d, points);
    if (f.info.ok)
        f.info.bic = criterion(f.solution.cost, points.residuals, f.layout.count);
    std::vector<double> db, deg;
    problem.curveResiduals(f.solution.x, db, deg);
    double sum = 0;
    int count = 0;
    for (std::size_t c = 0; c < db.size(); ++c) {
        if (std::isfinite(db[c])) {
            sum += db[c] * db[c] * points.perCurve[c];
            count += points.perCurve[c];
        }
    }
    f.info.rmsDb = count > 0 ? std::sqrt(sum / count) : std::nan("");
}

Fitted fitOne(const jointdata::Points &points, const Driver &start, Kind kind, bool creep,
              bool blFree)
{
    Fitted f;
    f.layout = jointmodel::layout(kind, creep, blFree);
    f.base = start;
    f.base.coil.kind = kind;
    if (creep && !(f.base.creep > 0))
        f.base.creep = kStartCreep;
    f.info.coil = kind;
    f.info.creep = creep;
    solve(points, f, jointmodel::pack(f.base, f.layout));
    return f;
}

const Fitted *find(const QList<Fitted> &list, Kind kind, bool creep)
{
    for (const Fitted &f : list) {
        if (f.info.coil == kind && f.info.creep == creep && f.info.ok)
            return &f;
    }
    return nullptr;
}

} // namespace

Driver Fitted::driver(const jointdata::Points &points) const
{
    return jointsolver::Problem(points, layout, base).driver(solution.x);
}

QList<std::pair<Kind, bool>> candidates(const jointfit::Options &options)
{
    QList<Kind> coils{Kind::Le, Kind::Semi, Kind::LR2, Kind::LR2Semi};
    if (options.coil)
        coils = {*options.coil};
    QList<bool> creeps{false, true};
    if (options.creep == jointfit::Creep::Off)
        creeps = {false};
    else if (options.creep == jointfit::Creep::Log)
        creeps = {true};
    QList<std::pair<Kind, bool>> out;
    for (bool creep : creeps) {
        for (Kind coil : coils)
            out.append({coil, creep});
    }
    return out;
}

QList<Fitted> fitAll(const jointdata::Points &points, const Driver &start, bool blFree, double wTop,
                     const jointfit::Options &options)
{
    QList<Fitted> out;
    for (const auto &[kind, creep] : candidates(options)) {
        // Richer models start where the simpler ones ended: the same coil without creep, or
        // for the full network the better of the semi-inductance and the L2 ∥ R2 solutions.
        Driver s = coilStart(start, kind, wTop);
        if (const Fitted *plain = find(out, kind, false); creep && plain)
            s = plain->driver(points);
        Fitted best = fitOne(points, s, kind, creep, blFree);
        if (kind == Kind::LR2Semi && !creep) {
            if (const Fitted *semi = find(out, Kind::Semi, false)) {
                Driver alt = semi->driver(points);
                alt.coil.kind = Kind::LR2Semi;
                alt.coil.L2 = 0.3 * start.coil.Le;
                alt.coil.R2 = wTop * alt.coil.L2;
                Fitted other = fitOne(points, alt, kind, creep, blFree);
                if (other.info.ok && (!best.info.ok || other.solution.cost < best.solution.cost))
                    best = other;
            }
            if (const Fitted *lr2 = find(out, Kind::LR2, false)) {
                Driver alt = lr2->driver(points);
                alt.coil.kind = Kind::LR2Semi;
                alt.coil.n = 0.9;
                alt.coil.K = semiK(alt.coil.Le, alt.coil.n, wTop);
                Fitted other = fitOne(points, alt, kind, creep, blFree);
                if (other.info.ok && (!best.info.ok || other.solution.cost < best.solution.cost))
                    best = other;
            }
        }
        out.append(best);
    }
    return out;
}

void refitAll(const jointdata::Points &points, QList<Fitted> &fitted)
{
    for (Fitted &f : fitted) {
        if (f.info.ok)
            solve(points, f, f.solution.x);
    }
}

int choose(const QList<Fitted> &fitted)
{
    int best = -1;
    for (int i = 0; i < fitted.size(); ++i) {
        if (fitted[i].info.ok && (best < 0 || fitted[i].info.bic < fitted[best].info.bic))
            best = i;
    }
    if (best < 0)
        return best;
    // A difference in BIC under 2 is no evidence either way: the fewest parameters then win.
    int chosen = best;
    for (int i = 0; i < fitted.size(); ++i) {
        const jointfit::Candidate &c = fitted[i].info;
        if (c.ok && c.bic < fitted[best].info.bic + kEvidence &&
            c.parameters < fitted[chosen].info.parameters)
            chosen = i;
    }
    return chosen;
}

} // namespace jointselect
