#include "report/reporthtml.h"

#include "engine/modelstate.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace reporthtml {
namespace {

const QString kDash = QStringLiteral("&mdash;");

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString displayName(const BoxModel &m)
{
    return m.name.isEmpty() ? QStringLiteral("(unnamed)") : m.name;
}

bool isPortedType(const BoxModel &m)
{
    return modelstate::isPorted(m.encType);
}

bool isBandpass(const BoxModel &m)
{
    return m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
}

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
    default:
        return QStringLiteral("Unknown");
    }
}

// A cell shown only when the model has the feature, else a dash.
template <class Pred, class Text> std::function<QString(const BoxModel &)> when(Pred has, Text text)
{
    return [has, text](const BoxModel &m) { return has(m) ? text(m) : kDash; };
}

bool isRadiator(const BoxModel &m)
{
    return m.encType == BoxModel::PassiveRadiator;
}

QList<CmpRow> driverRows()
{
    // The coil's inductance: Le alone, or the semi-inductance KLe with Le at fLe.
    const auto hasLe = [](const BoxModel &m) { return m.Le_mH > 0; };
    const auto hasFLe = [](const BoxModel &m) { return m.Le_mH > 0 && m.fLe > 0; };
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

QList<CmpRow> enclosureRows()
{
    const auto sealed = [](const BoxModel &m) { return m.encType == BoxModel::Sealed; };
    const auto rectPort = [](const BoxModel &m) {
        return isPortedType(m) && m.portShape == BoxModel::Rectangular;
    };
    const auto hasHarmonic = [](const BoxModel &m) { return isPortedType(m) && m.f2H > 0; };
    return {
        {QStringLiteral("Type"), [](const BoxModel &m) { return typeName(m).toHtmlEscaped(); }},
        {QStringLiteral("Volume (L)"), [](const BoxModel &m) { return fixed(m.volumeL, 2); }},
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
        {QStringLiteral("Port shape"), when(isPortedType,
                                            [](const BoxModel &m) {
                                                return m.portShape == BoxModel::Rectangular
                                                           ? QStringLiteral("Rectangular")
                                                           : QStringLiteral("Round");
                                            })},
        {QStringLiteral("Port size (mm)"),
         when(isPortedType,
              [](const BoxModel &m) {
                  return m.portShape == BoxModel::Rectangular
                             ? QStringLiteral("%1 x %2").arg(fixed(m.portWidth_mm, 1),
                                                             fixed(m.portHeight_mm, 1))
                             : QStringLiteral("D %1").arg(fixed(m.portWidth_mm, 1));
              })},
        {QStringLiteral("Shared walls"),
         when(rectPort, [](const BoxModel &m) { return QString::number(m.portWalls); })},
        {QStringLiteral("# ports"),
         when(isPortedType, [](const BoxModel &m) { return QString::number(m.numPorts); })},
        {QStringLiteral("2nd harmonic (Hz)"),
         when(hasHarmonic, [](const BoxModel &m) { return fixed(m.f2H, 1); })},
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
    };
}

QList<CmpRow> resultRows(double appliedPower)
{
    // The passband level scales with power: +10 dB per decade above the 1 W reference.
    const double gainDb = 10.0 * std::log10(std::max(1e-6, appliedPower));
    const auto hasXmax = [](const BoxModel &m) { return m.xmax_mm > 0; };
    const auto hasXlim = [](const BoxModel &m) { return m.xlim_mm > 0; };
    return {
        {QStringLiteral("f3 (Hz)"), [](const BoxModel &m) { return fixed(m.f3, 1); }},
        {QStringLiteral("eta0 (%)"), [](const BoxModel &m) { return fixed(m.eta0 * 100.0, 3); }},
        {QStringLiteral("Ref SPL 1W/1m (dB)"),
         [](const BoxModel &m) { return fixed(m.splRef, 1); }},
        {QStringLiteral("Applied power (W)"),
         [appliedPower](const BoxModel &) { return fixed(appliedPower, 2); }},
        {QStringLiteral("Passband SPL (dB)"),
         [gainDb](const BoxModel &m) { return fixed(m.splRef + gainDb, 1); }},
        {QStringLiteral("Xmax (mm)"),
         when(hasXmax, [](const BoxModel &m) { return fixed(m.xmax_mm, 2); })},
        {QStringLiteral("Xlim (mm)"),
         when(hasXlim, [](const BoxModel &m) { return fixed(m.xlim_mm, 2); })},
    };
}

// What the excursion and port-velocity images show: peaks of a sine of the applied power, which
// is an RMS power; empty for the other plots.
QString plotConvention(const char *key, const PdfReportOptions &options)
{
    const QString power = QStringLiteral("%1 W %2").arg(
        QString::number(options.appliedPower, 'g', 4),
        options.perDriver ? QStringLiteral("per driver") : QStringLiteral("total"));
    const QLatin1String k(key);
    QString what;
    if (k == QLatin1String("exc"))
        what = QStringLiteral("Cone displacement in mm peak");
    else if (k == QLatin1String("pv"))
        what = QStringLiteral("Port air velocity in m/s peak");
    else
        return QString();
    return QStringLiteral("<div style='color:#555; font-size:9pt;'>%1, for a sine of the applied "
                          "RMS power (%2).</div>")
        .arg(what, power);
}

const char *kHead =
    "<html><head><style>body { font-family: sans-serif; color: #111; }h1 { font-size: 22pt; "
    "margin-bottom: 4pt; }h2 { font-size: 16pt; margin-top: 6pt; margin-bottom: 4pt; }h3 { "
    "font-size: 12pt; margin-top: 12pt; margin-bottom: 3pt; }.meta { color: #555; font-size: "
    "10pt; margin-bottom: 14pt; }.plot { margin-bottom: 10pt; }.pagebreak { page-break-before: "
    "always; }</style></head><body>";

} // namespace

QString buildSharedLegend(const QList<BoxModel> &models)
{
    QString html = QStringLiteral(
        "<table cellpadding='2' cellspacing='0' style='font-size:8pt; margin-bottom:8pt;'>");
    for (int i = 0; i < models.size(); ++i) {
        // The rich-text engine sizes a span by its content, so the swatch carries blanks for
        // its colour to show on.
        html += QStringLiteral("<tr><td><span style='display:inline-block; width:10pt; "
                               "height:10pt; background:%1;'>&nbsp;&nbsp;&nbsp;&nbsp;</span></td>"
                               "<td><b>%2</b></td><td>%3</td></tr>")
                    .arg(models[i].color.name(QColor::HexRgb), QStringLiteral("M%1").arg(i + 1),
                         displayName(models[i]).toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    return html;
}

QString buildCmpTable(const QString &title, const QList<CmpRow> &rows,
                      const QList<BoxModel> &models)
{
    QString html = QStringLiteral("<h3>%1</h3>").arg(title);
    html += QStringLiteral("<table border='1' cellpadding='2' cellspacing='0' "
                           "style='font-size:8pt;'>");
    html += QStringLiteral("<tr><td style='background:#eee;'><b>Parameter</b></td>");
    for (int i = 0; i < models.size(); ++i)
        html += QStringLiteral("<td style='background:#eee;'><b>M%1</b></td>").arg(i + 1);
    html += QStringLiteral("</tr>");

    for (const CmpRow &row : rows) {
        QStringList cells;
        bool anyValue = false;
        for (const BoxModel &m : models) {
            cells.append(row.value(m));
            anyValue = anyValue || cells.last() != kDash;
        }
        if (!anyValue)
            continue;
        html += QStringLiteral("<tr><td>%1</td>").arg(row.label);
        for (const QString &cell : std::as_const(cells))
            html += QStringLiteral("<td align='right'>%1</td>").arg(cell);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

QString buildComparativeTables(const QList<BoxModel> &models, double appliedPower)
{
    return buildCmpTable(QStringLiteral("Driver T/S"), driverRows(), models) +
           buildCmpTable(QStringLiteral("Enclosure &amp; Port"), enclosureRows(), models) +
           buildCmpTable(QStringLiteral("Results & Output"), resultRows(appliedPower), models);
}

QString buildHtml(const PdfReportOptions &options, const QList<BoxModel> &models)
{
    QString html = QString::fromLatin1(kHead);
    const QString title =
        options.baseName.isEmpty() ? QStringLiteral("Qarvel Report") : options.baseName;
    html += QStringLiteral("<h1>%1</h1>").arg(title.toHtmlEscaped());

    QStringList names;
    for (const BoxModel &m : models)
        names.append(displayName(m));
    html += QStringLiteral("<div class='meta'>Exported %1 &middot; %2 model(s): %3</div>")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                .arg(models.size())
                .arg(names.join(QStringLiteral(", ")).toHtmlEscaped());

    // Two plots to a page, the first under the title and the legend: SPL and group delay;
    // voltage and excursion; port velocity, with the comparison tables after it. A plot that
    // does not fit below a long legend moves to the next page by itself.
    const QString legend = buildSharedLegend(models);
    for (int i = 0; i < int(titles.size()); ++i) {
        if (i % 2 == 0 && i > 0)
            html += QStringLiteral("<div class='pagebreak'></div>");
        if (i == 0)
            html += legend;
        html += QStringLiteral("<h2>%1</h2>").arg(QLatin1String(titles[i]));
        html += plotConvention(keys[i], options);
        // The image gets a block of its own: inline after the heading, the rich-text layout
        // would give the heading's line the image's height and push the pair onto two pages.
        html += QStringLiteral("<div class='plot'><img class='plot' src='plot://%1' "
                               "width='1000'></div>")
                    .arg(QLatin1String(keys[i]));
    }

    html += QStringLiteral("<h2>Model Comparison</h2>");
    html += legend;
    // The tables show each model's derived state as the engine computes it from the stored
    // parameters, whoever hands the models over.
    html += buildComparativeTables(modelstate::recomputed(models, pp::g_C), options.appliedPower);
    html += QStringLiteral("</body></html>");
    return html;
}

} // namespace reporthtml
