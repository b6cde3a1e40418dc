#pragma once

#include "engine/driverfinder.h"

#include <QList>

#include <atomic>

// Ordering of finder candidates under a goal, and the ranking of a whole collection.
namespace finder {

// Where a candidate stands under a goal: the tier first (0 meets the goal, 1 is sized but
// lacks the goal's figure or misses its target, 2 has no box), then the score, higher better.
struct RankKey
{
    int tier = 2;
    double score = 0;
};

RankKey rankKey(const Candidate &cand, const Constraints &c);

// Strict weak order: better tier, then higher score, then driver name and type so that equal
// figures always come out in the same order.
bool ranksBefore(const Candidate &a, const Candidate &b, const Constraints &c);

// Sorts best first.
void sortByRank(QList<Candidate> &cands, const Constraints &c);

// Every driver evaluated on all cores and the candidates sorted best first. When `cancel` is
// given and becomes true the work stops early and the result is empty: a ranking of part of
// the collection would look complete.
QList<Candidate> rankDrivers(const QList<DriverRecord> &drivers, const Constraints &c,
                             const std::atomic_bool *cancel = nullptr);

} // namespace finder
