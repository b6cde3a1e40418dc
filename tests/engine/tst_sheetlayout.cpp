#include "engine/sheetlayout.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>

using cutlist::Panel;
using sheetlayout::Plan;

namespace {

Panel piece(double a, double b, double thick = 18)
{
    Panel p;
    p.a_mm = a;
    p.b_mm = b;
    p.thick_mm = thick;
    return p;
}

QList<Panel> pieces(int n, double a, double b)
{
    return QList<Panel>(n, piece(a, b));
}

// Two placements keep at least one kerf apart along x or along y.
bool apart(const sheetlayout::Placement &p, const sheetlayout::Placement &q, double kerf)
{
    const double tol = 1e-9;
    return p.x + p.w + kerf <= q.x + tol || q.x + q.w + kerf <= p.x + tol ||
           p.y + p.h + kerf <= q.y + tol || q.y + q.h + kerf <= p.y + tol;
}

// The cut list of a real box: sides, top, bottom, baffle, back and four braces.
QList<Panel> boxPanels()
{
    return {piece(346, 414), piece(346, 414), piece(300, 346),   piece(300, 346),
            piece(264, 414), piece(264, 414), piece(264, 40),    piece(264, 40),
            piece(264, 40),  piece(264, 40),  piece(500, 200, 6)};
}

} // namespace

class TestSheetLayout : public QObject
{
    Q_OBJECT
private slots:
    void sheetsNeeded_data();
    void sheetsNeeded();
    void everyPanelOnceInsideItsSheetAKerfApart();
    void eachThicknessOnItsOwnSheets();
    void turnsAPanelOnlyWhenItMustAndRefusesOneThatNeverFits();
};

void TestSheetLayout::sheetsNeeded_data()
{
    QTest::addColumn<QList<Panel>>("panels");
    QTest::addColumn<double>("kerf");
    QTest::addColumn<int>("sheets");
    // On 2440 × 1220 mm: two 1000 mm panels and a kerf fit a strip, a third does not; two
    // 500 mm strips and a kerf fit a sheet, a third (1509 mm) does not.
    QTest::newRow("four 1000 × 500 on one sheet") << pieces(4, 1000, 500) << 3.0 << 1;
    QTest::newRow("a fifth needs a second") << pieces(5, 1000, 500) << 3.0 << 2;
    // Halves of a sheet: with a 3 mm kerf two side by side take 2443 mm and two strips 1223 mm,
    // so each sheet gives one; without a kerf each gives four.
    QTest::newRow("a kerf between halves") << pieces(8, 1220, 610) << 3.0 << 8;
    QTest::newRow("without a kerf it fits") << pieces(8, 1220, 610) << 0.0 << 2;
}

void TestSheetLayout::sheetsNeeded()
{
    QFETCH(QList<Panel>, panels);
    QFETCH(double, kerf);
    QFETCH(int, sheets);
    const Plan plan = sheetlayout::pack(panels, 2440, 1220, kerf);
    QCOMPARE(plan.sheets.size(), sheets);
    QVERIFY(plan.tooLarge.isEmpty());
}

void TestSheetLayout::everyPanelOnceInsideItsSheetAKerfApart()
{
    const QList<Panel> panels = boxPanels();
    const double kerf = 3.2;
    const Plan plan = sheetlayout::pack(panels, 1220, 610, kerf);
    QList<int> seen;
    double area = 0;
    for (const sheetlayout::Sheet &sheet : plan.sheets) {
        for (int i = 0; i < sheet.parts.size(); ++i) {
            const sheetlayout::Placement &p = sheet.parts[i];
            seen.append(p.panel);
            const Panel &panel = panels[p.panel];
            QCOMPARE(sheet.thick_mm, panel.thick_mm);
            // As placed, the panel's own sides, turned or not.
            QCOMPARE(p.rotated ? p.h : p.w, panel.a_mm);
            QCOMPARE(p.rotated ? p.w : p.h, panel.b_mm);
            QVERIFY(p.x >= 0 && p.y >= 0 && p.x + p.w <= 1220 && p.y + p.h <= 610);
            area += p.w * p.h;
            for (int j = i + 1; j < sheet.parts.size(); ++j)
                QVERIFY(apart(p, sheet.parts[j], kerf));
        }
    }
    std::sort(seen.begin(), seen.end());
    QList<int> all(panels.size());
    std::iota(all.begin(), all.end(), 0);
    QCOMPARE(seen, all);
    QVERIFY(std::abs(plan.panelArea_mm2 - area) < 1e-6);
    QVERIFY(plan.yield() > 0 && plan.yield() <= 1);
}

void TestSheetLayout::eachThicknessOnItsOwnSheets()
{
    const QList<Panel> panels{piece(400, 300, 18), piece(400, 300, 6), piece(400, 300, 18)};
    const Plan plan = sheetlayout::pack(panels, 2440, 1220, 3);
    QCOMPARE(plan.sheets.size(), 2);
    QCOMPARE(plan.sheets[0].thick_mm, 18.0); // thickest first
    QCOMPARE(plan.sheets[0].parts.size(), 2);
    QCOMPARE(plan.sheets[1].thick_mm, 6.0);
}

void TestSheetLayout::turnsAPanelOnlyWhenItMustAndRefusesOneThatNeverFits()
{
    const QList<Panel> panels{piece(300, 1500), piece(1500, 300), piece(900, 1000),
                              piece(1300, 1300)};
    const Plan plan = sheetlayout::pack(panels, 1220, 2440, 3);
    QCOMPARE(plan.tooLarge, QList<int>{3});
    for (const sheetlayout::Sheet &s : plan.sheets) {
        for (const sheetlayout::Placement &p : s.parts) {
            // Long side along the sheet's 1220 mm length where it fits so (the 900 × 1000
            // panel), across it otherwise.
            if (p.panel == 2)
                QCOMPARE(p.w, 1000.0);
            else
                QCOMPARE(p.w, 300.0);
        }
    }
}

QTEST_GUILESS_MAIN(TestSheetLayout)
#include "tst_sheetlayout.moc"
