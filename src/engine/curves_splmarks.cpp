// The SPL plot's markers of the current model: its tuning or resonance, its f-3, a port's pipe
// harmonic, and the level lines around its reference.

#include "engine/curves_spl.h"

#include "engine/openbaffle.h"
#include "engine/signalchainmodel.h"
#include "engine/splterms.h"

namespace curves {

using namespace splterms;

namespace {

bool insideFrequencyAxis(double f)
{
    return f > 10.0 && f < 1000.0;
}

} // namespace

QList<FreqMarker> splFreqMarkers(const BoxModel &m)
{
    QList<FreqMarker> out;
    const bool vented = m.encType == BoxModel::Vented;
    const auto add = [&](FreqMarker::Kind kind, double f, const QString &text, Pen pen) {
        if (insideFrequencyAxis(f))
            out.append({kind, f, text.arg(QString::number(f, 'f', 1)), pen});
    };
    if (vented)
        add(FreqMarker::Tuning, m.fb, QStringLiteral("fb = %1 Hz"), Pen::Dash);
    else if (isLine(m))
        add(FreqMarker::Tuning, m.fc, QStringLiteral("f₁ = %1 Hz (line)"), Pen::Dash);
    else if (m.encType == BoxModel::PassiveRadiator)
        add(FreqMarker::Tuning, m.fc, QStringLiteral("fp = %1 Hz"), Pen::Dash);
    else
        add(FreqMarker::Tuning, m.fc, QStringLiteral("Fc = %1 Hz"), Pen::Dash);
    // The curve drawn is the system's: behind a chain its corner is the system's.
    if (signalchain::isActive(m) && m.f3System > 0)
        add(FreqMarker::MinusThreeDb, m.f3System, QStringLiteral("f₋₃ = %1 Hz (system)"),
            Pen::Dash);
    else
        add(FreqMarker::MinusThreeDb, m.f3, QStringLiteral("f₋₃ = %1 Hz"), Pen::Dash);
    if (vented)
        add(FreqMarker::PipeHarmonic, m.f2H, QStringLiteral("f₂H = %1 Hz"), Pen::Dot);
    // Below an open baffle's equalisation frequency its level falls 6 dB per octave.
    if (m.encType == BoxModel::OpenBaffle) {
        const openbaffle::Figures ob = openbaffle::figures(m, pp::g_C);
        add(FreqMarker::PipeHarmonic, ob.equalisationHz, QStringLiteral("f_eq = %1 Hz"), Pen::Dot);
    }
    return out;
}

QList<LevelLine> splLevelLines(const PlotInput &in, int index, const plotaxis::Range &range)
{
    QList<LevelLine> out;
    if (index < 0 || index >= in.models.size())
        return out;
    const BoxModel &m = in.models[index];
    const bool relative = isRelativeLevel(m);
    if (relative ? !hasSplCurve(m) : !(m.splRef > 0))
        return out;
    // A relative level's pass band is where the plot puts it.
    const double ref = relative ? relativeAnchorDb(in)
                                : m.splRef + powerDb(modelPower(m, in.power, in.perDriverMode));
    const auto add = [&](LevelLine::Kind kind, int model, double v, const QString &text) {
        if (v >= range.min && v <= range.max)
            out.append({kind, model, v, text, Pen::Dash});
    };
    add(LevelLine::PlusThreeDb, index, ref + 3.0, QStringLiteral("+3 dB"));
    add(LevelLine::MinusThreeDb, index, ref - 3.0, QStringLiteral("−3 dB"));
    add(LevelLine::Reference, -1, ref, QStringLiteral("ref"));
    return out;
}

} // namespace curves
