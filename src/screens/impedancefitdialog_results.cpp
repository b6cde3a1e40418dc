/*
 * Turns the response held in last into plot traces, number labels and explanatory text. showPlot
 * builds one trace per measured curve and passes on the fit range, while showResults fills the
 * value labels through setValue and the text labels from the helpers in the unnamed namespace.
 * Those helpers work only on what they are given and return a trace or a string, so widgets are
 * touched in the member functions alone. A value comes from the fit where the fit knows it and
 * otherwise from the record, and each of the two has its own success flag. The widgets must exist
 * before any of the member functions runs.
 */
#include "screens/impedancefitdialog.h"

#include "screens/fitvaluetext.h"

#include "screens/impedancefitplot.h"

#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

// What the dialog shows of a finished fit: the curves with their fits and misfits on the plot,
// the values with their uncertainties, the models, the residuals, the mass check and the
// files' own header values.
namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr int kModelSteps = 300; // the fit drawn smoothly over each sweep

// Tells curves apart by what was changed for them: 10 g on a curve named m1 gives m1 (+10 g). The
// g format with four digits drops trailing zeros, so 12.50 reads 12.5. Any other role keeps the
// bare name.
QString curveLabel(const jointfit::CurveResult &c)
{
    if (c.role == jointfit::Role::AddedMass)
        return QStringLiteral("%1 (+%2 g)").arg(c.name).arg(c.addedMass_g, 0, 'g', 4);
    if (c.role == jointfit::Role::TestBox)
        return QStringLiteral("%1 (%2 L box)").arg(c.name).arg(c.boxVolume_L, 0, 'g', 4);
    return c.name;
}

// k indexes the measured and the fitted curves alike, so both lists must keep the same order. The
// model is evaluated twice: on an even logarithmic grid for a smooth line, and at the measured
// frequencies for the misfit.
ImpedanceFitTrace traceOf(const impedancejob::Response &r, int k)
{
    ImpedanceFitTrace t;
    t.measured = r.curves[k];
    // With no fit for this curve the trace carries the data alone, and its model and residualDb
    // are left as constructed.
    if (!r.fit.ok || k >= r.fit.curves.size()) {
        t.label = QStringLiteral("measured");
        return t;
    }
    t.label = curveLabel(r.fit.curves[k]);
    // Logarithmic spacing needs positive frequencies, and taking the first and last point as
    // limits needs the sweep in order of frequency.
    const double lo = std::log(t.measured.freq.front());
    const double hi = std::log(t.measured.freq.back());
    // Both ends are included, so 300 steps give 301 points. From 10 to 1000 Hz, i = 150 lands on
    // 100 Hz, the geometric middle.
    for (int i = 0; i <= kModelSteps; ++i) {
        const double f = std::exp(lo + (hi - lo) * i / kModelSteps);
        const std::complex<double> z = jointfit::modelImpedance(r.fit, k, f);
        t.model.freq.append(f);
        t.model.mag.append(std::abs(z));
        t.model.phaseDeg.append(std::arg(z) * kDegPerRad);
    }
    // One misfit per measured point keeps residualDb in step with measured.freq. A measured 10.1 Ω
    // against a fitted 10 Ω gives 20·log10(1.01), about +0.09 dB, so positive means the data lies
    // above the fit.
    for (qsizetype i = 0; i < t.measured.size(); ++i) {
        const double z = std::abs(jointfit::modelImpedance(r.fit, k, t.measured.freq[i]));
        t.residualDb.append(20.0 * std::log10(t.measured.mag[i] / z));
    }
    return t;
}

// Each curve reports its own RMS misfit, because magnitude in dB and phase in degrees cannot share
// one number and a curve may come without phase.
QString residualText(const jointfit::Result &fit)
{
    if (!fit.ok)
        return QStringLiteral("Residual: –");
    QStringList parts;
    for (const jointfit::CurveResult &c : fit.curves) {
        QString part = QStringLiteral("%1 dB").arg(c.rmsDb, 0, 'f', 3);
        if (c.hasPhase)
            part += QStringLiteral(", %1°").arg(c.rmsDeg, 0, 'f', 2);
        else
            part += QStringLiteral(" (magnitude only)");
        parts << part + QStringLiteral(" RMS (%1)").arg(c.name);
    }
    return QStringLiteral("Residual: ") + parts.join(QStringLiteral("; ")) +
           QStringLiteral(", over the fit range. Uncertainties are one standard deviation.");
}

// Coil and suspension are marked separately, since one may be forced while BIC chooses the other.
// The list of candidates follows only if there were at least two to compare.
QString modelText(const jointfit::Result &fit)
{
    if (!fit.ok)
        return {};
    const QString byBic = QStringLiteral(" (chosen by BIC)"), forced = QStringLiteral(" (set)");
    // The call with four strings fills %1 to %4 at once. Each later call takes the lowest number
    // left, so their order must follow %5 to %7.
    QString text = QStringLiteral("Coil: %1%2 · Suspension: %3%4 · Fit range %5–%6 Hz%7")
                       .arg(jointfit::coilName(fit.coil), fit.coilChosen ? byBic : forced,
                            jointfit::creepName(fit.creep), fit.creepChosen ? byBic : forced)
                       .arg(fit.fMin, 0, 'g', 4)
                       .arg(fit.fMax, 0, 'g', 4)
                       .arg(fit.defaultRange ? QStringLiteral(" (default)") : QString());
    // Only differences in BIC carry meaning, so the lowest converged value becomes the zero: −1200
    // and −1203.5 are shown as 3.5 and 0.0. If no candidate converged, best stays HUGE_VAL but is
    // never printed.
    double best = HUGE_VAL;
    for (const jointfit::Candidate &c : fit.candidates) {
        if (c.ok)
            best = std::min(best, c.bic);
    }
    QStringList weighed;
    for (const jointfit::Candidate &c : fit.candidates) {
        const QString name =
            jointfit::coilName(c.coil) + (c.creep ? QStringLiteral(" + creep") : QString());
        weighed << (c.ok ? QStringLiteral("%1 %2").arg(name).arg(c.bic - best, 0, 'f', 1)
                         : QStringLiteral("%1 did not converge").arg(name));
    }
    if (weighed.size() > 1)
        text += QStringLiteral("\nModels weighed, BIC above the lowest (under 2 is no "
                               "evidence for the richer model): ") +
                weighed.join(QStringLiteral(" · "));
    return text;
}

// Returns an empty string for a failed fit or one without mass checks, which makes showResults
// hide the label.
QString massCheckText(const jointfit::Result &fit)
{
    if (!fit.ok || fit.massChecks.isEmpty())
        return {};
    QStringList parts;
    for (const jointfit::MassCheck &m : fit.massChecks) {
        QString part = QStringLiteral("%1 resonates at %2 Hz and implies Mms %3 ± %4 g")
                           .arg(m.name)
                           .arg(m.resonanceHz, 0, 'f', 2)
                           .arg(m.impliedMms_g, 0, 'f', 2)
                           .arg(m.impliedMmsSigma_g, 0, 'f', 2);
        // A non-finite implied mass ends the sentence after Mms. Otherwise the percentage is the
        // deviation from the typed mass: 10.2 g implied for 10 g added reads 2.0 %.
        if (std::isfinite(m.impliedMass_g))
            part += QStringLiteral(", and %1 ± %2 g for the %3 g added (%4 %)")
                        .arg(m.impliedMass_g, 0, 'f', 2)
                        .arg(m.impliedMassSigma_g, 0, 'f', 2)
                        .arg(m.addedMass_g, 0, 'f', 2)
                        .arg(100.0 * (m.impliedMass_g / m.addedMass_g - 1.0), 0, 'f', 1);
        parts << part;
    }
    QString text = QStringLiteral("Mass check, each curve fitted alone: ") +
                   parts.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (fit.massChecks.size() < 2)
        text += QStringLiteral(" A second mass would check the first.");
    return text;
}

QString headerText(const impedancejob::Response &r)
{
    QStringList lines;
    for (qsizetype k = 0; k < r.curves.size(); ++k) {
        const ImpedanceCurve &c = r.curves[k];
        if (c.header.isEmpty())
            continue;
        QStringList values;
        for (const auto &[name, value] : c.header)
            values << name + QStringLiteral(" = ") + value;
        // The fit may list fewer curves than were read, so the name is looked up only within its
        // bounds.
        const QString file = k < r.fit.curves.size() ? r.fit.curves[k].name : QString();
        lines << QStringLiteral("%1 header (for comparison, not used): %2")
                     .arg(file, values.join(QStringLiteral(" · ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// How each file's columns were taken: the magnitude unit and who decided it, and any scaling.
QString readingText(const impedancejob::Response &r)
{
    using impedancecurve::MagnitudeUnit;
    QStringList lines;
    for (const impedancejob::FileReading &f : r.readings) {
        const impedancecurve::Layout &l = f.layout;
        QString line =
            QStringLiteral("%1: |Z| read in %2")
                .arg(f.name, l.magnitude == MagnitudeUnit::DbOhm ? QStringLiteral("dB re 1 Ω")
                                                                 : QStringLiteral("ohms"));
        // The user's choice outranks the column titles here, and only a file with neither gets the
        // hint about dB.
        if (f.asked != MagnitudeUnit::FromFile)
            line += QStringLiteral(", as chosen beside the file");
        else if (l.columnTitles)
            line += QStringLiteral(", from its column titles");
        else
            line += QStringLiteral(" – it has no column titles; if it lists dB re 1 Ω, choose "
                                   "that beside the file");
        if (l.frequencyScale != 1)
            line += QStringLiteral("; frequencies in kHz");
        if (l.phaseInRadians)
            line += QStringLiteral("; phase in radians, shown in degrees");
        lines << line + QLatin1Char('.');
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Traces are built even when the fit failed, so that the measured data stays visible.
void ImpedanceFitDialog::showPlot()
{
    QList<ImpedanceFitTrace> traces;
    for (int k = 0; k < last.curves.size(); ++k)
        traces.append(traceOf(last, k));
    plotView->setTraces(traces);
    // After a failed fit, 0, 0 replaces the limits an earlier fit may have left on the plot.
    if (last.fit.ok)
        plotView->setFitRange(last.fit.fMin, last.fit.fMax);
    else
        plotView->setFitRange(0, 0);
}

// Writes every value label on each call, so no number from an earlier fit stays beside the new
// ones.
void ImpedanceFitDialog::showResults()
{
    const jointfit::Result &fit = last.fit;
    const jointfit::Parameters &p = fit.params;
    const DriverRecord &r = last.record;
    const double none = std::nan("");
    const bool ok = fit.ok;
    // A failed fit passes 0, which setValue shows as a dash; for creep, where 0 is valid, the
    // uncertainty decides. Value and sigma share one scale: 0.0005 H times 1000 is 0.5 mH.
    const auto show = [&](const char *key, const jointfit::Value &v, double scale, int decimals) {
        setValue(QLatin1String(key), ok ? v.value * scale : 0, v.sigma * scale, decimals);
    };
    show("Re", p.Re, 1, 3);
    show("fs", p.fs, 1, 2);
    show("Qms", p.Qms, 1, 3);
    show("Qes", p.Qes, 1, 3);
    show("Qts", p.Qts, 1, 3);
    // A lossy coil's Lₑ is its effective inductance at fLe, as the record keeps it.
    if (p.Le.known() || !ok)
        show("Le", p.Le, 1000, 4);
    else
        setValue(QStringLiteral("Le"), last.ok ? r.Le * 1000 : 0, none, 4);
    show("K", p.K, 1, 5);
    show("n", p.n, 1, 3);
    show("L2", p.L2, 1000, 4);
    show("R2", p.R2, 1, 3);
    show("creep", p.creep, 1, 4);
    // Typed values reach the record without an uncertainty.
    const auto recordOr = [&](const char *key, const jointfit::Value &v, double recorded,
                              double scale, int decimals) {
        // The record's value is used only if last.ok, and passes NaN as its sigma. The factor 1000
        // below turns m³ into litres, kg into g and m/N into mm/N.
        if (v.known())
            show(key, v, scale, decimals);
        else
            setValue(QLatin1String(key), last.ok ? recorded * scale : 0, none, decimals);
    };
    recordOr("Vas", p.Vas, r.Vas, 1000, 3);
    recordOr("mms", p.Mms, r.mms, 1000, 3);
    recordOr("BL", p.Bl, r.BL, 1, 3);
    recordOr("Cms", p.Cms, r.Cms, 1000, 4);
    recordOr("Rms", p.Rms, r.Rms, 1, 3);

    residualLabel->setText(residualText(fit));
    modelsLabel->setText(modelText(fit));
    massCheckLabel->setText(massCheckText(fit));
    // An empty label is hidden so that it takes no room in the column.
    massCheckLabel->setVisible(!massCheckLabel->text().isEmpty());
    headerLabel->setText(headerText(last));
    headerLabel->setVisible(!headerLabel->text().isEmpty());
    readingLabel->setText(readingText(last));
    readingLabel->setVisible(!readingLabel->text().isEmpty());
}

// Finds the label by the object name that addResultRow gave it. The key must match the table in
// buildResultsGroup letter for letter, including case; an unknown key is ignored.
void ImpedanceFitDialog::setValue(const QString &key, double value, double sigma, int decimals)
{
    auto *label = findChild<QLabel *>(QStringLiteral("zfitValue_") + key);
    if (!label)
        return;
    // λ may be 0 (no creep); every other value shown is positive.
    const bool shown =
        key == QLatin1String("creep") ? value >= 0 && std::isfinite(sigma) : value > 0;
    // The finite test is there for infinity, which passes value > 0; NaN already fails both
    // comparisons above.
    if (!shown || !std::isfinite(value)) {
        label->setText(QStringLiteral("–"));
        return;
    }
    label->setText(fitValueText(value, sigma, decimals));
}
