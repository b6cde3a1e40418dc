#pragma once

#include <complex>

// The air in a duct as a medium for plane waves at angular frequency w: a complex wavenumber k
// (rad/m; e^(j(wt - kx)) waves, so Im k < 0 is attenuation) and a complex effective density rho
// (kg/m^3), from which a duct of cross-section S has the characteristic impedance
// w*rho / (k*S) and the series impedance j*w*rho/S per metre.
namespace acousticmedium {

using cd = std::complex<double>;

// Air at 20 degC: dynamic viscosity (Pa*s), ratio of specific heats and Prandtl number.
inline constexpr double kViscosity = 1.81e-5;
inline constexpr double kGamma = 1.4;
inline constexpr double kPrandtl = 0.71;

struct Medium
{
    cd k;   // rad/m
    cd rho; // kg/m^3
};

// Free air, no losses.
Medium air(double w, double c);

// Viscous boundary-layer thickness sqrt(2*eta/(rho0*w)), m.
double viscousLayer(double w);

// Air in a wide duct whose walls shed energy through the viscous and thermal boundary layers.
// `wallFactor` is P/(2S) (perimeter over twice the area, 1/m; 1/a for a round duct of radius a)
// and `layer` the viscous layer thickness of viscousLayer(w). To first order in layer*P/S the
// density grows by (1 - j)*ev and the compressibility by (gamma - 1)*(1 - j)*et, with
// ev = layer*P/(2S) and et = ev/sqrt(Pr): the wide-duct limit of Kirchhoff's solution
// (Kinsler, Frey, Coppens & Sanders, Fundamentals of Acoustics, 4th ed., 9.8; Keefe, JASA 75
// (1984) 58), whose attenuation is (1/(a*c)) * sqrt(w*eta/(2*rho0)) * (1 + (gamma-1)/sqrt(Pr)).
Medium lossyAir(double w, double c, double wallFactor, double layer);

// A duct filled with fibre of flow resistivity `sigma` (Pa*s/m^2) as an equivalent fluid:
// Miki's modification of the Delany-Bazley relations (Y. Miki, J. Acoust. Soc. Jpn (E) 11
// (1990) 19; M. E. Delany & E. N. Bazley, Applied Acoustics 3 (1970) 105), which stays
// physical (positive real) at the low f/sigma of a line's bass range:
//   Zc = rho0*c * (1 + 0.0699 X^-0.632 - j 0.1071 X^-0.632),
//   k  = (w/c)  * (1 + 0.1093 X^-0.618 - j 0.1597 X^-0.618),   X = f/sigma (f in Hz).
// The fibre slows the sound (the line tunes lower) and absorbs it (its resonances flatten).
Medium filled(double w, double c, double sigma);

// Flow resistivity (Pa*s/m^2) of a fibre filling of bulk density `kgm3` (kg/m^3): the relation
// of Bies & Hansen (Applied Acoustics 13 (1980) 357), sigma = 3.18e-9 * rho^1.53 / d^2, for
// fibres of d = 10 um (glass or mineral wool; a filling of other fibres is better described by
// its own measured flow resistivity). 0 for no filling.
double flowResistivityFromDensity(double kgm3);

} // namespace acousticmedium
