#pragma once

#include <QString>

struct BoxModel;

// Headline results of one model: what the results panel shows and what the sealed and
// infinite-baffle responses, the SPL markers and the report read back from the derived block.
struct ModelResults
{
    // False when fs, Qts or Vas (or, except for an infinite baffle, the box volume) is
    // missing; the six figures below are then 0 and the passband figures are not touched.
    bool computed = false;
    double alpha = 0; // compliance ratio VasT / Vb
    double fc = 0;    // Hz: Fc (sealed), fs (IB), fb (vented), fp (radiator), front (bandpass)
    double qtc = 0;   // total Q at fc (sealed, IB), else 0
    double f3 = 0;    // Hz, low-frequency -3 dB under the pass band (below), 0 when not found
    // Hz, the same point of the whole system: the box behind its signal chain (systemF3); equal
    // to f3 when the model has no chain.
    double f3System = 0;
    // Both 0 when the driver has no sensitivity data (no Qes, nor Qms beside Qts).
    double eta0 = 0;   // reference efficiency, a fraction
    double splRef = 0; // dB SPL at 1 W / 1 m

    // Passband figures, only for bandpass types (hasBandpass true).
    bool hasBandpass = false;
    double bpFLow = 0;
    double bpFHigh = 0;
    double bpRippleDb = 0;
    double bpPeakSpl = 0;
};

// The results of a stored model, computed from its effective model (added mass and isobaric
// pairs folded in) at the current speed of sound pp::g_C.
ModelResults computeResults(const BoxModel &stored);

// Writes the results into the model's derived block: the six headline figures always, the
// passband figures only when they were computed. f2H is never touched.
void storeResults(BoxModel &m, const ModelResults &r);

// -3 dB point of a second-order high-pass with total Q `q` and resonance `f` (Hz); 0 when the
// response never reaches -3 dB above DC.
double secondOrderF3(double q, double f);

// The low-frequency -3 dB point (Hz) of every box type is where its small-signal response,
// voice coil included, falls 3 dB under its pass-band level (to half its power; bandpass edges
// to -3.00 dB): the level the box reaches above its resonances before the coil rolls it off.
// For sealed and infinite-baffle boxes that is the reference level splRef, for vented and
// passive-radiator boxes the mass-controlled level of the circuit without the coil (the same
// as splRef when the driver's values agree), for bandpass boxes the peak of the response
// without the coil.

// -3 dB point (Hz) of a vented effective model; 0 when the driver or port data are incomplete
// or the response never comes within 3 dB of its pass band below 500 Hz.
double ventedF3(const BoxModel &eff);

// The same for a passive-radiator effective model; 0 when its radiator data are incomplete.
double radiatorF3(const BoxModel &eff);

// -3 dB point (Hz) of a line or horn: the lowest frequency where its level at 1 m in its
// radiation space, cone and mouth summed, comes within 3 dB of its pass band (a line whose cone
// radiates: the mass-controlled cone's level; a horn: its highest level below 500 Hz); 0
// without the data.
double lineF3(const BoxModel &eff);

// The pass-band level of a line or horn that lineF3 measures from, dB SPL at 1 m in its radiation
// space for 1 W into the drivers' DC resistance; NaN without the data, and NaN for a driver
// without sensitivity data (whose stand-in motor gives a shape, not a level).
double linePassBandDb(const BoxModel &eff);

// The same level for any motor, a stand-in's included: what a relative curve is measured from.
double lineLevelDb(const BoxModel &eff);

// The reference efficiency of a line or horn (a fraction) whose pass band reaches `passBandDb`
// dB SPL at 1 m for 1 W, on the same scale as every box's eta0: the efficiency whose half-space
// level, moved by the space's gain (6.02 dB per wall), is that level. 0 when it is not finite.
double lineEfficiency(const BoxModel &eff, double passBandDb);

// The pass-band level in dB SPL at 1 W / 1 m of a sealed, infinite-baffle (from its stored
// splRef), vented or passive-radiator effective model; NaN for bandpass types and without the
// data.
double passBandLevelDb(const BoxModel &eff);

// -3 dB point (Hz) of the box behind its signal chain: where the box's small-signal response
// times |H| of the chain falls 3 dB under the box's pass-band level moved by the chain's gain
// stages (a chain that only shapes keeps the box's reference). Found as the box's own f3 is;
// 0 when not found or without the box's data.
double systemF3(const BoxModel &eff);

// Sealed volume in litres that brings a driver to Qtc 0.707, from the Qts and Vas (litres) as
// typed; 0 unless 0 < qts < 0.707 and vasL > 0.
double optimumSealedVolumeL(double qts, double vasL);
