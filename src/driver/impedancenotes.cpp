/*
 * Writes a finished joint fit out as plain text for the record's notes. Small helpers each phrase
 * one subject from the fit's results, and the last function joins their lines in a fixed order.
 * Optional subjects come back empty and are left out, so the number of lines varies with the fit.
 * Nothing is computed here beyond unit scaling and rounding for display.
 */
#include "driver/impedancenotes.h"

#include "driver/jointfit.h"

#include <QStringList>

namespace impedancenotes {

namespace {

using jointfit::Role;

// The load text stays empty for a free-air curve. One with 10 g added reads "name (+10.00 g, 200
// points, 5–20000 Hz, magnitude only)".
QString curveLine(const jointfit::Result &fit)
{
    QStringList parts;
    for (const jointfit::CurveResult &c : fit.curves) {
        QString load;
        if (c.role == Role::AddedMass)
            load = QStringLiteral("+%1 g, ").arg(c.addedMass_g, 0, 'f', 2);
        else if (c.role == Role::TestBox)
            load = QStringLiteral("%1 L box, ").arg(c.boxVolume_L, 0, 'f', 2);
        // The upper frequency gets five digits because 'g' with four would print 20000 as 2e+04.
        parts << QStringLiteral("%1 (%2%3 points, %4–%5 Hz, %6)")
                     .arg(c.name, load)
                     .arg(c.size)
                     .arg(c.firstHz, 0, 'g', 4)
                     .arg(c.lastHz, 0, 'g', 5)
                     .arg(c.hasPhase ? QStringLiteral("magnitude and phase")
                                     : QStringLiteral("magnitude only"));
    }
    return (fit.curves.size() > 1 ? QStringLiteral("Fitted jointly from ")
                                  : QStringLiteral("Fitted from ")) +
           parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// The remark in brackets appears only if the fit set the range by default.
QString rangeLine(const jointfit::Result &fit)
{
    return QStringLiteral("Fit range %1–%2 Hz%3; above it the curves shape the coil only.")
        .arg(fit.fMin, 0, 'g', 4)
        .arg(fit.fMax, 0, 'g', 4)
        .arg(fit.defaultRange ? QStringLiteral(" (up to 10·fs or where the coil takes over)")
                              : QString());
}

QString modelLine(const jointfit::Result &fit)
{
    const jointfit::Parameters &p = fit.params;
    QStringList terms;
    if (p.Le.known())
        terms << QStringLiteral("Le = %1 mH").arg(p.Le.value * 1000, 0, 'f', 4);
    if (p.K.known())
        terms << QStringLiteral("K = %1 H·s^(1−n), n = %2")
                     .arg(p.K.value, 0, 'g', 5)
                     .arg(p.n.value, 0, 'f', 3);
    if (p.L2.known())
        terms << QStringLiteral("L2 = %1 mH, R2 = %2 Ω")
                     .arg(p.L2.value * 1000, 0, 'f', 4)
                     .arg(p.R2.value, 0, 'f', 3);
    // Added to the coil and the suspension separately, each only when the fit made that choice
    // itself.
    const QString chosen = QStringLiteral(" (chosen by BIC)");
    QString line = QStringLiteral("Coil %1%2: %3; suspension %4%5")
                       .arg(jointfit::coilName(fit.coil), fit.coilChosen ? chosen : QString(),
                            terms.join(QStringLiteral(", ")), jointfit::creepName(fit.creep),
                            fit.creepChosen ? chosen : QString());
    // λ is printed only when a creep model is in use.
    if (fit.creep)
        line += QStringLiteral(", λ = %1").arg(p.creep.value, 0, 'f', 4);
    return line + QLatin1Char('.');
}

// Curves are separated by semicolons because each entry may hold a comma: "name 0.120 dB, 1.50°".
// A curve without phase shows the dB figure alone.
QString residualLine(const jointfit::Result &fit)
{
    QStringList parts;
    for (const jointfit::CurveResult &c : fit.curves) {
        QString part = QStringLiteral("%1 %2 dB").arg(c.name).arg(c.rmsDb, 0, 'f', 3);
        if (c.hasPhase)
            part += QStringLiteral(", %1°").arg(c.rmsDeg, 0, 'f', 2);
        parts << part;
    }
    return QStringLiteral("Residual (RMS over the fit range): ") +
           parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// Gives one line per loaded curve. For a fit of the free-air curve alone the list is empty, which
// notes() takes as the sign to use the caller's line instead.
QStringList vasLines(const jointfit::Result &fit)
{
    QStringList lines;
    for (const jointfit::CurveResult &c : fit.curves) {
        if (c.role == Role::AddedMass)
            lines << QStringLiteral("Vas by added mass: %1 g, resonance with the mass %2 Hz "
                                    "(curve %3).")
                         .arg(c.addedMass_g, 0, 'f', 2)
                         .arg(c.resonanceHz, 0, 'f', 2)
                         .arg(c.name);
        else if (c.role == Role::TestBox)
            lines << QStringLiteral("Vas by test box: %1 L closed box, fc = %2 Hz (curve %3).")
                         .arg(c.boxVolume_L, 0, 'f', 2)
                         .arg(c.resonanceHz, 0, 'f', 2)
                         .arg(c.name);
    }
    return lines;
}

// A single check has no other to be compared with, so fewer than two give an empty string and
// notes() drops the line.
QString massCheckLine(const jointfit::Result &fit)
{
    if (fit.massChecks.size() < 2)
        return {};
    QStringList parts;
    for (const jointfit::MassCheck &m : fit.massChecks) {
        parts << QStringLiteral("%1 implies %2 ± %3 g for the %4 g added (Mms %5 g)")
                     .arg(m.name)
                     .arg(m.impliedMass_g, 0, 'f', 2)
                     .arg(m.impliedMassSigma_g, 0, 'f', 2)
                     .arg(m.addedMass_g, 0, 'f', 2)
                     .arg(m.impliedMms_g, 0, 'f', 3);
    }
    return QStringLiteral("Mass check from each curve's own resonance: ") +
           parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

} // namespace

// The first four lines are always present. The caller's Vas line is used only when no loaded curve
// supplied one, and it is added without a test for empty, so it should hold text in that case.
QString notes(const jointfit::Result &fit, const QString &vasLine, const QString &coneLine)
{
    QStringList lines{curveLine(fit), rangeLine(fit), modelLine(fit), residualLine(fit)};
    const QStringList vas = vasLines(fit);
    if (vas.isEmpty())
        lines << vasLine;
    else
        lines << vas;
    const QString check = massCheckLine(fit);
    if (!check.isEmpty())
        lines << check;
    if (!coneLine.isEmpty())
        lines << coneLine;
    return lines.join(QLatin1Char('\n'));
}

} // namespace impedancenotes
