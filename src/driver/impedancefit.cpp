#include "driver/impedancefit.h"

#include "driver/impedancecurve.h"
#include "driver/impedancestart.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <cmath>
#include <numbers>

namespace impedancefit {

namespace {

using impedancemodel::Inductance;
using impedancemodel::Params;

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// The semi-inductance model has one parameter more and always fits at least as well; it is
// kept only when it removes a fifth of the misfit.
constexpr double kSemiGain = 0.8;

// A phase difference folded into (−π, π].
double wrapped(double a)
{
    return std::remainder(a, 2.0 * std::numbers::pi);
}

// The measured curve in the form the residuals need.
struct Data
{
    Eigen::VectorXd f;      // Hz
    Eigen::VectorXd lnMag;  // ln ohm
    Eigen::VectorXd phase;  // rad
    Eigen::VectorXd weight; // √(share of log frequency), mean share 1
    bool usePhase = false;

    explicit Data(const ImpedanceCurve &c)
    {
        const qsizetype m = c.size();
        f.resize(m);
        lnMag.resize(m);
        phase.resize(m);
        weight.resize(m);
        usePhase = c.hasPhase();
        for (qsizetype i = 0; i < m; ++i) {
            f[i] = c.freq[i];
            lnMag[i] = std::log(c.mag[i]);
            phase[i] = usePhase ? c.phaseDeg[i] / kDegPerRad : 0.0;
        }
        // Each point stands for half the log-frequency distance to either neighbour.
        const double mean = (std::log(f[m - 1]) - std::log(f[0])) / double(m - 1);
        for (qsizetype i = 0; i < m; ++i) {
            const double lo = std::log(f[std::max<qsizetype>(i - 1, 0)]);
            const double hi = std::log(f[std::min<qsizetype>(i + 1, m - 1)]);
            const double share = (hi - lo) / (i == 0 || i == m - 1 ? 1.0 : 2.0);
            weight[i] = std::sqrt(share / mean);
        }
    }
};

int parameterCount(Inductance kind)
{
    return kind == Inductance::Simple ? 5 : 6;
}

// The fitted quantities are positive, so the solver works on their logarithms (the exponent n
// excepted): no step can make them negative, and relative changes weigh alike.
Params paramsFrom(const Eigen::VectorXd &x, Inductance kind)
{
    Params p;
    p.kind = kind;
    p.Re = std::exp(x[0]);
    p.fs = std::exp(x[1]);
    p.Qms = std::exp(x[2]);
    p.Qes = std::exp(x[3]);
    if (kind == Inductance::Simple) {
        p.Le = std::exp(x[4]);
    } else {
        p.K = std::exp(x[4]);
        p.n = x[5];
    }
    return p;
}

struct Residuals : Eigen::DenseFunctor<double>
{
    const Data *data;
    Inductance kind;

    Residuals(const Data &d, Inductance k)
        : DenseFunctor(parameterCount(k), int(d.usePhase ? 2 * d.f.size() : d.f.size()))
        , data(&d)
        , kind(k)
    {}

    // Residuals in ln|Z| and phase: the real and imaginary parts of ln Z_model − ln Z_measured.
    int operator()(const InputType &x, ValueType &r) const
    {
        const Params p = paramsFrom(x, kind);
        const Eigen::Index m = data->f.size();
        for (Eigen::Index i = 0; i < m; ++i) {
            const std::complex<double> z = impedancemodel::impedance(p, data->f[i]);
            const double w = data->weight[i];
            r[i] = w * (std::log(std::abs(z)) - data->lnMag[i]);
            if (data->usePhase)
                r[m + i] = w * wrapped(std::arg(z) - data->phase[i]);
        }
        return 0;
    }

    // Jacobian: d(ln Z)/dθ = (dZ/dθ)/Z. With the motional branch M = Res/(1 + j·y),
    // y = Qms·(f/fs − fs/f): dZ/d ln Re = Re + M, dZ/d ln fs = j·M·Qms·(f/fs + fs/f)/(1 + j·y),
    // dZ/d ln Qms = M/(1 + j·y), dZ/d ln Qes = −M, dZ/d ln Le (or ln K) = Zcoil and
    // dZ/dn = Zcoil·ln(j·ω).
    int df(const InputType &x, JacobianType &J) const
    {
        const Params p = paramsFrom(x, kind);
        const Eigen::Index m = data->f.size();
        const double Res = p.Re * p.Qms / p.Qes;
        for (Eigen::Index i = 0; i < m; ++i) {
            const double f = data->f[i];
            const std::complex<double> den(1.0, p.Qms * (f / p.fs - p.fs / f));
            const std::complex<double> M = Res / den;
            const std::complex<double> coil = impedancemodel::coilImpedance(p, f);
            const std::complex<double> z = p.Re + coil + M;
            std::complex<double> dz[6] = {
                p.Re + M,
                std::complex<double>(0, p.Qms * (f / p.fs + p.fs / f)) * M / den,
                M / den,
                -M,
                coil,
                coil * std::complex<double>(std::log(2.0 * std::numbers::pi * f), std::numbers::pi / 2),
            };
            const double w = data->weight[i];
            for (int k = 0; k < inputs(); ++k) {
                const std::complex<double> d = dz[k] / z;
                J(i, k) = w * d.real();
                if (data->usePhase)
                    J(m + i, k) = w * d.imag();
            }
        }
        return 0;
    }
};

Eigen::VectorXd startVector(const impedancestart::Start &s, const Data &d, Inductance kind)
{
    Eigen::VectorXd x(parameterCount(kind));
    x << std::log(s.Re), std::log(s.fs), std::log(s.Qms), std::log(s.Qes), std::log(s.Le),
        Eigen::VectorXd::Zero(x.size() - 5);
    if (kind == Inductance::Semi) {
        // Same coil impedance as Le at the top of the sweep, with a typical exponent.
        constexpr double n0 = 0.7;
        const double wTop = 2.0 * std::numbers::pi * d.f[d.f.size() - 1];
        x[4] = std::log(s.Le * wTop / std::pow(wTop, n0));
        x[5] = n0;
    }
    return x;
}

// One standard deviation of each parameter from the Jacobian at the solution: the covariance
// s²·(JᵀJ)⁻¹ with s² the squared misfit per degree of freedom, carried from ln p to p.
Uncertainty uncertainty(const Residuals &fn, const Eigen::VectorXd &x, double sumSq)
{
    Uncertainty u;
    const int p = fn.inputs();
    const int m = fn.values();
    if (m <= p)
        return u;
    Eigen::MatrixXd J(m, p);
    fn.df(x, J);
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(JtJ);
    if (!lu.isInvertible())
        return u;
    const Eigen::VectorXd var = lu.inverse().diagonal() * (sumSq / (m - p));
    const Params v = paramsFrom(x, fn.kind);
    auto sd = [&](int i, double value) {
        return var[i] >= 0 ? value * std::sqrt(var[i]) : Uncertainty::none;
    };
    u.Re = sd(0, v.Re);
    u.fs = sd(1, v.fs);
    u.Qms = sd(2, v.Qms);
    u.Qes = sd(3, v.Qes);
    if (fn.kind == Inductance::Simple)
        u.Le = sd(4, v.Le);
    else {
        u.K = sd(4, v.K);
        u.n = var[5] >= 0 ? std::sqrt(var[5]) : Uncertainty::none;
    }
    return u;
}

bool plausible(const Params &p)
{
    const bool finite = std::isfinite(p.Re) && std::isfinite(p.fs) && std::isfinite(p.Qms) &&
                        std::isfinite(p.Qes) && std::isfinite(p.Le) && std::isfinite(p.K) &&
                        std::isfinite(p.n);
    // A semi-inductance exponent outside (0, 1] is no coil: the simple model then describes
    // the curve as well.
    return finite && p.Re > 0 && p.fs > 0 && p.Qms > 0 && p.Qes > 0 &&
           (p.kind == Inductance::Simple || (p.n > 0 && p.n <= 1.0));
}

double weightedSumSq(const Residuals &fn, const Eigen::VectorXd &x)
{
    Eigen::VectorXd r(fn.values());
    fn(x, r);
    return r.squaredNorm();
}

} // namespace

void residuals(const ImpedanceCurve &curve, const Params &p, double &rmsDb, double &rmsDeg)
{
    double sumDb = 0, sumDeg = 0;
    for (qsizetype i = 0; i < curve.size(); ++i) {
        const std::complex<double> z = impedancemodel::impedance(p, curve.freq[i]);
        const double db = 20.0 * std::log10(std::abs(z) / curve.mag[i]);
        sumDb += db * db;
        if (curve.hasPhase()) {
            const double deg = kDegPerRad * wrapped(std::arg(z) - curve.phaseDeg[i] / kDegPerRad);
            sumDeg += deg * deg;
        }
    }
    const double n = double(std::max<qsizetype>(curve.size(), 1));
    rmsDb = std::sqrt(sumDb / n);
    rmsDeg = curve.hasPhase() ? std::sqrt(sumDeg / n) : std::numeric_limits<double>::quiet_NaN();
}

Result fitModel(const ImpedanceCurve &curve, Inductance kind, double reDc)
{
    Result res;
    if (curve.size() < impedancecurve::kMinPoints) {
        res.error = QStringLiteral("Too few points for a fit.");
        return res;
    }
    const impedancestart::Start start = impedancestart::estimate(curve, reDc);
    if (!start.ok) {
        res.error = start.error;
        return res;
    }
    const Data data(curve);
    Residuals fn(data, kind);
    Eigen::LevenbergMarquardt<Residuals> lm(fn);
    lm.setMaxfev(200 * (fn.inputs() + 1));
    lm.setXtol(1e-10);
    lm.setFtol(1e-12);
    Eigen::VectorXd x = startVector(start, data, kind);
    const auto status = lm.minimize(x);
    res.params = paramsFrom(x, kind);
    if (status == Eigen::LevenbergMarquardtSpace::ImproperInputParameters ||
        !plausible(res.params)) {
        res.error = QStringLiteral("The fit did not converge to a plausible driver.");
        return res;
    }
    res.ok = true;
    res.usedPhase = data.usePhase;
    res.points = curve.size();
    res.fMin = curve.freq.front();
    res.fMax = curve.freq.back();
    res.cost = weightedSumSq(fn, x);
    res.sigma = uncertainty(fn, x, res.cost);
    residuals(curve, res.params, res.rmsDb, res.rmsDeg);
    (kind == Inductance::Simple ? res.simpleRmsDb : res.semiRmsDb) = res.rmsDb;
    return res;
}

Result fit(const ImpedanceCurve &curve, double reDc)
{
    Result simple = fitModel(curve, Inductance::Simple, reDc);
    Result semi = fitModel(curve, Inductance::Semi, reDc);
    if (!semi.ok)
        return simple;
    semi.simpleRmsDb = simple.simpleRmsDb;
    if (!simple.ok || semi.cost < kSemiGain * simple.cost)
        return semi;
    simple.semiRmsDb = semi.semiRmsDb;
    return simple;
}

} // namespace impedancefit
