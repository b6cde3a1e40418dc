#pragma once

#include <QList>
#include <QString>

// Y-axis arithmetic of the plots: ranges, steps and tick labels as plain values, so that the
// plot widgets only paint them.
namespace plotaxis {

struct Tick
{
    double value = 0;
    QString label;
};

// A y range with its grid step and the ticks (grid lines and labels) inside it.
struct Range
{
    double min = 0;
    double max = 0;
    double step = 0;
    QList<Tick> ticks;
};

enum class Labels {
    Integer,                 // rounded integers
    OneDecimalBelowUnitStep, // one decimal when the step is below 1, otherwise integers
    Current,                 // 2 decimals below 1, 1 decimal below 10, otherwise integers
};

// A "nice" step for a raw step: the raw step rounded up to a whole multiple of its decade
// (0.23 -> 0.3, 4.1 -> 5, 12 -> 20). raw is raised to 1e-9 first.
double roundedStep(double raw);

// 0 ... ceil(peak / step) * step with the rounded step of peak / 5; no ticks.
Range roundedRange(double peak);

// As roundedRange, but a peak below 1 gives 0 ... 1 in steps of 0.2.
Range roundedRangeFromUnit(double peak);

// A typed range min ... max with the rounded step of (max - min) / 5; no ticks.
Range roundedUserRange(double min, double max);

// Level axis in 5 dB steps around the lowest and highest level (dB): 3 dB of headroom at each
// end rounded outwards to 5 dB, at least 10 dB tall; no ticks.
Range levelRange(double lowest, double highest);

// A typed range is used only when both ends are finite and the minimum lies below the maximum;
// anything else falls back to the automatic range.
bool isUsableUserRange(double min, double max);

// Ticks from `first` upwards in `step` while <= max + tolerance; ticks below min - tolerance
// (outside the plot) are left out.
QList<Tick> ticks(double first, double min, double max, double step, double tolerance,
                  Labels labels);

QString tickLabel(double value, double step, Labels labels);

} // namespace plotaxis
