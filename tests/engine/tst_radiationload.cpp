#include "engine/boxmodel.h"
#include "engine/curveexport.h"
#include "engine/curves_gd.h"
#include "engine/diffraction.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/lumpedbox.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
using lumpedbox::kC;
using lumpedbox::kRho;

// A 15-inch woofer: fs 22 Hz, mms 150 g, BL 18 T*m, Re 5.5 ohm, Qms 6, Sd 855 cm^2.
BoxModel fifteenInch()
{
    return lumpedbox::driver(22, 150, 18, 5.5, 6, 855);
}

// The model as the window solves it: the effective driver with its results stored.
BoxModel solved(BoxModel m, int space, bool load)
{
    m.radiationSpace = space;
    m.radiationLoad = load;
    BoxModel e = effectiveModel(m);
    storeResults(e, computeResults(e));
    return e;
}

// Where f(x) peaks between lo and hi (Hz): a 400-point log scan refined by golden sections.
double argMax(const std::function<double(double)> &f, double lo, double hi)
{
    int best = 0;
    double bestV = -1e300;
    const auto at = [&](int i) { return lo * std::pow(hi / lo, i / 399.0); };
    for (int i = 0; i < 400; ++i) {
        const double v = f(at(i));
        if (v > bestV) {
            bestV = v;
            best = i;
        }
    }
    double a = at(std::max(0, best - 1));
    double b = at(std::min(399, best + 1));
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 80; ++i) {
        const double c = b - g * (b - a);
        const double d = a + g * (b - a);
        (f(c) > f(d) ? b : a) = f(c) > f(d) ? d : c;
    }
    return (a + b) / 2.0;
}

// Mass of the air load on one side of a baffled piston of area s: rho*s*8a/(3*pi).
double flangedAirMass(double s)
{
    return kRho * s * 8.0 * std::sqrt(s / kPi) / (3.0 * kPi);
}

double splAt(const BoxModel &m, double f)
{
    return splSmallSignalDb(m, makeSplContext(m), f);
}

BoxModel radiatorBox()
{
    BoxModel m = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::PassiveRadiator, 60);
    m.prSp_cm2 = 480;
    m.prMmp_g = 150;
    m.prCmp_mmPerN = 0.35;
    m.prQmp = 5;
    return m;
}

BoxModel bandpass(int type)
{
    BoxModel m = lumpedbox::inBox(lumpedbox::twelveInch(), type, 40, 40);
    m.volumeFront_L = 30;
    m.fbFront = 65;
    return m;
}

} // namespace

Q_DECLARE_METATYPE(BoxModel)

class TestRadiationLoad : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = kC; }
    void cornerLowersAndFlattensTheSealedPeak();
    void ventTuningMovesWithTheEndCorrection_data();
    void ventTuningMovesWithTheEndCorrection();
    void halfSpaceKeepsTheClassicLevelAtLowFrequency_data();
    void halfSpaceKeepsTheClassicLevelAtLowFrequency();
    void spaceShiftsTheClassicLevel_data();
    void spaceShiftsTheClassicLevel();
    void openBaffleIsHeardWithoutWalls();
    void freeStandingHasNoWalls_data();
    void freeStandingHasNoWalls();
};

// A 15-inch cone in a corner: its images quadruple the radiation resistance (rho*c*k^2/Omega
// with Omega = pi/2) and double its air mass (end correction 2 * 8a/(3*pi)). The peak of
// |Z| = Re + Bl^2/Rm at fc then falls to Re + Bl^2/(Rm + Sd^2*R) and fc to
// fc*sqrt(M/(M + m_air)), m_air the one flanged air load the corner adds.
void TestRadiationLoad::cornerLowersAndFlattensTheSealedPeak()
{
    const BoxModel box = lumpedbox::inBox(fifteenInch(), BoxModel::Sealed, 100);
    const BoxModel classic = solved(box, BoxModel::EighthSpace, false);
    const BoxModel corner = solved(box, BoxModel::EighthSpace, true);
    const auto z = [](const BoxModel &m) {
        return [&m](double f) { return systemImpedance(m, f, 0.0); };
    };
    const double f0 = argMax(z(classic), 10, 200);
    const double f1 = argMax(z(corner), 10, 200);
    const double z0 = systemImpedance(classic, f0, 0.0);
    const double z1 = systemImpedance(corner, f1, 0.0);

    const double sd = 855e-4;
    const double mass = 0.150;
    const double expectedF = f0 * std::sqrt(mass / (mass + flangedAirMass(sd)));
    const double k = 2.0 * kPi * expectedF / kC;
    const double rm = 2.0 * kPi * 22.0 * mass / 6.0; // ws*M/Qms, what the box leaves unchanged
    const double rrad = sd * sd * kRho * kC * k * k / (kPi / 2.0);
    const double expectedZ = 5.5 + 18.0 * 18.0 / (rm + rrad);

    QVERIFY2(std::abs(f0 / corner.fc - 1.0) < 1e-6 && std::abs(z0 - (5.5 + 324.0 / rm)) < 1e-6,
             "the classic peak is the closed box's fc with Re + Bl^2/Rm");
    QVERIFY2(
        std::abs(f1 / expectedF - 1.0) < 5e-3,
        qPrintable(QStringLiteral("fc %1 -> %2 Hz, expected %3").arg(f0).arg(f1).arg(expectedF)));
    QVERIFY2(std::abs(z1 / expectedZ - 1.0) < 0.01,
             qPrintable(
                 QStringLiteral("peak %1 -> %2 ohm, expected %3").arg(z0).arg(z1).arg(expectedZ)));
    // Tens of percent off the classic peak's height.
    QVERIFY((z0 - z1) / (z0 - 5.5) > 0.2);
}

void TestRadiationLoad::ventTuningMovesWithTheEndCorrection_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<double>("endCorrPerRadius");
    const double flanged = 8.0 / (3.0 * kPi);
    QTest::newRow("full space: shorter, fb rises") << int(BoxModel::FullSpace) << 0.6133;
    QTest::newRow("half space: as classic") << int(BoxModel::HalfSpace) << flanged;
    QTest::newRow("quarter space") << int(BoxModel::QuarterSpace) << flanged * std::sqrt(2.0);
    QTest::newRow("eighth space: longer, fb falls") << int(BoxModel::EighthSpace) << 2.0 * flanged;
}

// The port of 75 mm bore tuning 60 L to 30 Hz has the acoustic mass Map = 1/(wb^2*Cab), its
// flanged outer end 0.849r of it. Radiating into the space, that end's correction becomes the
// space's: Map' = Map + rho*(delta - 0.849r)/Sp and fb' = fb*sqrt(Map/Map'). The cone stands
// still where the box and port resonate, so fb is where the excursion dips.
void TestRadiationLoad::ventTuningMovesWithTheEndCorrection()
{
    QFETCH(int, space);
    QFETCH(double, endCorrPerRadius);
    const BoxModel box = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Vented, 60, 30, 20);
    const auto dip = [](const BoxModel &m) {
        return argMax([&m](double f) { return -coneDisplacement_mm(m, f, 1.0); }, 15, 60);
    };
    const double fb0 = dip(solved(box, space, false));
    const double fb1 = dip(solved(box, space, true));
    const double r = 0.0375;
    const double sp = kPi * r * r;
    const double wb = 2.0 * kPi * 30.0;
    const double map = kRho * kC * kC / (0.060 * wb * wb);
    const double mapNew = map + kRho * (endCorrPerRadius - 0.849) * r / sp;
    const double expected = std::sqrt(map / mapNew);
    QVERIFY2(
        std::abs(fb1 / fb0 / expected - 1.0) < 2e-3,
        qPrintable(
            QStringLiteral("fb %1 -> %2 Hz, ratio expected %3").arg(fb0).arg(fb1).arg(expected)));
}

void TestRadiationLoad::halfSpaceKeepsTheClassicLevelAtLowFrequency_data()
{
    QTest::addColumn<BoxModel>("box");
    const BoxModel w = lumpedbox::twelveInch();
    QTest::newRow("sealed") << lumpedbox::inBox(w, BoxModel::Sealed, 60);
    BoxModel coil = lumpedbox::inBox(w, BoxModel::Sealed, 60);
    coil.Le_mH = 1.5;
    QTest::newRow("sealed, 1.5 mH coil") << coil;
    QTest::newRow("infinite baffle") << lumpedbox::inBox(w, BoxModel::InfiniteBaffle, 0);
    QTest::newRow("vented") << lumpedbox::inBox(w, BoxModel::Vented, 60, 30);
    QTest::newRow("passive radiator") << radiatorBox();
    QTest::newRow("4th-order bandpass") << bandpass(BoxModel::Bandpass4);
    QTest::newRow("6th-order bandpass") << bandpass(BoxModel::Bandpass6);
}

// In half space the piston's mass at low ka is the classic air load itself; what is new is its
// resistance rho*c*k^2/(2*pi) times Sd^2, at most a tenth of a 12-inch cone's electrical
// damping Bl^2/Re below 300 Hz, so the two levels agree within 0.25 dB from 15 to 300 Hz and
// their group delays within 5 % + 0.2 ms.
void TestRadiationLoad::halfSpaceKeepsTheClassicLevelAtLowFrequency()
{
    QFETCH(BoxModel, box);
    const BoxModel classic = solved(box, BoxModel::HalfSpace, false);
    const BoxModel loaded = solved(box, BoxModel::HalfSpace, true);
    for (double f = 15; f <= 300; f *= 1.1) {
        const double a = splAt(classic, f);
        const double b = splAt(loaded, f);
        QVERIFY2(std::isfinite(a) && std::abs(a - b) < 0.25,
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3 dB").arg(f).arg(a).arg(b)));
        const double ta = curves::groupDelayMs(classic, f);
        const double tb = curves::groupDelayMs(loaded, f);
        QVERIFY2(std::abs(ta - tb) < 0.05 * std::abs(ta) + 0.2,
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3 ms").arg(f).arg(ta).arg(tb)));
    }
}

void TestRadiationLoad::spaceShiftsTheClassicLevel_data()
{
    QTest::addColumn<BoxModel>("box");
    QTest::addColumn<int>("space");
    QTest::addColumn<double>("gainDb");
    const BoxModel w = lumpedbox::twelveInch();
    const BoxModel sealed = lumpedbox::inBox(w, BoxModel::Sealed, 60);
    const BoxModel vented = lumpedbox::inBox(w, BoxModel::Vented, 60, 30);
    const double g = 20.0 * std::log10(2.0);
    QTest::newRow("sealed, full space") << sealed << int(BoxModel::FullSpace) << -g;
    QTest::newRow("sealed, eighth space") << sealed << int(BoxModel::EighthSpace) << 2.0 * g;
    QTest::newRow("vented, quarter space") << vented << int(BoxModel::QuarterSpace) << g;
    QTest::newRow("passive radiator, eighth space")
        << radiatorBox() << int(BoxModel::EighthSpace) << 2.0 * g;
    QTest::newRow("6th-order bandpass, full space")
        << bandpass(BoxModel::Bandpass6) << int(BoxModel::FullSpace) << -g;
}

// With the fixed air load the space only moves the level, by the pressure of p = j*w*rho*U/Omega
// at every frequency; the sensitivity moves with it.
void TestRadiationLoad::spaceShiftsTheClassicLevel()
{
    QFETCH(BoxModel, box);
    QFETCH(int, space);
    QFETCH(double, gainDb);
    const BoxModel half = solved(box, BoxModel::HalfSpace, false);
    const BoxModel moved = solved(box, space, false);
    QVERIFY(std::abs(moved.splRef - half.splRef - gainDb) < 1e-9);
    QCOMPARE(moved.f3, half.f3);
    for (double f : {12.0, 40.0, 150.0, 800.0})
        QVERIFY(std::abs(splAt(moved, f) - splAt(half, f) - gainDb) < 1e-9);
}

// An open baffle is heard as the dipole of its front and rear in free air; the ideal gain of a
// space's walls, which holds for a source on one side of them, is not put on it.
void TestRadiationLoad::openBaffleIsHeardWithoutWalls()
{
    const BoxModel board = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::OpenBaffle, 40);
    const BoxModel half = solved(board, BoxModel::HalfSpace, false);
    const BoxModel corner = solved(board, BoxModel::EighthSpace, false);
    QVERIFY(half.splRef > 0);
    QCOMPARE(corner.splRef, half.splRef);
}

void TestRadiationLoad::freeStandingHasNoWalls_data()
{
    QTest::addColumn<int>("space");
    QTest::newRow("full space") << int(BoxModel::FullSpace);
    QTest::newRow("eighth space") << int(BoxModel::EighthSpace);
}

// The box standing free on its baffle radiates into full space below the baffle step, whatever
// walls its space had: the baffle view and its FRD export are those of the half-space model.
void TestRadiationLoad::freeStandingHasNoWalls()
{
    QFETCH(int, space);
    BoxModel box = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Sealed, 60);
    box.design.fit = BoxDesign::FreeDepth;
    box.design.width_mm = 380;
    box.design.height_mm = 500;
    const BoxModel half = solved(box, BoxModel::HalfSpace, false);
    const BoxModel walls = solved(box, space, false);
    const QList<double> freqs{20.0, 200.0, 900.0, 3000.0};
    const QList<double> dHalf = diffraction::levelChange_dB(half, freqs, kC);
    const QList<double> dWalls = diffraction::levelChange_dB(walls, freqs, kC);
    QCOMPARE(dWalls.size(), freqs.size());
    for (int i = 0; i < freqs.size(); ++i)
        QVERIFY(std::abs(splAt(walls, freqs[i]) + dWalls[i] - splAt(half, freqs[i]) - dHalf[i]) <
                1e-9);

    const QList<diffraction::Edges> baffle = diffraction::forModel(half, kC);
    const QList<curveexport::Point> a =
        curveexport::points(curveexport::Kind::Frd, half, 1.0, baffle);
    const QList<curveexport::Point> b =
        curveexport::points(curveexport::Kind::Frd, walls, 1.0, baffle);
    QCOMPARE(b.size(), a.size());
    QVERIFY(!a.isEmpty());
    for (int i = 0; i < a.size(); ++i)
        QVERIFY(std::abs(a[i].magnitude - b[i].magnitude) < 1e-9);
}

QTEST_GUILESS_MAIN(TestRadiationLoad)
#include "tst_radiationload.moc"
