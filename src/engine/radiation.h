#pragma once

#include <complex>

// Sound radiation of a rigid circular piston (a cone, a port's mouth, a horn's mouth) into a
// space bounded by zero to three walls meeting at the piston, as a solid angle: full space 4*pi,
// half space 2*pi (in a wall), quarter space pi (floor and wall), eighth space pi/2 (a corner).
// `space` is a BoxModel::RadiationSpace; an unknown value counts as half space. Air is the
// engine's: c = pp::g_C, rho = pp::kRho0. Acoustic impedances are p/U in Pa*s/m^3.
namespace radiation {

// Solid angle of the space in steradians.
double solidAngle(int space);

// Ideal low-frequency level of a small source in the space relative to half space, dB:
// 20*log10(2*pi / solidAngle): -6.02 (full), 0, +6.02 (quarter), +12.04 (eighth).
double spaceGainDb(int space);

// The same as a pressure factor: 2*pi / solidAngle (0.5, 1, 2, 4).
double spaceFactor(int space);

// Struve function H1(z), z >= 0: its power series below z = 25, above it H1 = Y1 plus the
// asymptotic series of H1 - Y1 cut at its smallest term (Abramowitz & Stegun 12.1.5, 12.1.31).
double struveH1(double z);

// Acoustic radiation impedance Z = p/U of a piston of that area radiating from one side into
// the space, at f (Hz). Half space: the exact baffled piston,
//   Z = rho*c/S * [1 - 2*J1(2ka)/(2ka) + j*2*H1(2ka)/(2ka)].
// Other spaces: the piston and its N = 2*pi/Omega mirror images (the walls taken at the piston)
// merge into one baffled piston of N times the area, of which this piston carries its N-th
// share: Z = N * Z_half(N*S). That keeps the two limits right: the low-frequency resistance
// rho*c*k^2/Omega of a small source in the space and the plane-wave rho*c/S at high ka; the
// mass end correction grows with sqrt(N) (8/(3*pi)*a*sqrt(N)). Full space (N = 1/2) takes
// the reactance scaled to the unflanged-pipe end correction 0.6133*a (Levine & Schwinger).
// 0 for f <= 0, area <= 0 or a speed of sound that is not positive.
std::complex<double> pistonImpedance(double f_Hz, double area_m2, int space);

// Low-frequency end correction (m) of a piston of that radius in the space: the length of air
// of its cross-section whose mass equals the radiation mass as ka -> 0.
double endCorrection(double radius_m, int space);

// Far-field pressure (Pa, complex) at r metres from a small source of volume velocity U (m^3/s)
// at f in the space: p = j*w*rho*U/(Omega*r) * exp(-j*k*r).
std::complex<double> pressureAt(double f_Hz, std::complex<double> U, double r_m, int space);

} // namespace radiation
