#include "engine/buildtexts.h"

#include "engine/cutplanexport.h"

#include <cmath>

namespace buildtexts {

namespace {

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
        const QString cure = r.kind == boxmodes::Kind::Pipe
                                 ? QStringLiteral("a lower crossover or a port of another length "
                                                  "moves it out")
                                 : QStringLiteral("damping material on the walls facing each "
                                                  "other tames it");
        out.append(QStringLiteral("The %1 at %2 Hz lies inside the driver's band (%3): %4.")
                       .arg(resonanceName(r, bandpass), fixed(r.f, 0), bandText(modes.band), cure));
    }
}

void portHints(const boxgeometry::BoxGeometry &g, QStringList &out)
{
    for (int i = 0; i < g.ports.size(); ++i) {
        const boxgeometry::PortPart &p = g.ports[i];
        if (!p.fits) {
            out.append(QStringLiteral("Port %1 does not fit: its end corrections alone are longer "
                                      "than the tuning needs.")
                           .arg(i + 1));
        } else if (p.inBox_mm >= g.innerD_mm) {
            out.append(QStringLiteral("Port %1 runs %2 mm behind the baffle, longer than the box "
                                      "is deep (%3 mm): bend it, or run a slot along the walls.")
                           .arg(i + 1)
                           .arg(fixed(p.inBox_mm, 0), fixed(g.innerD_mm, 0)));
        } else if (p.endTooClose) {
            out.append(
                QStringLiteral("Port %1 ends %2 mm from the back wall, less than its "
                               "diameter (%3 mm): bend it, or make the box deeper.")
                    .arg(i + 1)
                    .arg(fixed(g.innerD_mm - p.inBox_mm, 0), fixed(p.geometry.De_m * 1000.0, 0)));
        }
    }
}

} // namespace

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
    return QString();
}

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
        return r.front ? QStringLiteral("front port's pipe resonance")
                       : QStringLiteral("port's pipe resonance");
    }
    if (bandpass)
        name +=
            r.chamber == 0 ? QStringLiteral(", rear chamber") : QStringLiteral(", front chamber");
    return name;
}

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
    if (!g.displacementKnown)
        out.append(QStringLiteral("The driver's displacement is not given: the box comes out "
                                  "that much too small."));
    if (g.cutoutDefaulted && g.cutout_mm > 0.0)
        out.append(QStringLiteral("The driver's cut-out of %1 mm is %2 × its cone diameter: "
                                  "check it against the datasheet.")
                       .arg(fixed(g.cutout_mm, 0), fixed(boxgeometry::kCutoutPerDd, 2)));
    for (int i : plan.tooLarge)
        out.append(QStringLiteral("%1 (%2 × %3 mm) is larger than the sheet.")
                       .arg(cutplanexport::panelName(cuts.panels[i]), fixed(cuts.panels[i].a_mm, 1),
                            fixed(cuts.panels[i].b_mm, 1)));
    return out;
}

} // namespace buildtexts
