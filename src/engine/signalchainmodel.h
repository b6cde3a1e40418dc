#pragma once

#include <complex>

struct BoxModel;

// A model's whole signal chain ahead of the amplifier: its subsonic high-pass (hpfOrder,
// hpfFreq; Butterworth 12 or 24 dB/oct) followed by its switched-on stages in order. A model
// without either passes the signal unchanged (H = 1). The applied power is the power the
// amplifier delivers through a flat chain; at f the drivers receive that power times |H(f)|^2.
namespace signalchain {

// The subsonic high-pass is on.
bool hasSubsonic(const BoxModel &m);

// At least one stage besides the subsonic high-pass is switched on.
bool hasStages(const BoxModel &m);

// The subsonic high-pass or a switched-on high-pass stage protects the cone below the pass band.
bool hasHighPass(const BoxModel &m);

// The chain changes the signal at all.
bool isActive(const BoxModel &m);

// H(j*2*pi*f) of the whole chain.
std::complex<double> response(const BoxModel &m, double f);

// |H(f)|^2: the factor by which the chain scales the power reaching the drivers; 1 for a
// chain that is not active or for f <= 0 with only the subsonic high-pass.
double powerScale(const BoxModel &m, double f);

// 20 log10 |H(f)| in dB, floored at -240 dB; 0 for a chain that is not active.
double levelDb(const BoxModel &m, double f);

// The level by which the chain's switched-on gain stages move its whole pass band, dB.
double passBandGainDb(const BoxModel &m);

// Group delay of the chain at f in ms, its delay stages included; 0 for a chain that is not
// active.
double delayMs(const BoxModel &m, double f);

} // namespace signalchain
