/*
 * Turns each candidate into a tier and score for the chosen goal, and sorts by them. Drivers are
 * evaluated in parallel, their lists joined and then sorted on the calling thread. Figures where
 * less is better are negated, so a higher score wins under every goal.
 */
#include "engine/finderranking.h"

#include "driver/driverrecord.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

namespace finder {

namespace {

// The natural step of each criterion of the mixed goal (see Weights).
constexpr double kSplStepDb = 6.0;
constexpr double kRippleStepDb = 3.0;

// False for NaN and infinity too, so a figure that passes can go into log2 or a score.
bool has(double v)
{
    return std::isfinite(v) && v > 0;
}

RankKey weightedKey(const Candidate &cand, const Weights &w)
{
    // A size weight also requires F3, so a small box with no known F3 cannot win on volume alone.
    const bool needF3 = w.f3 != 0 || w.size != 0;
    if ((needF3 && !has(cand.f3)) || (w.spl != 0 && !std::isfinite(cand.maxSplDb)) ||
        (w.flat != 0 && !std::isfinite(cand.rippleDb)))
        return {1, has(cand.f3) ? -cand.f3 : -1e12};
    // One octave of F3, one halving of volume, 6 dB of output or 3 dB of ripple each move the
    // score by one weight. At weight 1, an F3 of 20 Hz scores one point above 40 Hz.
    double score = 0;
    if (w.f3 != 0)
        score -= w.f3 * std::log2(cand.f3);
    if (w.spl != 0)
        score += w.spl * cand.maxSplDb / kSplStepDb;
    if (w.flat != 0)
        score -= w.flat * cand.rippleDb / kRippleStepDb;
    if (w.size != 0)
        score -= w.size * std::log2(std::max(1e-6, cand.totalVolumeL()));
    return {0, score};
}

} // namespace

RankKey rankKey(const Candidate &cand, const Constraints &c)
{
    if (!cand.sized)
        return {2, 0};
    switch (c.goal) {
    case Goal::LowestF3:
        return has(cand.f3) ? RankKey{0, -cand.f3} : RankKey{1, 0};
    case Goal::MaxSpl:
        return std::isfinite(cand.maxSplDb) ? RankKey{0, cand.maxSplDb} : RankKey{1, 0};
    case Goal::Flattest:
        // Deviation from the flat target: a box that is flat only far above targetF3 droops
        // across the band the user asked to keep flat.
        return std::isfinite(cand.flatnessDb) ? RankKey{0, -cand.flatnessDb} : RankKey{1, 0};
    case Goal::SmallestForF3:
        // Boxes that reach the target, smallest first; then the rest, nearest the target first.
        if (has(cand.f3) && cand.f3 <= c.targetF3)
            return {0, -cand.totalVolumeL()};
        // With a 40 Hz target, 45 Hz scores -45 and precedes 60 Hz at -60; an unknown F3 comes
        // last.
        return {1, has(cand.f3) ? -cand.f3 : -1e12};
    case Goal::Weighted:
        return weightedKey(cand, c.weights);
    }
    return {2, 0};
}

bool ranksBefore(const Candidate &a, const Candidate &b, const Constraints &c)
{
    const RankKey ka = rankKey(a, c);
    const RankKey kb = rankKey(b, c);
    if (ka.tier != kb.tier)
        return ka.tier < kb.tier;
    // Compared exactly: a tolerance would make near-ties intransitive and break the order the sort
    // relies on.
    if (ka.score != kb.score)
        return ka.score > kb.score;
    const int byName = a.driverName.compare(b.driverName, Qt::CaseInsensitive);
    if (byName != 0)
        return byName < 0;
    if (a.driverId != b.driverId)
        return a.driverId < b.driverId;
    return a.encType < b.encType;
}

void sortByRank(QList<Candidate> &cands, const Constraints &c)
{
    std::stable_sort(cands.begin(), cands.end(),
                     [&c](const Candidate &a, const Candidate &b) { return ranksBefore(a, b, c); });
}

QList<Candidate> rankDrivers(const QList<DriverRecord> &drivers, const Constraints &c,
                             const std::atomic_bool *cancel)
{
    const auto evaluate = [&c, cancel](const DriverRecord &r) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return QList<Candidate>();
        return evaluateDriver(r, c);
    };
    // Blocks until all drivers are done, so the references captured by evaluate stay valid.
    // Results keep the order of the drivers.
    const QList<QList<Candidate>> perDriver =
        QtConcurrent::blockingMapped<QList<QList<Candidate>>>(drivers, evaluate);
    // Cancelled drivers yield empty lists, indistinguishable from drivers without candidates, so
    // the flag is read again before anything is merged.
    if (cancel && cancel->load())
        return {};
    QList<Candidate> all;
    all.reserve(drivers.size() * 3);
    for (const QList<Candidate> &list : perDriver)
        all.append(list);
    sortByRank(all, c);
    return all;
}

} // namespace finder
