/*
 * Converts a signal chain and the amplifier's ratings to JSON and back. Writing stores the fields
 * as they stand, with kinds and alignments as names; reading does the checking, passing each
 * number through ranged() and each name through indexOf(). Damaged input therefore yields
 * defaults, clamped values or a shorter chain, and no error is reported. A value outside the
 * reader's limits does not survive a round trip: a gain_dB of 40 comes back as 30.
 */
#include "engine/signalchainjson.h"

#include <QJsonValue>
#include <QLatin1StringView>

#include <algorithm>
#include <cmath>

namespace boxmodelio {

namespace {

using L1 = QLatin1StringView;

// The position of a name is the enum value it stands for, in both directions, so the order here
// must match SignalStage::Kind. A new kind needs its name at the same position, or it is written
// as "highPass".
constexpr const char *kKindKeys[] = {"highPass", "lowPass",  "linkwitzTransform",
                                     "peaking",  "lowShelf", "highShelf",
                                     "gain",     "delay"};
// Indexed by SignalStage::Alignment in the same way.
constexpr const char *kAlignmentKeys[] = {"butterworth", "linkwitzRiley", "bessel", "chebyshev"};

// Exact, case-sensitive match; -1 when no key equals s.
template <std::size_t N> int indexOf(const char *const (&keys)[N], const QString &s)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (s == L1(keys[i]))
            return int(i);
    }
    return -1;
}

// A number of the object within [lo, hi]; missing, mistyped or non-finite values give `def`.
double ranged(const QJsonObject &o, const char *key, double def, double lo, double hi)
{
    const QJsonValue v = o.value(L1(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return def;
    // Out-of-range numbers move to the nearer limit instead of falling back to def: an order of 12
    // reads as 8, while the string "4" gives the default 2.
    return std::clamp(v.toDouble(), lo, hi);
}

// Frequencies of the chain: 1 Hz to 100 kHz; Q values 0.1 to 20; levels -60 to +30 dB.
SignalStage stageFromJson(const QJsonObject &o, int kind)
{
    SignalStage s;
    s.kind = kind;
    s.enabled = o.value(L1("enabled")).toBool(true);
    const int alignment = indexOf(kAlignmentKeys, o.value(L1("alignment")).toString());
    s.alignment = alignment < 0 ? SignalStage::Butterworth : alignment;
    // The cast drops fractions, 3.7 becoming 3. An odd Linkwitz-Riley order is kept here;
    // effectiveOrder() rounds it up in use.
    s.order = int(ranged(o, "order", s.order, 1, 8));
    s.freq_Hz = ranged(o, "freq_Hz", s.freq_Hz, 1, 100000);
    // A Q under 0.1 is no Q a filter has: it reads as "the alignment's own".
    const double passQ = ranged(o, "passQ", 0, 0, 20);
    // Has to be exactly 0, because a second-order pass stage takes a passQ above 0 as its Q: 0.05
    // becomes 0, 0.1 stays.
    s.passQ = passQ < 0.1 ? 0.0 : passQ;
    s.ripple_dB = ranged(o, "ripple_dB", s.ripple_dB, 0.01, 6);
    s.gain_dB = ranged(o, "gain_dB", s.gain_dB, -60, 30);
    s.q = ranged(o, "q", s.q, 0.1, 20);
    // The Linkwitz transform has tighter upper limits, 1000 Hz and a Q of 10. Lower limits above 0
    // ensure that an enabled transform forms its section.
    s.f0_Hz = ranged(o, "f0_Hz", s.f0_Hz, 1, 1000);
    s.q0 = ranged(o, "q0", s.q0, 0.1, 10);
    s.fp_Hz = ranged(o, "fp_Hz", s.fp_Hz, 1, 1000);
    s.qp = ranged(o, "qp", s.qp, 0.1, 10);
    s.delay_ms = ranged(o, "delay_ms", s.delay_ms, 0, 1000);
    return s;
}

} // namespace

QJsonArray chainToJson(const QList<SignalStage> &chain)
{
    QJsonArray out;
    for (const SignalStage &s : chain) {
        // Both fields are plain ints, so they are checked before they index the tables.
        const bool knownKind = s.kind >= 0 && s.kind < int(std::size(kKindKeys));
        const bool knownAlignment =
            s.alignment >= 0 && s.alignment < int(std::size(kAlignmentKeys));
        // Each stage is written with its full set of fields whatever its kind, so settings its
        // present kind ignores are kept too.
        out.append(QJsonObject{
            {L1("kind"), L1(knownKind ? kKindKeys[s.kind] : kKindKeys[0])},
            {L1("enabled"), s.enabled},
            {L1("alignment"), L1(knownAlignment ? kAlignmentKeys[s.alignment] : kAlignmentKeys[0])},
            {L1("order"), s.order},
            {L1("freq_Hz"), s.freq_Hz},
            {L1("passQ"), s.passQ},
            {L1("ripple_dB"), s.ripple_dB},
            {L1("gain_dB"), s.gain_dB},
            {L1("q"), s.q},
            {L1("f0_Hz"), s.f0_Hz},
            {L1("q0"), s.q0},
            {L1("fp_Hz"), s.fp_Hz},
            {L1("qp"), s.qp},
            {L1("delay_ms"), s.delay_ms},
        });
    }
    return out;
}

// An entry that is no object or has an unknown kind is dropped rather than replaced by a default
// stage; the others keep their order.
QList<SignalStage> chainFromJson(const QJsonArray &array)
{
    QList<SignalStage> chain;
    for (const QJsonValue &v : array) {
        if (chain.size() > signalchain::kMaxStages)
            break;
        const QJsonObject o = v.toObject();
        const int kind = indexOf(kKindKeys, o.value(L1("kind")).toString());
        if (v.isObject() && kind >= 0)
            chain.append(stageFromJson(o, kind));
    }
    return chain;
}

QJsonObject amplifierToJson(const Amplifier &a)
{
    return QJsonObject{
        {L1("ratedPower_W"), a.ratedPower_W},
        {L1("ratedLoad_ohm"), a.ratedLoad_ohm},
        {L1("maxVoltage_Vrms"), a.maxVoltage_Vrms},
        {L1("maxCurrent_Arms"), a.maxCurrent_Arms},
    };
}

Amplifier amplifierFromJson(const QJsonObject &o)
{
    Amplifier a;
    // Negative ratings clamp to 0, the same value a missing one gets.
    a.ratedPower_W = ranged(o, "ratedPower_W", 0, 0, 1e6);
    a.ratedLoad_ohm = ranged(o, "ratedLoad_ohm", 0, 0, 1000);
    a.maxVoltage_Vrms = ranged(o, "maxVoltage_Vrms", 0, 0, 1e4);
    a.maxCurrent_Arms = ranged(o, "maxCurrent_Arms", 0, 0, 1e4);
    return a;
}

} // namespace boxmodelio
