#pragma once

// Geometry of a bass-reflex port: the physical tube length that tunes a chamber to fb, with end
// corrections for the port's shape, the walls its inner end shares and how far it protrudes into
// the box, plus the figures the port panel reads out. Numbers and a verdict only: the window and
// the command line word them their own way.
namespace portgeometry {

// End-correction factors (× equivalent diameter) by the number of walls shared by the port's
// inner end: free-standing, one wall, two walls (edge), three walls (corner).
inline constexpr double kEndCorr[4] = {0.732, 0.8216, 0.8730, 0.8860};

// End correction of one open end of a round tube, × its radius: an end flush with a wall
// (flanged) and an end standing free in the air (unflanged).
inline constexpr double kFlangedEnd = 0.849;
inline constexpr double kUnflangedEnd = 0.613;

// Air density used throughout the engine, kg/m³.
inline constexpr double kRho0 = 1.2;

enum class PortShape { Round = 0, Rectangular = 1 };

// The main port of a model, or the front-chamber port of a 6th-order bandpass; the two differ
// only in the wording of their read-outs.
enum class PortSection { Main, Front };

// What became of the tube length: nothing to compute (no chamber or no tuning), a tube that
// fits, or one whose end corrections alone already exceed the acoustic length the tuning needs.
enum class LengthVerdict { NotComputed, Fits, TooLarge };

struct PortInput
{
    double volumeL = 0.0; // chamber volume, litres
    double fb = 0.0;      // tuning frequency, Hz
    PortShape shape = PortShape::Round;
    double width_mm = 75.0;      // bore diameter of a round port, width of a rectangular one
    double height_mm = 50.0;     // height of a rectangular port
    int count = 1;               // number of ports as entered; below 1 counts as 1
    int walls = 0;               // walls shared by a rectangular port's inner end, clamped to 0..3
    double insertDepth_mm = 0.0; // how far the tube protrudes into the box
    double wallThick_mm = 3.0;   // tube wall thickness (volume displaced in the box)
    double extraSurface_cm2 = 0.0; // bracing or other surface added to the inner surface
    double c = 344.0;              // speed of sound, m/s
};

struct PortGeometry
{
    // False when the chamber volume or the tuning is not positive: nothing was computed, every
    // value is 0 and the insertion depth is left as given.
    bool computed = false;

    // What was computed, as the read-outs need it: which section, the shape, the number of
    // ports as entered and the extra surface added to the inner surface (cm²).
    PortSection section = PortSection::Main;
    PortShape shape = PortShape::Round;
    int count = 1;
    double extraSurface_cm2 = 0.0;

    double area_m2 = 0.0;        // cross-section of one port
    double De_m = 0.0;           // equivalent diameter
    double Leff_m = 0.0;         // acoustic length including both end corrections
    double endCorr_m = 0.0;      // end correction Δ taken off Leff
    double flushEndCorr_m = 0.0; // Δ the same port would have with its inner end flush
    double insertionT = 0.0;     // 0 … 1: share of a round tube's free length that protrudes
    // How much longer the tube is than with a flush inner end (flushEndCorr_m − endCorr_m): a
    // protruding inner end loses part of its flange and with it end correction.
    double insertionLengthening_m = 0.0;
    double length_m = 0.0;         // physical length Lp of each port; ≤ 0 means no port fits
    double innerSurface_cm2 = 0.0; // one tube's wetted surface plus the extra surface
    double airVolume_L = 0.0;      // air inside all ports
    double volumeInBox_L = 0.0;    // volume the protruding round tubes take from the box
    double f2H = 0.0;              // second pipe harmonic c / Leff, Hz; 0 when Leff ≤ 0

    // Insertion controls: the depth field's maximum (mm), the depth after clamping to
    // 0 … maximum (mm, to be stored back in the model) and the slider's percentage.
    double maxInsertDepth_mm = 0.0;
    double insertDepth_mm = 0.0;
    int sliderPercent = 0;

    bool fits() const { return computed && length_m > 0.0; }
    LengthVerdict verdict() const
    {
        if (!computed)
            return LengthVerdict::NotComputed;
        return length_m > 0.0 ? LengthVerdict::Fits : LengthVerdict::TooLarge;
    }
    // Only a round tube displaces a volume of the box (a slot is built from the box's walls).
    bool round() const { return shape == PortShape::Round; }
};

// Computes one port section. Never fails: inputs that give no port give verdict NotComputed.
PortGeometry compute(const PortInput &in, PortSection section = PortSection::Main);

} // namespace portgeometry
