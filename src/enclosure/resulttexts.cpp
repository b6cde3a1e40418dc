/*
 * Turns the numbers already computed in a model into display texts, without calculating acoustics
 * or keeping any state. The enclosure type decides which numbers fill a row, since bandpass boxes
 * have two corners and a ripple where other boxes have one corner and a Q. A value that is not
 * above zero counts as missing and generally reads as a dash. The grid's rows, their tooltips and
 * the one-line summary each branch on the type separately, so a new enclosure type has to be
 * considered in each of them.
 */
#include "enclosure/resulttexts.h"

#include "engine/boxmodel.h"
#include "engine/signalchainmodel.h"

#include <QColor>

namespace resulttexts {

namespace {

const QString kDash = QStringLiteral("\u2013");

// Fixed-point text with `decimals`, or a dash when the value is missing (not > 0).
QString fixedOrDash(double v, int decimals)
{
    // A NaN fails the comparison too and gives the dash. With one decimal, 42.437 reads "42.4".
    return v > 0 ? QString::number(v, 'f', decimals) : kDash;
}

bool isBandpass(int encType)
{
    return encType == BoxModel::Bandpass4 || encType == BoxModel::Bandpass6;
}

} // namespace

// A quality other than the two named ones gives an empty string, which qualitySuffix takes as
// nothing to add.
QString qualityWord(modelstate::QtcQuality quality)
{
    switch (quality) {
    case modelstate::QtcQuality::Overdamped:
        return QStringLiteral("overdamped");
    case modelstate::QtcQuality::Underdamped:
        return QStringLiteral("underdamped");
    default:
        return QString();
    }
}

QString qualitySuffix(double qtc, const QColor &muted)
{
    const QString word = qualityWord(modelstate::qtcQuality(qtc));
    if (word.isEmpty())
        return QString();
    // HexRgb leaves out the alpha channel, giving the #rrggbb form that the style attribute
    // expects.
    return QStringLiteral("  <span style='font-size:8pt;color:%1;'>%2</span>")
        .arg(muted.name(QColor::HexRgb), word);
}

namespace {

// Behind a signal chain the f-3 row also gives the system's corner.
QString withSystemF3(const QString &boxF3, const BoxModel &m)
{
    // The addition needs both an active chain and a known system corner; otherwise the box's text
    // passes through unchanged. A box text of "38.20" with a system corner of 41.5 becomes "38.20
    // (system 41.5)".
    if (!signalchain::isActive(m) || !(m.f3System > 0))
        return boxF3;
    return boxF3 + QStringLiteral("  (system %1)").arg(QString::number(m.f3System, 'f', 1));
}

} // namespace

// Bandpass models are finished in the first branch and return there; the code below it serves
// every other type.
Rows rows(const BoxModel &m, const QColor &muted)
{
    Rows t;
    t.fc = fixedOrDash(m.fc, 2);
    if (isBandpass(m.encType)) {
        t.alpha = kDash;
        // The Q row carries the passband ripple for a bandpass, with its unit, as the row
        // otherwise holds a bare number. A ripple of exactly zero reads as the dash.
        t.qtc = m.bpRippleDb > 0
                    ? QStringLiteral("%1 dB").arg(QString::number(m.bpRippleDb, 'f', 2))
                    : kDash;
        // The range needs both corners, as in "40.0 – 120.0"; with one missing the whole range
        // becomes a dash.
        t.f3 = (m.bpFLow > 0 && m.bpFHigh > 0)
                   ? QStringLiteral("%1 \u2013 %2")
                         .arg(QString::number(m.bpFLow, 'f', 1), QString::number(m.bpFHigh, 'f', 1))
                   : kDash;
        // Applied after the dash is chosen, so a known system corner still shows when the box's
        // own corners are missing.
        t.f3 = withSystemF3(t.f3, m);
        t.eta0 = kDash;
        t.spl = fixedOrDash(m.bpPeakSpl, 2);
        return t;
    }
    t.alpha = inFreeAir(m) ? kDash : fixedOrDash(m.alpha, 3);
    // The Q is tested here rather than left to fixedOrDash, because the quality word would
    // otherwise be appended to a dash. Vented, passive-radiator and line types show the dash
    // whatever qtc holds.
    if (m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator ||
        isLineType(m.encType) || !(m.qtc > 0))
        t.qtc = kDash;
    else
        t.qtc = QString::number(m.qtc, 'f', 3) + qualitySuffix(m.qtc, muted);
    t.f3 = withSystemF3(fixedOrDash(m.f3, 2), m);
    // The model holds a fraction and the row shows percent: 0.005 reads "0.500".
    t.eta0 = m.eta0 > 0 ? QString::number(m.eta0 * 100.0, 'f', 3) : kDash;
    t.spl = fixedOrDash(m.splRef, 2);
    return t;
}

// One text covers all enclosure types, which is why it takes no type, unlike the two tips below.
QString f3Tip()
{
    return QStringLiteral(
        "Low-frequency corner of the small-signal response, \u22123 dB under the pass-band "
        "level: the level the box reaches above its resonances before the voice coil rolls "
        "it off, never a point on the coil's own slope. Bandpass: the lower and upper "
        "corners, \u22123 dB under the passband peak without the coil's roll-off. Open baffle: "
        "\u22123 dB under the level its driver has in half space, which the dipole returns to "
        "above its first peak, found from that peak down. Line or horn: \u22123 dB under its "
        "pass-band level, a line's cone's mass-controlled level or a horn's level over the two "
        "octaves above f\u2081.");
}

// Splits on the same isLineType test as sensitivityTip, so the two tips describe the same
// reference for a given type.
QString efficiencyTip(int encType)
{
    if (isLineType(encType))
        return QStringLiteral(
            "Reference efficiency of the line or horn, on the boxes' scale \u2014 the "
            "acoustic output per electrical watt into R\u2091 that its pass-band level stands "
            "for, radiated into half space (each further wall +6.0 dB on the level, not on "
            "\u03b7).");
    return QStringLiteral("Reference efficiency \u2014 acoustic output per electrical watt, "
                          "radiated into half space.");
}

QString sensitivityTip(int encType)
{
    if (isLineType(encType))
        return QStringLiteral(
            "Pass-band level of the line or horn, dB SPL at 1 m in the model's radiation space "
            "for 1 W into R\u2091: the level its f\u208b\u2083 is measured from, cone and mouth "
            "summed. Not the bare driver's sensitivity.");
    // With 88.0 dB in half space, one further wall gives 94.0 dB and full space 82.0 dB.
    return QStringLiteral(
        "Reference sensitivity at 1 W / 1 m in the model's radiation space: in half space the "
        "level implied by \u03b7\u2080, each further wall +6.0 dB, full space \u22126.0 dB.");
}

// The bracketed text favours the figures that tell models of one type apart, with fewer decimals
// than the grid.
QString summary(const BoxModel &m)
{
    switch (m.encType) {
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6:
        // Whole hertz are enough here: corners of 39.6 and 120.2 read "40–120". Each corner is
        // checked separately, so one can be a dash beside a known other.
        return QStringLiteral("[%1 %2\u2013%3 Hz]")
            .arg(m.encType == BoxModel::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6"),
                 fixedOrDash(m.bpFLow, 0), fixedOrDash(m.bpFHigh, 0));
    case BoxModel::Vented:
        return QStringLiteral("[fb=%1, F3=%2]").arg(fixedOrDash(m.fb, 1), fixedOrDash(m.f3, 1));
    case BoxModel::PassiveRadiator:
        // The radiator tuning is held in fc, whereas a vented box's tuning comes from fb.
        return QStringLiteral("[fp=%1, F3=%2]").arg(fixedOrDash(m.fc, 1), fixedOrDash(m.f3, 1));
    // The four line and horn types share two templates. The one with a level is used only when
    // splRef is known, so no empty decibel figure trails the corner.
    case BoxModel::TransmissionLine:
    case BoxModel::MassLoadedLine:
    case BoxModel::TappedHorn:
    case BoxModel::FrontLoadedHorn:
        // A horn is chosen for its level: the pass band's, not the bare driver's.
        return m.splRef > 0 ? QStringLiteral("[f\u2081=%1, F3=%2, %3 dB]")
                                  .arg(fixedOrDash(m.fc, 1), fixedOrDash(m.f3, 1),
                                       QString::number(m.splRef, 'f', 1))
                            : QStringLiteral("[f\u2081=%1, F3=%2]")
                                  .arg(fixedOrDash(m.fc, 1), fixedOrDash(m.f3, 1));
    default:
        // Catches every type without a case of its own.
        return QStringLiteral("[Fc=%1, Qtc=%2]").arg(fixedOrDash(m.fc, 1), fixedOrDash(m.qtc, 3));
    }
}

} // namespace resulttexts
