#include "engine/portgeometry.h"
#include "support/portinputs.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using portgeometry::LengthVerdict;
using portgeometry::PortInput;
using portgeometry::PortSection;
using portgeometry::PortShape;

Q_DECLARE_METATYPE(PortInput)
Q_DECLARE_METATYPE(PortSection)
Q_DECLARE_METATYPE(LengthVerdict)

namespace {

using portinputs::roundPort;
using portinputs::slot;

} // namespace

class TestPortGeometry : public QObject
{
    Q_OBJECT
private slots:
    void lengths_data();
    void lengths();
    void readouts_data();
    void readouts();
    void insertionControls_data();
    void insertionControls();
    void protrusionLengthensTheTube();
};

// Expected values worked out by hand: A = π(D/2)² or W·H, Leff = n·A·c²/(V·(2π·fb)²),
// Δ from the end-correction table, Lp = Leff − Δ.
void TestPortGeometry::lengths_data()
{
    QTest::addColumn<PortInput>("input");
    QTest::addColumn<double>("leff_mm");
    QTest::addColumn<double>("delta_mm");
    QTest::addColumn<double>("length_mm");
    QTest::addColumn<double>("f2H");

    QTest::newRow("40 L, 35 Hz, round 75 mm") << roundPort(40, 35, 75) << 270.25483755022767 << 54.9
                                              << 215.35483755022767 << 1272.8726823847014;
    // The inner end loses its flange as it protrudes: its end correction falls from 0.849·r to
    // the unflanged 0.613·r (r = 37.5 mm) in proportion to t = 100 / (270.25 − 54.9) = 0.4644,
    // so Δ shrinks by 0.236·37.5·t = 4.11 mm and the tube grows by as much.
    QTest::newRow("same port protruding 100 mm")
        << roundPort(40, 35, 75, 100) << 270.25483755022767 << 50.79050327326132
        << 219.46433427696633 << 1272.8726823847014;
    QTest::newRow("protruding past its free length: unflanged inner end")
        << roundPort(40, 35, 75, 300) << 270.25483755022767 << 46.05 << 224.20483755022764
        << 1272.8726823847014;
    QTest::newRow("two round ports need twice the length")
        << roundPort(40, 35, 75, 0, 2) << 540.5096751004553 << 54.9 << 485.6096751004553
        << 636.4363411923507;
    QTest::newRow("count below one counts as one")
        << roundPort(40, 35, 75, 0, 0) << 270.25483755022767 << 54.9 << 215.35483755022767
        << 1272.8726823847014;
    // De = 2√(A/π) = 79.788 mm; Δ = 0.8730·De.
    QTest::newRow("slot 200 x 25 mm along two walls")
        << slot(40, 35, 200, 25, 2) << 305.8659078443797 << 69.65532215809014 << 236.2105856862896
        << 1124.6758503566941;
    QTest::newRow("slot walls beyond 3 use the corner value")
        << slot(40, 35, 200, 25, 7, 3) << 917.5977235331392 << 70.69257208713387
        << 846.9051514460053 << 374.891950118898;
    QTest::newRow("slot ignores insertion") <<
        [] {
            PortInput in = slot(40, 35, 200, 25, 2);
            in.insertDepth_mm = 100;
            return in;
        }() << 305.8659078443797 << 69.65532215809014
                                            << 236.2105856862896 << 1124.6758503566941;
    // A large chamber tuned high needs a short air column: Leff = 8.2 mm against Δ = 36.6 mm.
    QTest::newRow("200 L, 60 Hz, round 50 mm: no room for a tube")
        << roundPort(200, 60, 50) << 8.174374716025406 << 36.6 << -28.425625283974597
        << 42082.729499249304;
}

void TestPortGeometry::lengths()
{
    QFETCH(PortInput, input);
    QFETCH(double, leff_mm);
    QFETCH(double, delta_mm);
    QFETCH(double, length_mm);
    QFETCH(double, f2H);
    const auto g = portgeometry::compute(input);
    QVERIFY(g.computed);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::abs(b); };
    QVERIFY2(near(g.Leff_m * 1000, leff_mm), qPrintable(QString::number(g.Leff_m * 1000, 'g', 17)));
    QVERIFY2(near(g.endCorr_m * 1000, delta_mm),
             qPrintable(QString::number(g.endCorr_m * 1000, 'g', 17)));
    QVERIFY2(near(g.length_m * 1000, length_mm),
             qPrintable(QString::number(g.length_m * 1000, 'g', 17)));
    QVERIFY2(near(g.f2H, f2H), qPrintable(QString::number(g.f2H, 'g', 17)));
    QCOMPARE(g.fits(), length_mm > 0);
}

// What the read-outs are built from: the verdict on the tube and the volumes, worked out by
// hand from the tube length (surface = perimeter·Lp + extra; air = n·A·Lp; in box =
// n·π·r_o²·depth).
void TestPortGeometry::readouts_data()
{
    QTest::addColumn<PortInput>("input");
    QTest::addColumn<PortSection>("section");
    QTest::addColumn<LengthVerdict>("verdict");
    QTest::addColumn<double>("surface_cm2");
    QTest::addColumn<double>("air_L");
    QTest::addColumn<double>("inBox_L");

    const auto main = PortSection::Main;
    const double lp = 0.21535483755022767; // round 75 mm, 40 L, 35 Hz
    const double a75 = std::numbers::pi * 0.0375 * 0.0375;
    QTest::newRow("round 75 mm, 40 L, 35 Hz")
        << roundPort(40, 35, 75) << main << LengthVerdict::Fits
        << std::numbers::pi * 0.075 * lp * 1e4 << a75 * lp * 1000 << 0.0;
    // Tube of outer radius 37.5 + 3 mm, 100 mm deep: π·0.0405²·0.1 m³ = 0.515 L.
    const double lp100 = 0.21946433427696633;
    QTest::newRow("round port protruding 100 mm")
        << roundPort(40, 35, 75, 100) << main << LengthVerdict::Fits
        << std::numbers::pi * 0.075 * lp100 * 1e4 << a75 * lp100 * 1000
        << std::numbers::pi * 0.0405 * 0.0405 * 0.1 * 1000;
    QTest::newRow("slot 200 x 25 mm, two walls")
        << slot(40, 35, 200, 25, 2) << main << LengthVerdict::Fits << 1062.9 << 1.181 << 0.0;
    QTest::newRow("too large, main section")
        << roundPort(200, 60, 50, 0, 2) << main << LengthVerdict::TooLarge << 0.0 << 0.0 << 0.0;
    QTest::newRow("too large, front section") << roundPort(200, 60, 50, 0, 2) << PortSection::Front
                                              << LengthVerdict::TooLarge << 0.0 << 0.0 << 0.0;
    QTest::newRow("no tuning") << roundPort(40, 0, 75) << main << LengthVerdict::NotComputed << 0.0
                               << 0.0 << 0.0;
    QTest::newRow("no chamber, front") << slot(0, 60, 100, 50, 0, 2) << PortSection::Front
                                       << LengthVerdict::NotComputed << 0.0 << 0.0 << 0.0;
    QTest::newRow("zero bore: no air column")
        << roundPort(40, 35, 0) << main << LengthVerdict::TooLarge << 0.0 << 0.0 << 0.0;
}

void TestPortGeometry::readouts()
{
    QFETCH(PortInput, input);
    QFETCH(PortSection, section);
    QFETCH(LengthVerdict, verdict);
    QFETCH(double, surface_cm2);
    QFETCH(double, air_L);
    QFETCH(double, inBox_L);
    const auto g = portgeometry::compute(input, section);
    QCOMPARE(g.verdict(), verdict);
    QCOMPARE(g.section, section);
    QCOMPARE(g.count, input.count);
    QCOMPARE(g.round(), input.shape == PortShape::Round);
    // The slot's figures are given to the panel's decimals (0.1 cm², 0.001 L); the others exact.
    const bool slotRow = input.shape == PortShape::Rectangular;
    QVERIFY2(std::abs(g.innerSurface_cm2 - surface_cm2) <= (slotRow ? 0.05 : 1e-9),
             qPrintable(QString::number(g.innerSurface_cm2, 'g', 17)));
    QVERIFY2(std::abs(g.airVolume_L - air_L) <= (slotRow ? 0.0005 : 1e-12),
             qPrintable(QString::number(g.airVolume_L, 'g', 17)));
    QVERIFY2(std::abs(g.volumeInBox_L - inBox_L) <= 1e-9,
             qPrintable(QString::number(g.volumeInBox_L, 'g', 17)));
    if (!g.computed || g.Leff_m <= 0)
        QCOMPARE(g.f2H, 0.0);
}

void TestPortGeometry::insertionControls_data()
{
    QTest::addColumn<PortInput>("input");
    QTest::addColumn<double>("max_mm");
    QTest::addColumn<double>("depth_mm");
    QTest::addColumn<int>("percent");

    QTest::newRow("no insertion") << roundPort(40, 35, 75) << 215.35483755022767 << 0.0 << 0;
    QTest::newRow("100 mm of 219.5 mm")
        << roundPort(40, 35, 75, 100) << 219.46433427696633 << 100.0 << 46;
    QTest::newRow("deeper than the port: cut to its length")
        << roundPort(40, 35, 75, 300) << 224.20483755022764 << 224.20483755022764 << 100;
    QTest::newRow("negative depth reads as none")
        << roundPort(40, 35, 75, -20) << 215.35483755022767 << 0.0 << 0;
    QTest::newRow("port too large: no room to protrude")
        << roundPort(200, 60, 50, 50) << 0.0 << 0.0 << 0;
}

void TestPortGeometry::insertionControls()
{
    QFETCH(PortInput, input);
    QFETCH(double, max_mm);
    QFETCH(double, depth_mm);
    QFETCH(int, percent);
    const auto g = portgeometry::compute(input);
    QVERIFY(std::abs(g.maxInsertDepth_mm - max_mm) <= 1e-9 * std::max(1.0, max_mm));
    QVERIFY(std::abs(g.insertDepth_mm - depth_mm) <= 1e-9 * std::max(1.0, depth_mm));
    QCOMPARE(g.sliderPercent, percent);
}

// A round tube pushed deeper into the box needs more length for the same tuning, never less;
// the tooltip figures say by how much against the flush tube.
void TestPortGeometry::protrusionLengthensTheTube()
{
    const auto flush = portgeometry::compute(roundPort(40, 35, 75));
    QCOMPARE(flush.insertionLengthening_m, 0.0);
    QVERIFY(std::abs(flush.flushEndCorr_m * 1000 - 54.9) < 1e-9);
    double previous = flush.length_m;
    for (double depth : {20.0, 60.0, 100.0, 180.0}) {
        const auto g = portgeometry::compute(roundPort(40, 35, 75, depth));
        QVERIFY2(g.length_m > previous, qPrintable(QString::number(depth)));
        previous = g.length_m;
        QCOMPARE(g.flushEndCorr_m, flush.endCorr_m);
        QVERIFY(std::abs(g.length_m - flush.length_m - g.insertionLengthening_m) < 1e-12);
        // Never more than the whole flange of the inner end: (0.849 − 0.613)·r.
        QVERIFY(g.insertionLengthening_m <= 0.236 * 0.0375 + 1e-12);
    }
    PortInput slotIn = slot(40, 35, 200, 25, 2);
    slotIn.insertDepth_mm = 100;
    QCOMPARE(portgeometry::compute(slotIn).insertionLengthening_m, 0.0);
}

QTEST_GUILESS_MAIN(TestPortGeometry)
#include "tst_portgeometry.moc"
