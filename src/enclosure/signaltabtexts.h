#pragma once

#include "engine/boxmodel.h"

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

// What the SIGNAL tab shows of a stage and what it adds: names, one-line summaries, the small
// magnitude sketch of a stage, the new stages of each kind and the presets.
namespace signaltab {

QString kindName(int kind);
QString alignmentName(int alignment);

// "High-pass · Linkwitz–Riley 4th order · 18.0 Hz", plain text.
QString stageSummary(const SignalStage &s);

// The subsonic high-pass of the DRIVER tab as the chain's first stage, in words.
QString subsonicSummary(const BoxModel &m);

// |H| of the stage from 10 Hz to 1 kHz, between -18 and +18 dB, in `colour` on a transparent
// ground with a faint 0 dB line.
QPixmap sketch(const SignalStage &s, const QColor &colour, const QSize &size);

// A new stage of `kind` with values that suit the model: a high-pass under its tuning, a
// Linkwitz transform of its own closed-box resonance, and so on.
SignalStage newStage(int kind, const BoxModel &m);

// "Protect the cone": a 4th-order Butterworth high-pass at 0.8 fb of a ported box (its rear
// tuning for a 6th-order bandpass, fp for a passive radiator, the first resonance of a line or
// tapped horn); nothing for a box without one.
std::optional<SignalStage> protectConePreset(const BoxModel &m);

// "Linkwitz transform to f0 = 20 Hz, Q 0.707" of a closed box or infinite baffle whose results
// are known (fc, qtc); nothing otherwise.
std::optional<SignalStage> linkwitzPreset(const BoxModel &m);

// "Dipole equalisation" of an open baffle: a first-order boost (H(s) = (s + ωz)/(s + ωp), the
// low shelf at Q = √A/(1 + A)) rising 6 dB per octave below fz = f_eq/π, where the dipole's
// low-frequency asymptote |D| = π·f/f_eq meets the half-space level, so that the response
// below the dipole's peak stays at that level, down to the floor fp: the driver's fs (below it
// the cone in free air falls 12 dB per octave by itself), at most 18 dB (fz/8) down. Nothing
// for a closed box, or where fs lies above fz.
std::optional<SignalStage> dipolePreset(const BoxModel &m, double c);
// "Dipole equalisation: +6 dB/octave below 95 Hz down to 30 Hz (+10.0 dB)", or its name alone.
QString dipolePresetText(const BoxModel &m, double c);

} // namespace signaltab
