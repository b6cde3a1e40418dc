#pragma once

#include "driver/smallsignal.h"

struct BoxModel;

// The driver of an enclosure model as one small-signal set, at the engine's air (rho0 and
// pp::g_C): what its typed values determine, whether its closed-box and circuit halves agree,
// the two resolutions when they do not, and what its figures need.
namespace driverset {

// The model's driver values in SI (litres, grams and cm^2 converted).
smallsignal::Set of(const BoxModel &m);

// Writes the set's values back into the model's driver fields, in the model's units.
void apply(BoxModel &m, const smallsignal::Set &s);

// What the model's typed values determine, as every curve uses them: the derived parameters
// with their inputs (mms, BL and Qms that give way to Vas, Qes and Qts among them), and the
// inputs still missing for every plot (empty when the driver can be modelled in every box).
smallsignal::Completion completion(const BoxModel &m);

// The model with its missing mms, BL, Qms, Qes, Qts or Vas derived from the rest, and, where
// its closed-box and circuit halves disagree, the circuit half recomputed from the closed-box
// half (as "Keep Vas/Qes" would store it), so that every box type sees one driver. Stored
// models keep what was typed; only the effective model carries these values.
BoxModel withDerivedDriver(BoxModel m);

// Closed-box set against circuit set, 2 % tolerance.
smallsignal::ConsistencyCheck consistency(const BoxModel &m);

// "Keep Vas/Qes" and "Keep mms/BL" applied to the model's driver fields.
BoxModel keepVasQes(BoxModel m);
BoxModel keepMmsBL(BoxModel m);

// Stand-ins for the driver values an effective model's numbers leave open, so that its circuit
// can be solved for the figures they do determine; the stood-in values are marked in
// BoxModel::standIns. Without fs, Qts and Vas nothing is determined and the model is returned
// unchanged.
//   - No Qes (nor Qms beside Qts): the shape of the response is known, not its level. The
//     stand-in motor has the reference efficiency whose pass band is 0 dB SPL at 1 W, so that
//     every level reads relative to that pass band and the cone moves too little to stir the port.
//   - No Re: a nominal resistance (the voice coil's inductance is dropped with it: its effect
//     scales with Re). At a given power the response does not depend on it.
//   - No Sd: a nominal area, with mms and BL to match Vas and Qes. The volume velocity, hence
//     the level and the port velocity, do not depend on it; the cone travel does.
BoxModel withStandIns(BoxModel m);

// The figures a driver's numbers determine, from fewest needed to most.
enum class Figure {
    Response,  // shape of the SPL and the group delay: fs, Qts, Vas
    Level,     // absolute SPL and port air velocity: Qes besides
    Impedance, // input impedance, voltage and current: Qes and Re besides
    Excursion, // cone excursion and the maximum SPL: Qes and Sd besides
};

// The driver values the figure needs (bits of smallsignal::Param).
unsigned needs(Figure figure);

// What an effective model's driver lacks for the figure: the needed values it has not got or
// stands in for, in the form of the inputs to add. 0 when the driver determines the figure.
unsigned lacking(const BoxModel &effective, Figure figure);

} // namespace driverset
