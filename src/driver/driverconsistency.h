#pragma once

#include "driver/smallsignal.h"

struct DriverRecord;

// The small-signal set of a stored driver, its closed-box/circuit consistency check and the two
// ways of making it one driver again. The datasheet page works in the fixed air of the
// calculator (c = 344 m/s).
namespace driverconsistency {

// The record's set in SI; the piston area is Sd, or the disc of diameter Dd when Sd is missing.
smallsignal::Set setOf(const DriverRecord &r);

smallsignal::ConsistencyCheck check(const DriverRecord &r, double c = smallsignal::kFixedC);

// "Keep Vas/Qes": mms and BL (and Qms when Qts contradicts it) recomputed from Vas, Qes and Qts;
// Cms and Rms follow the new mass. Changed values are marked as calculated.
DriverRecord keepVasQes(DriverRecord r, double c = smallsignal::kFixedC);

// "Keep mms/BL": Vas, Qes and Qts recomputed from fs, mms, BL, Re, Qms and Sd. Changed values
// are marked as calculated.
DriverRecord keepMmsBL(DriverRecord r, double c = smallsignal::kFixedC);

} // namespace driverconsistency
