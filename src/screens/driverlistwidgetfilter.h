#pragma once

#include "db/driversummary.h"
#include "driver/driverrecord.h"

#include <optional>

// The range filter of the driver list: optional inclusive bounds on four key parameters, in the
// units the user types them (fs in Hz, Qts plain, Vas in litres, Re in ohm).
struct DriverFilter
{
    std::optional<double> fsMin, fsMax;
    std::optional<double> qtsMin, qtsMax;
    std::optional<double> vasMin, vasMax;
    std::optional<double> reMin, reMax;

    // Number of bounds present, 0 to 8.
    int boundCount() const;
    bool isActive() const { return boundCount() > 0; }
    // True when every present bound holds (bounds inclusive; Vas is stored in m^3).
    bool accepts(const DriverRecord &r) const;
    bool accepts(const DriverSummary &d) const;
};
