#pragma once

#include "driver/coilmodel.h"

#include <complex>

struct BoxModel;

// The voice coil above its DC resistance. A coil in a steel gap is a lossy inductor: eddy
// currents make its impedance rise more slowly than omega, and the iron around it acts as a
// shorted turn. The model's coilModel (coilmodel::Kind) chooses the network:
//   plain Le and semi-inductance (0 and 1), the first inductance alone:
//     KLe*(jw)^n     when the semi-inductance coefficient KLe is known. n is coilN when it is
//                    set, otherwise the exponent that gives KLe*w^n*sin(n*pi/2) = w*Le at fLe
//                    (Le is then the coil's reactance over w there); without a usable Le at fLe
//                    the half-order coil (n = 0.5).
//     jw*Le          otherwise. Records and files from before the coil model was stored hold 0
//                    with a KLe, and their coil stays the semi-inductance it always was.
//   Le + L2 || R2 (2):        jw*Le + jw*L2*R2/(R2 + jw*L2)
//   semi + L2 || R2 (3):      KLe*(jw)^n + jw*L2*R2/(R2 + jw*L2), with jw*Le when KLe is missing
// A network without both L2 and R2 is the first inductance alone. A model without Le, KLe and
// the L2 || R2 branch has no coil term, and every circuit keeps its resistive path.
namespace pp {

// True when the model's coil adds an impedance (Le, KLe or the L2 || R2 branch present).
bool hasCoilInductance(const BoxModel &m);

// Exponent n of the semi-inductance, 0 < n <= 1.
double semiInductanceExponent(const BoxModel &m);

// The network the model's coil values describe, resolved as above.
coilmodel::Kind coilKind(const BoxModel &m);

// That network with its values in SI units (H, ohm); only the terms of its kind are filled in.
coilmodel::Params coilParams(const BoxModel &m);

// True for the kinds with the L2 || R2 branch.
bool hasShuntedBranch(coilmodel::Kind kind);

// Coil impedance of one driver at angular frequency w (rad/s), ohm, without Re.
std::complex<double> coilImpedance(const BoxModel &m, double w);

// The coil impedance of the wired drivers as one equivalent driver, wired like circuitRe:
// N times in series, 1/N in parallel or on separate channels.
std::complex<double> circuitCoilImpedance(const BoxModel &m, double w);

// How the coil changes the cone velocity of a sealed box or an infinite baffle, relative to the
// resistive motor that the closed-form response around fc and qtc assumes. With
// k = BL^2/(Re*Mms) = ws/Qes and the normalised mechanical impedance
// z = jw + wc/Qtc + wc^2/(jw) of the closed box:  H = (Re/Ze) * z / (z + k*(Re/Ze - 1)).
// 1 without a coil or without the data.
std::complex<double> closedBoxCoilFactor(const BoxModel &m, double f);

// 20*log10|closedBoxCoilFactor|, dB (0 without a coil).
double closedBoxCoilDb(const BoxModel &m, double f);

// Group delay the coil adds to a closed box, ms (0 without a coil).
double closedBoxCoilDelayMs(const BoxModel &m, double f);

} // namespace pp
