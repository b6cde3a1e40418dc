#pragma once

#include <QList>
#include <QString>

#include <array>

// One driver's small-signal set in SI, and the relations that tie its two halves together:
// the closed-box set (Vas, Qts, Qes) that the sealed and infinite-baffle responses use, and the
// circuit set (fs, mms, BL, Re, Qms, Sd) that the lumped circuit solvers use. The two describe
// the same motor and suspension through
//   Cms = Vas / (rho*c^2*Sd^2),  mms = 1 / (ws^2*Cms),  Qes = ws*mms*Re / BL^2,
//   Rms = ws*mms / Qms,          1/Qts = 1/Qes + 1/Qms                   (ws = 2*pi*fs).
// A value <= 0 (or NaN) is missing.
namespace smallsignal {

// The parameters of the set, as bits so that sets of them fit in one unsigned.
enum Param : unsigned {
    Fs = 1u << 0,
    Vas = 1u << 1,
    Sd = 1u << 2,
    Re = 1u << 3,
    Qts = 1u << 4,
    Qes = 1u << 5,
    Qms = 1u << 6,
    Mms = 1u << 7,
    BL = 1u << 8,
};
inline constexpr int kParamCount = 9;
// In the order the parameters are listed to the user.
inline constexpr std::array<Param, kParamCount> kParams = {Fs, Vas, Sd, Qts, Qes, Qms, Re, Mms, BL};

// Air of the T/S calculator and the datasheet page: rho = 1.2 kg/m^3, c = 344 m/s.
inline constexpr double kRho = 1.2;
inline constexpr double kFixedC = 344.0;

struct Set
{
    double fs = 0;  // Hz
    double Vas = 0; // m^3
    double Sd = 0;  // m^2
    double Re = 0;  // ohm
    double Qts = 0;
    double Qes = 0;
    double Qms = 0;
    double mms = 0; // kg
    double BL = 0;  // T*m

    double value(Param p) const;
    void setValue(Param p, double v);
    bool has(Param p) const { return value(p) > 0; }
};

// Display name of a parameter in plain Unicode text ("fₛ", "Vas", "Sd", "Rₑ", "Mms", …).
QString paramName(Param p);

// Names of the parameters in `params`, in the order of kParams, joined as "a, b and c".
QString paramList(unsigned params);

// A set completed from what determines it, with a record of what was derived.
struct Completion
{
    Set set;
    unsigned derived = 0;                     // parameters that were missing and are now derived
    std::array<unsigned, kParamCount> from{}; // per parameter (index of kParams): its inputs
    // What the user would have to add so that both halves of the set are complete (empty when
    // nothing is missing): fs, Re and Sd cannot be derived; Vas when neither Vas nor mms is
    // known; Q factors until two of the three are known (Qes first, then Qts, then Qms).
    unsigned missing = 0;

    unsigned derivedFrom(Param p) const;
};

// Fills what the set determines and leaves every known value untouched: the third Q from two,
// mms from fs, Vas and Sd (or Vas from fs, mms and Sd), BL from fs, mms, Re and Qes (or Qes
// from fs, mms, Re and BL). `c` is the speed of sound (m/s) the compliance volume refers to.
Completion complete(const Set &s, double c);

// One value of the closed-box set that the circuit set contradicts.
struct Disagreement
{
    Param param = Vas;    // Vas, Qes or Qts
    double entered = 0;   // as stored
    double implied = 0;   // what fs, mms, BL, Re, Qms and Sd give
    double deviation = 0; // |entered - implied| / max(entered, implied)
};

struct ConsistencyCheck
{
    bool checkable = false;            // both halves complete, so the two can be compared
    QList<Disagreement> disagreements; // empty when the two agree within the tolerance
    bool consistent() const { return disagreements.isEmpty(); }
};

// Relative disagreement above which the closed-box set and the circuit set count as two
// different drivers.
inline constexpr double kConsistencyTolerance = 0.02;

// Compares Vas, Qes and Qts with the values the circuit set implies.
ConsistencyCheck check(const Set &s, double c, double tolerance = kConsistencyTolerance);

// "Keep Vas/Qes": the closed-box set stands; mms and BL are recomputed from it (and Qms from
// Qts and Qes when Qts disagrees), so that the circuit set implies exactly Vas, Qes and Qts.
Set keepVasQes(const Set &s, double c);

// "Keep mms/BL": the circuit set stands; Vas, Qes and Qts are recomputed from it.
Set keepMmsBL(const Set &s, double c);

} // namespace smallsignal
