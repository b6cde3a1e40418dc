/*
 * Solves the passive-radiator circuit at one frequency and derives output, excursion and tuning
 * from it. Small helpers convert the model's practical units to SI, RadiatorCircuit builds the
 * impedances and eval solves them for one volt. radiatorSolve checks the data before building the
 * circuit, and the output and excursion functions go through it. Tuning and added mass skip the
 * circuit and share one stiffness, which makes them inverses of each other.
 */
#include "engine/passiveradiator.h"

#include "engine/boxmodel.h"
#include "engine/drive.h"
#include "engine/drivercircuit.h"
#include "engine/radiationload.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double radiatorCount(const BoxModel &m)
{
    // At least 1, because the count is used as a divisor.
    return std::max(1, m.numRadiators);
}

double pistonArea_m2(const BoxModel &m)
{
    return m.prSp_cm2 * 1e-4;
}

double compliance_mPerN(const BoxModel &m)
{
    return m.prCmp_mmPerN * 1e-3;
}

// Mechanical resistance of one radiator, N*s/m: the bare radiator's Q at its free-air
// resonance fixes it, and added mass does not change it.
double mechanicalResistance(const BoxModel &m)
{
    const double ws = kTwoPi * pp::radiatorFreeAirResonance(m);
    // R = ω·M/Q. A 100 g radiator with 1 mm/N resonates at 100 rad/s, so a Q of 5 gives 100 · 0.1
    // / 5 = 2 N·s/m.
    return ws * m.prMmp_g * 1e-3 / m.prQmp;
}

double boxCompliance(const BoxModel &m)
{
    return m.volumeL * 1e-3 / (pp::kRho0 * pp::g_C * pp::g_C);
}

// The box as seen from the cone: its compliance in parallel with the N radiator branches.
struct RadiatorCircuit
{
    pp::DriverCircuit drv;
    cd zbox;
    cd zrad; // all radiators in parallel, Pa*s/m^3

    // Divides by the frequency, the box volume and the radiator's area, compliance and Q, so all
    // of them must be positive. radiatorSolve checks this first.
    RadiatorCircuit(const BoxModel &m, double f)
        : drv(m, f)
    {
        const double w = kTwoPi * f;
        const double n = radiatorCount(m);
        const double sp2 = pistonArea_m2(m) * pistonArea_m2(m);
        zbox = cd(0.0, -1.0 / (w * boxCompliance(m)));
        // Sp² carries mechanical values into the acoustic side: mass and resistance are divided by
        // it, compliance is multiplied.
        const double map = pp::radiatorMass_kg(m) / sp2;
        const double cap = compliance_mPerN(m) * sp2;
        const double rap = mechanicalResistance(m) / sp2;
        // The radiators are identical, so N parallel branches are one branch divided by N.
        zrad = cd(rap, w * map - 1.0 / (w * cap)) / n;
        if (m.radiationLoad) {
            drv.zm += radiationload::coneLoad(m, f);
            // Added after the division by N, so the load counts for the whole group of radiators,
            // not for each one.
            zrad += radiationload::radiatorLoad(m, f);
        }
    }

    bool eval(RadiatorResult &r) const
    {
        const cd zab = zbox * zrad / (zbox + zrad);
        // Sd² brings the acoustic load back to the mechanical side, where the cone's own impedance
        // lives.
        const cd zmech = drv.zm + drv.sd * drv.sd * zab;
        const cd dn = drv.motorDenominator(zmech);
        // Returns before r is written, so a failed solve leaves the caller's result as it was.
        if (std::norm(dn) < 1e-200)
            return false;
        r.coneU = drv.sd * drv.bl / dn;
        // The box pressure zab · coneU drives the radiator branch. This equals coneU · zbox /
        // (zbox + zrad), the usual current divider.
        r.radiatorU = zab * r.coneU / zrad;
        r.zin = drv.inputImpedance(zmech);
        return true;
    }
};

} // namespace

namespace pp {

bool hasRadiatorData(const BoxModel &m)
{
    // Every test is a positive comparison, so a NaN fails it. A negative added mass is refused
    // here, while radiatorMass_kg merely counts it as 0.
    return m.fs > 0 && m.Qms > 0 && m.Re > 0 && m.mms_g > 0 && m.BL > 0 && m.Sd_cm2 > 0 &&
           m.volumeL > 0 && m.prSp_cm2 > 0 && m.prMmp_g > 0 && m.prCmp_mmPerN > 0 && m.prQmp > 0 &&
           m.prAddedMass_g >= 0 && std::isfinite(m.prCmp_mmPerN);
}

double radiatorMass_kg(const BoxModel &m)
{
    return (m.prMmp_g + std::max(0.0, m.prAddedMass_g)) * 1e-3;
}

double radiatorFreeAirResonance(const BoxModel &m)
{
    const double mass = m.prMmp_g * 1e-3;
    const double cms = compliance_mPerN(m);
    if (!(mass > 0) || !(cms > 0))
        return 0.0;
    return 1.0 / (kTwoPi * std::sqrt(mass * cms));
}

double radiatorVap_L(const BoxModel &m)
{
    const double sp = pistonArea_m2(m);
    return kRho0 * g_C * g_C * compliance_mPerN(m) * sp * sp * 1e3;
}

double radiatorComplianceForVap(const BoxModel &m, double vapL)
{
    const double sp = pistonArea_m2(m);
    if (!(sp > 0) || !(vapL >= 0))
        return 0.0;
    // Inverts radiatorVap_L: 1e-3 turns litres into m³ and the final 1e3 turns m/N into mm/N. A
    // Vap of 0 is accepted and gives a compliance of 0.
    return vapL * 1e-3 / (kRho0 * g_C * g_C * sp * sp) * 1e3;
}

namespace {

// Stiffness one radiator moves against, N/m: its suspension and its share of the box's air
// spring, compressed by all N radiators together.
double radiatorStiffness(const BoxModel &m)
{
    const double sp = pistonArea_m2(m);
    // Each radiator feels the pressure raised by all N, so its air spring grows with N. With a
    // 1000 N/m suspension and 3000 N/m of air for a single radiator, two radiators give 7000 N/m
    // each.
    const double air = radiatorCount(m) * kRho0 * g_C * g_C * sp * sp / (m.volumeL * 1e-3);
    return 1.0 / compliance_mPerN(m) + air;
}

bool hasTuningData(const BoxModel &m)
{
    // Less than hasRadiatorData asks for: tuning needs neither the driver nor Qmp.
    return m.volumeL > 0 && m.prSp_cm2 > 0 && m.prMmp_g > 0 && m.prCmp_mmPerN > 0;
}

} // namespace

double radiatorTuning(const BoxModel &m)
{
    if (!hasTuningData(m))
        return 0.0;
    // 4000 N/m against 0.1 kg gives 200 rad/s, or 31.8 Hz.
    return std::sqrt(radiatorStiffness(m) / radiatorMass_kg(m)) / kTwoPi;
}

RadiatorTuningOutcome radiatorAddedMassFor(const BoxModel &m, double fp)
{
    RadiatorTuningOutcome o;
    o.title = QStringLiteral("Radiator tuning");
    if (!hasTuningData(m) || !(fp > 0) || !std::isfinite(fp)) {
        o.text = QStringLiteral("Enter the box volume and the radiator's Sp, Mmp and Cmp, and a "
                                "tuning above 0 Hz.");
        return o;
    }
    const double w = kTwoPi * fp;
    // Solves the tuning formula for the mass. For 20 Hz, 4000 N/m needs about 253 g in total, so a
    // 100 g radiator gets 153 g more.
    const double total_g = radiatorStiffness(m) / (w * w) * 1e3;
    // The refusal quotes the highest tuning this radiator can reach, so any mass already added is
    // taken off in a copy.
    BoxModel bare = m;
    bare.prAddedMass_g = 0;
    if (total_g < m.prMmp_g) {
        o.text = QStringLiteral("Even without added mass this radiator tunes the box to %1 Hz; "
                                "a higher tuning needs a lighter or stiffer radiator or a "
                                "smaller box.")
                     .arg(radiatorTuning(bare), 0, 'f', 1);
        return o;
    }
    o.ok = true;
    o.addedMass_g = total_g - m.prMmp_g;
    // The title was set in advance for the refusals and is cleared on success.
    o.title.clear();
    return o;
}

RadiatorResult radiatorSolve(const BoxModel &m, double f)
{
    RadiatorResult r;
    // What a caller gets without data or with a vanishing denominator: no movement and the bare DC
    // resistance as impedance.
    r.zin = m.Re;
    if (!hasRadiatorData(m) || !(f > 0))
        return r;
    const RadiatorCircuit c(m, f);
    RadiatorResult solved;
    if (!c.eval(solved))
        return r;
    return solved;
}

double radiatorSplRaw(const BoxModel &m, double f)
{
    const RadiatorResult r = radiatorSolve(m, f);
    // The radiator's flow is counted in the port's sense, so it is subtracted from the cone's. The
    // factor 2πf turns volume velocity into volume acceleration, which the far-field pressure
    // follows.
    return kTwoPi * f * std::abs(r.coneU - r.radiatorU);
}

double radiatorDisplacement_mm(const BoxModel &m, double f, double power)
{
    const double w = kTwoPi * f;
    // Excludes a frequency at or near zero, since the displacement divides by w.
    if (!(power > 0) || !(w >= 1e-10) || !hasRadiatorData(m))
        return 0.0;
    const RadiatorResult r = radiatorSolve(m, f);
    // Each radiator carries 1/N of the radiators' volume velocity; its velocity integrated once
    // is the displacement, at the sine's peak.
    return std::abs(r.radiatorU) * kSinePeakFactor * driveVoltage(m, power) /
           (radiatorCount(m) * pistonArea_m2(m) * w) * 1000.0;
}

} // namespace pp
