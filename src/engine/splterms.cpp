/*
 * Supplies the dB terms that add up to a model's SPL, and the tests for whether it has a curve and
 * whether its level is absolute or relative. A model without sensitivity data takes the relative
 * path: relativeWatts swaps the applied power for a tiny fixed one, relativeShiftDb cancels that
 * power's dB again, and relativeAnchorDb gives the level its pass band is placed at. The watts and
 * the shift therefore have to be used as a pair. The functions hold no state of their own and work
 * from the model or plot input passed in.
 */
#include "engine/splterms.h"

#include "engine/boxmodel.h"
#include "engine/curves_spl.h"
#include "engine/drive.h"
#include "engine/metrics.h"
#include "engine/openbaffle.h"
#include "engine/passiveradiator.h"
#include "engine/ported.h"
#include "engine/radiationload.h"
#include "engine/voicecoil.h"

#include <cmath>
#include <limits>

namespace curves::splterms {

double powerDb(double watts)
{
    // No power gives 0 dB, the same as 1 W, instead of minus infinity; 100 W gives 20 dB.
    return watts > 0 ? 10.0 * std::log10(watts) : 0.0;
}

double extraDb(const BoxModel &m, const std::optional<cabingain::CabinEnv> &cabin, double f)
{
    return hpfTermDb(m, f) + cabingain::cabinTermDb(cabin, f);
}

double closedShapeDb(const BoxModel &m, double f)
{
    if (radiationload::loadsClosedCone(m)) {
        const double a = std::abs(radiationload::closedResponse(m, f));
        return a > 0 ? 20.0 * std::log10(a) : std::numeric_limits<double>::quiet_NaN();
    }
    const double x = f / m.fc;
    const double h = x * x;
    const double d = (1.0 - h) * (1.0 - h) + (x / m.qtc) * (x / m.qtc);
    // Negated so that a NaN is caught here as well as zero.
    if (!(d > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // At f = fc, h is 1 and d is 1/qtc^2, which leaves 20 log10(qtc): about -3 dB for a qtc of
    // 0.707.
    const double shape = 10.0 * std::log10(h * h / d);
    return pp::hasCoilInductance(m) ? shape + pp::closedBoxCoilDb(m, f) : shape;
}

bool closedHasCurve(const BoxModel &m)
{
    // An open baffle's level needs its baffle.
    return m.fc > 0 && m.qtc > 0 && (m.encType != BoxModel::OpenBaffle || openbaffle::fits(m));
}

bool ventedHasCurve(const BoxModel &m)
{
    return pp::hasPortedData(m) && (m.splRef > 0 || isRelativeLevel(m));
}

bool radiatorHasCurve(const BoxModel &m)
{
    return pp::hasRadiatorData(m) && (m.splRef > 0 || isRelativeLevel(m));
}

bool hasConeAndVent(const BoxModel &m)
{
    return m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator;
}

bool coneAndVentHaveCurve(const BoxModel &m)
{
    // Presumes hasConeAndVent: any type but Vented is judged as a passive radiator.
    return m.encType == BoxModel::Vented ? ventedHasCurve(m) : radiatorHasCurve(m);
}

bool isRelativeLevel(const BoxModel &m)
{
    return !hasSensitivityData(m);
}

namespace {

// The stand-in motor of a relative level has its pass band at 0 dB SPL for 1 W (driverset);
// at 1 pW its port velocity is a millionth of that at 1 W.
constexpr double kRelativeWatts = 1e-12;

} // namespace

double relativeWatts(const BoxModel &m, double watts)
{
    return isRelativeLevel(m) ? kRelativeWatts : watts;
}

double relativeShiftDb(const BoxModel &m)
{
    if (!isRelativeLevel(m))
        return 0.0;
    // 1e-12 W is -120 dB, so the shift starts at +120 dB; a line level of 8 dB with 6 dB of space
    // gain then takes 2 dB off, leaving 118 dB.
    double shift = -powerDb(kRelativeWatts);
    // A line's or horn's pass band is its own (a horn's lies well above the stand-in cone's):
    // it is put where a direct radiator's pass band sits in the same space.
    if (isLine(m)) {
        const double level = lineLevelDb(m);
        if (std::isfinite(level))
            shift -= level - pp::spaceGainDb(m);
    }
    return shift;
}

bool hasSplCurve(const BoxModel &m)
{
    if (hasConeAndVent(m))
        return coneAndVentHaveCurve(m);
    if (isBandpass(m))
        return hasTypeData(m) && (m.bpPeakSpl > 0 || isRelativeLevel(m));
    if (isLine(m))
        return hasTypeData(m) && (m.splRef > 0 || isRelativeLevel(m));
    return closedHasCurve(m);
}

bool hasAbsoluteCurve(const BoxModel &m)
{
    return !isRelativeLevel(m) && m.splRef > 0 && hasSplCurve(m);
}

double relativeAnchorDb(const PlotInput &in)
{
    int anchor = -1;
    if (in.currentIndex >= 0 && in.currentIndex < in.models.size() &&
        hasAbsoluteCurve(in.models[in.currentIndex]))
        anchor = in.currentIndex;
    // The loop condition skips the search when the current model already qualified, and ends it at
    // the first match.
    for (int i = 0; anchor < 0 && i < in.models.size(); ++i) {
        if (hasAbsoluteCurve(in.models[i]))
            anchor = i;
    }
    if (anchor < 0)
        return 0.0;
    const BoxModel &m = in.models[anchor];
    return m.splRef + powerDb(modelPower(m, in.power, in.perDriverMode));
}

QString relativeLegendText()
{
    return QStringLiteral("relative level (no sensitivity data)");
}

QString spaceTitleSuffix(const QList<BoxModel> &models)
{
    int space = BoxModel::HalfSpace;
    bool first = true;
    for (const BoxModel &m : models) {
        if (m.encType == BoxModel::OpenBaffle)
            continue;
        // The flag keeps the initial half space from counting as a model's own; with no models, or
        // only open baffles, that value stands and the suffix is empty.
        if (!first && m.radiationSpace != space)
            return QStringLiteral(", each in its space");
        space = m.radiationSpace;
        first = false;
    }
    switch (space) {
    case BoxModel::FullSpace:
        return QStringLiteral(", full space");
    case BoxModel::QuarterSpace:
        return QStringLiteral(", quarter space");
    case BoxModel::EighthSpace:
        return QStringLiteral(", eighth space");
    default:
        return QString();
    }
}

} // namespace curves::splterms
