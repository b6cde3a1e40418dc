#pragma once

#include <complex>

struct BoxModel;

// The voice coil above its DC resistance. A coil in a steel gap is a lossy inductor: eddy
// currents make its impedance rise more slowly than omega. Two forms are used:
//   jw*Le            when only Le (mH) is known;
//   KLe*(jw)^n       when the semi-inductance coefficient KLe is known. Le is then the coil's
//                    effective inductance at fLe, its reactance over w there, so n is the
//                    exponent that gives KLe*w^n*sin(n*pi/2) = w*Le at fLe; without a usable
//                    Le at fLe the half-order coil (n = 0.5).
// A model without Le and KLe has no coil term, and every circuit keeps its resistive path.
namespace pp {

// True when the model's coil adds an impedance (Le or KLe positive and finite).
bool hasCoilInductance(const BoxModel &m);

// Exponent n of the semi-inductance, 0 < n <= 1.
double semiInductanceExponent(const BoxModel &m);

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
