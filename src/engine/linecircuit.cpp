#include "engine/linecircuit.h"

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/ported.h"
#include "engine/radiation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;
using acousticline::Duct;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Closest a mouth may be to the listener, m: the level of a source nearer than this says
// nothing about the room.
constexpr double kNearestMouth = 0.1;

bool isLineKind(int t)
{
    return t == BoxModel::TransmissionLine || t == BoxModel::MassLoadedLine ||
           t == BoxModel::TappedHorn || t == BoxModel::FrontLoadedHorn;
}

bool hasDriver(const BoxModel &m)
{
    return m.fs > 0 && m.Qms > 0 && m.Re > 0 && m.mms_g > 0 && m.BL > 0 && m.Sd_cm2 > 0 &&
           m.numDrivers >= 1;
}

// Every segment with a length needs its areas; at least one must have a length.
bool hasLine(const LineDesign &l)
{
    bool any = false;
    for (const LineSegment &s : l.segments) {
        if (s.length_cm == 0)
            continue;
        if (acousticline::segmentPiece(s).length <= 0)
            return false;
        any = true;
    }
    return any;
}

// Acoustic mass of the air a baffled piston of that area carries at low frequency, kg/m^4:
// rho * (8a/(3 pi)) / S. The classic circuit holds it in the driver's moving mass and in the
// port's end corrections.
double halfSpaceMass(double area)
{
    if (!(area > 0))
        return 0.0;
    const double a = std::sqrt(area / std::numbers::pi);
    return pp::kRho0 * radiation::endCorrection(a, BoxModel::HalfSpace) / area;
}

// The impedance seen into a run whose far end is loaded with zEnd; zEnd itself when the run has
// no length.
cd through(const Duct &run, const acousticline::TransferMatrix &t, cd zEnd)
{
    return run.empty() ? zEnd : t.inputImpedance(zEnd);
}

// Flow out of the far end of a run per unit pressure at its near end: 1 / (a*zEnd + b).
cd endFlowPerPressure(const Duct &run, const acousticline::TransferMatrix &t, cd zEnd)
{
    return 1.0 / (run.empty() ? zEnd : t.a * zEnd + t.b);
}

} // namespace

LineCircuit::LineCircuit(const BoxModel &m)
    : kind(m.encType)
    , space(m.radiationSpace)
    , drv(m)
    , reOpen(m.Re)
    , c(pp::g_C)
{
    if (!isLineKind(kind) || !hasLine(m.line) || !(c > 0))
        return;
    const LineDesign &l = m.line;
    const double total = acousticline::lineLength(l.segments);
    const double tap = std::clamp(l.driverTap_cm * 0.01, 0.0, total);
    bl2 = drv.bl * drv.bl;
    channels = m.wiringMode == BoxModel::Separate ? std::max(1, m.numDrivers) : 1;
    radiating = m.radiationLoad;
    coneHalfMass = halfSpaceMass(drv.sd);
    if (kind == BoxModel::TappedHorn) {
        const double tap2 = std::clamp(l.driverTap2_cm * 0.01, 0.0, total);
        if (!(tap2 > tap))
            return;
        closedRun = Duct(l.segments, 0.0, tap);
        middleRun = Duct(l.segments, tap, tap2);
        mouthRun = Duct(l.segments, tap2, total);
    } else if (kind == BoxModel::FrontLoadedHorn) {
        mouthRun = Duct(l.segments, 0.0, total);
        const double stiffness = pp::kRho0 * c * c;
        invCr = l.rearChamber_L > 0 ? stiffness / (l.rearChamber_L * 1e-3) : 0.0;
        ct = l.throatChamber_L > 0 ? l.throatChamber_L * 1e-3 / stiffness : 0.0;
    } else {
        closedRun = Duct(l.segments, 0.0, tap);
        mouthRun = Duct(l.segments, tap, total);
        mouthPath = l.mouthDistance_cm * 0.01;
    }
    const Duct whole(l.segments, 0.0, total);
    mouthArea = whole.endArea();
    if (kind == BoxModel::MassLoadedLine) {
        // The port closes the mouth and, as in a vented box, tunes the air in the line to fb:
        // its acoustic mass is 1/(wb^2 C) with C the line's compliance V/(rho c^2), in series
        // with the loss of QL and the turbulent loss K*|v|/a of its tubes.
        if (!(m.fb > 0) || !(m.QL > 0))
            return;
        const double wb = kTwoPi * m.fb;
        portMass = pp::kRho0 * c * c / (whole.volume() * wb * wb);
        portR = wb * portMass / m.QL;
        portArea = pp::totalPortArea(pp::rearPort(m));
        portKOverA = pp::portLossK(m.portFlare) / portArea;
        portHalfMass = halfSpaceMass(portArea);
    }
    lineOk = mouthArea > 0;
    ok = lineOk && hasDriver(m);
}

cd LineCircuit::mouthImpedance(double f) const
{
    return radiation::pistonImpedance(f, mouthArea, space);
}

// The port of a mass-loaded line at port velocity v (m/s RMS). With the radiation option its
// outer end carries the piston's impedance in the model's space instead of the half-space air
// load its tuned mass holds.
cd LineCircuit::portImpedance(double w, double v) const
{
    cd z(portR + portKOverA * std::abs(v), w * portMass);
    if (radiating)
        z += radiation::pistonImpedance(w / kTwoPi, portArea, space) - cd(0.0, w * portHalfMass);
    return z;
}

LineCircuit::Runs LineCircuit::runs(double f) const
{
    Runs r;
    if (!closedRun.empty())
        r.closed = closedRun.matrix(f, c);
    if (!middleRun.empty())
        r.middle = middleRun.matrix(f, c);
    if (!mouthRun.empty())
        r.mouth = mouthRun.matrix(f, c);
    return r;
}

LineCircuit::Load LineCircuit::load(double f, const Runs &r, cd zEnd) const
{
    if (kind == BoxModel::TappedHorn)
        return tappedLoad(r, zEnd);
    if (kind == BoxModel::FrontLoadedHorn)
        return hornLoad(kTwoPi * f, r, zEnd);
    return lineLoad(r, zEnd);
}

// The cone's rear at the tap: the closed part (its far end shut, so it admits c/d of the
// pressure) in parallel with the run to the mouth. Moving out, the cone draws its flow from the
// tap, so the tap's pressure is -Z*U and the mouth breathes in opposition to the cone's front.
LineCircuit::Load LineCircuit::lineLoad(const Runs &r, cd zEnd) const
{
    const cd yClosed = closedRun.empty() ? cd(0.0) : r.closed.c / r.closed.d;
    const cd zMouth = through(mouthRun, r.mouth, zEnd);
    Load l;
    l.line = 1.0 / (yClosed + 1.0 / zMouth);
    l.z = l.line;
    l.toMouth = -l.line * endFlowPerPressure(mouthRun, r.mouth, zEnd);
    return l;
}

// The cone's two sides inject +U at the first tap and -U at the second. Nodal equations of the
// two taps, with the run between them in admittance form (U1 = (d p1 - p2)/b,
// U2 = (p1 - a p2)/b, det 1), multiplied through by b so that a short run stays well posed:
//   (b*Y1 + d) p1 - p2 = b U,   -p1 + (a + b*Y2) p2 = -b U,
// Y1 the closed start's admittance at the first tap, Y2 the mouth run's at the second.
LineCircuit::Load LineCircuit::tappedLoad(const Runs &r, cd zEnd) const
{
    const cd y1 = closedRun.empty() ? cd(0.0) : r.closed.c / r.closed.d;
    const cd y2 = 1.0 / through(mouthRun, r.mouth, zEnd);
    const acousticline::TransferMatrix &t = r.middle;
    const cd a11 = t.b * y1 + t.d;
    const cd a22 = t.a + t.b * y2;
    const cd det = a11 * a22 - 1.0;
    Load l;
    if (std::norm(det) < 1e-300)
        return l;
    const cd p1 = t.b * (a22 - 1.0) / det;
    const cd p2 = t.b * (1.0 - a11) / det;
    l.z = p1 - p2;
    l.line = l.z;
    l.toMouth = p2 * endFlowPerPressure(mouthRun, r.mouth, zEnd);
    return l;
}

// The cone's front fills the throat chamber and the horn in parallel; its rear compresses the
// closed rear chamber (none: the rear opens into a space too large to push back).
LineCircuit::Load LineCircuit::hornLoad(double w, const Runs &r, cd zEnd) const
{
    const cd zThroat = through(mouthRun, r.mouth, zEnd);
    const cd zFront = 1.0 / (1.0 / zThroat + cd(0.0, w * ct));
    Load l;
    l.line = zThroat;
    l.z = zFront + cd(0.0, -invCr / w);
    l.toMouth = zFront * endFlowPerPressure(mouthRun, r.mouth, zEnd);
    return l;
}

cd LineCircuit::lineImpedance(double f) const
{
    if (!lineOk || !(f > 0))
        return 0.0;
    return load(f, runs(f), endImpedance(f, 0.0)).line;
}

cd LineCircuit::endImpedance(double f, double v) const
{
    return kind == BoxModel::MassLoadedLine ? portImpedance(kTwoPi * f, v) : mouthImpedance(f);
}

LineResult LineCircuit::evaluate(double f, const Runs &r, double volts, double v) const
{
    const double w = kTwoPi * f;
    const Load l = load(f, r, endImpedance(f, v));
    const double sd2 = drv.sd * drv.sd;
    cd zmech = drv.zm(w, 1.0 / w) + sd2 * l.z;
    const bool frontOut = kind == BoxModel::TransmissionLine || kind == BoxModel::MassLoadedLine;
    if (frontOut && radiating)
        zmech += sd2 * (radiation::pistonImpedance(f, drv.sd, space) - cd(0.0, w * coneHalfMass));
    const cd ze = drv.ze(w);
    const cd dn = bl2 + ze * zmech;
    LineResult out;
    // A line so long and lossy that its waves die out beyond the range of doubles leaves no
    // finite circuit: report it as unsolvable rather than pass infinities on.
    const bool finite = std::isfinite(std::norm(zmech)) && std::isfinite(std::norm(l.toMouth));
    if (!finite || !(std::norm(dn) > 1e-200) || !(std::norm(zmech) > 0)) {
        out.zin = channels * reOpen;
        return out;
    }
    out.zin = channels * (ze + bl2 / zmech);
    out.coneU = volts * drv.sd * drv.bl / dn;
    out.mouthU = l.toMouth * out.coneU;
    // Far field at 1 m in the space: p = j w rho U / (Omega r); the mouth's sound arrives later
    // by its extra path and weaker by its distance.
    const cd factor = cd(0.0, w * pp::kRho0 / radiation::solidAngle(space));
    if (frontOut) {
        const double r = std::max(kNearestMouth, 1.0 + mouthPath);
        const cd delay = std::exp(cd(0.0, -w / c * mouthPath));
        out.pressure = factor * (out.coneU + out.mouthU * delay / r);
    } else {
        out.pressure = factor * out.mouthU;
    }
    out.coneExcursion_mm = pp::kSinePeakFactor * std::abs(out.coneU) / (drv.sd * w) * 1000.0;
    out.mouthVelocity = pp::kSinePeakFactor * std::abs(out.mouthU) / mouthArea;
    if (kind == BoxModel::MassLoadedLine) {
        out.portU = out.mouthU;
        out.portVelocity = pp::kSinePeakFactor * std::abs(out.portU) / portArea;
    }
    return out;
}

LineResult LineCircuit::solve(double f, double power) const
{
    if (!ok || !(f > 0)) {
        LineResult none;
        none.zin = channels * reOpen;
        return none;
    }
    const double volts = power > 0 && drv.re > 0 ? std::sqrt(power * drv.re) : 0.0;
    const Runs r = runs(f);
    double v = 0;
    if (kind == BoxModel::MassLoadedLine && volts > 0) {
        // The port's turbulent loss grows with its air velocity (RMS), which the loss in turn
        // holds back: iterate to the self-consistent velocity half a step at a time, as the
        // vented box does.
        for (int i = 0; i < 24; ++i) {
            const double target = std::abs(evaluate(f, r, volts, v).portU) / portArea;
            const double next = v + 0.5 * (target - v);
            const double change = std::abs(next - v);
            v = next;
            if (change <= (next < 1.0 ? 1e-4 : 1e-4 * next))
                break;
        }
    }
    return evaluate(f, r, volts, v);
}
