#pragma once

#include "engine/boxmodel.h"

#include <QList>

#include <utility>

// Each model's curves kept from one plot refresh to the next, so that an edit of one model
// recomputes that model only. Curves are reused for a model whose values and power equal those
// they were computed for, wherever it now sits in the list (models moved, hidden or duplicated);
// the name, colour, visibility and driver binding do not enter the curves. Whatever else the
// curves depend on (the speed of sound, the cabin environment) changes the epoch, which drops
// everything kept.
namespace modelcurvecache {

// Whether two models have the same values in every field a curve may read (all but the name,
// the automatic-name flag, the driver binding, the colour and the visibility). A NaN value
// makes them differ.
bool sameCurveInputs(const BoxModel &a, const BoxModel &b);

} // namespace modelcurvecache

template <class Curves> class ModelCurveCache
{
public:
    // The curves of every model, in list order: kept ones where the model's inputs and
    // watts(model) are unchanged, compute(model, watts) for the others.
    template <class WattsFn, class ComputeFn>
    QList<Curves> update(quint64 epoch, const QList<BoxModel> &models, WattsFn watts,
                         ComputeFn compute)
    {
        if (epoch != keptEpoch) {
            entries.clear();
            keptEpoch = epoch;
        }
        QList<Entry> next;
        next.reserve(models.size());
        QList<Curves> out;
        out.reserve(models.size());
        computed = 0;
        for (qsizetype i = 0; i < models.size(); ++i) {
            Entry e{models[i], watts(models[i]), {}};
            if (const Entry *kept = find(e, i, next)) {
                e.curves = kept->curves;
            } else {
                e.curves = compute(models[i], e.watts);
                ++computed;
            }
            out.append(e.curves);
            next.append(std::move(e));
        }
        entries = std::move(next);
        return out;
    }

    // How many models the last update computed.
    int lastComputed() const { return computed; }

private:
    struct Entry
    {
        BoxModel model;
        double watts = 0;
        Curves curves;
    };

    static bool same(const Entry &a, const Entry &b)
    {
        return a.watts == b.watts && modelcurvecache::sameCurveInputs(a.model, b.model);
    }

    // The same place first (the usual edit), then anywhere among the kept entries and those
    // already made in this update.
    const Entry *find(const Entry &e, qsizetype index, const QList<Entry> &made) const
    {
        if (index < entries.size() && same(entries[index], e))
            return &entries[index];
        for (const Entry &k : entries) {
            if (same(k, e))
                return &k;
        }
        for (const Entry &k : made) {
            if (same(k, e))
                return &k;
        }
        return nullptr;
    }

    QList<Entry> entries;
    quint64 keptEpoch = 0;
    int computed = 0;
};
