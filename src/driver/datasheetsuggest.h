#pragma once

#include <QtGlobal>

struct DriverRecord;

// Cross-computed values for a datasheet typed by hand: each suggestion derives one small-signal
// parameter from the others. Inputs and results are in the units the datasheet form shows
// (g, mm/N, mm, cm², L, mH); the formulas work in SI with fixed air, rho = 1.2 kg/m³ and
// c = 344 m/s. A value <= 0 is missing.
namespace datasheetsuggest {

constexpr double Rho = 1.2;                   // kg/m³
constexpr double C = 344.0;                   // m/s
constexpr double RhoC2 = 142003.2;            // rho·c², Pa
constexpr double C3 = 40707584.0;             // c³, m³/s³
constexpr double TwoPiC = 2161.4157456697776; // 2π·c, m/s
constexpr double FourPi2 = 39.47841760435743; // 4π²
// 10·log10(rho·c / (2π·p_ref²)) with p_ref = 20 µPa: the level, in dB at 1 W / 1 m in half
// space, of a radiator of efficiency 1.
constexpr double SensitivityOffset = 112.15499828933078;

// The values of the form, in the form's units.
struct Values
{
    double Re = 0;    // Ω
    double Le_mH = 0; // mH
    double fs = 0;    // Hz
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double mms_g = 0;   // g
    double Cms_mmN = 0; // mm/N
    double Rms = 0;     // kg/s
    double BL = 0;      // T·m
    double Dd_mm = 0;   // mm
    double Sd_cm2 = 0;  // cm²
    double Vas_L = 0;   // L
    double spl = 0;     // dB, 1 W / 1 m
    double Xmax_mm = 0; // mm
};

// The fifteen suggestions: one per parameter, plus three that start from the sensitivity.
enum class Kind {
    Qts,
    Qms,
    Qes,
    Mms,
    Cms,
    Rms,
    Re,
    BL,
    Sd,
    Dd,
    Vas,
    Spl,
    QesFromSpl,
    VasFromSpl,
    BLFromSpl,
};
constexpr int KindCount = 15;

// A computed value in the unit of its field, or unavailable when an input is missing or the
// result is not a finite number.
struct Suggestion
{
    bool available = false;
    double value = 0;
};

Suggestion suggest(Kind kind, const Values &v);

// A record's values in the form's units, unrounded.
Values valuesOf(const DriverRecord &r);

// The values to compute suggestions from: per field the unrounded `exact` value while the field
// still shows it at its precision (the value loaded into the form), otherwise what the field
// shows (a value the user typed). Suggestions computed from rounded fields would differ from a
// consistent record by the rounding and offer values it already has.
Values preferExact(const Values &shown, const Values &exact);

// Piston area in m²: Sd when given, else the disc of diameter Dd, else 0.
double pistonArea_m2(const Values &v);

// True when writing `computed` into a field shown with `decimals` decimals would change what it
// shows, i.e. |computed − current| > 0.5·10^−decimals.
bool differsAtPrecision(double computed, double current, int decimals);

// Radiation efficiency (a ratio) that gives the sensitivity `spl` in dB at 1 W / 1 m.
double efficiencyFromSpl(double spl);

// Resistance of one coil of a dual-coil driver whose wired coils measure `re` Ω.
double perCoilResistance(double re, bool parallel);

// Peak volume displacement area·Xmax in cm³ (area in m², Xmax in mm), or 0 when either is
// missing.
double displacement_cm3(double area_m2, double Xmax_mm);

// Completes the piston geometry in SI (m, m²): a diameter alone gives its disc area, an area
// alone gives the diameter of the same disc; given both, both are kept.
void completePistonGeometry(double &Dd_m, double &Sd_m2);

} // namespace datasheetsuggest
