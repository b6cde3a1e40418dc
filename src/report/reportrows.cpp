/*
 * Builds the comparison tables' rows, each a label with a function that turns one BoxModel into
 * the text of its cell. The lists hold no model data: a cell's text is worked out when its
 * function is run on a model. Rows that suit some box types go through one wrapper, which tests
 * the model first and falls back to the dash. Many cells print stored fields, while the line,
 * dipole and passband figures are asked of the engine at that moment. The row functions own copies
 * of what they need, so they stay valid after their builder returns.
 */
#include "report/reportrows.h"

#include "engine/curves.h"
#include "engine/curves_spl.h"
#include "engine/linecircuit.h"
#include "engine/metrics.h"
#include "engine/modelstate.h"
#include "engine/openbaffle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace reportrows {
namespace {

// An HTML entity rather than the character itself, so cell text must go into the page as markup;
// escaped once more, it would print as the letters of the entity.
const QString kDash = QStringLiteral("&mdash;");

QString fixed(double v, int decimals)
{
    // Rounded, with no exponent: 0.7071 with three decimals gives 0.707. QString::number ignores
    // the locale, so the decimal sign is a point.
    return QString::number(v, 'f', decimals);
}

// The boxes with a port, a mass-loaded line's included.
bool isPortedType(const BoxModel &m)
{
    return modelstate::hasPort(m.encType);
}

bool isLine(const BoxModel &m)
{
    return isLineType(m.encType);
}

bool isBandpass(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
}

// Returns plain text, which enclosureRows escapes before it becomes a cell. A type without a case
// here shows as Unknown instead of failing, so a new enclosure type needs its own line.
QString typeName(const BoxModel &m)
{
    switch (m.encType) {
    case BoxModel::Sealed:
        return QStringLiteral("Sealed");
    case BoxModel::Vented:
        return QStringLiteral("Vented");
    case BoxModel::InfiniteBaffle:
        return QStringLiteral("Infinite Baffle");
    case BoxModel::Bandpass4:
        return QStringLiteral("Bandpass (4th order)");
    case BoxModel::Bandpass6:
        return QStringLiteral("Bandpass (6th order)");
    case BoxModel::PassiveRadiator:
        return QStringLiteral("Passive radiator");
    case BoxModel::OpenBaffle:
        return QStringLiteral("Open baffle");
    case BoxModel::TransmissionLine:
        return QStringLiteral("Transmission line");
    case BoxModel::MassLoadedLine:
        return QStringLiteral("Mass-loaded line");
    case BoxModel::TappedHorn:
        return QStringLiteral("Tapped horn");
    case BoxModel::FrontLoadedHorn:
        return QStringLiteral("Front-loaded horn");
    default:
        return QStringLiteral("Unknown");
    }
}

// A cell shown only when the model has the feature, else a dash.
template <class Pred, class Text> std::function<QString(const BoxModel &)> when(Pred has, Text text)
{
    // Both callables are captured by value, since the returned function outlives the builder's
    // local lambdas. The text function runs after the test has passed, so it may rely on the
    // feature being there and needs no check of its own.
    return [has, text](const BoxModel &m) { return has(m) ? text(m) : kDash; };
}

bool isRadiator(const BoxModel &m)
{
    return m.encType == BoxModel::PassiveRadiator;
}

} // namespace

// Small-signal figures have no guard, so a stored zero prints as a number such as 0.00; the coil
// rows treat zero as not given and show the dash.
QList<CmpRow> driverRows()
{
    // The coil's inductance: Le alone, or the semi-inductance KLe with Le at fLe.
    const auto hasLe = [](const BoxModel &m) { return m.Le_mH > 0; };
    // fLe is the frequency that Le holds at, so without an Le the row stays a dash even if fLe is
    // set.
    const auto hasFLe = [](const BoxModel &m) { return m.Le_mH > 0 && m.fLe > 0; };
    // KLe is printed with four significant digits instead of fixed decimals, which keeps small
    // values readable: 0.0123456 gives 0.01235, where three decimals would leave 0.012.
    const auto hasKLe = [](const BoxModel &m) { return m.KLe > 0; };
    return {
        {QStringLiteral("fs (Hz)"), [](const BoxModel &m) { return fixed(m.fs, 1); }},
        {QStringLiteral("Vas (L)"), [](const BoxModel &m) { return fixed(m.Vas_L, 2); }},
        {QStringLiteral("Qts"), [](const BoxModel &m) { return fixed(m.Qts, 3); }},
        {QStringLiteral("Qes"), [](const BoxModel &m) { return fixed(m.Qes, 3); }},
        {QStringLiteral("Qms"), [](const BoxModel &m) { return fixed(m.Qms, 3); }},
        {QStringLiteral("Re (Ohm)"), [](const BoxModel &m) { return fixed(m.Re, 2); }},
        {QStringLiteral("mms (g)"), [](const BoxModel &m) { return fixed(m.mms_g, 2); }},
        {QStringLiteral("BL (Tm)"), [](const BoxModel &m) { return fixed(m.BL, 2); }},
        {QStringLiteral("Sd (cm2)"), [](const BoxModel &m) { return fixed(m.Sd_cm2, 1); }},
        {QStringLiteral("Le (mH)"),
         when(hasLe, [](const BoxModel &m) { return fixed(m.Le_mH, 3); })},
        {QStringLiteral("fLe (Hz)"),
         when(hasFLe, [](const BoxModel &m) { return fixed(m.fLe, 0); })},
        {QStringLiteral("KLe (H s^(1-n))"),
         when(hasKLe, [](const BoxModel &m) { return QString::number(m.KLe, 'g', 4); })},
        {QStringLiteral("# drivers"),
         [](const BoxModel &m) { return QString::number(m.numDrivers); }},
    };
}

namespace {

// For a round port the width field carries the diameter and the height is ignored: 100 gives "D
// 100.0", while a rectangular 200 by 50 gives "200.0 x 50.0". Any shape other than Rectangular
// counts as round, the same split portShapeName makes.
QString portSize(int shape, double width_mm, double height_mm)
{
    return shape == BoxModel::Rectangular
               ? QStringLiteral("%1 x %2").arg(fixed(width_mm, 1), fixed(height_mm, 1))
               : QStringLiteral("D %1").arg(fixed(width_mm, 1));
}

QString portShapeName(int shape)
{
    return shape == BoxModel::Rectangular ? QStringLiteral("Rectangular") : QStringLiteral("Round");
}

QString radiationSpaceName(int space)
{
    // The solid angle halves with each step from full space to eighth space. Half space comes from
    // the default branch, so a value without a case also reads as half space.
    switch (space) {
    case BoxModel::FullSpace:
        return QStringLiteral("Full (4\u03c0)");
    case BoxModel::QuarterSpace:
        return QStringLiteral("Quarter (\u03c0)");
    case BoxModel::EighthSpace:
        return QStringLiteral("Eighth (\u03c0/2)");
    default:
        return QStringLiteral("Half (2\u03c0)");
    }
}

bool isBandpass6(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass6;
}

// A 6th-order bandpass has a second port, on its front chamber; the rows above describe the
// rear one, as they describe the only port of every other ported box.
QList<CmpRow> frontPortRows()
{
    const auto rectFront = [](const BoxModel &m) {
        return isBandpass6(m) && m.portFrontShape == BoxModel::Rectangular;
    };
    return {
        {QStringLiteral("Front port shape"),
         when(isBandpass6, [](const BoxModel &m) { return portShapeName(m.portFrontShape); })},
        {QStringLiteral("Front port size (mm)"),
         when(isBandpass6,
              [](const BoxModel &m) {
                  return portSize(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm);
              })},
        {QStringLiteral("Front shared walls"),
         when(rectFront, [](const BoxModel &m) { return QString::number(m.portFrontWalls); })},
        {QStringLiteral("# front ports"),
         when(isBandpass6, [](const BoxModel &m) { return QString::number(m.numPortsFront); })},
    };
}

// What a builder lays a line or horn out by: where it resonates first, its length along the
// axis, the air in it (its chambers apart) and its mouth, and where the driver meets it.
QList<CmpRow> lineRows()
{
    // Takes a pointer to a member so that one helper serves four rows. Each cell calls lineFigures
    // afresh, and a figure of zero, below zero or NaN fails v > 0 and becomes the dash.
    const auto figure = [](double LineFigures::*member, int decimals) {
        return when(isLine, [member, decimals](const BoxModel &m) {
            const double v = lineFigures(m).*member;
            return v > 0 ? fixed(v, decimals) : kDash;
        });
    };
    const auto tapped = [](const BoxModel &m) { return m.encType == BoxModel::TappedHorn; };
    const auto front = [](const BoxModel &m) { return m.encType == BoxModel::FrontLoadedHorn; };
    // A front-loaded horn's driver feeds the throat, so it gets no position along the path; its
    // rear and throat chambers are listed in its place.
    const auto tapOnLine = [](const BoxModel &m) {
        return isLine(m) && m.encType != BoxModel::FrontLoadedHorn;
    };
    return {
        {QStringLiteral("Line f1 (Hz)"), figure(&LineFigures::firstResonance_Hz, 1)},
        {QStringLiteral("Path length (cm)"), figure(&LineFigures::pathLength_cm, 1)},
        {QStringLiteral("Line volume (L)"), figure(&LineFigures::volume_L, 1)},
        {QStringLiteral("Mouth area (cm2)"), figure(&LineFigures::mouthArea_cm2, 0)},
        {QStringLiteral("# line segments"),
         when(isLine, [](const BoxModel &m) { return QString::number(m.line.segments.size()); })},
        {QStringLiteral("Driver at (cm)"),
         when(tapOnLine, [](const BoxModel &m) { return fixed(m.line.driverTap_cm, 1); })},
        {QStringLiteral("Second tap (cm)"),
         when(tapped, [](const BoxModel &m) { return fixed(m.line.driverTap2_cm, 1); })},
        {QStringLiteral("Rear chamber (L)"),
         when(front, [](const BoxModel &m) { return fixed(m.line.rearChamber_L, 2); })},
        {QStringLiteral("Throat chamber (L)"),
         when(front, [](const BoxModel &m) { return fixed(m.line.throatChamber_L, 2); })},
    };
}

} // namespace

// The list of rows is the same whatever the models are; each cell decides by its model's type and
// fields whether it has something to show.
QList<CmpRow> enclosureRows()
{
    // alpha, Fc and Qtc describe a closed box. The field fc is read again by the radiator row fp,
    // so its meaning depends on the enclosure type, and encType has to be tested before it is
    // used.
    const auto sealed = [](const BoxModel &m) { return m.encType == BoxModel::Sealed; };
    const auto rectPort = [](const BoxModel &m) {
        return isPortedType(m) && m.portShape == BoxModel::Rectangular;
    };
    const auto hasHarmonic = [](const BoxModel &m) { return isPortedType(m) && m.f2H > 0; };
    QList<CmpRow> rows = {
        {QStringLiteral("Type"), [](const BoxModel &m) { return typeName(m).toHtmlEscaped(); }},
        // A line's air is in its own row below; a driver on a baffle has no box.
        {QStringLiteral("Volume (L)"),
         when([](const BoxModel &m) { return !isLine(m) && !inFreeAir(m); },
              [](const BoxModel &m) { return fixed(m.volumeL, 2); })},
        {QStringLiteral("fb (Hz)"),
         when(isPortedType, [](const BoxModel &m) { return fixed(m.fb, 1); })},
        {QStringLiteral("QL"),
         when(isPortedType, [](const BoxModel &m) { return fixed(m.QL, 2); })},
        {QStringLiteral("Front vol (L)"),
         when(isBandpass, [](const BoxModel &m) { return fixed(m.volumeFront_L, 2); })},
        {QStringLiteral("Front fb (Hz)"),
         when(isBandpass, [](const BoxModel &m) { return fixed(m.fbFront, 1); })},
        {QStringLiteral("alpha"),
         when(sealed, [](const BoxModel &m) { return fixed(m.alpha, 3); })},
        {QStringLiteral("Fc (Hz)"), when(sealed, [](const BoxModel &m) { return fixed(m.fc, 1); })},
        {QStringLiteral("Qtc"), when(sealed, [](const BoxModel &m) { return fixed(m.qtc, 3); })},
        {QStringLiteral("Port shape"),
         when(isPortedType, [](const BoxModel &m) { return portShapeName(m.portShape); })},
        {QStringLiteral("Port size (mm)"), when(isPortedType,
                                                [](const BoxModel &m) {
                                                    return portSize(m.portShape, m.portWidth_mm,
                                                                    m.portHeight_mm);
                                                })},
        {QStringLiteral("Shared walls"),
         when(rectPort, [](const BoxModel &m) { return QString::number(m.portWalls); })},
        {QStringLiteral("# ports"),
         when(isPortedType, [](const BoxModel &m) { return QString::number(m.numPorts); })},
        {QStringLiteral("2nd harmonic (Hz)"),
         when(hasHarmonic, [](const BoxModel &m) { return fixed(m.f2H, 1); })},
    };
    rows += frontPortRows();
    rows += lineRows();
    rows += QList<CmpRow>{
        {QStringLiteral("fp (Hz)"),
         when(isRadiator, [](const BoxModel &m) { return fixed(m.fc, 1); })},
        {QStringLiteral("# radiators"),
         when(isRadiator, [](const BoxModel &m) { return QString::number(m.numRadiators); })},
        {QStringLiteral("Radiator Sp (cm2)"),
         when(isRadiator, [](const BoxModel &m) { return fixed(m.prSp_cm2, 1); })},
        {QStringLiteral("Radiator Mmp (g)"),
         when(isRadiator, [](const BoxModel &m) { return fixed(m.prMmp_g, 1); })},
        {QStringLiteral("Radiator Cmp (mm/N)"),
         when(isRadiator, [](const BoxModel &m) { return fixed(m.prCmp_mmPerN, 3); })},
        {QStringLiteral("Radiator Qmp"),
         when(isRadiator, [](const BoxModel &m) { return fixed(m.prQmp, 2); })},
        {QStringLiteral("Added mass / radiator (g)"),
         when(isRadiator, [](const BoxModel &m) { return fixed(m.prAddedMass_g, 1); })},
        {QStringLiteral("Radiator Xmax (mm)"),
         when(isRadiator,
              [](const BoxModel &m) { return m.prXmax_mm > 0 ? fixed(m.prXmax_mm, 1) : kDash; })},
        // The space every level of the model is reckoned in, and what loads its cone and ports.
        {QStringLiteral("Radiation space"),
         [](const BoxModel &m) { return radiationSpaceName(m.radiationSpace); }},
        {QStringLiteral("Air load"),
         [](const BoxModel &m) {
             return m.radiationLoad ? QStringLiteral("Piston radiation impedance")
                                    : QStringLiteral("Fixed (classic)");
         }},
    };
    return rows;
}

// Sealed, vented, infinite-baffle and radiator boxes: the reference level of the pass band (1 W
// into all of the model's drivers together) raised by 10 dB per decade of power. N drivers that
// share the total power radiate N / sqrt(N) times one driver's volume velocity, +3 dB per
// doubling, which the reference level already holds (eta0 grows with N): the power is the total,
// never counted per driver on top. A bandpass box: the peak of its passband as the SPL plot draws
// it at that power, where port compression has its say.
double passbandSplDb(const BoxModel &m, double totalW)
{
    // The floor keeps the logarithms finite for zero or negative power: 1e-6 W counts as -60 dB,
    // so a reference level of 90 dB gives 30 dB.
    const double watts = std::max(1e-6, totalW);
    if (isBandpass(m)) {
        // The curve already contains the power, so no 10 log10 term is added to its peak, unlike
        // in the fallbacks below. The model is folded into its effective form first, as the plots
        // receive it.
        const QList<double> level =
            curves::splModelCurves(effectiveModel(m), watts, std::nullopt).main;
        // Starting from minus infinity and skipping non-finite points lets the check after the
        // loop tell an empty or unusable curve from a real peak.
        double peak = -std::numeric_limits<double>::infinity();
        for (double v : level) {
            if (std::isfinite(v))
                peak = std::max(peak, v);
        }
        if (std::isfinite(peak))
            return peak;
        // The stored peak is taken as the level at 1 W, so the power is added here: 95 dB at 100 W
        // gives 115 dB. Without a stored peak the code drops through to splRef at the end.
        if (m.bpPeakSpl > 0)
            return m.bpPeakSpl + 10.0 * std::log10(watts);
    }
    // A line's or horn's own pass band, the level its f3 is measured from.
    if (isLine(m)) {
        const double level = linePassBandDb(effectiveModel(m));
        if (std::isfinite(level))
            return level + 10.0 * std::log10(watts);
    }
    // With splRef at 87 dB and 50 W, 10 log10(50) is 17.0, so the result is 104.0 dB.
    return m.splRef + 10.0 * std::log10(watts);
}

// The power and the flag are copied into the row functions, so the rows can be run later. The
// power row and the passband row share one total function, which keeps the level matched to the
// power printed above it.
QList<CmpRow> resultRows(double appliedPower, bool perDriver)
{
    // The electrical power into all of a model's drivers, as its plots apply it.
    const auto total = [appliedPower, perDriver](const BoxModel &m) {
        return curves::modelPower(m, appliedPower, perDriver);
    };
    // An f3System of zero means there is none to show, and the 1e-9 Hz margin keeps a rounding
    // difference from counting as a move.
    const auto movesF3 = [](const BoxModel &m) {
        return m.f3System > 0 && std::abs(m.f3System - m.f3) > 1e-9;
    };
    // A line or horn whose driver has no sensitivity data has a shape, not a level.
    const auto hasLevel = [](const BoxModel &m) { return !isLine(m) || m.splRef > 0; };
    const auto hasXmax = [](const BoxModel &m) { return m.xmax_mm > 0; };
    const auto hasXlim = [](const BoxModel &m) { return m.xlim_mm > 0; };
    // eta0 is held as a fraction and shown in percent: 0.0045 prints as 0.450.
    return {
        {QStringLiteral("f3 (Hz)"), [](const BoxModel &m) { return fixed(m.f3, 1); }},
        // Behind a signal chain that moves it: the -3 dB point of the whole system.
        {QStringLiteral("f3 of the system (Hz)"),
         when(movesF3, [](const BoxModel &m) { return fixed(m.f3System, 1); })},
        {QStringLiteral("eta0 (%)"),
         when(hasLevel, [](const BoxModel &m) { return fixed(m.eta0 * 100.0, 3); })},
        {QStringLiteral("Ref SPL 1W/1m (dB)"),
         when(hasLevel, [](const BoxModel &m) { return fixed(m.splRef, 1); })},
        {QStringLiteral("Applied power, total (W)"),
         [total](const BoxModel &m) { return fixed(total(m), 2); }},
        {QStringLiteral("Passband SPL (dB)"),
         when(hasLevel,
              [total](const BoxModel &m) { return fixed(passbandSplDb(m, total(m)), 1); })},
        {QStringLiteral("Xmax (mm)"),
         when(hasXmax, [](const BoxModel &m) { return fixed(m.xmax_mm, 2); })},
        {QStringLiteral("Xlim (mm)"),
         when(hasXlim, [](const BoxModel &m) { return fixed(m.xlim_mm, 2); })},
    };
}

QList<CmpRow> openBaffleRows()
{
    const auto open = [](const BoxModel &m) { return m.encType == BoxModel::OpenBaffle; };
    const auto frameText = [](const BoxModel &m) {
        switch (m.design.baffleFrame) {
        case BoxDesign::HFrame:
            return QStringLiteral("H, wings %1 mm").arg(fixed(m.design.wingDepth_mm, 0));
        case BoxDesign::UFrame:
            return QStringLiteral("U, wings %1 mm").arg(fixed(m.design.wingDepth_mm, 0));
        default:
            return QStringLiteral("Flat");
        }
    };
    const auto peak = [](const BoxModel &m) {
        // A frequency not above zero is taken as no peak. Otherwise both figures share a cell, as
        // in "180 (4.2 dB)"; the gain is relative to half space, not an absolute level.
        const openbaffle::Peak p = openbaffle::figures(m, pp::g_C).peak;
        return p.f > 0 ? QStringLiteral("%1 (%2 dB)").arg(fixed(p.f, 0), fixed(p.gainDb, 1))
                       : kDash;
    };
    return {
        {QStringLiteral("Baffle W × H (mm)"), when(open,
                                                   [](const BoxModel &m) {
                                                       return QStringLiteral("%1 × %2").arg(
                                                           fixed(m.design.width_mm, 0),
                                                           fixed(m.design.height_mm, 0));
                                                   })},
        {QStringLiteral("Frame"), when(open, frameText)},
        {QStringLiteral("f_eq, c/(2 path) (Hz)"),
         when(open,
              [](const BoxModel &m) {
                  // The label's formula in numbers: with c at 343 m/s and a path of 0.4 m, 343 /
                  // 0.8 gives about 429 Hz.
                  return fixed(openbaffle::figures(m, pp::g_C).equalisationHz, 0);
              })},
        {QStringLiteral("Dipole peak, re half space (Hz)"), when(open, peak)},
    };
}

// Gives code outside this source the very text used for an empty cell, so it can produce or
// compare it without repeating the entity.
QString dashCell()
{
    return kDash;
}

} // namespace reportrows
