/*
 * Reads the exported DXF and SVG of a cut plan back and compares them with the cut list and sheet
 * plan they were written from. model() describes the box, and build() turns it into cuts and packs
 * them on sheets. The DXF tests parse the text through pairs() and entities(), while the SVG test
 * walks the elements with QXmlStreamReader. The last test needs no box: it checks onSheet() on
 * placements made by hand.
 */
#include "engine/cutplanexport.h"

#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kC = 344.0;

// A vented 30 L box with a driver and two ports, and four braces: round holes on two baffle
// layers, panels of two thicknesses.
BoxModel model()
{
    BoxModel m;
    // Markup characters in the name: the SVG parses and returns this title unchanged only if the
    // writer escapes them.
    m.name = QStringLiteral("Sub <A&B> \"1\"");
    m.encType = BoxModel::Vented;
    m.volumeL = 30;
    m.fb = 45;
    m.numPorts = 2;
    m.portWidth_mm = 50;
    m.Sd_cm2 = 132.7;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 300;
    m.design.height_mm = 450;
    m.design.baffleLayers = 2;
    m.design.braces = BoxDesign::BraceBars;
    m.design.braceCount = 4;
    m.design.braceThick_mm = 21;
    return m;
}

struct Built
{
    cutlist::CutList cuts;
    sheetlayout::Plan plan;
};

Built build(const BoxModel &m)
{
    Built b;
    b.cuts = cutlist::compute(m, boxgeometry::compute(m, kC));
    // The DXF outline test expects every sheet to measure 1220 × 610, so change both together.
    b.plan = sheetlayout::pack(b.cuts.panels, 1220, 610, 3);
    return b;
}

// Group code / value pairs of a DXF text.
QList<QPair<int, QString>> pairs(const QByteArray &dxf)
{
    const QList<QByteArray> lines = dxf.split('\n');
    QList<QPair<int, QString>> out;
    // Lines alternate between code and value. The bound drops an unpaired last line, such as the
    // empty piece after a final newline, so the last pair is the real end of the text.
    for (int i = 0; i + 1 < lines.size(); i += 2)
        out.append({lines[i].trimmed().toInt(), QString::fromLatin1(lines[i + 1].trimmed())});
    return out;
}

struct Entity
{
    QString type;
    QString layer;
    QMap<int, double> values;
};

// Collects the entities of the ENTITIES section. A pair with code 0 starts a new entity, and the
// pairs after it fill its layer (code 8) or its numbers.
QList<Entity> entities(const QByteArray &dxf)
{
    QList<Entity> out;
    bool inEntities = false;
    for (const auto &[code, value] : pairs(dxf)) {
        if (code == 2 && value == QLatin1String("ENTITIES"))
            inEntities = true;
        else if (code == 0 && value == QLatin1String("ENDSEC"))
            inEntities = false;
        else if (inEntities && code == 0)
            out.append({value, QString(), {}});
        else if (inEntities && !out.isEmpty() && code == 8)
            out.last().layer = value;
        else if (inEntities && !out.isEmpty())
            out.last().values[code] = value.toDouble();
    }
    return out;
}

int roundHoles(const cutlist::CutList &c)
{
    int n = 0;
    for (const cutlist::Panel &p : c.panels)
        n += int(std::count_if(p.holes.begin(), p.holes.end(),
                               [](const bafflelayout::Hole &h) { return h.round; }));
    return n;
}

} // namespace

class TestCutPlanExport : public QObject
{
    Q_OBJECT
private slots:
    void dxfIsR12LinesAndCirclesInMillimetres();
    void dxfPanelOutlinesHaveTheCutSizes();
    void svgDrawsEverySheetPanelAndHole();
    void holesOfATurnedPanelTurnWithIt();
};

void TestCutPlanExport::dxfIsR12LinesAndCirclesInMillimetres()
{
    const Built b = build(model());
    const QByteArray dxf = cutplanexport::dxf(b.cuts, b.plan);
    const QList<QPair<int, QString>> p = pairs(dxf);
    QVERIFY(p.contains({1, QStringLiteral("AC1009")}));
    QCOMPARE(p.last(), (QPair<int, QString>{0, QStringLiteral("EOF")}));
    const QList<Entity> e = entities(dxf);
    QStringList types;
    for (const Entity &x : e)
        types.append(x.type);
    // Leaves one entry per type in a fixed order, so a single entity of another type fails the
    // comparison.
    types.removeDuplicates();
    types.sort();
    QCOMPARE(types, (QStringList{QStringLiteral("CIRCLE"), QStringLiteral("LINE")}));
    // Two layers of a driver hole and two port holes.
    QCOMPARE(roundHoles(b.cuts), 6);
    QList<double> radii;
    for (const Entity &x : e) {
        if (x.type == QLatin1String("CIRCLE")) {
            QCOMPARE(x.layer, QStringLiteral("CUT"));
            radii.append(x.values.value(40));
        }
    }
    std::sort(radii.begin(), radii.end());
    // Tube holes: 50 mm bore in a 3 mm wall; the driver's 1.1 × 130.0 mm.
    const double driver = b.cuts.panels[0].holes[0].w_mm / 2;
    // Each tube hole is 50 + 2 × 3 = 56 mm across, radius 28, and two ports on two layers give
    // four. The driver radius is larger, so it sorts last, and is rounded to the three decimals
    // expected in the file. It is read from the first hole of the first panel, so the order of the
    // cut list matters here.
    QCOMPARE(radii, (QList<double>{28, 28, 28, 28, std::round(driver * 1000) / 1000,
                                   std::round(driver * 1000) / 1000}));
}

// Four LINEs per outline: every sheet and every panel comes back at its size.
void TestCutPlanExport::dxfPanelOutlinesHaveTheCutSizes()
{
    const Built b = build(model());
    const QList<Entity> e = entities(cutplanexport::dxf(b.cuts, b.plan));
    QList<QPair<double, double>> sheets, panels;
    for (int i = 0; i + 3 < e.size(); ++i) {
        if (e[i].type != QLatin1String("LINE") || e[i].layer == QLatin1String("CUT"))
            continue;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int k = 0; k < 4; ++k) {
            // Codes 10 and 20 are a LINE's start, 11 and 21 its end. The extremes over four lines
            // give the outline whatever direction each was drawn in.
            x0 = std::min({x0, e[i + k].values[10], e[i + k].values[11]});
            x1 = std::max({x1, e[i + k].values[10], e[i + k].values[11]});
            y0 = std::min({y0, e[i + k].values[20], e[i + k].values[21]});
            y1 = std::max({y1, e[i + k].values[20], e[i + k].values[21]});
        }
        const double a = std::round((x1 - x0) * 100) / 100, c = std::round((y1 - y0) * 100) / 100;
        (e[i].layer == QLatin1String("SHEET") ? sheets : panels)
            .append({std::max(a, c), std::min(a, c)});
        // With the loop's own increment this moves on four entities, so an outline's lines must
        // follow one another directly.
        i += 3;
    }
    QCOMPARE(sheets.size(), b.plan.sheets.size());
    for (const auto &s : sheets)
        QCOMPARE(s, (QPair<double, double>{1220, 610}));
    QList<QPair<double, double>> cut;
    for (const cutlist::Panel &p : b.cuts.panels) {
        const double a = std::round(p.a_mm * 100) / 100, c = std::round(p.b_mm * 100) / 100;
        cut.append({std::max(a, c), std::min(a, c)});
    }
    // The order on the sheets may differ from the cut list, so both are sorted. Equal panels stay
    // as separate entries, and a panel left out fails too.
    std::sort(cut.begin(), cut.end());
    std::sort(panels.begin(), panels.end());
    QCOMPARE(panels, cut);
}

void TestCutPlanExport::svgDrawsEverySheetPanelAndHole()
{
    const BoxModel m = model();
    const Built b = build(m);
    QXmlStreamReader xml(cutplanexport::svg(m.name, b.cuts, b.plan));
    int sheets = 0, panels = 0, circles = 0;
    QStringList texts;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("svg"))
            QVERIFY(xml.attributes().value(QLatin1String("width")).endsWith(QLatin1String("mm")));
        const QStringView cls = xml.attributes().value(QLatin1String("class"));
        sheets += cls == QLatin1String("sheet");
        panels += cls == QLatin1String("panel");
        circles += xml.name() == QLatin1String("circle");
        if (xml.name() == QLatin1String("text"))
            texts.append(xml.readElementText());
    }
    // A parse error also ends the loop above, so without this check it would show up only as wrong
    // counts.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(sheets, b.plan.sheets.size());
    QCOMPARE(panels, b.cuts.panels.size());
    QCOMPARE(circles, roundHoles(b.cuts));
    // The title as typed, the panels by name.
    QCOMPARE(texts.first(), m.name);
    QVERIFY(texts.contains(QStringLiteral("Left side")));
    QVERIFY(texts.contains(QStringLiteral("Baffle (layer 2)")));
}

// A baffle turned on the sheet keeps its holes where they are on the panel.
void TestCutPlanExport::holesOfATurnedPanelTurnWithIt()
{
    cutlist::Panel p;
    p.a_mm = 300;
    p.b_mm = 500;
    const sheetlayout::Placement flat{0, 10, 20, 300, 500, false};
    // Same corner as the flat one, but with width and height exchanged to 500 × 300.
    const sheetlayout::Placement turned{0, 10, 20, 500, 300, true};
    // The hole 50 mm from side a's start and 100 mm from side b's.
    const cutplanexport::SheetPoint a = cutplanexport::onSheet(flat, p, 50, 100);
    QCOMPARE(a.x, 60.0);
    QCOMPARE(a.y, 120.0);
    const cutplanexport::SheetPoint t = cutplanexport::onSheet(turned, p, 50, 100);
    // Turned, side b runs backwards along the sheet's x, 500 − 100 = 400, and side a along its y.
    // Swapping the coordinates without the reversal would cut a mirrored panel.
    QCOMPARE(t.x, 10.0 + 400);
    QCOMPARE(t.y, 20.0 + 50);
    // The panel's corners land on the placed rectangle's corners.
    const cutplanexport::SheetPoint far = cutplanexport::onSheet(turned, p, 300, 0);
    // Here a = 300 and b = 0, giving 10 + 500 − 0 and 20 + 300.
    QCOMPARE(far.x, 510.0);
    QCOMPARE(far.y, 320.0);
}

QTEST_GUILESS_MAIN(TestCutPlanExport)
#include "tst_cutplanexport.moc"
