/*
 * Turns computed box builds into the rich text of the report's plan section. Control runs in two
 * steps: the models are first computed into builds in their given order, then each build is
 * written as a heading and either its tables or a sentence saying why there is nothing to cut. The
 * table functions only format figures already held in the build and gather rows of ready cell
 * text, which one shared pair of helpers wraps in markup. Those helpers insert cells unchanged, so
 * free text has to be escaped before it reaches them. Nothing is kept between calls.
 */
#include "report/reportbuild.h"

#include "engine/buildtexts.h"
#include "engine/cutplanexport.h"

#include <QStringList>

#include <algorithm>

namespace reportbuild {

namespace {

// QString::number ignores the locale, so the report has a decimal point on any system. With 0
// decimals the value is rounded, not cut: 73.6 gives "74".
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString sides(double w, double h, double d)
{
    return QStringLiteral("%1 &times; %2 &times; %3").arg(fixed(w, 1), fixed(h, 1), fixed(d, 1));
}

const char *kTable = "<table border='1' cellpadding='2' cellspacing='0' style='font-size:8pt;'>";

// Cells go in as they are, so entities such as &times; work and plain text must be escaped by the
// caller. Header cells are ordinary cells in bold on grey.
QString row(const QStringList &cells, bool header = false)
{
    QString html = QStringLiteral("<tr>");
    for (const QString &c : cells) {
        html += header ? QStringLiteral("<td style='background:#eee;'><b>%1</b></td>").arg(c)
                       : QStringLiteral("<td>%1</td>").arg(c);
    }
    return html + QStringLiteral("</tr>");
}

// The heading is written directly before the table because keepTablesTogether() takes the block
// just ahead of a table as its heading and moves both together. That function also marks the first
// row, here the column titles, as the one to repeat on a table that spans pages.
QString table(const QString &title, const QStringList &head, const QList<QStringList> &rows)
{
    QString html = QStringLiteral("<h3>%1</h3>").arg(title) + QLatin1String(kTable);
    html += row(head, true);
    for (const QStringList &r : rows)
        html += row(r);
    return html + QStringLiteral("</table>");
}

QString sizesTable(const boxbuild::Build &b)
{
    const boxgeometry::BoxGeometry &g = b.geometry;
    QList<QStringList> rows{
        {QStringLiteral("Outside"), sides(g.outerW_mm, g.outerH_mm, g.outerD_mm)},
        {QStringLiteral("Inside"), sides(g.innerW_mm, g.innerH_mm, g.innerD_mm)},
        {QStringLiteral("Walls: baffle, back, sides, top and bottom"),
         QStringLiteral("%1, %2, %3, %4")
             .arg(fixed(g.baffle_mm, 1), fixed(g.back_mm, 1), fixed(g.side_mm, 1),
                  fixed(g.topBottom_mm, 1))},
        {QStringLiteral("Joints"), buildtexts::jointText(b.model.design.joint).toHtmlEscaped()},
    };
    // Index 3 puts the divider after the walls and ahead of the joints, so it depends on the order
    // of the list above.
    if (g.bandpass)
        rows.insert(3, {QStringLiteral("Divider"), fixed(g.divider_mm, 1)});
    return table(QStringLiteral("Sizes (mm, width &times; height &times; depth)"),
                 {QStringLiteral("Size"), QStringLiteral("mm")}, rows);
}

QString volumesTable(const boxgeometry::BoxGeometry &g)
{
    QList<QStringList> rows{
        {QStringLiteral("Gross (air inside the walls)"), fixed(g.gross_L, 2)},
        {QStringLiteral("Drivers' displacement"), fixed(g.drivers_L, 2)},
        {QStringLiteral("Ports with their walls"), fixed(g.ports_L, 2)},
        {QStringLiteral("Braces"), fixed(g.braces_L, 2)},
        {QStringLiteral("Net (the model's volume)"), fixed(g.net_L, 2)},
        {QStringLiteral("Outside volume"), fixed(g.external_L, 2)},
    };
    // The two chambers are read for a bandpass box only; index 0 is the rear one and index 1 the
    // front one.
    if (g.bandpass) {
        rows.append({QStringLiteral("Rear chamber net"), fixed(g.chambers[0].net_L, 2)});
        rows.append({QStringLiteral("Front chamber net"), fixed(g.chambers[1].net_L, 2)});
    }
    return table(QStringLiteral("Volumes (L)"), {QStringLiteral("Volume"), QStringLiteral("L")},
                 rows);
}

QString resonancesTable(const boxbuild::Build &b)
{
    QList<QStringList> rows;
    for (const boxmodes::Resonance &r : b.modes.resonances) {
        QString name = buildtexts::resonanceName(r, b.geometry.bandpass);
        // The first letter is replaced in place, which needs a name that is not empty.
        name[0] = name[0].toUpper();
        rows.append({name, fixed(r.f, 0), r.inBand ? QStringLiteral("in the band") : QString()});
    }
    const boxmodes::Band &band = b.modes.band;
    return table(
        QStringLiteral("Resonances of the box (driver's band %1&ndash;%2 Hz%3)")
            .arg(fixed(band.low, 0), fixed(band.high, 0),
                 band.highFromCone ? QStringLiteral(", up to the cone's ka = 1") : QString()),
        {QStringLiteral("Resonance"), QStringLiteral("Hz"), QString()}, rows);
}

// Lists a panel's holes in one cell, for example "&Oslash; 186.0 driver, 50.0 &times; 120.0 port".
// A panel without holes gives an empty cell, and a kind that is neither driver nor radiator is
// written as a port.
QString holesText(const cutlist::Panel &p)
{
    QStringList holes;
    for (const bafflelayout::Hole &h : p.holes) {
        const QString what = h.kind == bafflelayout::HoleKind::Driver ? QStringLiteral("driver")
                             : h.kind == bafflelayout::HoleKind::Radiator
                                 ? QStringLiteral("radiator")
                                 : QStringLiteral("port");
        // A round hole has its diameter in w_mm; h_mm is used for the other shape only.
        holes.append(
            h.round
                ? QStringLiteral("&Oslash; %1 %2").arg(fixed(h.w_mm, 1), what)
                : QStringLiteral("%1 &times; %2 %3").arg(fixed(h.w_mm, 1), fixed(h.h_mm, 1), what));
    }
    return holes.join(QStringLiteral(", "));
}

// Panels come first, then port tubes in the same four columns. A tube has no board, so that column
// holds its outside diameter, and its holes cell stays empty.
QString cutListTable(const boxbuild::Build &b)
{
    QList<QStringList> rows;
    for (const cutlist::Panel &p : b.cuts.panels) {
        rows.append({cutplanexport::panelName(p).toHtmlEscaped(),
                     QStringLiteral("%1 &times; %2").arg(fixed(p.a_mm, 1), fixed(p.b_mm, 1)),
                     fixed(p.thick_mm, 1), holesText(p)});
    }
    for (const cutlist::Tube &t : b.cuts.tubes) {
        // Ports are counted from 0 in the data and from 1 in print: port 0 with a count of 2 reads
        // "Port 1 tube &times; 2".
        rows.append({QStringLiteral("Port %1 tube &times; %2").arg(t.port + 1).arg(t.count),
                     QStringLiteral("&Oslash; %1 bore, %2 long")
                         .arg(fixed(t.bore_mm, 1), fixed(t.length_mm, 1)),
                     QStringLiteral("&Oslash; %1 outside").arg(fixed(t.outer_mm, 1)), QString()});
    }
    return table(QStringLiteral("Cut list (finished sizes, mm)"),
                 {QStringLiteral("Panel"), QStringLiteral("Size"), QStringLiteral("Board"),
                  QStringLiteral("Holes")},
                 rows);
}

// The yield is a fraction and is printed as a whole percentage: 0.734 becomes "73 %".
QString sheetsText(const sheetlayout::Plan &plan)
{
    return QStringLiteral("<p style='font-size:9pt;'>%1 sheet(s) of %2 &times; %3 mm, kerf %4 mm: "
                          "%5 % of the sheets in panels. Each sheet is drawn to scale on a page "
                          "of its own after the plans.</p>")
        .arg(plan.sheets.size())
        .arg(fixed(plan.sheetW_mm, 0), fixed(plan.sheetH_mm, 0), fixed(plan.kerf_mm, 1),
             fixed(plan.yield() * 100.0, 0));
}

// An open baffle's board, its frame and the wood's overall size as it stands.
QString boardTable(const boxbuild::Build &b)
{
    const BoxDesign &d = b.model.design;
    // Holds the layer count to 1 or 2 whatever the design stores, so 0 counts as one layer and 5
    // as two.
    const int layers = std::clamp(d.baffleLayers, 1, 2);
    double w = 0, h = 0, depth = 0;
    // The overall size is the farthest edge any panel reaches on each axis, measured from zero: a
    // panel at x = 400 that is 18 wide gives a width of 418. It therefore relies on the panels
    // being placed from zero upwards.
    for (const cutlist::Panel &p : b.cuts.panels) {
        w = std::max(w, p.x + p.sx);
        h = std::max(h, p.y + p.sy);
        depth = std::max(depth, p.z + p.sz);
    }
    // A frame whose wings have no depth is listed as a flat board, without the wing rows.
    const bool wings = d.baffleFrame != BoxDesign::FlatBaffle && d.wingDepth_mm > 0;
    const QString frame = !wings                               ? QStringLiteral("Flat board")
                          : d.baffleFrame == BoxDesign::HFrame ? QStringLiteral("H-frame")
                                                               : QStringLiteral("U-frame");
    // Two layers of 18 mm are shown as "36.0 (2 layers)"; a single layer shows its bare thickness.
    QList<QStringList> rows{
        {QStringLiteral("Board (width &times; height)"),
         QStringLiteral("%1 &times; %2").arg(fixed(d.width_mm, 1), fixed(d.height_mm, 1))},
        {QStringLiteral("Board thickness"),
         layers > 1 ? QStringLiteral("%1 (2 layers)").arg(fixed(d.baffleThick_mm * layers, 1))
                    : fixed(d.baffleThick_mm, 1)},
        {QStringLiteral("Frame"), frame},
    };
    if (wings) {
        rows.append({d.baffleFrame == BoxDesign::HFrame
                         ? QStringLiteral("Wing depth (in front of the board and behind it)")
                         : QStringLiteral("Wing depth (behind the board)"),
                     fixed(d.wingDepth_mm, 1)});
        rows.append({QStringLiteral("Wing thickness"), fixed(d.sideThick_mm, 1)});
    }
    rows.append(
        {QStringLiteral("Overall (width &times; height &times; depth)"), sides(w, h, depth)});
    return table(QStringLiteral("Board and frame (mm)"),
                 {QStringLiteral("Size"), QStringLiteral("mm")}, rows);
}

// The dipole heard on the driver's axis at the listening distance.
QString dipoleTable(const boxbuild::Build &b)
{
    const openbaffle::Figures &f = b.dipole;
    // Without valid figures a sentence takes the table's place, so the section still says why the
    // dipole is absent.
    if (!f.valid)
        return QStringLiteral("<p style='font-size:9pt;'>No dipole: the driver is not on the "
                              "board.</p>");
    // The path is held in metres and shown in millimetres, 0.43 as "430 mm". The formula is label
    // text only; the frequency beside it is taken ready from the figures.
    QList<QStringList> rows{
        {QStringLiteral("Path difference (mean, rear wave round the edges)"),
         QStringLiteral("%1 mm").arg(fixed(f.path_m * 1000.0, 0))},
        {QStringLiteral("f_eq = c / (2 &times; path): below it &minus;6 dB per octave"),
         QStringLiteral("%1 Hz").arg(fixed(f.equalisationHz, 0))},
    };
    // A peak frequency of 0 means no peak, and the row is left out. A negative gain brings its own
    // minus sign, so only the plus is added by hand.
    if (f.peak.f > 0)
        rows.append(
            {QStringLiteral("First peak, re the half-space level"),
             QStringLiteral("%1 Hz, %2%3 dB")
                 .arg(fixed(f.peak.f, 0), f.peak.gainDb >= 0 ? QStringLiteral("+") : QString(),
                      fixed(f.peak.gainDb, 1))});
    return table(
        QStringLiteral("Dipole (on axis at %1 m)").arg(fixed(b.model.design.listenDistance_m, 2)),
        {QStringLiteral("Figure"), QStringLiteral("Value")}, rows);
}

// Hints arrive as plain text and are escaped here. With no hints the heading is dropped too.
QString hintsHtml(const QStringList &hints)
{
    if (hints.isEmpty())
        return QString();
    QString html = QStringLiteral("<h3>Before cutting</h3><ul style='font-size:9pt;'>");
    for (const QString &h : hints)
        html += QStringLiteral("<li>%1</li>").arg(h.toHtmlEscaped());
    return html + QStringLiteral("</ul>");
}

} // namespace

// Keeps the order of the models, so that the "M<n>" counted from the position in sectionHtml()
// matches the legend and the comparison tables built from the same list.
QList<boxbuild::Build> builds(const QList<BoxModel> &models, double c)
{
    QList<boxbuild::Build> out;
    out.reserve(models.size());
    for (const BoxModel &m : models)
        out.append(boxbuild::compute(m, c));
    return out;
}

QString sectionHtml(const QList<boxbuild::Build> &builds)
{
    QString html = QStringLiteral("<h2>Box Plans</h2>");
    for (int i = 0; i < builds.size(); ++i) {
        const boxbuild::Build &b = builds[i];
        const QString name =
            b.model.name.isEmpty() ? QStringLiteral("(unnamed)") : b.model.name.toHtmlEscaped();
        // The first part gets no break of its own because buildHtml() already starts a new page
        // ahead of the section.
        if (i > 0)
            html += QStringLiteral("<div class='pagebreak'></div>");
        // The name is filled in last, so a "%1" inside it is printed as it stands and not taken
        // for a placeholder.
        html += QStringLiteral("<h2>M%1: %2</h2>").arg(i + 1).arg(name);
        // Open baffles are settled in this branch and the next, before the box geometry is looked
        // at: one with panels gets board and dipole tables in place of sizes, volumes and
        // resonances, one without gets a sentence.
        if (b.openBaffle() && !b.cuts.panels.isEmpty()) {
            html += boardTable(b) + dipoleTable(b) + cutListTable(b) + sheetsText(b.plan) +
                    hintsHtml(b.hints);
            continue;
        }
        if (b.openBaffle()) {
            html += QStringLiteral("<p>No board to cut: %1.</p>")
                        .arg(buildtexts::noBoardText().toHtmlEscaped());
            continue;
        }
        // The tables below print the geometry's figures, so a box whose geometry failed gets the
        // reason instead and the loop goes on to the next model.
        if (!b.geometry.ok()) {
            html += QStringLiteral("<p>No box to build: %1.</p>")
                        .arg(buildtexts::problemText(b.geometry.problem).toHtmlEscaped());
            continue;
        }
        html += sizesTable(b) + volumesTable(b.geometry) + resonancesTable(b) + cutListTable(b);
        html += sheetsText(b.plan) + hintsHtml(b.hints);
    }
    return html;
}

} // namespace reportbuild
