#pragma once

#include <QString>

#include <complex>

struct BoxModel;

// Small-signal state of a passive-radiator box at one frequency, per volt of drive.
struct RadiatorResult
{
    std::complex<double> coneU;     // m^3/s per V, all cones together
    std::complex<double> radiatorU; // m^3/s per V, all radiators together, in the port's sense
    double zin = 0;                 // ohm, |electrical input impedance|
};

// What sizing the added mass decided: the mass per radiator, or the reason it cannot be done.
struct RadiatorTuningOutcome
{
    bool ok = false;
    double addedMass_g = 0; // g per radiator
    QString title;          // refusal
    QString text;           // refusal
};

// The passive-radiator box: the vented box's circuit with the port replaced by N radiators.
// In the acoustic analogy each radiator is a series branch of mass Mmp/Sp^2, compliance
// Cmp*Sp^2 and resistance Rmp/Sp^2 (Rmp = ws*Mmp/Qmp at the bare radiator's free-air
// resonance ws); the N branches sit in parallel, and together they sit in parallel with the
// box compliance Vb/(rho*c^2). The radiator moves linearly, so the circuit does not depend on
// the drive level.
namespace pp {

// The data the circuit needs: a complete driver, a box volume and the radiators' area, mass,
// compliance and Q.
bool hasRadiatorData(const BoxModel &m);

// Moving mass of one radiator with its added mass, kg.
double radiatorMass_kg(const BoxModel &m);

// Free-air resonance of one bare radiator, 1/(2*pi*sqrt(Mmp*Cmp)), Hz; 0 without the data.
double radiatorFreeAirResonance(const BoxModel &m);

// Equivalent air volume of one radiator's suspension, Vap = rho*c^2*Cmp*Sp^2, litres.
double radiatorVap_L(const BoxModel &m);

// The compliance (mm/N) whose Vap is `vapL` litres for the radiator's area; 0 without an area.
double radiatorComplianceForVap(const BoxModel &m, double vapL);

// Tuning of the box, fp = 1/(2*pi*sqrt(Mtot*Ctot)), Hz: one radiator's total mass against its
// suspension stiffness 1/Cmp plus the air spring N*rho*c^2*Sp^2/Vb that all N radiators
// compress together. 0 without the data.
double radiatorTuning(const BoxModel &m);

// Added mass per radiator (g) that tunes the box to fp (Hz); refused when even the bare
// radiator tunes below fp, or without the data.
RadiatorTuningOutcome radiatorAddedMassFor(const BoxModel &m, double fp);

// The circuit at f (Hz) for an effective model.
RadiatorResult radiatorSolve(const BoxModel &m, double f);

// Far-field pressure up to a constant: 2*pi*f*|coneU - radiatorU|, per volt.
double radiatorSplRaw(const BoxModel &m, double f);

// Peak excursion of each radiator in mm at f, for a sine of the constant RMS voltage that puts
// `power` W into the drivers' DC resistance, on the same footing as the cone excursion; 0 when
// not computable.
double radiatorDisplacement_mm(const BoxModel &m, double f, double power);

} // namespace pp
