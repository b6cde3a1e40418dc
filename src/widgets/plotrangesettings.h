#pragma once

#include <optional>

// Optional fixed y ranges for four plots: SPL response (dB), group delay (ms), voltage (V) and
// excursion (mm). A pair takes effect only when both of its ends are present; otherwise the plot
// chooses its range itself.
struct PlotRangeSettings
{
    std::optional<double> splMin;
    std::optional<double> splMax;
    std::optional<double> gdMin;
    std::optional<double> gdMax;
    std::optional<double> voltMin;
    std::optional<double> voltMax;
    std::optional<double> excMin;
    std::optional<double> excMax;
};
