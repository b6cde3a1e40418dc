/*
 * Supplies the decibel terms that add up to a model's level, along with the checks that tell
 * whether its curve can be computed; the shape calculation does not repeat those checks, so they
 * come first.
 */
#include "engine/splterms.h"

#include "engine/boxmodel.h"
#include "engine/curves_spl.h"
#include "engine/drive.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/voicecoil.h"

#include <cmath>
#include <limits>

namespace curves::splterms {

double powerDb(double watts)
{
    // 100 W adds 20 dB; zero, negative or NaN watts add nothing, just like 1 W.
    return watts > 0 ? 10.0 * std::log10(watts) : 0.0;
}

double extraDb(const BoxModel &m, const std::optional<cabingain::CabinEnv> &cabin, double f)
{
    return hpfTermDb(m, f) + cabingain::cabinTermDb(cabin, f);
}

double closedShapeDb(const BoxModel &m, double f)
{
    const double x = f / m.fc;
    const double h = x * x;
    const double d = (1.0 - h) * (1.0 - h) + (x / m.qtc) * (x / m.qtc);
    // Written as a negation so that a NaN from fc or qtc also ends here.
    if (!(d > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // At f = fc, h is 1 and d is 1/qtc^2, leaving 20 log10(qtc): about -3 dB for qtc 0.707.
    const double shape = 10.0 * std::log10(h * h / d);
    return pp::hasCoilInductance(m) ? shape + pp::closedBoxCoilDb(m, f) : shape;
}

bool closedHasCurve(const BoxModel &m)
{
    return m.fc > 0 && m.qtc > 0;
}

bool ventedHasCurve(const BoxModel &m)
{
    return pp::hasPortedData(m) && m.splRef > 0;
}

bool radiatorHasCurve(const BoxModel &m)
{
    return pp::hasRadiatorData(m) && m.splRef > 0;
}

bool hasConeAndVent(const BoxModel &m)
{
    return m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator;
}

bool coneAndVentHaveCurve(const BoxModel &m)
{
    // Any type but Vented is judged as a passive radiator, so hasConeAndVent must hold first.
    return m.encType == BoxModel::Vented ? ventedHasCurve(m) : radiatorHasCurve(m);
}

} // namespace curves::splterms
