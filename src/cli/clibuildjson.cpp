/*
 * Turns a finished build into one JSON object. buildJson fills the top level and hands the larger
 * parts to helpers, each of which returns the object or array for one key. The helpers share no
 * mutable state, so they can be called in any order. Measured figures pass through number(), so a
 * reader must accept null wherever a figure is expected. Most values are copied as the build holds
 * them; the work done here is choosing names, deciding which figures count as missing, and taking
 * the outer extent of loose panels. The sheet plan refers to panels by index, which ties it to the
 * cut list of the same build.
 */
#include "cli/clibuildjson.h"

#include "cli/clicommon.h"
#include "cli/climodels.h"

#include "engine/boxdesignjson.h"
#include "engine/buildtexts.h"
#include "engine/cutplanexport.h"

#include <QJsonArray>

#include <algorithm>

namespace cli {

namespace {

// Used for both outer_mm and inner_mm, so a reader finds the same three keys in each. A side that
// is not finite becomes null on its own and leaves the other two as they are.
QJsonObject sides(double w, double h, double d)
{
    return {{QStringLiteral("width"), number(w)},
            {QStringLiteral("height"), number(h)},
            {QStringLiteral("depth"), number(d)}};
}

// The outer size of what the panels make when they stand in place: an open baffle's board and
// wings, which have no box around them.
QJsonObject extentOf(const cutlist::CutList &c)
{
    // The extent is measured from the origin, not from the lowest panel edge, and no panels at all
    // give 0 by 0 by 0.
    double w = 0, h = 0, d = 0;
    for (const cutlist::Panel &p : c.panels) {
        // Each axis keeps the farthest edge, whichever panel it belongs to: a panel at x 0 with sx
        // 300 and one at x 280 with sx 50 give max(300, 330) = 330.
        w = std::max(w, p.x + p.sx);
        h = std::max(h, p.y + p.sy);
        d = std::max(d, p.z + p.sz);
    }
    return sides(w, h, d);
}

// The figures are copied one by one and not added up here, so nothing in this function makes net
// agree with gross less the parts.
QJsonObject volumesJson(const boxgeometry::BoxGeometry &g)
{
    return {{QStringLiteral("external"), number(g.external_L)},
            {QStringLiteral("walls"), number(g.walls_L)},
            {QStringLiteral("divider"), number(g.divider_L)},
            {QStringLiteral("gross"), number(g.gross_L)},
            {QStringLiteral("drivers"), number(g.drivers_L)},
            {QStringLiteral("ports"), number(g.ports_L)},
            {QStringLiteral("braces"), number(g.braces_L)},
            {QStringLiteral("net"), number(g.net_L)}};
}

QJsonArray chambersJson(const boxgeometry::BoxGeometry &g)
{
    QJsonArray out;
    for (int i = 0; i < g.chambers.size(); ++i) {
        const boxgeometry::Chamber &c = g.chambers[i];
        // The name follows from the position alone: a bandpass geometry has to list its rear
        // chamber first, since index 0 is called rear and later ones front. In other box types
        // each chamber is called box.
        const QString name = !g.bandpass ? QStringLiteral("box")
                             : i == 0    ? QStringLiteral("rear")
                                         : QStringLiteral("front");
        out.append(QJsonObject{{QStringLiteral("chamber"), name},
                               {QStringLiteral("net_L"), number(c.net_L)},
                               {QStringLiteral("drivers_L"), number(c.drivers_L)},
                               {QStringLiteral("ports_L"), number(c.ports_L)},
                               {QStringLiteral("braces_L"), number(c.braces_L)},
                               {QStringLiteral("gross_L"), number(c.gross_L)},
                               {QStringLiteral("innerHeight_mm"), number(c.innerHeight_mm)}});
    }
    return out;
}

QJsonArray portsJson(const boxgeometry::BoxGeometry &g)
{
    QJsonArray out;
    for (const boxgeometry::PortPart &p : g.ports) {
        // Only the measured figures go through number(); the count and the flags are inserted as
        // they are.
        out.append(QJsonObject{
            {QStringLiteral("section"), p.front ? QStringLiteral("front") : QStringLiteral("main")},
            {QStringLiteral("shape"), p.round ? QStringLiteral("round") : QStringLiteral("slot")},
            {QStringLiteral("count"), p.count},
            {QStringLiteral("fits"), p.fits},
            {QStringLiteral("length_mm"), number(p.length_mm)},
            {QStringLiteral("inBox_mm"), number(p.inBox_mm)},
            {QStringLiteral("outerArea_mm2"), number(p.outerArea_mm2)},
            {QStringLiteral("volume_L"), number(p.volume_L)},
            {QStringLiteral("endTooClose"), p.endTooClose}});
    }
    return out;
}

QJsonObject resonancesJson(const boxbuild::Build &b)
{
    QJsonArray list;
    for (const boxmodes::Resonance &r : b.modes.resonances) {
        // The resonance does not know the box type, so the bandpass flag is passed along to name
        // it. A length of 0 or less means that there is none to report and is written as null,
        // while the frequency is still given.
        list.append(QJsonObject{
            {QStringLiteral("name"), buildtexts::resonanceName(r, b.geometry.bandpass)},
            {QStringLiteral("frequency_Hz"), number(r.f)},
            {QStringLiteral("length_m"), r.length_m > 0 ? number(r.length_m) : QJsonValue()},
            {QStringLiteral("inBand"), r.inBand}});
    }
    const boxmodes::Band &band = b.modes.band;
    return {{QStringLiteral("band_Hz"),
             QJsonObject{{QStringLiteral("low"), number(band.low)},
                         {QStringLiteral("high"), number(band.high)},
                         {QStringLiteral("highFromCone"), band.highFromCone}}},
            {QStringLiteral("list"), list}};
}

QJsonArray holesJson(const QList<bafflelayout::Hole> &holes)
{
    // Indexed by the numeric value of Hole::kind, so the words must stand in the order of its
    // enumerators. A kind added there needs a word here too, or the lookup leaves the array.
    static const char *kKinds[] = {"driver", "radiator", "tube", "slot"};
    QJsonArray out;
    for (const bafflelayout::Hole &h : holes) {
        QJsonObject o{{QStringLiteral("kind"), QLatin1String(kKinds[int(h.kind)])},
                      {QStringLiteral("x_mm"), number(h.x_mm)},
                      {QStringLiteral("y_mm"), number(h.y_mm)}};
        // There is no key for the shape: a reader tells a round hole by diameter_mm and any other
        // by width_mm and height_mm. For a round hole w_mm holds the diameter and h_mm is not
        // used.
        if (h.round) {
            o.insert(QStringLiteral("diameter_mm"), number(h.w_mm));
        } else {
            o.insert(QStringLiteral("width_mm"), number(h.w_mm));
            o.insert(QStringLiteral("height_mm"), number(h.h_mm));
        }
        out.append(o);
    }
    return out;
}

// One entry per panel in the order of c.panels, without merging equal ones, so two identical sides
// appear twice.
QJsonArray cutListJson(const cutlist::CutList &c)
{
    QJsonArray out;
    for (const cutlist::Panel &p : c.panels) {
        out.append(QJsonObject{{QStringLiteral("name"), cutplanexport::panelName(p)},
                               {QStringLiteral("a_mm"), number(p.a_mm)},
                               {QStringLiteral("b_mm"), number(p.b_mm)},
                               {QStringLiteral("thickness_mm"), number(p.thick_mm)},
                               {QStringLiteral("holes"), holesJson(p.holes)}});
    }
    return out;
}

// A tube entry carries its own count, so the number of entries need not be the number of tubes to
// cut.
QJsonArray tubesJson(const cutlist::CutList &c)
{
    QJsonArray out;
    for (const cutlist::Tube &t : c.tubes) {
        out.append(QJsonObject{{QStringLiteral("count"), t.count},
                               {QStringLiteral("bore_mm"), number(t.bore_mm)},
                               {QStringLiteral("outer_mm"), number(t.outer_mm)},
                               {QStringLiteral("length_mm"), number(t.length_mm)}});
    }
    return out;
}

// Takes the whole build because the plan knows panels only by their index in b.cuts.panels. The
// indexes are used without a range check, so the plan must have been made from these very cuts: a
// placement with panel 4 is named after the fifth panel.
QJsonObject sheetsJson(const boxbuild::Build &b)
{
    const sheetlayout::Plan &plan = b.plan;
    QJsonArray sheets;
    for (const sheetlayout::Sheet &s : plan.sheets) {
        QJsonArray parts;
        for (const sheetlayout::Placement &p : s.parts) {
            parts.append(QJsonObject{
                {QStringLiteral("name"), cutplanexport::panelName(b.cuts.panels[p.panel])},
                {QStringLiteral("x_mm"), number(p.x)},
                {QStringLiteral("y_mm"), number(p.y)},
                {QStringLiteral("w_mm"), number(p.w)},
                {QStringLiteral("h_mm"), number(p.h)},
                {QStringLiteral("rotated"), p.rotated}});
        }
        sheets.append(QJsonObject{{QStringLiteral("thickness_mm"), number(s.thick_mm)},
                                  {QStringLiteral("panels"), parts}});
    }
    // These panels have no place on a sheet, so only their names are listed. When there are none
    // the key still appears, with an empty array.
    QJsonArray tooLarge;
    for (int i : plan.tooLarge)
        tooLarge.append(cutplanexport::panelName(b.cuts.panels[i]));
    // The packing text is fixed here and not read from the plan, so it has to be changed by hand
    // together with the packer.
    return {
        {QStringLiteral("sheet_mm"), QJsonArray{number(plan.sheetW_mm), number(plan.sheetH_mm)}},
        {QStringLiteral("kerf_mm"), number(plan.kerf_mm)},
        {QStringLiteral("packing"),
         QStringLiteral("guillotine shelves, first fit by decreasing height")},
        {QStringLiteral("yield"), number(plan.yield())},
        {QStringLiteral("sheets"), sheets},
        {QStringLiteral("tooLarge"), tooLarge}};
}

QJsonObject baffleJson(const boxbuild::Build &b)
{
    const boxbuild::BaffleStep &s = b.baffle;
    // Two separate tests decide what is null. The half step depends on the computed flag, the
    // first peak on its frequency being above 0. The level in dB is guarded by that frequency and
    // not by its own value, since 0 dB is a level like any other.
    return {{QStringLiteral("listenDistance_m"), number(b.model.design.listenDistance_m)},
            {QStringLiteral("halfStep_Hz"), s.computed ? number(s.halfStep_Hz) : QJsonValue()},
            {QStringLiteral("firstPeak_Hz"),
             s.firstPeak_Hz > 0 ? number(s.firstPeak_Hz) : QJsonValue()},
            {QStringLiteral("firstPeak_dB"),
             s.firstPeak_Hz > 0 ? number(s.firstPeak_dB) : QJsonValue()}};
}

// An open baffle's board and frame and what its dipole does on axis at the listening distance
// (the same keys as `results`' openBaffle); null for a box.
QJsonValue boardJson(const boxbuild::Build &b)
{
    if (!b.openBaffle())
        return QJsonValue();
    const BoxDesign &d = b.model.design;
    const openbaffle::Figures &f = b.dipole;
    // The thickness is that of one layer times a layer count held to 1 or 2: 18 mm gives 36 with
    // two layers, 18 when the count is 0 and 36 when it is 5. A frame that is neither H nor U is
    // written as flat. The peak has its own test, so it can be null while path_m and fEq are
    // given.
    return QJsonObject{
        {QStringLiteral("width_mm"), number(d.width_mm)},
        {QStringLiteral("height_mm"), number(d.height_mm)},
        {QStringLiteral("thickness_mm"),
         number(d.baffleThick_mm * std::clamp(d.baffleLayers, 1, 2))},
        {QStringLiteral("frame"), d.baffleFrame == BoxDesign::HFrame   ? QStringLiteral("H")
                                  : d.baffleFrame == BoxDesign::UFrame ? QStringLiteral("U")
                                                                       : QStringLiteral("flat")},
        {QStringLiteral("wingDepth_mm"), number(d.wingDepth_mm)},
        {QStringLiteral("path_m"), f.valid ? number(f.path_m) : QJsonValue()},
        {QStringLiteral("fEq"), f.valid ? number(f.equalisationHz) : QJsonValue()},
        {QStringLiteral("dipolePeak"), f.peak.f > 0 ? number(f.peak.f) : QJsonValue()},
        {QStringLiteral("dipolePeakDb"), f.peak.f > 0 ? number(f.peak.gainDb) : QJsonValue()}};
}

} // namespace

// QJsonObject keeps its keys sorted, so the order of the entries below does not show in the
// output.
QJsonObject buildJson(const boxbuild::Build &b)
{
    const boxgeometry::BoxGeometry &g = b.geometry;
    const BoxDesign &d = b.model.design;
    const bool open = b.model.encType == BoxModel::OpenBaffle;
    // The same keys are written for every type, with board null for a box, so a reader need not
    // test for their presence. The layer count is clamped as in boardJson, which keeps the two
    // from disagreeing. A displacement that is not known goes out as null, so that it is not taken
    // for a driver that fills no space.
    return {
        {QStringLiteral("name"), b.model.name},
        {QStringLiteral("encType"), encTypeName(b.model)},
        {QStringLiteral("outer_mm"),
         open ? extentOf(b.cuts) : sides(g.outerW_mm, g.outerH_mm, g.outerD_mm)},
        {QStringLiteral("inner_mm"), sides(g.innerW_mm, g.innerH_mm, g.innerD_mm)},
        {QStringLiteral("walls_mm"),
         QJsonObject{{QStringLiteral("baffle"), number(g.baffle_mm)},
                     {QStringLiteral("baffleLayers"), std::clamp(d.baffleLayers, 1, 2)},
                     {QStringLiteral("back"), number(g.back_mm)},
                     {QStringLiteral("sides"), number(g.side_mm)},
                     {QStringLiteral("topBottom"), number(g.topBottom_mm)},
                     {QStringLiteral("divider"), number(g.divider_mm)}}},
        {QStringLiteral("volumes_L"), volumesJson(g)},
        {QStringLiteral("chambers"), chambersJson(g)},
        {QStringLiteral("drivers"),
         QJsonObject{{QStringLiteral("count"), g.drivers},
                     {QStringLiteral("displacementEach_L"),
                      g.displacementKnown ? number(b.model.driverDisplacement_L) : QJsonValue()},
                     {QStringLiteral("cutout_mm"), number(g.cutout_mm)},
                     {QStringLiteral("cutoutDefaulted"), g.cutoutDefaulted}}},
        {QStringLiteral("ports"), portsJson(g)},
        {QStringLiteral("resonances"), resonancesJson(b)},
        {QStringLiteral("joint"), boxmodelio::jointKey(d.joint)},
        {QStringLiteral("jointText"), buildtexts::jointText(d.joint)},
        {QStringLiteral("cutList"), cutListJson(b.cuts)},
        {QStringLiteral("holesFit"), b.cuts.layout.fits},
        {QStringLiteral("tubes"), tubesJson(b.cuts)},
        {QStringLiteral("sheets"), sheetsJson(b)},
        {QStringLiteral("baffleStep"), baffleJson(b)},
        {QStringLiteral("board"), boardJson(b)},
        {QStringLiteral("hints"), QJsonArray::fromStringList(b.hints)},
    };
}

} // namespace cli
