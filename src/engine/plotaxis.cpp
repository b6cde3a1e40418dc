/*
 * Turns data peaks or typed limits into axis ranges with readable steps, and lists the labelled
 * ticks along them. The range functions leave Range::ticks empty; ticks() builds that list
 * separately from a start, limits and step. All functions are stateless.
 */
#include "engine/plotaxis.h"

#include <algorithm>
#include <cmath>

namespace plotaxis {

double roundedStep(double raw)
{
    // The floor keeps log10 finite for a zero or negative raw step.
    raw = std::max(raw, 1e-9);
    const double e = std::pow(10.0, std::floor(std::log10(raw)));
    return std::ceil(raw / e) * e;
}

// Example: a peak of 43 gives 8.6, a step of 9 and a maximum of 45.
Range roundedRange(double peak)
{
    Range r;
    r.step = roundedStep(peak / 5.0);
    r.max = std::ceil(peak / r.step) * r.step;
    return r;
}

Range roundedRangeFromUnit(double peak)
{
    if (peak < 1.0) {
        Range r;
        r.max = 1.0;
        r.step = 0.2;
        return r;
    }
    return roundedRange(peak);
}

// The ends stay as typed and need not be multiples of the step: -3 to 20 gets a step of 5. Check
// with isUsableUserRange first.
Range roundedUserRange(double min, double max)
{
    Range r;
    r.min = min;
    r.max = max;
    r.step = roundedStep((max - min) / 5.0);
    return r;
}

// Example: levels from 82 to 97 dB give an axis from 75 to 100.
Range levelRange(double lowest, double highest)
{
    Range r;
    r.max = std::ceil((highest + 3.0) / 5.0) * 5.0;
    r.min = std::floor((lowest - 3.0) / 5.0) * 5.0;
    if (r.max - r.min < 10.0)
        r.max = r.min + 10.0;
    r.step = 5.0;
    return r;
}

bool isUsableUserRange(double min, double max)
{
    return std::isfinite(min) && std::isfinite(max) && min < max;
}

QString tickLabel(double value, double step, Labels labels)
{
    switch (labels) {
    case Labels::OneDecimalBelowUnitStep:
        if (step < 1.0)
            return QString::number(value, 'f', 1);
        break;
    case Labels::Current:
        // The value decides here, not the step, so one axis can mix 0.50, 2.5 and 12.
        if (value < 1.0)
            return QString::number(value, 'f', 2);
        if (value < 10.0)
            return QString::number(value, 'f', 1);
        break;
    case Labels::Integer:
        break;
    }
    return QString::number(std::llround(value));
}

QList<Tick> ticks(double first, double min, double max, double step, double tolerance,
                  Labels labels)
{
    QList<Tick> out;
    if (!(step > 0) || !std::isfinite(first) || !std::isfinite(max))
        return out;
    // A hand-edited range far larger than its step would otherwise produce millions of grid
    // lines; no readable axis has more than a few hundred.
    constexpr int kMaxTicks = 1000;
    for (int i = 0; i < 100000 && out.size() < kMaxTicks; ++i) {
        // Multiplying avoids the error that repeated adding would build up. The tolerance keeps an
        // end tick that rounding pushes over: 3 * 0.1 comes out slightly above 0.3.
        const double v = first + i * step;
        if (v > max + tolerance)
            break;
        if (v >= min - tolerance)
            out.append({v, tickLabel(v, step, labels)});
    }
    return out;
}

} // namespace plotaxis
