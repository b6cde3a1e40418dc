/*
 * Turns a model and the build made from it into what the tab displays. syncControls copies the
 * design into the input fields and decides which of them accept edits. showBuild sorts the content
 * of `shown` into a closed box, an open baffle or a failure, then fills the labels, the drawing
 * and, through showCutList, the table. The helpers before them turn computed figures into text.
 * Since the labels hold copies of those figures, showBuild has to run again after `shown` changes.
 */
#include "enclosure/buildtab.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/isoboxview.h"
#include "engine/buildtexts.h"
#include "engine/cutplanexport.h"
#include "widgets/numericinputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

using namespace enclosureui;

namespace {

// The 'f' format never switches to an exponent, and QString::number writes a decimal point
// whatever the system's locale.
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString sidesText(double w, double h, double d)
{
    return QStringLiteral("%1 × %2 × %3 mm").arg(fixed(w, 1), fixed(h, 1), fixed(d, 1));
}

// Three lines for a closed box: gross beside net, what takes up room inside, and what lies
// outside. A bandpass box extends the third line and gets a fourth.
QString volumesText(const boxgeometry::BoxGeometry &g)
{
    QString text =
        QStringLiteral("Gross %1 L   ·   Net %2 L\n").arg(fixed(g.gross_L, 2), fixed(g.net_L, 2));
    text += QStringLiteral("inside: drivers %1 L, ports %2 L, braces %3 L\n")
                .arg(fixed(g.drivers_L, 2), fixed(g.ports_L, 2), fixed(g.braces_L, 2));
    text +=
        QStringLiteral("outside %1 L, walls %2 L").arg(fixed(g.external_L, 2), fixed(g.walls_L, 2));
    // The per-chamber volumes are read only here, with index 0 as the rear chamber and index 1 as
    // the front one.
    if (g.bandpass) {
        text += QStringLiteral(", divider %1 L\nrear chamber net %2 L, front chamber net %3 L")
                    .arg(fixed(g.divider_L, 2), fixed(g.chambers[0].net_L, 2),
                         fixed(g.chambers[1].net_L, 2));
    }
    return text;
}

QString resonancesText(const boxbuild::Build &b)
{
    const boxmodes::Band &band = b.modes.band;
    // "ka = 1" marks an upper limit taken from the cone: its circumference equals one wavelength.
    // A cone 200 mm across measures about 0.628 m round, which at 343 m/s gives about 546 Hz.
    QString text = QStringLiteral("Driver's band %1–%2 Hz%3")
                       .arg(fixed(band.low, 0), fixed(band.high, 0),
                            band.highFromCone ? QStringLiteral(" (cone ka = 1)") : QString());
    for (const boxmodes::Resonance &r : b.modes.resonances) {
        QString name = buildtexts::resonanceName(r, b.geometry.bandpass);
        // Writes to the first character in place, so the name must not be empty.
        name[0] = name[0].toUpper();
        text +=
            QStringLiteral("\n%1: %2 Hz%3")
                .arg(name, fixed(r.f, 0), r.inBand ? QStringLiteral("  — in the band") : QString());
    }
    const boxbuild::BaffleStep &s = b.baffle;
    // A frequency of zero counts as no result, and its text is left out. The ripple is nested
    // because it continues the line the baffle step began.
    if (s.computed && s.halfStep_Hz > 0) {
        text += QStringLiteral("\nBaffle step: −3 dB at %1 Hz").arg(fixed(s.halfStep_Hz, 0));
        if (s.firstPeak_Hz > 0)
            text += QStringLiteral(", first ripple %1 dB at %2 Hz")
                        .arg(fixed(s.firstPeak_dB, 1), fixed(s.firstPeak_Hz, 0));
    }
    return text;
}

QString sheetsText(const sheetlayout::Plan &plan)
{
    // The first arg() fills %1 with the sheet count, the second fills %2 to %5 in one go. The lone
    // % after %5 has no digit behind it and stays as the percent sign. A yield of 0.734 reads "73
    // %".
    return QStringLiteral("%1 sheet(s) of %2 × %3 mm, kerf %4 mm, %5 % in panels")
        .arg(plan.sheets.size())
        .arg(fixed(plan.sheetW_mm, 0), fixed(plan.sheetH_mm, 0), fixed(plan.kerf_mm, 1),
             fixed(plan.yield() * 100.0, 0));
}

QString frameText(const BoxDesign &d)
{
    // The wings share the side walls' thickness field, as an open baffle has no other sides.
    // Whatever is neither an H-frame nor a U-frame is described as a flat board.
    switch (d.baffleFrame) {
    case BoxDesign::HFrame:
        return QStringLiteral("H-frame: wings %1 mm in front of the board and behind it, %2 mm "
                              "thick")
            .arg(fixed(d.wingDepth_mm, 1), fixed(d.sideThick_mm, 1));
    case BoxDesign::UFrame:
        return QStringLiteral("U-frame: wings %1 mm behind the board, %2 mm thick")
            .arg(fixed(d.wingDepth_mm, 1), fixed(d.sideThick_mm, 1));
    default:
        return QStringLiteral("Flat board, no wings");
    }
}

// The board, its frame and the overall size of the wood as it stands.
QString boardText(const boxbuild::Build &b)
{
    const BoxDesign &d = b.model.design;
    // The stored thickness is that of one layer, so 18 mm with two layers is shown as 36.0 mm.
    // Clamping makes a count of 0 read as one layer and 3 as two.
    const int layers = std::clamp(d.baffleLayers, 1, 2);
    QString text =
        QStringLiteral("Board %1 × %2 mm, %3 mm thick")
            .arg(fixed(d.width_mm, 1), fixed(d.height_mm, 1), fixed(d.baffleThick_mm * layers, 1));
    if (layers > 1)
        text += QStringLiteral(" (2 layers)");
    // A frame type alone does not make wings. An H-frame or U-frame with zero depth falls through
    // to the text that asks for a depth.
    const bool wings = d.baffleFrame != BoxDesign::FlatBaffle && d.wingDepth_mm > 0;
    text += QLatin1Char('\n') +
            (wings || d.baffleFrame == BoxDesign::FlatBaffle
                 ? frameText(d)
                 : QStringLiteral("No wings: give the frame a wing depth (CHAMBERS tab)"));
    // The overall size is the farthest corner reached by a panel along each axis, measured from
    // the origin. A panel at x = 400 that is 18 mm wide brings the width to 418.
    double w = 0, h = 0, depth = 0;
    for (const cutlist::Panel &p : b.cuts.panels) {
        w = std::max(w, p.x + p.sx);
        h = std::max(h, p.y + p.sy);
        depth = std::max(depth, p.z + p.sz);
    }
    return text + QStringLiteral("\nOverall %1 (W × H × D)").arg(sidesText(w, h, depth));
}

// What the baffle does to the sound, heard on the driver's axis at the listening distance.
QString dipoleText(const boxbuild::Build &b)
{
    const openbaffle::Figures &f = b.dipole;
    if (!f.valid)
        return QStringLiteral("No dipole: the driver is not on the board");
    // The path is kept in metres, so 0.35 is shown as 350 mm.
    QString text = QStringLiteral("Path difference %1 mm (rear wave round the edges)\n"
                                  "f_eq %2 Hz: below it the level falls 6 dB per octave")
                       .arg(fixed(f.path_m * 1000.0, 0), fixed(f.equalisationHz, 0));
    // The number brings its own minus but no plus, so the sign is added for zero and above: 3.2
    // becomes "+3.2".
    if (f.peak.f > 0)
        text += QStringLiteral("\nFirst peak %1 Hz, %2%3 dB re half space")
                    .arg(fixed(f.peak.f, 0), f.peak.gainDb >= 0 ? QStringLiteral("+") : QString(),
                         fixed(f.peak.gainDb, 1));
    return text +
           QStringLiteral("\nat %1 m on axis").arg(fixed(b.model.design.listenDistance_m, 2));
}

// The table takes ownership of the items. The row must exist already, because setItem does not add
// rows.
void setRow(QTableWidget *table, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

} // namespace

// Carries values from the model to the controls only, then sets which fields are enabled from the
// same model, so both always describe one state.
void BuildTab::syncControls(const BoxModel &m)
{
    const BoxDesign &d = m.design;
    syncData(size.fit, d.fit);
    syncData(size.ratio, d.ratio);
    syncData(size.outer, d.outerDims ? 1 : 0);
    syncValue(size.ratioW, d.ratioW);
    syncValue(size.ratioH, d.ratioH);
    syncValue(size.ratioD, d.ratioD);
    syncValue(size.width, d.width_mm);
    syncValue(size.height, d.height_mm);
    syncValue(size.depth, d.depth_mm);
    syncValue(walls.baffle, d.baffleThick_mm);
    {
        // Blocked so that setting the box from the model does not emit signals as a user's click
        // would. The braces end the block at once, and later clicks are signalled again.
        const QSignalBlocker blocker(walls.doubled);
        walls.doubled->setChecked(d.baffleLayers >= 2);
    }
    syncValue(walls.back, d.backThick_mm);
    syncValue(walls.side, d.sideThick_mm);
    syncValue(walls.topBottom, d.topBottomThick_mm);
    syncValue(walls.divider, d.dividerThick_mm);
    syncData(walls.braces, d.braces);
    syncInt(walls.braceCount, d.braceCount);
    syncValue(walls.braceWidth, d.braceWidth_mm);
    syncValue(walls.braceThick, d.braceThick_mm);
    syncValue(walls.bracePercent, d.bracePercent);
    // These two are stored on the model itself, not in its design.
    syncValue(walls.displacement, m.driverDisplacement_L);
    syncValue(walls.cutout, m.driverCutout_mm);
    syncData(plan.joint, d.joint);
    syncValue(plan.sheetW, d.sheetWidth_mm);
    syncValue(plan.sheetH, d.sheetHeight_mm);
    syncValue(plan.kerf, d.kerf_mm);
    syncValue(plan.driverX, d.driverX_mm);
    syncValue(plan.driverY, d.driverY_mm);
    syncValue(plan.bandTop, d.bandTop_Hz);
    syncValue(plan.distance, d.listenDistance_m);

    // Only what the chosen way of sizing reads is open to edits; an open baffle is its board
    // (width, height, thickness), its wings (the sides' thickness) and the holes in it.
    const bool board = m.encType == BoxModel::OpenBaffle;
    // False for every open baffle, which closes the ratio fields whatever way of sizing the design
    // still holds.
    const bool ratio = d.fit == BoxDesign::FitRatio && !board;
    for (QWidget *w : std::initializer_list<QWidget *>{
             size.fit, size.outer, walls.back, walls.topBottom, walls.braces, walls.displacement,
             plan.joint, plan.bandTop})
        w->setEnabled(!board);
    size.ratio->setEnabled(ratio);
    for (QWidget *w : {size.ratioW, size.ratioH, size.ratioD})
        w->setEnabled(ratio && d.ratio == BoxDesign::UserRatio);
    // The side that is computed is the one closed. With FreeDepth, width and height can be edited
    // and depth cannot; with FitRatio all three are closed.
    size.width->setEnabled(board || (!ratio && d.fit != BoxDesign::FreeWidth));
    size.height->setEnabled(board || (!ratio && d.fit != BoxDesign::FreeHeight));
    size.depth->setEnabled(!board && !ratio && d.fit != BoxDesign::FreeDepth);
    walls.side->setEnabled(!board || d.baffleFrame != BoxDesign::FlatBaffle);
    walls.divider->setEnabled(m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6);
    for (QWidget *w :
         {static_cast<QWidget *>(walls.braceCount), static_cast<QWidget *>(walls.braceWidth),
          static_cast<QWidget *>(walls.braceThick)})
        w->setEnabled(!board && d.braces == BoxDesign::BraceBars);
    walls.bracePercent->setEnabled(!board && d.braces == BoxDesign::BracePercent);
}

// `shown` may be empty, hold a closed box, hold an open baffle, or hold a build that failed.
// Visibility is settled first for all four, and texts are then written only for what can be seen.
void BuildTab::showBuild()
{
    const bool built = shown && shown->geometry.ok();
    // An open baffle is cut without a box: its board and wings.
    const bool cut = shown && !shown->cuts.panels.isEmpty();
    const bool board = cut && shown->openBaffle();
    out.problem->setVisible(shown && !built && !board);
    if (shown && !built && !board) {
        // An open baffle without panels has no geometry problem to report, so it gets a text of
        // its own.
        QString why = shown->openBaffle() ? buildtexts::noBoardText()
                                          : buildtexts::problemText(shown->geometry.problem);
        why[0] = why[0].toUpper();
        out.problem->setText(why + QLatin1Char('.'));
    }
    for (QWidget *w : {static_cast<QWidget *>(out.sizes), static_cast<QWidget *>(out.resonances),
                       static_cast<QWidget *>(out.hints)})
        w->setVisible(built || board);
    out.volumes->setVisible(built);
    out.sheets->setVisible(cut);
    out.svg->setEnabled(cut);
    out.dxf->setEnabled(cut);
    // Null tells the view there is nothing to draw. Otherwise the pointer leads into `shown`
    // itself, not to a separate copy.
    out.view->setBuild(built || board ? &*shown : nullptr);
    out.view->setOpenBaffle(shown && shown->openBaffle());
    // Called before the early returns below, so the table is also emptied when there is no build.
    showCutList();
    if (cut)
        out.sheets->setText(sheetsText(shown->plan));
    if (built || board)
        out.hints->setText(shown->hints.isEmpty()
                               ? QString()
                               : QStringLiteral("• ") + shown->hints.join(QStringLiteral("\n• ")));
    // The board's texts use the same two labels as a closed box, hence the return before those are
    // written.
    if (board) {
        out.sizes->setText(boardText(*shown));
        out.resonances->setText(dipoleText(*shown));
        return;
    }
    // Labels left with earlier text here were hidden above.
    if (!built)
        return;
    const boxgeometry::BoxGeometry &g = shown->geometry;
    out.sizes->setText(QStringLiteral("Outside %1 (W × H × D)\nInside %2")
                           .arg(sidesText(g.outerW_mm, g.outerH_mm, g.outerD_mm),
                                sidesText(g.innerW_mm, g.innerH_mm, g.innerD_mm)));
    out.volumes->setText(volumesText(g));
    out.resonances->setText(resonancesText(*shown));
}

void BuildTab::showCutList()
{
    QTableWidget *t = out.cutList;
    // Clearing comes first, so a missing build or one without panels leaves an empty table.
    t->setRowCount(0);
    if (!shown || shown->cuts.panels.isEmpty())
        return;
    const cutlist::CutList &c = shown->cuts;
    // All rows are made up front for setRow: six panels and one kind of tube give seven.
    t->setRowCount(int(c.panels.size() + c.tubes.size()));
    int row = 0;
    for (const cutlist::Panel &p : c.panels) {
        setRow(t, row++,
               {cutplanexport::panelName(p),
                QStringLiteral("%1 × %2").arg(fixed(p.a_mm, 1), fixed(p.b_mm, 1)),
                fixed(p.thick_mm, 1), QString::number(p.holes.size())});
    }
    // One row stands for `count` equal tubes. The board column holds the bore instead, and the
    // holes column stays blank.
    for (const cutlist::Tube &tube : c.tubes) {
        setRow(t, row++,
               {QStringLiteral("Port tube × %1").arg(tube.count),
                QStringLiteral("Ø %1 × %2").arg(fixed(tube.outer_mm, 1), fixed(tube.length_mm, 1)),
                QStringLiteral("bore %1").arg(fixed(tube.bore_mm, 1)), QString()});
    }
    t->resizeColumnsToContents();
}
