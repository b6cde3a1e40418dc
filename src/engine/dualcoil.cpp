/*
 * Refers a driver with two voice coils to a single equivalent coil, and back again. Folding
 * derives Re and BL from one coil and the wiring, and carries Q and inductance over from the old
 * figures; the reverse divides edited figures by the same wiring factors. Both work on a copy.
 */
#include "engine/dualcoil.h"

#include "driver/coilwiring.h"
#include "engine/boxmodel.h"

#include <cmath>

namespace dualcoil {

namespace {

// Qes of the driver behind the same mechanics when its motor's BL^2/Re is scaled by 1/k, with
// Qts following Qms (typed, or what Qts and Qes imply).
void scaleElectricalQ(BoxModel &m, double k)
{
    // From 1/Qts = 1/Qms + 1/Qes: Qts 0.4 with Qes 0.5 gives Qms 2.
    double qms = m.Qms;
    if (!(qms > 0) && m.Qts > 0 && m.Qes > m.Qts)
        qms = m.Qts * m.Qes / (m.Qes - m.Qts);
    double qes = m.Qes;
    if (!(qes > 0) && m.Qts > 0 && m.Qms > m.Qts)
        qes = m.Qts * m.Qms / (m.Qms - m.Qts);
    if (!(qes > 0))
        return;
    qes *= k;
    if (m.Qes > 0)
        m.Qes = qes;
    if (m.Qts > 0 && qms > 0)
        m.Qts = qms * qes / (qms + qes);
}

} // namespace

bool hasCoilValues(const BoxModel &m)
{
    return m.isDVC && m.ReCoil > 0 && std::isfinite(m.ReCoil) && m.BLCoil > 0 &&
           std::isfinite(m.BLCoil);
}

BoxModel withWiredCoils(BoxModel m)
{
    if (!hasCoilValues(m))
        return m;
    const coilwiring::Factors k = coilwiring::factors(m.dvcWiring);
    const double re = k.re * m.ReCoil;
    const double bl = k.bl * m.BLCoil;
    // Must run before Re and BL are overwritten, since the ratios need the old figures. Going from
    // Re 8, BL 20 to Re 2, BL 10 quarters the inductances and leaves Qes alone (0.25 / 0.25).
    if (m.Re > 0 && m.BL > 0 && std::isfinite(m.Re) && std::isfinite(m.BL) &&
        (m.Re != re || m.BL != bl)) {
        const double blSquared = (bl / m.BL) * (bl / m.BL);
        scaleElectricalQ(m, (re / m.Re) / blSquared);
        m.Le_mH *= blSquared;
        m.KLe *= blSquared;
        m.L2_mH *= blSquared;
        m.R2 *= blSquared;
    }
    m.Re = re;
    m.BL = bl;
    // A typed coil inductance replaces the scaled one.
    if (m.LeCoil_mH > 0 && std::isfinite(m.LeCoil_mH))
        m.Le_mH = k.inductance * m.LeCoil_mH;
    return m;
}

BoxModel withCoilsFromFigures(BoxModel m)
{
    if (!hasCoilValues(m))
        return m;
    const coilwiring::Factors k = coilwiring::factors(m.dvcWiring);
    if (m.Re > 0 && std::isfinite(m.Re))
        m.ReCoil = m.Re / k.re;
    if (m.BL > 0 && std::isfinite(m.BL))
        m.BLCoil = m.BL / k.bl;
    return m;
}

} // namespace dualcoil
