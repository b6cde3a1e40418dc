#include "engine/cabingain.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

namespace cabingain {

double fitScore(const QList<double> &freqs, const QList<double> &gains, double f0, double Q,
                double *meanResidual)
{
    const qsizetype n = std::min(freqs.size(), gains.size());
    if (n == 0) {
        if (meanResidual)
            *meanResidual = 0.0;
        return 0.0;
    }
    // Residual = measured value minus the model's low-pass shape; the constant part of it is
    // the plateau level, the spread around it the misfit.
    QVarLengthArray<double, 256> r(n);
    double sum = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        r[i] = gains[i] - lowPassShapeDb(freqs[i], f0, Q);
        sum += r[i];
    }
    const double mean = sum / n;
    double sq = 0.0;
    for (qsizetype i = 0; i < n; ++i)
        sq += (r[i] - mean) * (r[i] - mean);
    if (meanResidual)
        *meanResidual = mean;
    return std::sqrt(sq / n);
}

namespace {

struct Best
{
    double score = 1e30;
    double f0 = 30.0;
    double Q = 3.0;
};

// Scans f0 (outer loop) and Q (inner loop) over inclusive ranges; a candidate wins only with a
// strictly lower score, so among equal scores the first in scan order stays. The values are
// start + k·step, and the small tolerance keeps the end points that rounding would push out.
void scan(const QList<double> &f, const QList<double> &g, double f0From, double f0To, double f0Step,
          double qFrom, double qTo, double qStep, Best &best)
{
    constexpr double tol = 1e-9;
    for (int i = 0;; ++i) {
        const double f0 = f0From + i * f0Step;
        if (f0 > f0To + tol)
            break;
        for (int j = 0;; ++j) {
            const double Q = qFrom + j * qStep;
            if (Q > qTo + tol)
                break;
            const double s = fitScore(f, g, f0, Q);
            if (s < best.score)
                best = {s, f0, Q};
        }
    }
}

} // namespace

CabinFit fitCabin(const QList<double> &freqs, const QList<double> &gains)
{
    CabinFit fit;
    QList<double> f;
    QList<double> g;
    const qsizetype n = std::min(freqs.size(), gains.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (freqs[i] >= 10.0 && freqs[i] <= 80.0) {
            f.append(freqs[i]);
            g.append(gains[i]);
        }
    }
    if (f.size() < 12)
        return fit;

    Best best;
    scan(f, g, 15.0, 70.0, 0.5, 0.4, 6.0, 0.1, best); // 111 × 57 candidates
    const double f0c = best.f0;
    const double Qc = best.Q;
    scan(f, g, std::max(10.0, f0c - 1.0), f0c + 1.0, 0.05, std::max(0.2, Qc - 0.2), Qc + 0.2, 0.02,
         best);

    // Levels so far out of range that the residuals overflow give no score at all: that is no
    // fit, not a fit at the starting pair with a NaN misfit.
    double level = 0.0;
    const double rms = fitScore(f, g, best.f0, best.Q, &level);
    if (!std::isfinite(rms) || !std::isfinite(level))
        return fit;

    fit.ok = true;
    fit.f0 = best.f0;
    fit.Q = best.Q;
    fit.rms = rms;
    fit.level = level;
    return fit;
}

namespace {

// Why a measurement cannot carry a fit, or an empty string when it can.
QString coverageProblem(const QString &which, const QList<double> &freqs)
{
    if (freqs.size() < 2)
        return QStringLiteral("The %1 file holds fewer than two readable data lines.").arg(which);
    int inBand = 0;
    for (double f : freqs)
        inBand += f >= 10.0 && f <= 80.0 ? 1 : 0;
    if (freqs.first() > kCoverageLowHz || freqs.last() < kCoverageHighHz ||
        inBand < kMinPointsInFitBand) {
        return QStringLiteral("The %1 file covers %2–%3 Hz with %4 points between 10 and 80 Hz; "
                              "the fit needs data from %5 Hz or lower to %6 Hz or higher with at "
                              "least %7 points in that band.")
            .arg(which, QString::number(freqs.first(), 'g', 4),
                 QString::number(freqs.last(), 'g', 4), QString::number(inBand),
                 QString::number(kCoverageLowHz), QString::number(kCoverageHighHz),
                 QString::number(kMinPointsInFitBand));
    }
    return {};
}

CabinFit failedFit(const QString &error)
{
    CabinFit fit;
    fit.error = error;
    return fit;
}

} // namespace

CabinFit fitFromSweepPair(const QString &nearfieldText, const QString &listeningText)
{
    QList<double> nearF, nearV, listenF, listenV;
    parseRewExport(nearfieldText, nearF, nearV);
    parseRewExport(listeningText, listenF, listenV);
    for (const auto &[which, freqs] : {std::pair{QStringLiteral("nearfield"), &nearF},
                                       std::pair{QStringLiteral("listening-position"), &listenF}}) {
        if (const QString problem = coverageProblem(which, *freqs); !problem.isEmpty())
            return failedFit(problem);
    }

    QList<double> grid, nearS, listenS;
    logResample(nearF, nearV, grid, nearS);
    logResample(listenF, listenV, grid, listenS);

    // Same session and level: amplifier, chain and crossover act on both and cancel, leaving
    // what the cabin adds at the listening position.
    QList<double> diff(grid.size());
    for (qsizetype i = 0; i < grid.size(); ++i)
        diff[i] = listenS[i] - nearS[i];

    CabinFit fit = fitCabin(grid, diff);
    if (!fit.ok)
        return failedFit(QStringLiteral("The measurements give too few points below 80 Hz."));

    double midSum = 0.0;
    int midCount = 0;
    for (qsizetype i = 0; i < grid.size(); ++i) {
        if (grid[i] >= 150.0 && grid[i] <= 400.0) {
            midSum += diff[i];
            ++midCount;
        }
    }
    if (midCount > 0)
        fit.gain = fit.level - midSum / midCount;
    if (!std::isfinite(fit.gain))
        return failedFit(QStringLiteral("The measurements give no finite gain."));
    return fit;
}

} // namespace cabingain
