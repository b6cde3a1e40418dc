#include "engine/cabingain.h"

#include "engine/cabingainmodel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cabingain {

namespace {

QString signedDb(double v, int decimals)
{
    return (v >= 0.0 ? QStringLiteral("+") : QString()) + QString::number(v, 'f', decimals);
}

// The conclusion from a prepared difference: no cabin gain where it never rises above the
// midband by more than the plot's floor adds, else the least-squares environment, refused when
// it misses the difference by more than kMaxFitRmsDb.
CabinFit fitPrepared(const detail::FitData &d)
{
    CabinFit fit;
    if (d.band.size() < 12)
        return fit;
    // Levels so far out of range that they give no finite difference: that is no fit, not one
    // with a NaN misfit.
    const double lift = detail::lift(d);
    if (!std::isfinite(lift) || !std::isfinite(d.midMean))
        return fit;
    fit.lift = lift;
    if (lift <= kNoCabinGainLiftDb) {
        // The misfit of adding nothing: the spread of the difference around its midband mean.
        // "Nothing" must describe the difference as well as a cabin curve would have to.
        double sq = 0.0;
        for (int i : d.band)
            sq += (d.y[i] - d.midMean) * (d.y[i] - d.midMean);
        fit.rms = std::sqrt(sq / double(d.band.size()));
        if (fit.rms <= kMaxFitRmsDb) {
            fit.outcome = CabinOutcome::NoCabinGain;
            return fit;
        }
        fit.outcome = CabinOutcome::Refused;
        fit.error = QStringLiteral("The difference never rises above its 150\u2013400 Hz level "
                                   "(largest rise %1 dB) but departs from it by %2 dB RMS over "
                                   "10\u201380 Hz; a cabin fit may miss by at most %3 dB RMS.")
                        .arg(QString::number(lift, 'f', 2), QString::number(fit.rms, 'f', 2),
                             QString::number(kMaxFitRmsDb, 'g', 3));
        return fit;
    }

    const CabinEnv env = detail::refine(d, detail::gridStart(d));
    double offset = 0.0;
    const double rms = detail::misfit(d, env, &offset);
    if (!std::isfinite(rms) || !std::isfinite(offset) || !std::isfinite(env.gain))
        return CabinFit{};
    fit.f0 = env.f0;
    fit.Q = env.Q;
    fit.gain = env.gain;
    fit.rms = rms;
    fit.level = env.gain + offset;
    // A difference that keeps falling through the midband is followed best by ever larger
    // gains, each of which the plot would add to the deep bass: no plateau, no cabin gain.
    if (env.gain >= detail::kMaxGain) {
        fit.outcome = CabinOutcome::Refused;
        fit.error = QStringLiteral("The difference does not level off in the 150\u2013400 Hz "
                                   "midband: the closest cabin curve (f0 %1 Hz, Q %2) would "
                                   "need a gain beyond %3 dB, and still misses by %4 dB RMS "
                                   "over 10\u201380 Hz.")
                        .arg(QString::number(env.f0, 'f', 1), QString::number(env.Q, 'f', 2),
                             signedDb(detail::kMaxGain, 0), QString::number(rms, 'f', 2));
        return fit;
    }
    if (rms > kMaxFitRmsDb) {
        fit.outcome = CabinOutcome::Refused;
        fit.error = QStringLiteral("The closest cabin curve (f0 %1 Hz, Q %2, gain %3 dB) misses "
                                   "the measured difference by %4 dB RMS over 10\u201380 Hz; a "
                                   "cabin fit may miss by at most %5 dB RMS.")
                        .arg(QString::number(env.f0, 'f', 1), QString::number(env.Q, 'f', 2),
                             signedDb(env.gain, 1), QString::number(rms, 'f', 2),
                             QString::number(kMaxFitRmsDb, 'g', 3));
        return fit;
    }
    fit.outcome = CabinOutcome::Fitted;
    fit.ok = true;
    return fit;
}

} // namespace

QString noCabinGainText(const CabinFit &fit)
{
    return QStringLiteral("No cabin gain \u2014 over 10\u201380 Hz the listening-position sweep "
                          "rises no more than %1 dB above the nearfield, relative to their "
                          "150\u2013400 Hz midband (largest rise %2 dB).")
        .arg(QString::number(kNoCabinGainLiftDb, 'g', 3), QString::number(fit.lift, 'f', 2));
}

CabinFit fitCabin(const QList<double> &freqs, const QList<double> &gains)
{
    return fitPrepared(detail::prepare(freqs, gains, false));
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

    CabinFit fit = fitPrepared(detail::prepare(grid, diff, true));
    if (fit.outcome == CabinOutcome::Failed)
        return failedFit(QStringLiteral("The measurements give no finite difference."));
    return fit;
}

} // namespace cabingain
