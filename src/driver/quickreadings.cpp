/*
 * Turns the typed readings of an added-mass measurement into a driver record, converting units and
 * working out the impedances from the voltage divider.
 */
#include "driver/quickreadings.h"

namespace quickreadings {

double impedanceFromDivider(double vd, double v, double rs)
{
    const double across = v - vd;
    // The negated test also sends NaN to 0.
    if (!(across > 0))
        return 0.0;
    return vd * rs / across;
}

DriverRecord recordFromReadings(const QuickReadings &q)
{
    DriverRecord r;
    r.v_meas = q.V;
    r.r_series = q.Rs;
    r.voltage_mode = q.voltageMode == 1 ? 1 : 0;
    r.Re = q.Re;
    r.fs = q.fs;
    r.f1 = q.f1;
    r.f2 = q.f2;
    r.fo = q.fo;
    r.f3 = q.f3;
    r.Zmax = impedanceFromDivider(q.Vpeak, q.V, q.Rs);
    r.delta_m = q.deltaM_g / 1000.0;
    r.Dd = q.Dd_mm / 1000.0;
    // No voltage at the minimum means no reading, not a short circuit.
    r.Zmin = q.Vzmin > 0 ? impedanceFromDivider(q.Vzmin, q.V, q.Rs) : 0.0;
    r.is_dvc = q.isDvc;
    // An unknown wiring code falls back to 0, series.
    r.dvc_wiring = q.dvcWiring == 1 || q.dvcWiring == 2 ? q.dvcWiring : 0;
    return r;
}

} // namespace quickreadings
