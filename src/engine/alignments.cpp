#include "engine/alignments.h"

#include "engine/bandpass.h"
#include "engine/boxmodel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBesselQ = 0.5774;
constexpr double kButterworthQ = 0.7071;
// Total Q of the sealed chamber of the flat bandpass alignments (1/sqrt 2).
constexpr double kFlatBandpassQ = 0.70710678;
// Golden-section narrowings per one-dimensional search.
constexpr int kSearchRounds = 26;
// Alternating rear/front searches of the 6th-order bandpass.
constexpr int kBp6Passes = 4;
// A loss Q for a chamber the user left without one: a typical lightly damped box.
constexpr double kDefaultLossQ = 7.0;
constexpr double kInvalidScore = 1e9;

// The driver values every alignment starts from; several drivers act as one with N times the
// compliance volume.
struct Driver
{
    double fs;
    double qts;
    double vasT_L;
};

Driver driverOf(const BoxModel &eff)
{
    const int n = std::max(1, eff.numDrivers);
    return {eff.fs, eff.Qts, n * eff.Vas_L};
}

AlignmentOutcome refusal(const QString &title, const QString &text)
{
    AlignmentOutcome o;
    o.title = title;
    o.text = text;
    return o;
}

// Closed box whose total Q at resonance equals `target`: Qtc = Qts*sqrt(1 + VasT/Vb).
AlignmentOutcome closedBox(const BoxModel &eff, double target, const QString &title)
{
    const Driver d = driverOf(eff);
    if (!(d.qts > 0 && d.qts < target))
        return refusal(title, QStringLiteral("Requires Qts < %1 (effective Qts = %2).")
                                  .arg(QString::number(target), QString::number(d.qts, 'f', 3)));
    // Without Vas the volume would come out as 0 L and replace the user's box volume.
    if (!(d.vasT_L > 0))
        return refusal(title, QStringLiteral("Requires the driver's Vas."));
    const double r = target / d.qts;
    AlignmentOutcome o;
    o.ok = true;
    o.volumeL = d.vasT_L / (r * r - 1.0);
    return o;
}

// Both flat bandpass alignments start from the sealed chamber of total Q 0.707: its resonance
// fc (Hz) and volume v (litres). None when the driver cannot give that chamber.
struct FlatChamber
{
    double fc;
    double v;
};

std::optional<FlatChamber> flatChamber(const Driver &d)
{
    if (!(d.fs > 0 && d.vasT_L > 0 && d.qts > 0 && d.qts < kFlatBandpassQ))
        return std::nullopt;
    const double r = kFlatBandpassQ / d.qts;
    return FlatChamber{d.fs * r, d.vasT_L / (r * r - 1.0)};
}

AlignmentOutcome flatRefusal(const QString &order, double qts)
{
    return refusal(QStringLiteral("%1 flat alignment").arg(order),
                   QStringLiteral("Maximally-flat %1 needs valid driver fs/Vas and Qts < 0.707 "
                                  "(effective Qts = %2).")
                       .arg(order, QString::number(qts, 'f', 3)));
}

double rippleOrInvalid(const BoxModel &trial)
{
    const BandpassResponse resp = pp::bandpassResponse(trial, pp::kRippleTrim);
    return resp.valid ? resp.rippleDb : kInvalidScore;
}

} // namespace

namespace pp {

double bp4MaxFlat(const BoxModel &trial, double x)
{
    BoxModel m = trial;
    m.fbFront = x;
    return rippleOrInvalid(m);
}

double bp6MaxFlat(const BoxModel &trial, double x, double y)
{
    BoxModel m = trial;
    m.fb = x;
    m.fbFront = y;
    return rippleOrInvalid(m);
}

} // namespace pp

AlignmentOutcome alignBessel(const BoxModel &eff)
{
    return closedBox(eff, kBesselQ, QStringLiteral("Bessel alignment"));
}

AlignmentOutcome alignButterworth(const BoxModel &eff)
{
    return closedBox(eff, kButterworthQ, QStringLiteral("Butterworth alignment"));
}

AlignmentOutcome alignB4(const BoxModel &eff)
{
    const Driver d = driverOf(eff);
    if (!(d.qts > 0 && d.qts <= 0.6 && d.vasT_L > 0 && d.fs > 0))
        return refusal(QStringLiteral("B4 vented alignment"),
                       QStringLiteral("B4 alignment requires an effective Qts in approximately "
                                      "the 0.2\u20130.5 range."));
    // Power-law fit of the B4 tables around Qts 0.4, where the box equals VasT and fb = fs.
    const double s = d.qts / 0.4;
    AlignmentOutcome o;
    o.ok = true;
    o.volumeL = d.vasT_L * std::pow(s, 2.87);
    o.fb = d.fs * std::pow(s, 0.32);
    return o;
}

AlignmentOutcome alignBP4Flat(const BoxModel &eff)
{
    const Driver d = driverOf(eff);
    const std::optional<FlatChamber> chamber = flatChamber(d);
    if (!chamber)
        return flatRefusal(QStringLiteral("BP4"), d.qts);
    const double fc = chamber->fc;
    const double v = chamber->v;

    BoxModel trial = eff;
    trial.encType = BoxModel::Bandpass4;
    trial.volumeL = v;
    trial.volumeFront_L = v;
    if (!(trial.QLFront > 0))
        trial.QLFront = kDefaultLossQ;

    const double front =
        pp::goldenSectionMin([&trial](double x) { return pp::bp4MaxFlat(trial, x); }, 0.55 * fc,
                             1.3 * fc, kSearchRounds);
    AlignmentOutcome o;
    o.ok = true;
    o.volumeL = v;
    o.volumeFront_L = v;
    o.fbFront = front;
    return o;
}

AlignmentOutcome alignBP6Flat(const BoxModel &eff)
{
    const Driver d = driverOf(eff);
    const std::optional<FlatChamber> chamber = flatChamber(d);
    if (!chamber)
        return flatRefusal(QStringLiteral("BP6"), d.qts);
    const double fc = chamber->fc;
    const double v = chamber->v;

    BoxModel trial = eff;
    trial.encType = BoxModel::Bandpass6;
    trial.volumeL = v;
    trial.volumeFront_L = v;
    if (!(trial.QL > 0))
        trial.QL = kDefaultLossQ;
    if (!(trial.QLFront > 0))
        trial.QLFront = kDefaultLossQ;

    // Coordinate descent: the rear tuning stays at or below the front one, which keeps the
    // search on the branch where the rear port sets the lower corner of the passband.
    double front = 1.05 * fc;
    double rearLo = 0.4 * fc;
    double rearHi = 1.05 * fc;
    double rear = 0;
    for (int pass = 0; pass < kBp6Passes; ++pass) {
        rear = pp::goldenSectionMin([&](double x) { return pp::bp6MaxFlat(trial, x, front); },
                                    rearLo, rearHi, kSearchRounds);
        front = pp::goldenSectionMin([&](double y) { return pp::bp6MaxFlat(trial, rear, y); },
                                     std::max(0.85 * fc, rear), 1.7 * fc, kSearchRounds);
        rearHi = std::min(1.05 * fc, front);
    }
    AlignmentOutcome o;
    o.ok = true;
    o.volumeL = v;
    o.volumeFront_L = v;
    o.fb = rear;
    o.fbFront = front;
    return o;
}

void applyAlignment(BoxModel &stored, const AlignmentOutcome &o)
{
    if (!o.ok)
        return;
    if (o.volumeL)
        stored.volumeL = *o.volumeL;
    if (o.fb)
        stored.fb = *o.fb;
    if (o.volumeFront_L)
        stored.volumeFront_L = *o.volumeFront_L;
    if (o.fbFront)
        stored.fbFront = *o.fbFront;
}

AlignmentOutcome alignWith(AlignmentKind kind, const BoxModel &eff)
{
    switch (kind) {
    case AlignmentKind::Bessel:
        return alignBessel(eff);
    case AlignmentKind::Butterworth:
        return alignButterworth(eff);
    case AlignmentKind::B4:
        return alignB4(eff);
    case AlignmentKind::BP4Flat:
        return alignBP4Flat(eff);
    case AlignmentKind::BP6Flat:
        return alignBP6Flat(eff);
    case AlignmentKind::QB3:
        return alignQB3(eff);
    case AlignmentKind::SBB4:
        return alignSBB4(eff);
    case AlignmentKind::SC4:
        return alignSC4(eff);
    case AlignmentKind::BesselVented:
        return alignBesselVented(eff);
    case AlignmentKind::B4QL:
        return alignB4QL(eff);
    case AlignmentKind::C4:
        return alignC4(eff);
    case AlignmentKind::BB4:
        return alignBB4(eff);
    }
    return AlignmentOutcome();
}
