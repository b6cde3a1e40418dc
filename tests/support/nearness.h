#pragma once

// Relative agreement of two figures, the tolerance the tests state for computed quantities.

#include <algorithm>
#include <cmath>

namespace testnear {

// a and b agree within `rel` of the larger of their magnitudes.
inline bool near(double a, double b, double rel)
{
    return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b));
}

} // namespace testnear
