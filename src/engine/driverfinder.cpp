#include "engine/driverfinder.h"

#include "driver/driverrecord.h"
#include "driver/smallsignal.h"
#include "engine/curves_maxspl.h"
#include "engine/driverset.h"
#include "engine/finderranking.h"
#include "engine/findersizing.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/modelcircuits.h"
#include "engine/modelstate.h"
#include "engine/ported.h"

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

// The passband ripple of a high-pass response on a log grid from 10 Hz to 1 kHz, against its
// pass-band level (the one its f-3 is measured from): the peak above that level plus any sag
// deeper than -3 dB above the cut-off. The grid stops where the voice coil's roll-off takes
// the response 3 dB under the pass band above its highest point: that slope is the driver's
// top end, not a flaw of the box. 0 for a response that rises monotonically to its pass band.
double highPassRipple(const BoxModel &eff, double f3)
{
    const double ref = passBandLevelDb(eff);
    if (!std::isfinite(ref))
        return kNaN;
    const SplContext ctx = makeSplContext(eff);
    std::array<double, kRipplePoints> level{};
    int top = 0;
    for (int i = 0; i < kRipplePoints; ++i) {
        const double f = 10.0 * std::pow(100.0, double(i) / (kRipplePoints - 1));
        level[i] = splSmallSignalDb(eff, ctx, f);
        if (std::isfinite(level[i]) && !(level[i] <= level[top]))
            top = i;
    }
    int end = top;
    while (end < kRipplePoints && !(level[end] < ref - 3.0))
        ++end;
    double peak = 0;
    double sag = 0;
    for (int i = 0; i < end; ++i) {
        if (!std::isfinite(level[i]))
            continue;
        const double f = 10.0 * std::pow(100.0, double(i) / (kRipplePoints - 1));
        peak = std::max(peak, level[i] - ref);
        if (f3 > 0 && f > f3)
            sag = std::max(sag, ref - 3.0 - level[i]);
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
    if (c.powerW > 0 && c.powerW < watts) {
        watts = c.powerW;
        limit = Limit::Amplifier;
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
    out.f3 = m.f3 > 0 && std::isfinite(m.f3) ? m.f3 : 0.0;
    if (parts & Ceiling)
        measureCeiling(out, eff, c);
    if (!(parts & Ripple))
        return;
    if (m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6)
        out.rippleDb = m.bpRippleDb > 0 || m.bpFLow > 0 ? m.bpRippleDb : kNaN;
    else
        out.rippleDb = highPassRipple(eff, out.f3);
}

// The best of one type's options under the goal, or an unsized candidate with the reason.
Candidate bestOfType(const Candidate &blank, const BoxModel &base, int encType,
                     const QStringList &warnings, const Constraints &c)
{
    Candidate best = blank;
    best.encType = encType;
    QString why;
    const QList<SizedBox> options = sizingOptions(base, encType, c, &why);
    bool have = false;
    for (const SizedBox &b : options) {
        Candidate cand = blank;
        cand.encType = encType;
        cand.sized = true;
        cand.alignment = b.alignment;
        cand.volumeL = b.model.volumeL;
        cand.fb = encType == BoxModel::Vented ? b.model.fb : 0.0;
        cand.volumeFront_L = encType == BoxModel::Bandpass4 ? b.model.volumeFront_L : 0.0;
        cand.fbFront = encType == BoxModel::Bandpass4 ? b.model.fbFront : 0.0;
        measureParts(cand, b.model, c, figuresFor(c.goal));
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

    Candidate blank;
    blank.driverId = r.id;
    blank.driverName = (r.make + QLatin1Char(' ') + r.model).trimmed();
    blank.maxSplDb = kNaN;
    blank.rippleDb = kNaN;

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
