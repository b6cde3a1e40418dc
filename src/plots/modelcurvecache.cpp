#include "plots/modelcurvecache.h"

#include <tuple>

namespace modelcurvecache {

namespace {

// Every field of BoxModel except the name, autoName, driverId, color and visible. A field added
// to BoxModel must be added here, or an edit of it would leave stale curves on the plots; the
// size check below catches a new field that was forgotten.
auto inputsBesideTheCoil(const BoxModel &m)
{
    return std::tie(
        m.fs, m.Vas_L, m.Qts, m.Qes, m.Qms, m.Re, m.mms_g, m.BL, m.Sd_cm2, m.encType, m.volumeL,
        m.fb, m.QL, m.volumeFront_L, m.fbFront, m.QLFront, m.portFrontShape, m.portFrontWidth_mm,
        m.portFrontHeight_mm, m.portFrontWalls, m.numPortsFront, m.portFrontWallThick_mm,
        m.portFrontInsertDepth_mm, m.portFrontExtraSurfArea_cm2, m.portFrontFlare, m.portShape,
        m.portWidth_mm, m.portHeight_mm, m.portWalls, m.numPorts, m.portWallThick_mm,
        m.portInsertDepth_mm, m.portExtraSurfArea_cm2, m.portFlare, m.numDrivers, m.mounting,
        m.wiringMode, m.isDVC, m.dvcWiring, m.ReCoil, m.LeCoil_mH, m.BLCoil, m.xmax_mm, m.xlim_mm,
        m.pe_W, m.addedMass_g, m.hpfOrder, m.hpfFreq, m.alpha, m.fc, m.qtc, m.f3, m.f3System,
        m.eta0, m.splRef, m.f2H, m.bpFLow, m.bpFHigh, m.bpRippleDb, m.bpPeakSpl, m.standIns);
}

auto curveInputs(const BoxModel &m)
{
    return std::tuple_cat(inputsBesideTheCoil(m),
                          std::tie(m.Le_mH, m.fLe, m.KLe, m.coilModel, m.coilN, m.L2_mH, m.R2),
                          std::tie(m.numRadiators, m.prSp_cm2, m.prMmp_g, m.prCmp_mmPerN, m.prQmp,
                                   m.prAddedMass_g, m.prXmax_mm),
                          std::tie(m.chain, m.amplifier),
                          // The built box sets the baffle the response stands on (and an open
                          // baffle's frame: m.design is compared whole).
                          std::tie(m.driverDisplacement_L, m.driverCutout_mm, m.design),
                          std::tie(m.line, m.radiationSpace, m.radiationLoad));
}

static_assert(sizeof(BoxModel) == 984, "BoxModel changed: compare its new fields in curveInputs");

} // namespace

bool sameCurveInputs(const BoxModel &a, const BoxModel &b)
{
    return curveInputs(a) == curveInputs(b);
}

} // namespace modelcurvecache
