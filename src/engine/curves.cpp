/*
 * Stateless helpers for the plots: the logarithmic frequency grid, the power applied to a model,
 * and checks on range, selection and enclosure type.
 */
#include "engine/curves.h"

#include <cmath>

namespace curves {

double gridFrequency(int i, int points)
{
    // With 501 points, i = 250 gives 10^2 = 100 Hz; a single point would divide 0 by 0.
    return std::pow(10.0, 1.0 + 2.0 * i / (points - 1.0));
}

QList<double> frequencyGrid(int points)
{
    QList<double> f(points);
    for (int i = 0; i < points; ++i)
        f[i] = gridFrequency(i, points);
    return f;
}

double modelPower(const BoxModel &m, double power, bool perDriverMode)
{
    if (!perDriverMode)
        return power;
    return power * (m.numDrivers > 0 ? m.numDrivers : 1);
}

std::optional<UserRange> usableUserRange(const PlotInput &in)
{
    if (in.userRange && plotaxis::isUsableUserRange(in.userRange->min, in.userRange->max))
        return in.userRange;
    return std::nullopt;
}

bool isCurrent(const PlotInput &in, int modelIndex)
{
    // The sign test keeps an index of -1 from matching when no model is current.
    return modelIndex >= 0 && modelIndex == in.currentIndex;
}

bool isBandpass(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
}

bool isLine(const BoxModel &m)
{
    return isLineType(m.encType);
}

bool hasTypeData(const BoxModel &m)
{
    return hasCircuitData(m);
}

} // namespace curves
