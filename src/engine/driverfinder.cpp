#include "engine/driverfinder.h"

#include "driver/driverrecord.h"
#include "driver/smallsignal.h"
#include "engine/amplifierlimits.h"
#include "engine/curves_maxspl.h"
#include "engine/driverset.h"
#include "engine/finderranking.h"
#include "engine/findersizing.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/modelcircuits.h"
#include "engine/modelstate.h"
#include "engine/ported.h"
#include "engine/signalchainmodel.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace finder {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points per decade of the ripple scan between 10 Hz and 1 kHz.
constexpr int kRipplePoints = 61;

// The level of the response on the ripple grid, its pass-band level (a bandpass's: its own
// peak) and where the scan ends: the first point under that level by 3 dB above the highest
// point, where the voice coil's (or a bandpass's upper) roll-off begins.
struct ScannedResponse
{
    std::array<double, kRipplePoints> level{};
    double ref = kNaN;
    int end = 0;
};

double rippleGridFrequency(int i)
{
    return 10.0 * std::pow(100.0, double(i) / (kRipplePoints - 1));
}

ScannedResponse scanResponse(const BoxModel &eff)
{
    ScannedResponse r;
    const SplContext ctx = makeSplContext(eff);
    int top = 0;
    // Behind a signal chain the system's response: the box's times the chain's.
    const bool chain = signalchain::isActive(eff);
    for (int i = 0; i < kRipplePoints; ++i) {
        const double f = rippleGridFrequency(i);
        r.level[i] = splSmallSignalDb(eff, ctx, f);
        if (chain)
            r.level[i] += signalchain::levelDb(eff, f);
        if (std::isfinite(r.level[i]) && !(r.level[i] <= r.level[top]))
            top = i;
    }
    const bool bandpass = eff.encType == BoxModel::Bandpass4 || eff.encType == BoxModel::Bandpass6;
    r.ref = bandpass ? r.level[top] : passBandLevelDb(eff) + signalchain::passBandGainDb(eff);
    if (!std::isfinite(r.ref))
        return r;
    r.end = top;
    while (r.end < kRipplePoints && !(r.level[r.end] < r.ref - 3.0))
        ++r.end;
    return r;
}

// RMS deviation (dB) from the flat line at the pass-band level over the grid points from
// fLow to the end of the scan, each point weighted alike (the grid is logarithmic).
double flatness(const BoxModel &eff, double fLow)
{
    const ScannedResponse r = scanResponse(eff);
    if (!std::isfinite(r.ref))
        return kNaN;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < r.end; ++i) {
        if (rippleGridFrequency(i) < fLow * (1 - 1e-9) || !std::isfinite(r.level[i]))
            continue;
        sum += (r.level[i] - r.ref) * (r.level[i] - r.ref);
        ++n;
    }
    return n > 0 ? std::sqrt(sum / n) : kNaN;
}

// The passband ripple of a high-pass response on a log grid from 10 Hz to 1 kHz, against its
// pass-band level (the one its f-3 is measured from): the peak above that level plus any sag
// deeper than -3 dB above the cut-off. The scan stops where the voice coil's roll-off takes
// the response 3 dB under the pass band above its highest point: that slope is the driver's
// top end, not a flaw of the box. 0 for a response that rises monotonically to its pass band.
double highPassRipple(const BoxModel &eff, double f3)
{
    const ScannedResponse r = scanResponse(eff);
    if (!std::isfinite(r.ref))
        return kNaN;
    double peak = 0;
    double sag = 0;
    for (int i = 0; i < r.end; ++i) {
        if (!std::isfinite(r.level[i]))
            continue;
        peak = std::max(peak, r.level[i] - r.ref);
        if (f3 > 0 && rippleGridFrequency(i) > f3)
            sag = std::max(sag, r.ref - 3.0 - r.level[i]);
    }
    return peak + sag;
}

// What the record leaves open or contradicts, as one line for the warning column.
QStringList dataWarnings(const BoxModel &base)
{
    QStringList parts;
    const smallsignal::Completion comp = driverset::completion(base);
    if (comp.missing != 0)
        parts << QStringLiteral("missing %1").arg(smallsignal::paramList(comp.missing));
    const smallsignal::ConsistencyCheck check = driverset::consistency(base);
    if (check.checkable && !check.consistent()) {
        unsigned params = 0;
        double worst = 0;
        for (const smallsignal::Disagreement &d : check.disagreements) {
            params |= d.param;
            worst = std::max(worst, d.deviation);
        }
        parts << QStringLiteral("%1 disagree with the motor data by up to %2 %")
                     .arg(smallsignal::paramList(params), QString::number(worst * 100.0, 'f', 0));
    }
    if (!(base.xmax_mm > 0))
        parts << QStringLiteral("no Xmax");
    if (!(base.pe_W > 0))
        parts << QStringLiteral("no Pe");
    return parts;
}

// The driver values every enclosure type needs after the missing ones are derived.
bool canModel(const BoxModel &eff)
{
    return eff.fs > 0 && eff.Qts > 0 && eff.Qes > 0 && eff.Vas_L > 0;
}

int encTypeOfBit(unsigned bit)
{
    switch (bit) {
    case SealedBit:
        return BoxModel::Sealed;
    case VentedBit:
        return BoxModel::Vented;
    default:
        return BoxModel::Bandpass4;
    }
}

QString joined(QStringList parts, const QString &more)
{
    if (!more.isEmpty())
        parts << more;
    return parts.join(QStringLiteral("; "));
}

// The figures a candidate can carry; choosing between the options of one type needs only those
// the goal reads, the chosen box gets all of them.
enum Figure : unsigned { CutOff = 1u << 0, Ceiling = 1u << 1, Ripple = 1u << 2 };
constexpr unsigned kAllFigures = CutOff | Ceiling | Ripple;

unsigned figuresFor(Goal g)
{
    switch (g) {
    case Goal::LowestF3:
    case Goal::SmallestForF3:
        return CutOff;
    case Goal::MaxSpl:
        return Ceiling;
    case Goal::Flattest:
        return CutOff | Ripple;
    case Goal::Weighted:
        break;
    }
    return kAllFigures;
}

// The highest level at f (dB SPL at 1 m) before the cone reaches Xmax, a port its velocity
// limit (both peaks of the sine), the drivers their thermal rating or the amplifier its power,
// whichever comes first: the response at that power, with its port compression, as the
// maximum-SPL plot shows it.
void measureCeiling(Candidate &out, const BoxModel &eff, const Constraints &c)
{
    out.maxSplDb = kNaN;
    out.maxSplPowerW = 0;
    out.limit = Limit::None;
    const double f = c.splFreq;
    if (!(f > 0) || !curves::maxSplContributes(eff))
        return;
    const ModelCircuits circuits(eff);
    const MaxPower mp = maxPowerAt(eff, circuits, f);
    if (!(mp.watts > 0))
        return;
    double watts = mp.watts;
    Limit limit = mp.limiter == MaxPower::PortVelocity ? Limit::Port : Limit::Xmax;
    const double thermal = curves::thermalPower(eff);
    if (thermal > 0 && thermal < watts) {
        watts = thermal;
        limit = Limit::Thermal;
    }
    // The amplifier's power, and the voltage and current of the chain's amplifier.
    for (double amp : {c.powerW, amplifier::fullDrivePower(eff, f),
                       amplifier::currentLimitedPower(eff, circuits, f)}) {
        if (amp > 0 && amp < watts) {
            watts = amp;
            limit = Limit::Amplifier;
        }
    }
    const double level = curves::levelAtPowerDb(eff, circuits, f, watts);
    if (!std::isfinite(level))
        return;
    out.maxSplDb = level;
    out.maxSplPowerW = watts;
    out.limit = limit;
}

void measureParts(Candidate &out, const BoxModel &stored, const Constraints &c, unsigned parts)
{
    const BoxModel m = modelstate::recomputed(stored, pp::g_C);
    const BoxModel eff = effectiveModel(m);
    out.model = m;
    // The system's corner: the box's own without a chain.
    out.f3 = m.f3System > 0 && std::isfinite(m.f3System) ? m.f3System : 0.0;
    if (parts & Ceiling)
        measureCeiling(out, eff, c);
    if (!(parts & Ripple))
        return;
    if (m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6)
        out.rippleDb = m.bpRippleDb > 0 || m.bpFLow > 0 ? m.bpRippleDb : kNaN;
    else
        out.rippleDb = highPassRipple(eff, out.f3);
    out.flatnessDb = flatness(eff, c.targetF3 > 0 ? c.targetF3 : 35.0);
}

// A box that peaks or sags by more than this (dB) in its pass band is no box for the driver:
// the constraints (the largest volume allowed, a fixed volume or tuning) have made it absurd.
constexpr double kAbsurdRippleDb = 6.0;

// The best of one type's options under the goal, or an unsized candidate with the reason.
Candidate bestOfType(const Candidate &blank, const BoxModel &base, int encType,
                     const QStringList &warnings, const Constraints &c)
{
    Candidate best = blank;
    best.encType = encType;
    QString why;
    const QList<SizedBox> options = sizingOptions(base, encType, c, &why);
    bool have = false;
    double worstRipple = 0;
    for (const SizedBox &b : options) {
        Candidate cand = blank;
        cand.encType = encType;
        cand.sized = true;
        cand.alignment = b.alignment;
        cand.volumeL = b.model.volumeL;
        cand.fb = encType == BoxModel::Vented ? b.model.fb : 0.0;
        cand.volumeFront_L = encType == BoxModel::Bandpass4 ? b.model.volumeFront_L : 0.0;
        cand.fbFront = encType == BoxModel::Bandpass4 ? b.model.fbFront : 0.0;
        measureParts(cand, b.model, c, figuresFor(c.goal) | Ripple);
        if (cand.rippleDb > kAbsurdRippleDb) {
            worstRipple = std::max(worstRipple, cand.rippleDb);
            continue;
        }
        cand.warning = joined(warnings, b.note);
        if (!have || ranksBefore(cand, best, c)) {
            best = cand;
            have = true;
        }
    }
    if (have && figuresFor(c.goal) != kAllFigures)
        measureParts(best, best.model, c, kAllFigures);
    if (!have) {
        best.model = base;
        best.model.encType = encType;
        if (why.isEmpty() && worstRipple > 0)
            why = QStringLiteral("no useful box within the limits: its response would peak or "
                                 "sag %1 dB in the pass band")
                      .arg(worstRipple, 0, 'f', 1);
        best.warning = joined(warnings, why);
    }
    return best;
}

} // namespace

QString limitName(Limit l)
{
    switch (l) {
    case Limit::Amplifier:
        return QStringLiteral("amplifier");
    case Limit::Xmax:
        return QStringLiteral("Xmax");
    case Limit::Thermal:
        return QStringLiteral("thermal");
    case Limit::Port:
        return QStringLiteral("port");
    case Limit::None:
        break;
    }
    return QString();
}

QString typeName(int encType)
{
    switch (encType) {
    case BoxModel::Sealed:
        return QStringLiteral("sealed");
    case BoxModel::Vented:
        return QStringLiteral("vented");
    case BoxModel::Bandpass4:
        return QStringLiteral("bandpass 4");
    default:
        return QString();
    }
}

void measure(Candidate &out, const BoxModel &stored, const Constraints &c)
{
    measureParts(out, stored, c, kAllFigures);
}

QList<Candidate> evaluateDriver(const DriverRecord &r, const Constraints &c)
{
    BoxModel base = modelForDriver(r);
    base.numDrivers = std::max(1, c.numDrivers);
    base.wiringMode = base.numDrivers > 1 ? BoxModel::Parallel : BoxModel::Series;
    base.hpfOrder = c.hpfOrder;
    base.hpfFreq = c.hpfFreq;
    base.chain = c.chain;
    base.amplifier = c.amplifier;

    Candidate blank;
    blank.driverId = r.id;
    blank.driverName = (r.make + QLatin1Char(' ') + r.model).trimmed();
    blank.maxSplDb = kNaN;
    blank.rippleDb = kNaN;
    blank.flatnessDb = kNaN;

    const QStringList warnings = dataWarnings(base);
    const bool modelable = canModel(effectiveModel(base));
    QList<Candidate> out;
    for (unsigned bit : {unsigned(SealedBit), unsigned(VentedBit), unsigned(Bandpass4Bit)}) {
        if (!(c.types & bit))
            continue;
        const int type = encTypeOfBit(bit);
        if (!modelable) {
            Candidate cand = blank;
            cand.encType = type;
            cand.model = base;
            cand.model.encType = type;
            cand.warning = joined(warnings, QStringLiteral("cannot be modelled"));
            out.append(cand);
            continue;
        }
        out.append(bestOfType(blank, base, type, warnings, c));
    }
    return out;
}

} // namespace finder
