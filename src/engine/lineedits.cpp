/*
 * Lays out a first line from the driver's figures, stretches an existing line to a tuning, or
 * swaps a line for one exponential horn. The acoustics come from linesizing; the code here picks
 * its inputs, checks its answers and builds the segments. Each edit returns a new LineDesign and
 * leaves the model or line it was given unchanged, so the caller decides whether to apply it.
 */
#include "engine/lineedits.h"

#include "engine/linesizing.h"

#include <algorithm>
#include <cmath>

namespace lineedits {

namespace {

// The figures a starter is sized from, with those of a typical subwoofer driver for the ones the
// model does not have.
struct DriverSize
{
    double fs = 30;       // Hz
    double sd_cm2 = 500;  // all cones together
    double vas_L = 100;   // all drivers together
    double depth_cm = 20; // from the cone's edge to its back, roughly its radius
};

DriverSize driverSize(const BoxModel &m)
{
    DriverSize d;
    // A count below one is taken as one, which also keeps the division for the depth defined.
    const int n = std::max(1, m.numDrivers);
    if (m.fs > 0 && std::isfinite(m.fs))
        d.fs = m.fs;
    if (m.Sd_cm2 > 0 && std::isfinite(m.Sd_cm2))
        d.sd_cm2 = n * m.Sd_cm2;
    if (m.Vas_L > 0 && std::isfinite(m.Vas_L))
        d.vas_L = n * m.Vas_L;
    // Dividing by n gives the depth of one cone, however many there are: 500 cm^2 each gives about
    // 22.4 cm.
    d.depth_cm = std::max(10.0, std::sqrt(d.sd_cm2 / n));
    return d;
}

LineSegment piece(int profile, double a1, double a2, double length)
{
    LineSegment s;
    s.profile = profile;
    s.area1_cm2 = a1;
    s.area2_cm2 = a2;
    s.length_cm = length;
    return s;
}

double totalLength(const LineDesign &line)
{
    double l = 0;
    for (const LineSegment &s : line.segments)
        l += s.length_cm;
    return l;
}

// Lengths and taps take the same factor, so each tap keeps its fraction of the line; areas,
// chambers and mouth distance stay.
LineDesign scaled(LineDesign line, double k)
{
    for (LineSegment &s : line.segments)
        s.length_cm *= k;
    line.driverTap_cm *= k;
    line.driverTap2_cm *= k;
    return line;
}

} // namespace

LineDesign starterLine(const BoxModel &m, int encType)
{
    const DriverSize d = driverSize(m);
    const int space = m.radiationSpace;
    LineDesign line;
    switch (encType) {
    case BoxModel::TappedHorn: {
        const double length = linesizing::quarterWaveLength_cm(d.fs, 1.5 * d.sd_cm2, space);
        line.segments = {piece(LineSegment::Conical, 0.5 * d.sd_cm2, 3.0 * d.sd_cm2, length)};
        line.driverTap_cm = 0.05 * length;
        // Held to the mouth, since on a short line a driver's depth could reach past the end.
        line.driverTap2_cm = std::min(length, line.driverTap_cm + d.depth_cm);
        break;
    }
    case BoxModel::FrontLoadedHorn: {
        const double throat = d.sd_cm2 / 3.0;
        const linesizing::HornSize h =
            linesizing::exponentialHorn(std::max(40.0, d.fs), throat, 0.0, space);
        line.segments = {piece(LineSegment::Exponential, throat, h.mouthArea_cm2, h.length_cm)};
        line.rearChamber_L = d.vas_L / 3.0;
        line.throatChamber_L = d.sd_cm2 * 1.0 / 1000.0; // 1 cm over the cone, cm^3 -> L
        break;
    }
    // Any other kind gets the straight pipe, with the tap left at 0, the closed end.
    default: {
        const double length = linesizing::quarterWaveLength_cm(d.fs, d.sd_cm2, space);
        line.segments = {piece(LineSegment::Cylindrical, d.sd_cm2, d.sd_cm2, length)};
        break;
    }
    }
    return line;
}

std::optional<LineDesign> tunedTo(const BoxModel &m, double tuning_Hz)
{
    const double k = tuning_Hz > 0 ? linesizing::lineLengthScaleForTuning(m, tuning_Hz) : 0.0;
    // Written as a negation so that NaN is refused too.
    if (!(k > 0) || !std::isfinite(k))
        return std::nullopt;
    return scaled(m.line, k);
}

std::optional<LineDesign> hornFor(const LineDesign &line, double cutoff_Hz, double mouth_cm2,
                                  int radiationSpace)
{
    if (line.segments.isEmpty() || !(cutoff_Hz > 0))
        return std::nullopt;
    const double throat = line.segments.first().area1_cm2;
    const linesizing::HornSize h =
        linesizing::exponentialHorn(cutoff_Hz, throat, std::max(0.0, mouth_cm2), radiationSpace);
    if (!(throat > 0) || !(h.length_cm > 0) || !(h.mouthArea_cm2 > throat))
        return std::nullopt;
    const double before = totalLength(line);
    // A 200 cm line tapped at 20 cm that becomes a 300 cm horn is tapped at 30 cm. A line without
    // length gives no ratio, so its taps stay put.
    LineDesign out = before > 0 ? scaled(line, h.length_cm / before) : line;
    LineSegment horn = piece(LineSegment::Exponential, throat, h.mouthArea_cm2, h.length_cm);
    // The filling of the throat's piece stays with the horn.
    horn.stuffing_kgm3 = line.segments.first().stuffing_kgm3;
    horn.flowResistivity = line.segments.first().flowResistivity;
    horn.aspectRatio = line.segments.first().aspectRatio;
    out.segments = {horn};
    return out;
}

} // namespace lineedits
