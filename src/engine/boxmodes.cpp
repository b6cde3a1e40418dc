/*
 * Lists the standing waves of each chamber and the pipe resonance of each port that fits, then
 * marks those inside the band the driver plays. compute() settles the band first, adds chambers
 * before ports and sets inBand last, in one pass over the finished list. A geometry that is not ok
 * still returns its band, with no resonances.
 */
#include "engine/boxmodes.h"

#include <cmath>
#include <numbers>

namespace boxmodes {

namespace {

void addChamber(Modes &out, int chamber, double w_m, double h_m, double d_m, double c)
{
    // Written as !(x > 0.0) so that a NaN side is turned away along with zero and negative ones.
    if (!(w_m > 0.0) || !(h_m > 0.0) || !(d_m > 0.0))
        return;
    // A rigid-walled rectangular room: f(l,m,n) = c/2 · sqrt((l/W)² + (m/H)² + (n/D)²).
    out.resonances.append({Kind::Width, chamber, false, w_m, c / (2.0 * w_m)});
    out.resonances.append({Kind::Height, chamber, false, h_m, c / (2.0 * h_m)});
    out.resonances.append({Kind::Depth, chamber, false, d_m, c / (2.0 * d_m)});
    const double oblique =
        c / 2.0 * std::sqrt(1.0 / (w_m * w_m) + 1.0 / (h_m * h_m) + 1.0 / (d_m * d_m));
    // No single side sets this mode, so its length_m stays 0.
    out.resonances.append({Kind::Oblique, chamber, false, 0.0, oblique});
}

} // namespace

bool Modes::anyInBand() const
{
    for (const Resonance &r : resonances) {
        if (r.inBand)
            return true;
    }
    return false;
}

Band bandOf(const BoxModel &m, double c)
{
    Band b;
    const bool bandpass = m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
    if (bandpass) {
        b.low = m.bpFLow;
        b.high = m.bpFHigh;
    } else {
        b.low = m.f3 > 0.0 ? m.f3 : m.fc;
    }
    // A stated crossover replaces even a bandpass box's upper limit; the cone's limit serves only
    // while high is still unset.
    if (m.design.bandTop_Hz > 0.0) {
        b.high = m.design.bandTop_Hz;
    } else if (!(b.high > 0.0) && m.Sd_cm2 > 0.0) {
        // Dd is the diameter of a circle of area Sd: 200 cm² gives about 0.160 m, and at c = 343
        // m/s a top near 684 Hz.
        const double Dd = 2.0 * std::sqrt(m.Sd_cm2 * 1e-4 / std::numbers::pi);
        b.high = c / (std::numbers::pi * Dd);
        b.highFromCone = true;
    }
    return b;
}

Modes compute(const BoxModel &m, const boxgeometry::BoxGeometry &g, double c)
{
    Modes out;
    out.band = bandOf(m, c);
    if (!g.ok())
        return out;
    const double w = g.innerW_mm / 1000.0;
    const double d = g.innerD_mm / 1000.0;
    for (int i = 0; i < g.chambers.size(); ++i)
        addChamber(out, i, w, g.chambers[i].innerHeight_mm / 1000.0, d, c);
    for (const boxgeometry::PortPart &p : g.ports) {
        // An open–open pipe of the port's acoustic length: the tube plus both end corrections.
        const double leff = p.geometry.length_m + p.geometry.endCorr_m;
        if (p.fits && leff > 0.0)
            out.resonances.append({Kind::Pipe, p.chamber, p.front, leff, c / (2.0 * leff)});
    }
    // Without a known upper limit, nothing counts as in band.
    for (Resonance &r : out.resonances)
        r.inBand = out.band.high > 0.0 && r.f <= out.band.high && r.f >= out.band.low;
    return out;
}

} // namespace boxmodes
