/*
 * Tests a driver against the optional bounds of the list's range filter. Both accepts overloads
 * apply the same four range checks, so a change to one belongs in the other too.
 */
#include "screens/driverlistwidgetfilter.h"

namespace {

bool within(double value, const std::optional<double> &lo, const std::optional<double> &hi)
{
    // A missing bound passes any value. A Vas of 0.05 m^3 arrives here as 50 litres and passes
    // bounds of 40 and 60.
    return (!lo || value >= *lo) && (!hi || value <= *hi);
}

} // namespace

int DriverFilter::boundCount() const
{
    int n = 0;
    for (const std::optional<double> *b :
         {&fsMin, &fsMax, &qtsMin, &qtsMax, &vasMin, &vasMax, &reMin, &reMax})
        n += b->has_value() ? 1 : 0;
    return n;
}

bool DriverFilter::accepts(const DriverRecord &r) const
{
    return within(r.fs, fsMin, fsMax) && within(r.Qts, qtsMin, qtsMax) &&
           within(r.Vas * 1000.0, vasMin, vasMax) && within(r.Re, reMin, reMax);
}

bool DriverFilter::accepts(const DriverSummary &d) const
{
    return within(d.fs, fsMin, fsMax) && within(d.Qts, qtsMin, qtsMax) &&
           within(d.Vas * 1000.0, vasMin, vasMax) && within(d.Re, reMin, reMax);
}
