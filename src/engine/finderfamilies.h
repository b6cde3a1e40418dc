#pragma once

#include "engine/ventedalignments.h"

#include <optional>

// The fourth-order vented families for a whole collection of drivers. ventedalign::align
// bisects the family parameter with about eighty evaluations of the polynomial's box per
// driver; the finder instead tabulates each family's total Q against its parameter once and
// solves each driver's member from the bracketing table entries in a few steps. The member is
// the same polynomial: Qt agrees with the driver's to 1e-12.
namespace finder {

// As ventedalign::align(f, qt, ql).
std::optional<ventedalign::Box> familyMember(ventedalign::Family f, double qt, double ql);

} // namespace finder
