#pragma once

#include "driver/jointmodel.h"

#include <QList>

#include <vector>

struct ImpedanceCurve;

// The measured points of all curves of one driver inside the fit range, in the form the
// residuals need, with the load each curve was measured under.
namespace jointdata {

struct Curve
{
    const ImpedanceCurve *curve = nullptr;
    jointmodel::Load load;
};

struct Points
{
    std::vector<double> w;      // rad/s
    std::vector<double> lnw;    // ln(rad/s)
    std::vector<double> lnMag;  // ln ohm
    std::vector<double> phase;  // rad
    std::vector<double> weight; // see build()
    std::vector<int> curve;     // index into loads
    std::vector<jointmodel::Load> loads;
    std::vector<bool> hasPhase; // per curve
    // Factor on the weights of each curve's residuals by group: magnitude and phase, inside
    // the fit range and in the tail above it (index group(i) and group(i) + 1). The tail's
    // start at √kTailWeight2; a first fit then divides every group by its scatter (jointfit).
    std::vector<double> scale;
    std::vector<bool> tail;    // above the fit range
    std::vector<int> perCurve; // points of each curve inside the range
    int residuals = 0;         // real residuals: two per point with a phase, one without

    int size() const { return int(w.size()); }
    // The magnitude group of point i; its phase group is the next.
    int group(int i) const { return 4 * curve[i] + (tail[i] ? 2 : 0); }
};

// Weight² of a point above the fit range relative to one inside it.
inline constexpr double kTailWeight2 = 0.1;

// The points of every curve from fMin (Hz) up. Each point weighs √(its share of the curve's
// log-frequency span), normalised to a mean share of 1 per curve, so that every octave counts
// alike and a dense linear sweep does not let its top octaves decide the fit. Above fMax, the
// tail where the coil dominates, points weigh a tenth as much in the sum of squares (through
// their group's scale): there the curve still decides the coil, whose terms nothing else
// determines, but cannot pull Bl and the masses, which the resonance region determines.
Points build(const QList<Curve> &curves, double fMin, double fMax);

// The default upper end of the fit: 10·fs, or lower where the voice coil takes over — the
// first frequency above the impedance minimum over fs where |Z| has risen 3 dB above that
// minimum (there the coil's impedance is about Re, and above it the curve tells about the coil
// rather than the motor). The sweep's last point when neither lies inside it.
double defaultMaxHz(const ImpedanceCurve &freeAir, double fs);

} // namespace jointdata
