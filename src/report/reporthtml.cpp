#include "report/reporthtml.h"

#include "engine/modelstate.h"
#include "report/reportbuild.h"
#include "report/reportrows.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace reporthtml {
namespace {

// The name comes back unescaped; callers must escape it before it enters the HTML, since it may
// hold < or &.
QString displayName(const BoxModel &m)
{
    return m.name.isEmpty() ? QStringLiteral("(unnamed)") : m.name;
}

QString powerText(const PdfReportOptions &options)
{
    return QStringLiteral("%1 W %2").arg(QString::number(options.appliedPower, 'g', 4),
                                         options.perDriver ? QStringLiteral("per driver")
                                                           : QStringLiteral("total"));
}

QString noteDiv(const QString &text)
{
    return QStringLiteral("<div style='color:#555; font-size:9pt;'>%1</div>").arg(text);
}

QString spaceName(int space)
{
    switch (space) {
    case BoxModel::FullSpace:
        return QStringLiteral("in full space (4\u03c0, free field)");
    case BoxModel::QuarterSpace:
        return QStringLiteral("in quarter space (\u03c0, floor and wall)");
    case BoxModel::EighthSpace:
        return QStringLiteral("in eighth space (\u03c0/2, a corner)");
    default:
        return QStringLiteral("in half space");
    }
}

// Where the levels are heard: the space all the models radiate into, or each its own. An open
// baffle is heard through its dipole in every space and does not count.
QString spacePhrase(const QList<BoxModel> &models)
{
    int space = -1;
    for (const BoxModel &m : models) {
        if (m.encType == BoxModel::OpenBaffle)
            continue;
        if (space >= 0 && m.radiationSpace != space)
            return QStringLiteral("in each model's own radiation space (its CHAMBERS tab)");
        space = m.radiationSpace;
    }
    return spaceName(space);
}

// What a plot's figure is, under its heading: the level's reference, space and power, the peaks
// of a sine of the applied power (an RMS power), the ceiling's limits; empty for the other plots.
QString plotConvention(const char *key, const PdfReportOptions &options,
                       const QList<BoxModel> &models)
{
    const QString power = powerText(options);
    const QLatin1String k(key);
    if (k == QLatin1String("spl"))
        return noteDiv(QStringLiteral("Sound pressure level at 1 m %1, at the applied power (%2).")
                           .arg(options.onBaffle
                                    ? QStringLiteral("with each box standing free on its baffle")
                                    : spacePhrase(models),
                                power));
    if (k == QLatin1String("maxspl"))
        return noteDiv(QStringLiteral("The highest level at 1 m %1 before a cone "
                                      "reaches Xmax or a port or a line's mouth its air-velocity "
                                      "limit; dashed: at the drivers' rated power Pe. The "
                                      "applied power does not enter.")
                           .arg(spacePhrase(models)));
    QString what;
    if (k == QLatin1String("exc"))
        what = QStringLiteral("Cone displacement in mm peak");
    else if (k == QLatin1String("pv"))
        what = QStringLiteral("Port (or a line's mouth) air velocity in m/s peak");
    else
        return QString();
    return noteDiv(
        QStringLiteral("%1, for a sine of the applied RMS power (%2).").arg(what, power));
}

// How the levels of the results table are meant.
QString resultsConvention(const PdfReportOptions &options, const QList<BoxModel> &models)
{
    const bool lines = std::any_of(models.begin(), models.end(),
                                   [](const BoxModel &m) { return isLineType(m.encType); });
    return noteDiv(
        QStringLiteral("Levels at 1 m %1. Ref SPL: at 1 W into all of a model's drivers "
                       "together%2. Passband SPL: at the applied power (%3), that is at the total "
                       "listed for each model, as the SPL plot draws it: the reference level "
                       "+10 dB per decade of power; for a bandpass model the peak of its plotted "
                       "passband, port compression included.")
            .arg(spacePhrase(models),
                 lines ? QStringLiteral("; a line's or horn's is its own pass band, the level "
                                        "its f\u208b\u2083 is measured from, and its "
                                        "\u03b7\u2080 the efficiency of that level")
                       : QString(),
                 powerText(options)));
}

// Leaves html and body open; buildHtml appends the closing tags at its end. The text is read as
// Latin-1, so keep it to plain ASCII. The class names here must match those buildHtml writes.
const char *kHead =
    "<html><head><style>body { font-family: sans-serif; color: #111; }h1 { font-size: 22pt; "
    "margin-bottom: 4pt; }h2 { font-size: 16pt; margin-top: 6pt; margin-bottom: 4pt; }h3 { "
    "font-size: 12pt; margin-top: 12pt; margin-bottom: 3pt; }.meta { color: #555; font-size: "
    "10pt; margin-bottom: 14pt; }.plot { margin-bottom: 10pt; }.pagebreak { page-break-before: "
    "always; }</style></head><body>";

} // namespace

QString swatchKey(int modelIndex)
{
    return QStringLiteral("swatch://M%1").arg(modelIndex + 1);
}

QString buildSharedLegend(const QList<BoxModel> &models)
{
    QString html = QStringLiteral(
        "<table cellpadding='2' cellspacing='0' style='font-size:8pt; margin-bottom:8pt;'>");
    for (int i = 0; i < models.size(); ++i) {
        // The sample is the model's curve as the plots draw it, its colour and its dash.
        html +=
            QStringLiteral("<tr><td><img src='%1' width='%2' height='%3'></td>"
                           "<td><b>%4</b></td><td>%5</td></tr>")
                .arg(swatchKey(i), QString::number(kSwatchWidth), QString::number(kSwatchHeight),
                     QStringLiteral("M%1").arg(i + 1), displayName(models[i]).toHtmlEscaped());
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
            anyValue = anyValue || cells.last() != reportrows::dashCell();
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

QString buildComparativeTables(const QList<BoxModel> &models, double appliedPower, bool perDriver)
{
    using namespace reportrows;
    QList<CmpRow> enclosure = enclosureRows();
    if (std::any_of(models.begin(), models.end(),
                    [](const BoxModel &m) { return m.encType == BoxModel::OpenBaffle; }))
        enclosure += openBaffleRows();
    return buildCmpTable(QStringLiteral("Driver T/S"), driverRows(), models) +
           buildCmpTable(QStringLiteral("Enclosure &amp; Port"), enclosure, models) +
           buildCmpTable(QStringLiteral("Results & Output"), resultRows(appliedPower, perDriver),
                         models);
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
    // voltage and excursion; port velocity and maximum SPL; then the comparison tables. A plot
    // that does not fit below a long legend moves to the next page by itself.
    const QString legend = buildSharedLegend(models);
    const bool hasOpenBaffle = std::any_of(models.begin(), models.end(), [](const BoxModel &m) {
        return m.encType == BoxModel::OpenBaffle;
    });
    for (int i = 0; i < int(titles.size()); ++i) {
        if (i % 2 == 0 && i > 0)
            html += QStringLiteral("<div class='pagebreak'></div>");
        if (i == 0)
            html += legend;
        html += QStringLiteral("<h2>%1</h2>").arg(QLatin1String(titles[i]));
        html += plotConvention(keys[i], options, models);
        if (hasOpenBaffle && (QLatin1String(keys[i]) == QLatin1String("spl") ||
                              QLatin1String(keys[i]) == QLatin1String("maxspl")))
            html += noteDiv(QStringLiteral(
                "An open baffle is heard through its dipole: both sides of the cone, on axis at "
                "its listening distance, scaled to 1 m."));
        // The image gets a block of its own: inline after the heading, the rich-text layout
        // would give the heading's line the image's height and push the pair onto two pages.
        html += QStringLiteral("<div class='plot'><img class='plot' src='plot://%1' "
                               "width='1000'></div>")
                    .arg(QLatin1String(keys[i]));
    }

    html += QStringLiteral("<div class='pagebreak'></div><h2>Model Comparison</h2>");
    html += legend;
    // The tables show each model's derived state as the engine computes it from the stored
    // parameters, whoever hands the models over.
    html += buildComparativeTables(modelstate::recomputed(models, pp::g_C), options.appliedPower,
                                   options.perDriver);
    html += resultsConvention(options, models);
    if (options.boxPlans) {
        html += QStringLiteral("<div class='pagebreak'></div>");
        html += reportbuild::sectionHtml(reportbuild::builds(models, pp::g_C));
    }
    html += QStringLiteral("</body></html>");
    return html;
}

} // namespace reporthtml
