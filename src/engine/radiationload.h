#pragma once

#include "engine/boxmodel.h"

#include <complex>

// The piston's frequency-dependent radiation impedance (radiation.h) on the parts of a lumped
// box that radiate, in place of the fixed air load of the classic model, for a model with
// radiationLoad set. The classic model keeps the air load in the driver's Mms (a baffled
// piston's 8/3*rho*a^3 on each side of the cone) and in the outer end correction of a port
// (0.849*r, flanged), a passive radiator's in its mass; here the radiating side's fixed mass is
// taken out again and the piston's impedance in the model's space put in its place. The side of a
// cone or port that faces a chamber keeps its classic air load. Several cones, or several tubes,
// are taken as one piston of their total area (their mutual load included); a port's and a cone's
// loads on each other are left out.
namespace radiationload {

using cd = std::complex<double>;

// Mass of the fixed air load on one side of a piston of that area, kg: rho*S*8a/(3*pi).
double airMass_kg(double area_m2);

// One radiating piston formed once for a model: its impedance at f less the fixed mass it
// replaces, acoustic (Pa*s/m^3) or, times area^2, mechanical (N*s/m). No area: no load.
struct Piston
{
    double area = 0;      // m^2
    double fixedMass = 0; // kg (mechanical) or kg/m^4 (acoustic)
    int space = BoxModel::HalfSpace;
    bool mechanical = false;

    cd at(double f) const;
};

// The cones' front, the port's outer end and the radiators' outer side of a model, as below.
Piston conePiston(const BoxModel &m);
Piston ventPiston(const BoxModel &m, const pp::PortFields &port);
Piston radiatorPiston(const BoxModel &m);

// Mechanical load (N*s/m) on the drivers' equivalent (pp::DriverMotor: all cones as one) from
// their front radiating into the model's space, less the fixed front air load in their Mms:
// S^2*Z(S) - j*w*N*m_air(Sd), S the total cone area. The fixed mass taken out is at most half of
// the moving mass.
cd coneLoad(const BoxModel &m, double f);

// The port's outer end radiating into the model's space, less its classic flanged end
// correction, as an acoustic impedance (Pa*s/m^3) of all its tubes together.
cd ventLoad(const BoxModel &m, const pp::PortFields &port, double f);

// The outer side of the passive radiators, less the flanged air load their mass is taken to
// carry as a cone's Mms does (at most half of the mass), Pa*s/m^3, all radiators together.
cd radiatorLoad(const BoxModel &m, double f);

// A sealed box or an infinite baffle with radiationLoad: its closed-form figures give way to the
// loaded cone's below.
bool loadsClosedCone(const BoxModel &m);

// One driver in a sealed box or on an infinite baffle: mechanical impedance (N*s/m) of the
// classic closed-box motion at fc with the cone load of one driver added.
cd closedMotion(const BoxModel &m, double f);

// The closed box's normalised response (1 in the mass-controlled pass band, the classic
// s^2/(s^2 + s/Qtc + 1) times the coil's factor when the load is left out) with the cone load.
cd closedResponse(const BoxModel &m, double f);

} // namespace radiationload
