/*
 * Turns the results of the box calculations into the sentences and short labels a builder reads.
 * hints() covers a closed or ported box and boardHints() an open baffle's board; both append to
 * one list in a fixed order, sharing the helpers for edge clearance and oversized panels. The
 * geometry, cut list, modes and sheet plan passed in must describe the same box, because holes and
 * panels are looked up by index across them. Nothing is calculated anew here beyond small
 * differences, unit changes and rounding for display.
 */
#include "engine/buildtexts.h"

#include "engine/cutplanexport.h"
#include "engine/holeclearance.h"
#include "engine/openbaffle.h"

#include <algorithm>
#include <cmath>

namespace buildtexts {

namespace {

// Plain decimal notation, rounded and without an exponent: 411.6 with 0 decimals gives "412".
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString pairName(cutlist::Pair p)
{
    switch (p) {
    case cutlist::Pair::TopBottom:
        return QStringLiteral("top and bottom");
    case cutlist::Pair::Sides:
        return QStringLiteral("sides");
    default:
        return QStringLiteral("baffle and back");
    }
}

// Gives for example "40–684 Hz, up to the cone's ka = 1"; the last part appears only when no
// crossover or bandpass limit set the top.
QString bandText(const boxmodes::Band &b)
{
    return QStringLiteral("%1–%2 Hz%3")
        .arg(fixed(b.low, 0), fixed(b.high, 0),
             b.highFromCone ? QStringLiteral(", up to the cone's ka = 1") : QString());
}

void resonanceHints(const boxmodes::Modes &modes, bool bandpass, QStringList &out)
{
    for (const boxmodes::Resonance &r : modes.resonances) {
        if (!r.inBand)
            continue;
        // A pipe resonance depends on the tube's length, so damping the walls is suggested only
        // for standing waves.
        const QString cure = r.kind == boxmodes::Kind::Pipe
                                 ? QStringLiteral("a lower crossover or a port of another length "
                                                  "moves it out")
                                 : QStringLiteral("damping material on the walls facing each "
                                                  "other tames it");
        out.append(QStringLiteral("The %1 at %2 Hz lies inside the driver's band (%3): %4.")
                       .arg(resonanceName(r, bandpass), fixed(r.f, 0), bandText(modes.band), cure));
    }
}

// Gives at most one hint per port, the first that applies. Ports are numbered from 1 by their
// place in g.ports, whichever chamber they belong to.
void portHints(const boxgeometry::BoxGeometry &g, QStringList &out)
{
    for (int i = 0; i < g.ports.size(); ++i) {
        const boxgeometry::PortPart &p = g.ports[i];
        if (!p.fits) {
            out.append(QStringLiteral("Port %1 does not fit: its end corrections alone are longer "
                                      "than the tuning needs.")
                           .arg(i + 1));
        } else if (p.inBox_mm >= g.innerD_mm) {
            // This case has to come before endTooClose: a port reaching 420 mm into a box 400 mm
            // deep would otherwise be said to end -20 mm from the back wall. The single arg()
            // fills %1 first, and the call with two strings then takes the lowest markers left, %2
            // and %3.
            out.append(QStringLiteral("Port %1 runs %2 mm behind the baffle, longer than the box "
                                      "is deep (%3 mm): bend it, or run a slot along the walls.")
                           .arg(i + 1)
                           .arg(fixed(p.inBox_mm, 0), fixed(g.innerD_mm, 0)));
        } else if (p.endTooClose) {
            // The gap is the inner depth less the port's reach: 400 mm less 320 mm leaves 80 mm,
            // too little for a port with a De_m of 0.1, shown as 100 mm.
            out.append(
                QStringLiteral("Port %1 ends %2 mm from the back wall, less than its "
                               "diameter (%3 mm): bend it, or make the box deeper.")
                    .arg(i + 1)
                    .arg(fixed(g.innerD_mm - p.inBox_mm, 0), fixed(p.geometry.De_m * 1000.0, 0)));
        }
    }
}

// Names a hole by purpose, size and position, without a leading article because edgeHints()
// supplies "The". A round hole is described by w_mm alone, as its diameter. h.port counts from 0,
// so port 0 is written as port 1, matching the numbers in portHints().
QString holeName(const bafflelayout::Hole &h)
{
    const QString size =
        h.round ? QStringLiteral("\u00d8 %1 mm").arg(fixed(h.w_mm, 0))
                : QStringLiteral("%1 \u00d7 %2 mm").arg(fixed(h.w_mm, 0), fixed(h.h_mm, 0));
    QString what;
    switch (h.kind) {
    case bafflelayout::HoleKind::Driver:
        what = QStringLiteral("driver's cut-out");
        break;
    case bafflelayout::HoleKind::Radiator:
        what = QStringLiteral("passive radiator's cut-out");
        break;
    case bafflelayout::HoleKind::Tube:
        what = QStringLiteral("hole of port %1's tube").arg(h.port + 1);
        break;
    case bafflelayout::HoleKind::Slot:
        what = QStringLiteral("opening of port %1").arg(h.port + 1);
        break;
    }
    return QStringLiteral("%1 (%2 at %3, %4 mm)")
        .arg(what, size, fixed(h.x_mm, 0), fixed(h.y_mm, 0));
}

QString edgeName(holeclearance::Edge e)
{
    switch (e) {
    case holeclearance::Edge::Left:
        return QStringLiteral("left");
    case holeclearance::Edge::Right:
        return QStringLiteral("right");
    case holeclearance::Edge::Bottom:
        return QStringLiteral("bottom");
    default:
        return QStringLiteral("top");
    }
}

// "The driver's cut-out (Ø 240 mm at 150, 400 mm) leaves 6 mm of wood to the front's left
// edge, less than the side wall meeting it (18 mm): …" for each hole short of its edges.
void edgeHints(const QList<bafflelayout::Hole> &holes, const holeclearance::Board &board,
               const QString &boardName, const QString &wall, QStringList &out)
{
    // t.hole is an index into the very list handed to tight(), so the name must be looked up in
    // that same list. A negative wood_mm means the hole crosses the edge: -6 reads as "runs 6 mm
    // over", while 0 still reads as leaving 0 mm.
    for (const holeclearance::Tight &t : holeclearance::tight(holes, board)) {
        const QString edge = QStringLiteral("%1's %2 edge").arg(boardName, edgeName(t.edge));
        const QString where =
            t.wood_mm < 0.0
                ? QStringLiteral("runs %1 mm over the %2").arg(fixed(-t.wood_mm, 0), edge)
                : QStringLiteral("leaves %1 mm of wood to the %2, less than %3 (%4 mm)")
                      .arg(fixed(t.wood_mm, 0), edge, wall, fixed(t.need_mm, 0));
        out.append(QStringLiteral("The %1 %2: move it, or make the %3 larger.")
                       .arg(holeName(holes[t.hole]), where, boardName));
    }
}

// The front of a box against its side, top and bottom walls, and a bandpass box's divider
// against its own thickness.
void boxEdgeHints(const boxgeometry::BoxGeometry &g, const cutlist::CutList &cuts, QStringList &out)
{
    // The front is taken at the box's outer size, and each edge needs as much wood as the wall
    // behind it is thick: the side walls for left and right, the top and bottom walls for the
    // other two.
    const holeclearance::Board front{g.outerW_mm, g.outerH_mm,    g.side_mm,
                                     g.side_mm,   g.topBottom_mm, g.topBottom_mm};
    edgeHints(cuts.layout.baffle, front, QStringLiteral("front"),
              QStringLiteral("the wall that meets it"), out);
    if (!g.bandpass)
        return;
    const double t = g.divider_mm;
    // The divider lies between the walls, so its board is the inner width by the inner depth, with
    // its own thickness needed at all four edges.
    edgeHints(cuts.layout.divider, holeclearance::Board{g.innerW_mm, g.innerD_mm, t, t, t, t},
              QStringLiteral("divider"), QStringLiteral("the divider's thickness"), out);
}

// plan.tooLarge holds indices into cuts.panels, so the plan has to come from this same cut list;
// another one would name the wrong panels or run past the end.
void tooLargeHints(const cutlist::CutList &cuts, const sheetlayout::Plan &plan, QStringList &out)
{
    for (int i : plan.tooLarge)
        out.append(QStringLiteral("%1 (%2 × %3 mm) is larger than the sheet.")
                       .arg(cutplanexport::panelName(cuts.panels[i]), fixed(cuts.panels[i].a_mm, 1),
                            fixed(cuts.panels[i].b_mm, 1)));
}

} // namespace

// Each text is a clause without a capital or a full stop, unlike the full sentences of the hints.
// None gives an empty string.
QString problemText(boxgeometry::Problem p)
{
    using boxgeometry::Problem;
    switch (p) {
    case Problem::None:
        return QString();
    case Problem::NoBox:
        return QStringLiteral("a driver on a baffle has no box to build");
    case Problem::LineLayout:
        return QStringLiteral("a line or horn is laid out from its path length and volume (LINE "
                              "tab), not as a box");
    case Problem::NoVolume:
        return QStringLiteral("a chamber has no volume");
    case Problem::BadRatio:
        return QStringLiteral("the box ratio needs three positive sides");
    case Problem::MissingSize:
        return QStringLiteral("a side to keep fixed is not given");
    case Problem::WallsTooThick:
        return QStringLiteral("the walls leave no room inside the fixed sides");
    }
    // The switch has no default, so a value outside the enumerators ends here and reads like None.
    return QString();
}

QString noBoardText()
{
    return QStringLiteral("an open baffle is cut from its board: give the board a width and "
                          "height");
}

// jointOrder() must fill all three entries, as the array starts without values. The text puts
// order[1] between order[0] and order[2] between both: an order of sides, top and bottom, baffle
// and back reads "top and bottom between sides; baffle and back between both".
QString jointText(int joint)
{
    cutlist::Pair order[3];
    cutlist::jointOrder(joint, order);
    return QStringLiteral("%1 between %2; %3 between both")
        .arg(pairName(order[1]), pairName(order[0]), pairName(order[2]));
}

QString resonanceName(const boxmodes::Resonance &r, bool bandpass)
{
    QString name;
    switch (r.kind) {
    case boxmodes::Kind::Width:
        name = QStringLiteral("width standing wave");
        break;
    case boxmodes::Kind::Height:
        name = QStringLiteral("height standing wave");
        break;
    case boxmodes::Kind::Depth:
        name = QStringLiteral("depth standing wave");
        break;
    case boxmodes::Kind::Oblique:
        name = QStringLiteral("first oblique mode");
        break;
    case boxmodes::Kind::Pipe:
        // A pipe returns at once because its front flag already tells the ports apart; the chamber
        // suffix below is for standing waves.
        return r.front ? QStringLiteral("front port's pipe resonance")
                       : QStringLiteral("port's pipe resonance");
    }
    // Only a bandpass box has two chambers to tell apart. Chamber 0 is the rear one and any other
    // index counts as front.
    if (bandpass)
        name +=
            r.chamber == 0 ? QStringLiteral(", rear chamber") : QStringLiteral(", front chamber");
    return name;
}

// The short form of resonanceName(), with the frequency in place of the description: a width wave
// at 412 Hz in a bandpass box's rear chamber becomes "W 412 rear", and a port at 165 Hz "port
// 165".
QString resonanceTag(const boxmodes::Resonance &r, bool bandpass)
{
    // Three significant figures are all a marker needs: "412", "1.2k".
    const QString f = r.f < 1000.0 ? QString::number(std::lround(r.f))
                                   : QString::number(r.f / 1000.0, 'f', 1) + QLatin1Char('k');
    QString tag;
    switch (r.kind) {
    case boxmodes::Kind::Width:
        tag = QStringLiteral("W %1").arg(f);
        break;
    case boxmodes::Kind::Height:
        tag = QStringLiteral("H %1").arg(f);
        break;
    case boxmodes::Kind::Depth:
        tag = QStringLiteral("D %1").arg(f);
        break;
    case boxmodes::Kind::Oblique:
        tag = QStringLiteral("obl. %1").arg(f);
        break;
    case boxmodes::Kind::Pipe:
        return r.front ? QStringLiteral("front port %1").arg(f) : QStringLiteral("port %1").arg(f);
    }
    if (bandpass)
        tag += r.chamber == 0 ? QStringLiteral(" rear") : QStringLiteral(" front");
    return tag;
}

// Collects the hints in reading order: resonances, ports, holes, displacement, cut-out, sheet
// size. An empty list can mean either nothing to report or a geometry that is not ok, whose reason
// problemText() words.
QStringList hints(const boxgeometry::BoxGeometry &g, const cutlist::CutList &cuts,
                  const boxmodes::Modes &modes, const sheetlayout::Plan &plan)
{
    QStringList out;
    if (!g.ok())
        return out;
    resonanceHints(modes, g.bandpass, out);
    portHints(g, out);
    if (!cuts.layout.fits)
        out.append(QStringLiteral("The holes do not all fit the baffle (or the divider) clear "
                                  "of each other: a larger front or fewer holes."));
    // Runs even when the holes do not all fit, so one layout can bring both the general hint and a
    // hint for each hole near an edge.
    boxEdgeHints(g, cuts, out);
    if (!g.displacementKnown)
        out.append(QStringLiteral("The driver's displacement is not given: the box comes out "
                                  "that much too small."));
    // A defaulted cut-out of 0 leaves no size to check against a datasheet, so the hint needs a
    // positive one.
    if (g.cutoutDefaulted && g.cutout_mm > 0.0)
        out.append(QStringLiteral("The driver's cut-out of %1 mm is %2 × its cone diameter: "
                                  "check it against the datasheet.")
                       .arg(fixed(g.cutout_mm, 0), fixed(boxgeometry::kCutoutPerDd, 2)));
    tooLargeHints(cuts, plan, out);
    return out;
}

// The open baffle's counterpart of hints(): with no chambers or ports, only edges, the cut-out and
// sheet size remain. A cut list without panels gives no hints.
QStringList boardHints(const BoxModel &m, const cutlist::CutList &cuts,
                       const sheetlayout::Plan &plan)
{
    QStringList out;
    if (cuts.panels.isEmpty())
        return out;
    const BoxDesign &d = m.design;
    // The rim of wood round a hole should be at least as wide as the board is thick.
    const double t = d.baffleThick_mm * std::clamp(d.baffleLayers, 1, 2);
    // The layer count is held to 1 or 2, so three layers of 18 mm count as 36 mm and zero layers
    // as 18 mm.
    edgeHints(cuts.layout.baffle, holeclearance::Board{d.width_mm, d.height_mm, t, t, t, t},
              QStringLiteral("board"), QStringLiteral("the board's thickness"), out);
    // The model states no cut-out of its own here, yet openbaffle::cutout_mm() still yields a
    // size, so the builder is told that it is an estimate.
    if (!(m.driverCutout_mm > 0.0) && openbaffle::cutout_mm(m) > 0.0)
        out.append(
            QStringLiteral("The driver's cut-out of %1 mm is %2 × its cone diameter: "
                           "check it against the datasheet.")
                .arg(fixed(openbaffle::cutout_mm(m), 0), fixed(boxgeometry::kCutoutPerDd, 2)));
    tooLargeHints(cuts, plan, out);
    return out;
}

} // namespace buildtexts
