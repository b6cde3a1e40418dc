#pragma once

#include <QList>

// One piece of an acoustic line (a transmission line, a quarter-wave pipe, a horn): a duct whose
// cross-section changes from area1 at the end nearer the line's start (the closed end or the
// throat) to area2 at the end nearer the mouth, along its axis, by the profile's law. The file
// keys are given beside each field.
struct LineSegment
{
    // Integer values are stored in files and must never change.
    enum Profile : int {
        Cylindrical = 0, // constant area (area2 is ignored)
        Conical = 1,     // radius grows linearly along the axis
        Exponential = 2, // area grows as e^(m x)
        Hyperbolic = 3   // hyperbolic-exponential (Salmon) family, shape from flareT
    };

    int profile = Cylindrical; // "profile"
    double area1_cm2 = 0;      // "area1_cm2": cross-section at the start end
    double area2_cm2 = 0;      // "area2_cm2": cross-section at the mouth end
    double length_cm = 0;      // "length_cm": along the axis
    // "flareT": the hyperbolic-exponential shape parameter T (1 = exponential, 0 = catenoidal,
    // between them hyperbolic); only the Hyperbolic profile reads it.
    double flareT = 1.0;
    // "stuffing_kgm3": density of the filling (fibre wool), kg/m^3; 0 = an empty segment.
    double stuffing_kgm3 = 0;
    // "flowResistivity": the filling's flow resistivity in Pa*s/m^2 when it is known; 0 = taken
    // from the density.
    double flowResistivity = 0;
    // "aspectRatio": width over height of the (rectangular) cross-section, which sets the
    // perimeter the air rubs along and so the wall losses; 1 = square.
    double aspectRatio = 1.0;

    bool operator==(const LineSegment &) const = default;
};

// The line of a line or horn enclosure and where the drivers and chambers meet it. Positions
// are measured along the line's axis from its start. The kind of enclosure (BoxModel::encType)
// says how the driver is connected:
// - TransmissionLine (a quarter-wave pipe when untapered and unstuffed): the cone's front
//   radiates into the room, its rear enters the line at driverTap_cm (0 = at the closed end);
//   the mouth radiates.
// - MassLoadedLine: as TransmissionLine, with the model's rear port (portShape, portWidth_mm, ...)
//   at the mouth.
// - TappedHorn: the line's start is closed; one side of the cone enters at driverTap_cm, the
//   other at driverTap2_cm further along; only the mouth radiates.
// - FrontLoadedHorn: the cone's rear works into a closed chamber of rearChamber_L, its front
//   into a chamber of throatChamber_L at the horn's throat (the line's start); only the mouth
//   radiates.
struct LineDesign
{
    QList<LineSegment> segments; // "lineSegments": from the start to the mouth, in order
    double driverTap_cm = 0;     // "lineDriverTap_cm"
    double driverTap2_cm = 0;    // "lineDriverTap2_cm": tapped horn only
    double rearChamber_L = 0;    // "lineRearChamber_L": front-loaded horn only
    double throatChamber_L = 0;  // "lineThroatChamber_L": front-loaded horn only
    // "lineMouthDistance_cm": how much further the mouth is from the listener than the cone
    // (negative when nearer); 0 = both in the same plane.
    double mouthDistance_cm = 0;

    bool operator==(const LineDesign &) const = default;
};
