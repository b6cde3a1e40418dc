#include "engine/boxmodel.h"

#include "driver/coilmodel.h"
#include "driver/driverrecord.h"
#include "driver/smallsignal.h"
#include "engine/driverset.h"
#include "engine/dualcoil.h"
#include "engine/passiveradiator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pp {
double g_C = 344.0;
} // namespace pp

void copyDriverValues(BoxModel &m, const DriverRecord &r)
{
    m.fs = r.fs;
    m.Qts = r.Qts;
    m.Qes = r.Qes;
    m.Vas_L = r.Vas * 1000.0; // m^3 -> L
    m.Qms = r.Qms;
    m.Re = r.Re;
    m.BL = r.BL;
    m.mms_g = r.mms * 1000.0;  // kg -> g
    m.Sd_cm2 = r.Sd * 10000.0; // m^2 -> cm^2
    // A record with only the cone's effective diameter gives its area, pi*Dd^2/4.
    if (!(r.Sd > 0) && r.Dd > 0 && std::isfinite(r.Dd))
        m.Sd_cm2 = std::numbers::pi * r.Dd * r.Dd / 4.0 * 10000.0;
    m.Le_mH = r.Le * 1000.0; // H -> mH
    m.fLe = r.fLe;
    m.KLe = r.KLe;
    m.coilModel = coilmodel::isKnownKind(r.coil_model) ? r.coil_model : int(coilmodel::Kind::Le);
    m.coilN = r.coil_n;
    m.L2_mH = r.L2 * 1000.0; // H -> mH
    m.R2 = r.R2;
    m.xmax_mm = r.Xmax;
    m.xlim_mm = r.Xlim;
    m.pe_W = r.Pe;
    m.isDVC = r.is_dvc;
    m.dvcWiring = r.dvc_wiring;
    m.ReCoil = r.Re_coil;
    m.LeCoil_mH = r.Le_coil * 1000.0; // H -> mH
    m.BLCoil = r.BL_coil;
}

BoxModel modelForDriver(const DriverRecord &r)
{
    BoxModel m;
    m.driverId = r.id;
    copyDriverValues(m, r);
    return m;
}

BoxModel withEffectiveMass(BoxModel m)
{
    const double mass = m.mms_g;
    const double added = m.addedMass_g;
    m.addedMass_g = 0;
    if (!(added > 0) || !(mass > 0))
        return m;

    // Extra mass lowers the resonance by sqrt((m+a)/m) and raises both Qs by the same factor;
    // the suspension compliance, motor and piston stay.
    const double k = std::sqrt((mass + added) / mass);
    if (m.fs > 0)
        m.fs /= k;
    const bool bothQ = m.Qms > 0 && m.Qes > 0;
    if (m.Qms > 0)
        m.Qms *= k;
    if (m.Qes > 0)
        m.Qes *= k;
    m.mms_g = mass + added;
    if (bothQ)
        m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    return m;
}

BoxModel effectiveModel(BoxModel m)
{
    // A driver typed from a datasheet (no mms or BL) gets them from fs, Vas, Sd, Re and its Q
    // factors first, so that added mass and isobaric pairs fold into a complete driver.
    m = withEffectiveMass(driverset::withDerivedDriver(dualcoil::withWiredCoils(std::move(m))));
    if (m.mounting == BoxModel::Isobaric) {
        // A clamshell pair moves twice the mass against half the compliance volume (the two
        // suspensions act in series through the trapped air), with two motors.
        m.mms_g *= 2.0;
        // The two coils are wired like the two resistances: their inductance follows Re.
        if (m.wiringMode == BoxModel::Parallel) {
            m.Re /= 2.0;
            m.Le_mH /= 2.0;
            m.KLe /= 2.0;
            m.L2_mH /= 2.0;
            m.R2 /= 2.0;
        } else {
            m.BL *= 2.0;
            m.Re *= 2.0;
            m.Le_mH *= 2.0;
            m.KLe *= 2.0;
            m.L2_mH *= 2.0;
            m.R2 *= 2.0;
        }
        m.Vas_L /= 2.0;
        m.pe_W *= 2.0;
        m.mounting = BoxModel::Normal;
    }
    // Last, so that the values stood in for belong to the driver the box sees.
    return driverset::withStandIns(std::move(m));
}

namespace pp {

double portArea(int shape, double width_mm, double height_mm)
{
    if (shape == BoxModel::Rectangular)
        return (width_mm / 1000.0) * (height_mm / 1000.0);
    const double r = width_mm / 2000.0;
    return std::numbers::pi * r * r;
}

double totalPortArea(const PortFields &p)
{
    return std::max(1, p.count) * std::max(1e-9, portArea(p.shape, p.width_mm, p.height_mm));
}

PortFields rearPort(const BoxModel &m)
{
    return {m.portShape, m.portWidth_mm,     m.portHeight_mm,      m.portWalls,
            m.numPorts,  m.portWallThick_mm, m.portInsertDepth_mm, m.portExtraSurfArea_cm2,
            m.portFlare};
}

PortFields frontChamberPort(const BoxModel &m)
{
    // A 4th-order bandpass has a single port, and it lives in the single-port fields: those are
    // what its PORT tab edits, so the solver, power limit, read-out, drawing and report all see
    // the port the user typed. The Front fields only describe the second port of a 6th-order
    // bandpass.
    if (m.encType != BoxModel::Bandpass6)
        return rearPort(m);
    return {m.portFrontShape,          m.portFrontWidth_mm,
            m.portFrontHeight_mm,      m.portFrontWalls,
            m.numPortsFront,           m.portFrontWallThick_mm,
            m.portFrontInsertDepth_mm, m.portFrontExtraSurfArea_cm2,
            m.portFrontFlare};
}

// All strict comparisons so that NaN or negative values count as missing.
static bool hasDriverData(const BoxModel &m)
{
    return m.fs > 0 && m.Qms > 0 && m.Re > 0 && m.mms_g > 0 && m.BL > 0 && m.Sd_cm2 > 0;
}

bool hasPortedData(const BoxModel &m)
{
    return hasDriverData(m) && m.volumeL > 0 && m.fb > 0 && m.QL > 0;
}

bool hasBP4Data(const BoxModel &m)
{
    return hasDriverData(m) && m.volumeL > 0 && m.volumeFront_L > 0 && m.fbFront > 0 &&
           m.QLFront > 0;
}

bool hasBP6Data(const BoxModel &m)
{
    return hasPortedData(m) && m.volumeFront_L > 0 && m.fbFront > 0 && m.QLFront > 0;
}

bool hasLineData(const BoxModel &m)
{
    if (!hasDriverData(m) || m.line.segments.isEmpty())
        return false;
    double length = 0;
    for (const LineSegment &s : m.line.segments) {
        if (!(s.area1_cm2 > 0) || !(s.length_cm >= 0) ||
            (s.profile != LineSegment::Cylindrical && !(s.area2_cm2 > 0)))
            return false;
        length += s.length_cm;
    }
    return length > 0;
}

bool hasBandpassPortVelocityData(const BoxModel &m, bool front)
{
    if (!hasSensitivityData(m))
        return false;
    if (m.encType == BoxModel::Bandpass6) {
        const PortFields p = front ? frontChamberPort(m) : rearPort(m);
        return hasBP6Data(m) && portArea(p.shape, p.width_mm, p.height_mm) > 0;
    }
    if (!front || !hasBP4Data(m))
        return false;
    const PortFields p = frontChamberPort(m);
    return portArea(p.shape, p.width_mm, p.height_mm) > 0;
}

bool hasVentedPortVelocityData(const BoxModel &m)
{
    const PortFields p = rearPort(m);
    return m.encType == BoxModel::Vented && hasPortedData(m) && m.Re > 0 && hasSensitivityData(m) &&
           portArea(p.shape, p.width_mm, p.height_mm) > 0;
}

} // namespace pp

bool hasSensitivityData(const BoxModel &m)
{
    return !(m.standIns & smallsignal::Qes);
}

bool hasSystemZData(const BoxModel &m)
{
    constexpr unsigned motor = smallsignal::Qes | smallsignal::Qms | smallsignal::Re;
    return hasCircuitData(m) && !(m.standIns & motor);
}

bool hasExcursionData(const BoxModel &m)
{
    // The cone's volume velocity per root watt follows from the reference efficiency; its
    // travel needs the area it is spread over.
    constexpr unsigned cone = smallsignal::Qes | smallsignal::Sd;
    return hasCircuitData(m) && !(m.standIns & cone);
}

bool hasCircuitData(const BoxModel &m)
{
    switch (m.encType) {
    case BoxModel::Vented:
        return pp::hasPortedData(m);
    case BoxModel::Bandpass4:
        return pp::hasBP4Data(m);
    case BoxModel::Bandpass6:
        return pp::hasBP6Data(m);
    case BoxModel::PassiveRadiator:
        return pp::hasRadiatorData(m);
    case BoxModel::InfiniteBaffle:
    case BoxModel::OpenBaffle:
        return m.Re > 0 && m.BL > 0 && m.mms_g > 0 && m.Qms > 0 && m.fc > 0;
    case BoxModel::TransmissionLine:
    case BoxModel::MassLoadedLine:
    case BoxModel::TappedHorn:
    case BoxModel::FrontLoadedHorn:
        return pp::hasLineData(m);
    default:
        return m.Re > 0 && m.BL > 0 && m.mms_g > 0 && m.Qms > 0 && m.fc > 0 && m.alpha > 0;
    }
}
