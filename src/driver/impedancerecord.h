#pragma once

#include "driver/driverrecord.h"

#include <QString>

namespace impedancefit {
struct Result;
}

// The driver record of an impedance-curve measurement: the free-air fit, Vas by one of the
// classic methods and the cone size, with the method and its inputs written into the notes.
namespace impedancerecord {

enum class VasMethod {
    None,      // no Vas: the record keeps the electrical parameters only
    AddedMass, // a second curve with a known mass on the cone
    TestBox,   // a second curve in a closed box of known volume
    TypedVas,  // Vas typed (datasheet or another measurement)
    TypedMms,  // moving mass typed
};

struct Inputs
{
    VasMethod method = VasMethod::None;
    double addedMass_g = 0; // AddedMass
    double boxVolume_L = 0; // TestBox
    double typedVas_L = 0;  // TypedVas
    double typedMms_g = 0;  // TypedMms
    // Cone size: Sd wins when both are given.
    double Sd_cm2 = 0;
    double Dd_mm = 0;
    // File names for the notes.
    QString freeName;
    QString loadedName;
};

struct Outcome
{
    bool ok = false;
    QString error;
    DriverRecord record;
};

// What each method needs besides the free-air fit; an empty text when the inputs suffice.
// A second curve is needed for AddedMass and TestBox.
QString checkInputs(const Inputs &in);

// The record from the free-air fit and, for AddedMass and TestBox, the fit of the second
// curve. Added mass (Δm, resonance fo): mms = Δm/((fs/fo)² − 1). Test box of volume Vb
// (resonance fc, electrical Q Qec): Vas = Vb·(fc·Qec/(fs·Qes) − 1). Then Cms, Rms, BL, Vas or
// mms, the sensitivity and the nominal impedance as the T/S calculator derives them (ρ =
// 1.2 kg/m³, c = 344 m/s). Fails with a message when the second curve contradicts the method
// (a mass that does not lower the resonance, a box that does not raise it).
Outcome build(const impedancefit::Result &freeFit, const impedancefit::Result *loadedFit,
              const Inputs &in);

} // namespace impedancerecord
