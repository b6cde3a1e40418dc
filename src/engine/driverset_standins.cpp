// Stand-ins for the driver values a model's numbers leave open, and what each figure needs.

#include "engine/driverset.h"

#include "engine/boxmodel.h"
#include "engine/drive.h"

#include <cmath>
#include <numbers>

namespace driverset {

namespace {

using namespace smallsignal;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Nominal voice-coil resistance and cone area of a stand-in motor. Any positive values give
// the same figures; these keep the circuit's numbers in a loudspeaker's range.
constexpr double kNominalRe = 6.0;  // ohm
constexpr double kNominalSd = 0.02; // m^2

// Qes of a motor with reference efficiency `eta` for the driver's fs and the compliance volume
// of all its cones: eta0 = 4*pi^2*fs^3*VasT / (c^3*Qes).
double qesForEfficiency(double fs, double vasTotal, double c, double eta)
{
    return 4.0 * std::numbers::pi * std::numbers::pi * fs * fs * fs * vasTotal / (c * c * c * eta);
}

} // namespace

BoxModel withStandIns(BoxModel m)
{
    if (!(m.fs > 0 && m.Qts > 0 && m.Vas_L > 0))
        return m;
    // Q factors that contradict each other (Qms typed at or below Qts) leave nothing to stand
    // in for.
    if (!(m.Qes > 0) && m.Qms > 0)
        return m;
    const double c = pp::g_C;
    const double ws = kTwoPi * m.fs;
    const double vas = m.Vas_L * 1e-3;
    unsigned in = 0;
    if (!(m.Re > 0)) {
        m.Re = kNominalRe;
        m.Le_mH = 0;
        m.KLe = 0;
        in |= Re;
    }
    if (!(m.Qes > 0)) {
        // The efficiency whose half-space level at 1 W is 0 dB SPL, so that a level in dB SPL
        // reads relative to the pass band. All of the damping that makes Qts then lies in the
        // suspension: at a constant drive the two are one resistance and the shape is the same.
        const double eta = std::pow(10.0, -pp::referenceLevelDb(c) / 10.0);
        const double n = m.numDrivers > 0 ? m.numDrivers : 1;
        m.Qes = qesForEfficiency(m.fs, n * vas, c, eta);
        m.Qms = m.Qts * m.Qes / (m.Qes - m.Qts);
        in |= Qes | Qms;
    }
    if (!(m.Sd_cm2 > 0)) {
        // A typed mass fixes the area that makes it one suspension with Vas:
        // mms = rho*c^2*Sd^2 / (ws^2*Vas).
        const double sd =
            m.mms_g > 0 ? std::sqrt(vas * ws * ws * m.mms_g * 1e-3 / (kRho * c * c)) : kNominalSd;
        m.Sd_cm2 = sd * 1e4;
        in |= Sd;
    }
    if (!(m.mms_g > 0)) {
        const double sd = m.Sd_cm2 * 1e-4;
        m.mms_g = kRho * c * c * sd * sd / (ws * ws * vas) * 1e3;
        in |= Mms;
    }
    if (!(m.BL > 0) || (in & (Re | Qes | Mms))) {
        m.BL = std::sqrt(ws * m.mms_g * 1e-3 * m.Re / m.Qes);
        in |= BL;
    }
    m.standIns |= in;
    return m;
}

unsigned needs(Figure figure)
{
    const unsigned response = Fs | Vas | Qts;
    switch (figure) {
    case Figure::Response:
        return response;
    case Figure::Level:
        return response | Qes;
    case Figure::Impedance:
        return response | Qes | Re;
    case Figure::Excursion:
        return response | Qes | Sd;
    }
    return response;
}

unsigned lacking(const BoxModel &effective, Figure figure)
{
    const Set s = of(effective);
    unsigned absent = 0;
    for (Param p : kParams) {
        if (!s.has(p))
            absent |= p;
    }
    unsigned out = needs(figure) & (absent | effective.standIns);
    // With Qts and Qes both known a missing Qms means the two contradict (Qes at or below Qts).
    if ((absent & Qms) && s.has(Qts) && s.has(Qes))
        out |= Qms;
    return out;
}

} // namespace driverset
