/*
 * Checks the resonances of a loudspeaker box against closed-form acoustics. A test builds a
 * BoxModel, runs it through boxgeometry::compute and boxmodes::compute at one speed of sound, and
 * picks single resonances out of the result by kind and chamber. The expected values come from
 * half-wave formulas over the side lengths or the port's effective length, and the band tests
 * check which modes count as audible trouble for a given upper limit.
 */
#include "engine/boxmodes.h"

#include <QTest>

#include <cmath>
#include <numbers>

using boxmodes::Kind;

Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kPi = std::numbers::pi;

// A sealed box of 400 × 600 × 300 mm inside (72 L), its sides given as inner sizes.
BoxModel room()
{
    // Depth is the free side, so it follows from the volume: 72e6 mm³ / (400 · 600 mm²) = 300 mm,
    // which the depth and oblique rows rely on.
    BoxModel m;
    m.volumeL = 72;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.outerDims = false;
    m.design.width_mm = 400;
    m.design.height_mm = 600;
    return m;
}

// Gives the first match in list order, or nullptr. The pointer leads into modes.resonances, so the
// Modes object must outlive it; callers keep it in a local.
const boxmodes::Resonance *find(const boxmodes::Modes &modes, Kind kind, int chamber = 0)
{
    for (const boxmodes::Resonance &r : modes.resonances) {
        if (r.kind == kind && r.chamber == chamber)
            return &r;
    }
    return nullptr;
}

boxmodes::Modes modesOf(const BoxModel &m, double c)
{
    return boxmodes::compute(m, boxgeometry::compute(m, c), c);
}

} // namespace

class TestBoxModes : public QObject
{
    Q_OBJECT
private slots:
    void standingWavesBetweenTheWalls_data();
    void standingWavesBetweenTheWalls();
    void bandpassChambersHaveTheirOwnHeights();
    void portPipeResonance_data();
    void portPipeResonance();
    void band_data();
    void band();
};

void TestBoxModes::standingWavesBetweenTheWalls_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("f");
    const double c = 343;
    // Half a wave fits between two facing walls, f = c / (2·L): 343 / 0.8 = 428.75 Hz for the
    // width.
    QTest::newRow("width 0.4 m") << int(Kind::Width) << c / 0.8;
    QTest::newRow("height 0.6 m") << int(Kind::Height) << c / 1.2;
    QTest::newRow("depth 0.3 m") << int(Kind::Depth) << c / 0.6;
    // With one half wave along each side the axes add as squares: 171.5 · √(6.25 + 2.78 + 11.11) ≈
    // 769.6 Hz.
    QTest::newRow("oblique (1,1,1)")
        << int(Kind::Oblique) << c / 2 * std::sqrt(1 / 0.16 + 1 / 0.36 + 1 / 0.09);
}

void TestBoxModes::standingWavesBetweenTheWalls()
{
    QFETCH(int, kind);
    QFETCH(double, f);
    const boxmodes::Modes modes = modesOf(room(), 343);
    const boxmodes::Resonance *r = find(modes, Kind(kind));
    QVERIFY(r);
    QVERIFY(std::abs(r->f - f) < 1e-9 * f);
}

// Rear 20 L and front 10 L over a 300 × 300 mm floor: heights 222.2 mm and 111.1 mm.
void TestBoxModes::bandpassChambersHaveTheirOwnHeights()
{
    BoxModel m;
    m.encType = BoxModel::Bandpass4;
    m.volumeL = 20;
    m.volumeFront_L = 10;
    m.fbFront = 60;
    m.portWidth_mm = 50;
    m.portWallThick_mm = 0;
    m.design.fit = BoxDesign::FreeHeight;
    m.design.outerDims = false;
    m.design.width_mm = 300;
    m.design.depth_mm = 300;
    const boxgeometry::BoxGeometry g = boxgeometry::compute(m, 344);
    const boxmodes::Modes modes = boxmodes::compute(m, g, 344);
    const boxmodes::Resonance *rear = find(modes, Kind::Height, 0);
    const boxmodes::Resonance *front = find(modes, Kind::Height, 1);
    QVERIFY(rear && front);
    // 20e6 mm³ / 90000 mm² / 1000 = 0.2222 m, so the rear height mode is due at 774 Hz.
    QVERIFY(std::abs(rear->f - 344 / (2 * 20e6 / 90000 / 1000)) < 1e-9);
    // Taken from the geometry's gross volume, not the nominal 10 L, so the mode is tied to the
    // chamber as it was laid out.
    const double frontH = g.chambers[1].gross_L * 1e6 / 90000 / 1000;
    QVERIFY(std::abs(front->f - 344 / (2 * frontH)) < 1e-9);
    QVERIFY(std::abs(find(modes, Kind::Width, 1)->f - 344 / 0.6) < 1e-9);
}

void TestBoxModes::portPipeResonance_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("endCorrection_m");
    QTest::addColumn<double>("area_m2");
    BoxModel round;
    round.encType = BoxModel::Vented;
    round.volumeL = 40;
    round.fb = 35;
    round.portWidth_mm = 75;
    QTest::newRow("round 75 mm, flush: 0.732·D") << round << 0.732 * 0.075 << kPi * 0.0375 * 0.0375;
    // The copy keeps 40 L and 35 Hz, which portPipeResonance() has written in as constants; a row
    // with another volume or tuning would need its own columns.
    BoxModel slot = round;
    slot.portShape = BoxModel::Rectangular;
    slot.portWidth_mm = 200;
    slot.portHeight_mm = 25;
    slot.portWalls = 2;
    // Diameter of the circle with the slot's area, 0.2 · 0.025 = 0.005 m²: about 0.0798 m.
    const double De = 2 * std::sqrt(0.005 / kPi);
    QTest::newRow("slot 200 × 25 mm in an edge: 0.873·De") << slot << 0.8730 * De << 0.005;
}

// The tube with both its end corrections is an open–open pipe: f₁ = c / (2·(Lp + Δ)), where
// Lp + Δ is the Helmholtz length A·c²/(V·ω²) the tuning needs.
void TestBoxModes::portPipeResonance()
{
    QFETCH(BoxModel, model);
    QFETCH(double, endCorrection_m);
    QFETCH(double, area_m2);
    const double c = 344;
    const double omega = 2 * kPi * 35;
    // For the round port 0.004418 · 344² / (0.040 · 219.9²) ≈ 0.270 m, which puts the pipe
    // resonance near 636 Hz.
    const double leff = area_m2 * c * c / (0.040 * omega * omega);
    const double Lp = leff - endCorrection_m;
    const boxmodes::Modes modes = modesOf(model, c);
    const boxmodes::Resonance *pipe = find(modes, Kind::Pipe);
    QVERIFY(pipe);
    QVERIFY(std::abs(pipe->length_m - (Lp + endCorrection_m)) < 1e-12);
    QVERIFY(std::abs(pipe->f - c / (2 * (Lp + endCorrection_m))) < 1e-9);
}

void TestBoxModes::band_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("widthModeInBand");
    // Sd 500 cm² is a cone of Dd = 0.2523 m: ka = 1 at c/(π·Dd) = 434 Hz, above the width mode
    // of the 0.4 m wide box (430 Hz).
    BoxModel cone = room();
    cone.Sd_cm2 = 500;
    cone.f3 = 40;
    const double Dd = 2 * std::sqrt(0.05 / kPi);
    QTest::newRow("up to the cone's ka = 1") << cone << 344 / (kPi * Dd) << true;
    // The copy still carries the cone area, so this row also shows that bandTop_Hz wins over the
    // 434 Hz limit.
    BoxModel crossed = cone;
    crossed.design.bandTop_Hz = 120;
    QTest::newRow("crossed over at 120 Hz") << crossed << 120.0 << false;
    BoxModel bp = room();
    bp.encType = BoxModel::Bandpass4;
    bp.volumeFront_L = 20;
    bp.bpFLow = 45;
    bp.bpFHigh = 440;
    QTest::newRow("bandpass between its -3 dB points") << bp << 440.0 << true;
}

void TestBoxModes::band()
{
    QFETCH(BoxModel, model);
    QFETCH(double, high);
    QFETCH(bool, widthModeInBand);
    const boxmodes::Modes modes = modesOf(model, 344);
    QVERIFY(std::abs(modes.band.high - high) < 1e-9 * high);
    const boxmodes::Resonance *width = find(modes, Kind::Width);
    QVERIFY(width);
    QCOMPARE(width->inBand, widthModeInBand);
    // In the 120 Hz row this also demands that the height mode, 344 / 1.2 ≈ 287 Hz, lies outside
    // the band.
    QCOMPARE(modes.anyInBand(), widthModeInBand);
}

QTEST_GUILESS_MAIN(TestBoxModes)
#include "tst_boxmodes.moc"
