/*
 * Turns signal stages into text and small response curves, and makes new stages and presets to
 * suit a box model. The functions keep no state: each works from the stage or model it is given. A
 * preset function returns an empty optional when the model lacks what it needs, and newStage
 * builds on two of them, falling back to fixed values. The dipole preset and its menu text both
 * draw on dipoleBoost, so the figures announced are those of the stage that is added.
 */
#include "enclosure/signaltabtexts.h"

#include "engine/openbaffle.h"
#include "engine/signalchain.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace signaltab {

namespace {

const QString kSep = QStringLiteral(" · ");

// One decimal below 100 Hz, none from there on: 31.5 gives "31.5 Hz" and 120 gives "120 Hz". The
// test looks at the unrounded value, so 99.96 comes out as "100.0 Hz".
QString hz(double f)
{
    return QString::number(f, 'f', f < 100 ? 1 : 0) + QStringLiteral(" Hz");
}

QString signedDb(double db)
{
    return (db > 0   ? QStringLiteral("+")
            : db < 0 ? QStringLiteral("−")
                     : QString()) +
           QString::number(std::abs(db), 'f', 1) + QStringLiteral(" dB");
}

// Holds for 0 to 20, which covers filter orders; from 21 on the ending would have to depend on the
// last digit.
QString ordinal(int n)
{
    static const char *suffix[] = {"th", "st", "nd", "rd"};
    return QString::number(n) + QLatin1String(n >= 1 && n <= 3 ? suffix[n] : suffix[0]);
}

} // namespace

QString kindName(int kind)
{
    switch (kind) {
    case SignalStage::HighPass:
        return QStringLiteral("High-pass");
    case SignalStage::LowPass:
        return QStringLiteral("Low-pass");
    case SignalStage::LinkwitzTransform:
        return QStringLiteral("Linkwitz transform");
    case SignalStage::Peaking:
        return QStringLiteral("Peaking EQ");
    case SignalStage::LowShelf:
        return QStringLiteral("Low shelf");
    case SignalStage::HighShelf:
        return QStringLiteral("High shelf");
    case SignalStage::Gain:
        return QStringLiteral("Gain");
    case SignalStage::Delay:
        return QStringLiteral("Delay");
    default:
        return QStringLiteral("Stage");
    }
}

// Butterworth has no case of its own and shares the default, so an unknown value also reads as
// Butterworth.
QString alignmentName(int alignment)
{
    switch (alignment) {
    case SignalStage::LinkwitzRiley:
        return QStringLiteral("Linkwitz–Riley");
    case SignalStage::Bessel:
        return QStringLiteral("Bessel");
    case SignalStage::Chebyshev:
        return QStringLiteral("Chebyshev");
    default:
        return QStringLiteral("Butterworth");
    }
}

// Joins the kind's name and its main figures into one line. A peak of 3 dB at 40 Hz with Q 1.4,
// switched on, gives "Peaking EQ · +3.0 dB · 40.0 Hz, Q 1.40".
QString stageSummary(const SignalStage &s)
{
    QString text = kindName(s.kind);
    switch (s.kind) {
    case SignalStage::HighPass:
    case SignalStage::LowPass: {
        const int n = signalchain::effectiveOrder(s);
        // An own Q counts only at an effective order of 2 and above zero, and then replaces the
        // alignment's name. The ripple test below repeats the condition, so a ripple is not quoted
        // beside an own Q.
        if (n == 2 && s.passQ > 0)
            text += kSep + QStringLiteral("2nd order, Q %1").arg(s.passQ, 0, 'f', 2);
        else
            text +=
                kSep + alignmentName(s.alignment) + u' ' + ordinal(n) + QStringLiteral(" order");
        if (s.alignment == SignalStage::Chebyshev && !(n == 2 && s.passQ > 0))
            text += QStringLiteral(" (%1 dB ripple)").arg(s.ripple_dB, 0, 'f', 2);
        text += kSep + hz(s.freq_Hz);
        break;
    }
    case SignalStage::LinkwitzTransform:
        text += kSep + QStringLiteral("%1, Q %2 → %3, Q %4")
                           .arg(hz(s.f0_Hz), QString::number(s.q0, 'f', 3), hz(s.fp_Hz),
                                QString::number(s.qp, 'f', 3));
        break;
    case SignalStage::Peaking:
    case SignalStage::LowShelf:
    case SignalStage::HighShelf:
        text += kSep + signedDb(s.gain_dB) + kSep + hz(s.freq_Hz) +
                QStringLiteral(", Q %1").arg(s.q, 0, 'f', 2);
        break;
    case SignalStage::Gain:
        text += kSep + signedDb(s.gain_dB);
        break;
    case SignalStage::Delay:
        text += kSep + QString::number(s.delay_ms, 'f', 2) + QStringLiteral(" ms");
        break;
    default:
        break;
    }
    return s.enabled ? text : text + QStringLiteral("  (off)");
}

QString subsonicSummary(const BoxModel &m)
{
    // Orders below 2 read as off. Otherwise the slope is 6 dB per octave for each order, so order
    // 4 gives 24 dB/oct.
    if (m.hpfOrder < 2)
        return QStringLiteral("Subsonic high-pass (DRIVER tab): off");
    return QStringLiteral("Subsonic high-pass (DRIVER tab): Butterworth %1 dB/oct at %2")
        .arg(m.hpfOrder * 6)
        .arg(hz(m.hpfFreq));
}

QPixmap sketch(const SignalStage &s, const QColor &colour, const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width() - 1;
    const double h = size.height() - 1;
    constexpr double kRangeDb = 18.0;
    QColor faint = colour;
    faint.setAlpha(70);
    p.setPen(QPen(faint, 1));
    p.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    // The curve is computed from a copy that is switched on, so a stage that is off still shows
    // its shape; only the fainter line further down tells the two states apart.
    SignalStage on = s;
    on.enabled = true;
    QPainterPath path;
    // At least two points, since n - 1 is a divisor below.
    const int n = std::max(2, size.width());
    for (int i = 0; i < n; ++i) {
        // Logarithmic steps from 10 Hz at the left edge to 1000 Hz at the right, with 100 Hz in
        // the middle.
        const double f = 10.0 * std::pow(100.0, double(i) / (n - 1));
        // The floor of 1e-9, or -180 dB, keeps the logarithm away from zero when a response
        // vanishes.
        const double db =
            20.0 * std::log10(std::max(1e-9, std::abs(signalchain::stageResponse(on, f))));
        // Pixel rows grow downwards, so gain is subtracted from the 0 dB line at half height. With
        // h = 21, +6 dB lands at 10.5 - 3.5 = 7, and anything beyond ±18 dB runs along the edge.
        const double y = h / 2 - std::clamp(db, -kRangeDb, kRangeDb) / kRangeDb * (h / 2);
        const QPointF pt(w * i / (n - 1), y);
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    QColor line = colour;
    if (!s.enabled)
        line.setAlpha(90);
    p.setPen(QPen(line, 1.4));
    p.drawPath(path);
    return pm;
}

// A high-pass or a Linkwitz transform is taken whole from its preset if the model allows one.
// Whatever a case does not set keeps the default of SignalStage, which is all that a gain stage
// gets.
SignalStage newStage(int kind, const BoxModel &m)
{
    SignalStage s;
    s.kind = kind;
    switch (kind) {
    case SignalStage::HighPass:
        if (const auto protect = protectConePreset(m))
            return *protect;
        s.order = 4;
        s.freq_Hz = 20;
        break;
    case SignalStage::LowPass:
        s.alignment = SignalStage::LinkwitzRiley;
        s.order = 4;
        s.freq_Hz = 80;
        break;
    case SignalStage::LinkwitzTransform:
        if (const auto lt = linkwitzPreset(m))
            return *lt;
        break;
    case SignalStage::Peaking:
        s.freq_Hz = 40;
        s.gain_dB = 3;
        s.q = 1.4;
        break;
    case SignalStage::LowShelf:
        s.freq_Hz = 50;
        s.gain_dB = 3;
        break;
    case SignalStage::HighShelf:
        s.freq_Hz = 100;
        s.gain_dB = -3;
        break;
    case SignalStage::Delay:
        s.delay_ms = 1;
        break;
    default:
        break;
    }
    return s;
}

// Each box type keeps its tuning in a different field; types not listed leave it at 0 and get no
// preset.
std::optional<SignalStage> protectConePreset(const BoxModel &m)
{
    double tuning = 0;
    if (m.encType == BoxModel::Vented || m.encType == BoxModel::Bandpass6)
        tuning = m.fb;
    else if (m.encType == BoxModel::PassiveRadiator)
        tuning = m.fc;
    else if (m.encType == BoxModel::Bandpass4)
        tuning = m.fbFront;
    // Below its first resonance a line or tapped horn no longer loads the cone, as a port below
    // fb.
    else if (m.encType == BoxModel::TransmissionLine || m.encType == BoxModel::MassLoadedLine ||
             m.encType == BoxModel::TappedHorn)
        tuning = m.fc;
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(tuning > 0))
        return std::nullopt;
    SignalStage s;
    s.kind = SignalStage::HighPass;
    s.alignment = SignalStage::Butterworth;
    s.order = 4;
    // A tuning of 30 Hz gives a corner at 24 Hz. The lower bound of 1 Hz is also the minimum of
    // the editor's frequency box.
    s.freq_Hz = std::max(1.0, 0.8 * tuning);
    return s;
}

std::optional<SignalStage> linkwitzPreset(const BoxModel &m)
{
    // A closed box, or a cone in free air (an open baffle's dipole shelf is not part of it).
    const bool closed = m.encType == BoxModel::Sealed || inFreeAir(m);
    if (!closed || !(m.fc > 0) || !(m.qtc > 0))
        return std::nullopt;
    SignalStage s;
    s.kind = SignalStage::LinkwitzTransform;
    // The box's own resonance and Q are the starting point, 20 Hz and 0.707 the target. For Fc =
    // 40 Hz the transform lifts the lowest frequencies by (40/20)² = 4, about 12 dB.
    s.f0_Hz = m.fc;
    s.q0 = m.qtc;
    s.fp_Hz = 20;
    s.qp = 0.707;
    return s;
}

namespace {

// The knee and floor of an open baffle's dipole equalisation, Hz; none where there is no room.
struct DipoleBoost
{
    double fz = 0.0, fp = 0.0;
};

std::optional<DipoleBoost> dipoleBoost(const BoxModel &m, double c)
{
    if (m.encType != BoxModel::OpenBaffle || !(m.fs > 0))
        return std::nullopt;
    const openbaffle::Figures f = openbaffle::figures(m, c);
    if (!f.valid || !(f.equalisationHz > 0))
        return std::nullopt;
    constexpr double kMostBoost = 8.0; // 18 dB
    DipoleBoost b;
    b.fz = f.equalisationHz / std::numbers::pi;
    // The boost runs from fz down to fp and equals fz/fp, so fp stops at fs or at an eighth of fz,
    // whichever is higher. With fz = 160 Hz, fs = 40 Hz gives fp = 40 Hz, while fs = 15 Hz gives
    // 20 Hz and the full factor of 8.
    b.fp = std::max(m.fs, b.fz / kMostBoost);
    // Demands at least a little room between the two. It also ensures fz/fp above 1, so callers
    // get a positive gain in dB.
    if (!(b.fz > b.fp * 1.01))
        return std::nullopt;
    return b;
}

} // namespace

std::optional<SignalStage> dipolePreset(const BoxModel &m, double c)
{
    const auto b = dipoleBoost(m, c);
    if (!b)
        return std::nullopt;
    // The shelf A(s² + s√A/Q + A)/(As² + s√A/Q + 1) at Q = √A/(1 + A) is (s + A)/(s + 1/A) in
    // units of its mid-point: its zero A above the mid-point, its pole A below, A² = fz/fp.
    const double a = std::sqrt(b->fz / b->fp);
    // For fz = 160 Hz and fp = 40 Hz, a is 2: the gain is 12.0 dB, the mid-point 80 Hz and Q =
    // 1.414/3 = 0.47, which puts the zero at 80·2 = 160 Hz and the pole at 80/2 = 40 Hz.
    SignalStage s;
    s.kind = SignalStage::LowShelf;
    s.gain_dB = 20.0 * std::log10(b->fz / b->fp);
    s.freq_Hz = b->fz / a;
    s.q = std::sqrt(a) / (1.0 + a);
    return s;
}

QString dipolePresetText(const BoxModel &m, double c)
{
    const QString name = QStringLiteral("Dipole equalisation");
    const auto b = dipoleBoost(m, c);
    if (!b)
        return name + QStringLiteral(" (open baffle)");
    return name + QStringLiteral(": +6 dB/octave below %1 Hz down to %2 Hz (+%3 dB)")
                      .arg(QString::number(b->fz, 'f', 0), QString::number(b->fp, 'f', 0),
                           QString::number(20.0 * std::log10(b->fz / b->fp), 'f', 1));
}

} // namespace signaltab
