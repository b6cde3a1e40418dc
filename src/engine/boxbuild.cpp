/*
 * Runs the build steps in dependency order and gathers their results in one Build. The stored
 * model is recomputed first, its geometry feeds the modes and a box's cut list, the panels feed
 * the sheet plan, and the hints come last because they read those results. The baffle's figures
 * come from a separate frequency scan of the same recomputed model.
 */
#include "engine/boxbuild.h"

#include "engine/buildtexts.h"
#include "engine/diffraction.h"
#include "engine/modelstate.h"
#include "engine/openbafflecuts.h"

#include <cmath>

namespace boxbuild {

namespace {

// A scan of the diffraction change from 20 Hz to 20 kHz, 96 points per octave.
BaffleStep baffleStep(const BoxModel &m, double c)
{
    BaffleStep s;
    const QList<diffraction::Edges> sources = diffraction::forModel(m, c);
    if (sources.isEmpty())
        return s;
    s.computed = true;
    const double ratio = std::pow(2.0, 1.0 / 96.0);
    // Half the pressure is −6.02 dB, so the level looked for is about −3.02 dB. Its frequency is
    // interpolated linearly between the two grid points around the crossing.
    const double halfStep = 20.0 * std::log10(0.5) + 3.0;
    double prev2 = -1e9, prev = -1e9, prevF = 0.0;
    for (double f = 20.0; f <= 20000.0; f *= ratio) {
        const double l = 20.0 * std::log10(std::abs(diffraction::response(sources, f, c)));
        if (!(s.halfStep_Hz > 0.0) && l >= halfStep && prevF > 0.0)
            s.halfStep_Hz = prevF + (f - prevF) * (halfStep - prev) / (l - prev);
        // A peak is recognised one step late, when the previous point stands above both
        // neighbours, so prev and prevF are recorded. Requiring halfStep_Hz first skips ripples
        // below the step.
        if (prev > prev2 && prev > l && prevF > 0.0 && s.halfStep_Hz > 0.0) {
            s.firstPeak_Hz = prevF;
            s.firstPeak_dB = prev;
            break;
        }
        prev2 = prev;
        prev = l;
        prevF = f;
    }
    return s;
}

} // namespace

Build compute(const BoxModel &stored, double c)
{
    Build b;
    b.model = modelstate::recomputed(stored, c);
    b.geometry = boxgeometry::compute(b.model, c);
    b.modes = boxmodes::compute(b.model, b.geometry, c);
    // An open baffle has no box, only its board and wings.
    b.cuts = b.model.encType == BoxModel::OpenBaffle ? openbafflecuts::compute(b.model)
                                                     : cutlist::compute(b.model, b.geometry);
    const BoxDesign &d = b.model.design;
    b.plan = sheetlayout::pack(b.cuts.panels, d.sheetWidth_mm, d.sheetHeight_mm, d.kerf_mm);
    b.baffle = baffleStep(b.model, c);
    if (b.openBaffle()) {
        b.dipole = openbaffle::figures(b.model, c);
        b.hints = buildtexts::boardHints(b.model, b.cuts, b.plan);
    } else {
        b.hints = buildtexts::hints(b.geometry, b.cuts, b.modes, b.plan);
    }
    return b;
}

} // namespace boxbuild
