#include "engine/portgeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace portgeometry {

namespace {

// What every section records, computed or not.
PortGeometry described(const PortInput &in, PortSection section)
{
    PortGeometry g;
    g.section = section;
    g.shape = in.shape;
    g.count = in.count;
    g.extraSurface_cm2 = in.extraSurface_cm2;
    return g;
}

// End correction Δ (m) of a round tube whose inner end is flush with the inside of the baffle.
double flushRoundEndCorrection(double De)
{
    return kEndCorr[0] * De;
}

// End correction Δ (m) for the port's shape. A round tube's inner end loses its flange as it
// protrudes into the box: its share of Δ falls from the flanged 0.849·r towards the unflanged
// 0.613·r with the protruding share t of the tube, so the tube must grow to keep the tuning. A
// slot's correction depends only on the walls its inner end shares.
double endCorrection(const PortInput &in, double De, double Leff, double *t)
{
    *t = 0.0;
    if (in.shape == PortShape::Rectangular)
        return De * kEndCorr[std::clamp(in.walls, 0, 3)];
    const double flush = flushRoundEndCorrection(De);
    const double freeLength = Leff - flush;
    if (freeLength > 0.0)
        *t = std::clamp((in.insertDepth_mm / 1000.0) / freeLength, 0.0, 1.0);
    return flush - (kFlangedEnd - kUnflangedEnd) * (De / 2.0) * *t;
}

void fillInsertion(PortGeometry &g, const PortInput &in)
{
    const double lengthMm = g.length_m * 1000.0;
    g.maxInsertDepth_mm = std::max(0.0, lengthMm);
    // The depth field runs from 0 to the port length: a deeper value is cut to the length.
    g.insertDepth_mm = std::clamp(in.insertDepth_mm, 0.0, g.maxInsertDepth_mm);
    g.sliderPercent =
        g.length_m > 0.0 ? static_cast<int>(std::round(100.0 * g.insertDepth_mm / lengthMm)) : 0;
}

void fillFittingVolumes(PortGeometry &g, const PortInput &in, int n)
{
    const bool round = in.shape == PortShape::Round;
    const double W = in.width_mm / 1000.0;
    const double H = in.height_mm / 1000.0;
    const double perimeter = round ? std::numbers::pi * W : 2.0 * (W + H);

    g.innerSurface_cm2 = perimeter * g.length_m * 1e4 + in.extraSurface_cm2;
    g.airVolume_L = n * g.area_m2 * g.length_m * 1000.0;
    if (round && g.insertDepth_mm > 0.0) {
        const double outerRadius = W / 2.0 + in.wallThick_mm / 1000.0;
        g.volumeInBox_L =
            n * std::numbers::pi * outerRadius * outerRadius * (g.insertDepth_mm / 1000.0) * 1000.0;
    }
}

} // namespace

PortGeometry compute(const PortInput &in, PortSection section)
{
    PortGeometry g = described(in, section);
    if (!(in.volumeL > 0.0) || !(in.fb > 0.0)) {
        g.insertDepth_mm = in.insertDepth_mm;
        return g;
    }
    g.computed = true;
    const int n = std::max(1, in.count);

    if (in.shape == PortShape::Round) {
        const double D = in.width_mm / 1000.0;
        g.area_m2 = std::numbers::pi * (D / 2.0) * (D / 2.0);
        g.De_m = D;
    } else {
        g.area_m2 = (in.width_mm / 1000.0) * (in.height_mm / 1000.0);
        g.De_m = 2.0 * std::sqrt(std::max(0.0, g.area_m2) / std::numbers::pi);
    }

    // Helmholtz tuning: the port's air mass (ρ₀·Leff/(n·A)) resonates with the chamber's
    // compliance Cab = V/(ρ₀c²) at fb.
    const double Cab = in.volumeL * 0.001 / (kRho0 * in.c * in.c);
    const double omega = 2.0 * std::numbers::pi * in.fb;
    g.Leff_m = n * g.area_m2 / (kRho0 * Cab * omega * omega);

    g.endCorr_m = endCorrection(in, g.De_m, g.Leff_m, &g.insertionT);
    g.flushEndCorr_m = in.shape == PortShape::Round ? flushRoundEndCorrection(g.De_m) : g.endCorr_m;
    g.insertionLengthening_m = g.flushEndCorr_m - g.endCorr_m;
    g.length_m = g.Leff_m - g.endCorr_m;

    fillInsertion(g, in);
    if (g.length_m > 0.0)
        fillFittingVolumes(g, in, n);

    // An open–open pipe of the effective length resonates at c/(2·Leff); its second harmonic,
    // c/Leff, is where pipe coloration starts.
    if (g.Leff_m > 0.0)
        g.f2H = in.c / g.Leff_m;
    return g;
}

} // namespace portgeometry
