#pragma once

#include "driver/driverrecord.h"

#include <QString>

namespace jointfit {
struct Result;
}

// The driver record of an impedance-curve measurement: the joint fit of its curves, Vas from
// the masses or the box the curves were measured with (or typed for a free-air curve alone)
// and the cone size, with the curves, the models and the checks written into the notes.
namespace impedancerecord {

enum class VasMethod {
    None,      // no Vas: the record keeps the electrical parameters only
    AddedMass, // curves with known masses on the cone
    TestBox,   // a curve in a closed box of known volume
    TypedVas,  // Vas typed (datasheet or another measurement)
    TypedMms,  // moving mass typed
};

struct Inputs
{
    // For a free-air curve alone: None, TypedVas or TypedMms. Curves with masses or a box
    // bring Vas themselves, and a typed value is then not asked for.
    VasMethod method = VasMethod::None;
    double typedVas_L = 0; // TypedVas
    double typedMms_g = 0; // TypedMms
    // Cone size: Sd wins when both are given.
    double Sd_cm2 = 0;
    double Dd_mm = 0;
};

struct Outcome
{
    bool ok = false;
    QString error;
    DriverRecord record;
};

// What a typed method needs; an empty text when the inputs suffice.
QString checkInputs(const Inputs &in);

// The cone area the inputs give (m²), 0 when neither Sd nor Dd is.
double coneArea(const Inputs &in);

// The record from the joint fit. With masses or a box Mms comes from the fit itself (and
// with it Bl, Cms, Rms and, given Sd, Vas); with a typed Vas, mms = 1/((2π·fs)²·Cms) with
// Cms = Vas/(ρc²·Sd²); with a typed Mms, Vas follows from it. The rest as the T/S calculator
// derives it (ρ = 1.2 kg/m³, c = 344 m/s). The coil model's terms go to coil_model, Le, KLe,
// coil_n, fLe, L2 and R2.
Outcome build(const jointfit::Result &fit, const Inputs &in);

} // namespace impedancerecord
