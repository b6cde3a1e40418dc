#include "engine/passiveradiator.h"

#include "engine/boxmodel.h"
#include "engine/curves_excursion.h"
#include "engine/curves_spl.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/modelstate.h"
#include "engine/ported.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

using cd = std::complex<double>;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRho = 1.2;
constexpr double kC = 344.0;

// The shared 12-inch woofer with Xmax 10 mm.
BoxModel woofer()
{
    BoxModel m = testdrivers::driver12();
    m.xmax_mm = 10;
    return m;
}

// The woofer in 40 L with one 12-inch radiator.
BoxModel radiatorBox()
{
    BoxModel m = woofer();
    m.encType = BoxModel::PassiveRadiator;
    m.volumeL = 40;
    m.numRadiators = 1;
    m.prSp_cm2 = 480;
    m.prMmp_g = 150;
    m.prCmp_mmPerN = 0.35;
    m.prQmp = 6;
    m.prAddedMass_g = 60;
    m.prXmax_mm = 15;
    return m;
}

double relativeError(cd a, cd b)
{
    return std::abs(a - b) / std::max(std::abs(b), 1e-300);
}

// Cone and radiator velocities (m/s, outward positive) per volt from the mechanical circuit:
// each moving part obeys Z*u = F, the coil drives the cone with Bl*(V - Bl*u)/Ze, and the box
// pressure p = -rho*c^2/(jw*Vb) * (Sd*u_cone + N*Sp*u_rad) pushes both outward.
struct Velocities
{
    cd cone;
    cd radiator;
};

Velocities mechanicalCircuit(const BoxModel &m, double f, double leH)
{
    const double w = kTwoPi * f;
    const cd jw(0.0, w);
    const double ws = kTwoPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double cms = 1.0 / (ws * ws * mms);
    const cd zmd = ws * mms / m.Qms + jw * mms + 1.0 / (jw * cms);
    const cd ze = m.Re + jw * leH;

    const double sd = m.Sd_cm2 * 1e-4;
    const double sp = m.prSp_cm2 * 1e-4;
    const double n = m.numRadiators;
    const double mmp = m.prMmp_g * 1e-3;
    const double cmp = m.prCmp_mmPerN * 1e-3;
    const double rmp = (1.0 / std::sqrt(mmp * cmp)) * mmp / m.prQmp;
    const cd zmr = rmp + jw * (mmp + m.prAddedMass_g * 1e-3) + 1.0 / (jw * cmp);
    const cd kBox = kRho * kC * kC / (jw * m.volumeL * 1e-3); // p per unit of volume velocity

    // [zmd + Bl^2/Ze + Sd^2 kBox,  Sd N Sp kBox] [uc]   [Bl/Ze]
    // [Sp Sd kBox,          zmr + N Sp^2 kBox] [ur] = [0]
    const cd a11 = zmd + m.BL * m.BL / ze + sd * sd * kBox;
    const cd a12 = sd * n * sp * kBox;
    const cd a21 = sp * sd * kBox;
    const cd a22 = zmr + n * sp * sp * kBox;
    const cd b1 = m.BL / ze;
    const cd det = a11 * a22 - a12 * a21;
    return {b1 * a22 / det, -a21 * b1 / det};
}

} // namespace

class TestPassiveRadiator : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = kC; }
    void matchesTheVentedBoxItReplaces_data();
    void matchesTheVentedBoxItReplaces();
    void tuningFromTheAcousticCircuit_data();
    void tuningFromTheAcousticCircuit();
    void addedMassReachesTheChosenTuning_data();
    void addedMassReachesTheChosenTuning();
    void addedMassRefusedAboveTheBareTuning();
    void circuitMatchesTheMechanicalModel_data();
    void circuitMatchesTheMechanicalModel();
    void resultsShowTuningAndCutoff_data();
    void resultsShowTuningAndCutoff();
    void radiatorXmaxLimitsMaximumPower();
    void incompleteRadiatorDrawsNothing();
};

void TestPassiveRadiator::matchesTheVentedBoxItReplaces_data()
{
    QTest::addColumn<double>("f");
    for (double f : {12.0, 25.0, 31.5, 40.0, 80.0, 300.0})
        QTest::newRow(qPrintable(QStringLiteral("%1 Hz").arg(f))) << f;
}

// A radiator without a suspension is a lump of air-like mass: with the port's acoustic mass
// and the port's losses it is the port, and the box behaves as the vented one.
void TestPassiveRadiator::matchesTheVentedBoxItReplaces()
{
    QFETCH(double, f);
    BoxModel vented = woofer();
    vented.encType = BoxModel::Vented;
    vented.volumeL = 40;
    vented.fb = 32;
    vented.QL = 7;
    // A port so wide that its air barely moves: no compression at the curves' 1 W, as the
    // radiator has none.
    vented.portWidth_mm = 10000;

    const double cab = vented.volumeL * 1e-3 / (kRho * kC * kC);
    const double wb = kTwoPi * vented.fb;
    const double map = 1.0 / (wb * wb * cab); // kg/m^4
    const double rap = wb * map / vented.QL;  // Pa*s/m^3

    BoxModel pr = radiatorBox();
    pr.volumeL = vented.volumeL;
    pr.numRadiators = 2;
    pr.prAddedMass_g = 0;
    const double sp = pr.prSp_cm2 * 1e-4;
    // Two radiators in parallel: each carries twice the acoustic mass and resistance.
    pr.prMmp_g = 2.0 * map * sp * sp * 1e3;
    pr.prCmp_mmPerN = 1e15; // no stiffness left
    const double mmp = pr.prMmp_g * 1e-3;
    const double ws = 1.0 / std::sqrt(mmp * pr.prCmp_mmPerN * 1e-3);
    pr.prQmp = ws * mmp / (2.0 * rap * sp * sp);

    const PortedResult v = pp::portedSolve(vented, f, 0.0);
    const RadiatorResult r = pp::radiatorSolve(pr, f);
    QVERIFY2(relativeError(r.coneU, v.coneU) < 1e-9, "cone");
    QVERIFY2(relativeError(r.radiatorU, v.portU) < 1e-9, "radiator");
    QVERIFY(std::abs(r.zin - v.zin) < 1e-9 * v.zin);

    const BoxModel ve = modelstate::recomputed(vented, kC);
    const BoxModel pe = modelstate::recomputed(pr, kC);
    QVERIFY(std::abs(pe.splRef - ve.splRef) < 1e-12);
    QVERIFY(std::abs(pe.f3 - ve.f3) < 1e-6 * ve.f3);
    const curves::SplModelCurves cv = curves::splModelCurves(ve, 1.0, std::nullopt);
    const curves::SplModelCurves cp = curves::splModelCurves(pe, 1.0, std::nullopt);
    QCOMPARE(cp.main.size(), cv.main.size());
    for (int i = 0; i < cv.main.size(); ++i) {
        QVERIFY(std::abs(cp.main[i] - cv.main[i]) < 1e-8);
        QVERIFY(std::abs(cp.sub[1][i] - cv.sub[1][i]) < 1e-8);
    }
}

void TestPassiveRadiator::tuningFromTheAcousticCircuit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("added_g");
    QTest::addColumn<double>("volumeL");
    QTest::newRow("one bare radiator") << 1 << 0.0 << 40.0;
    QTest::newRow("one with 60 g") << 1 << 60.0 << 40.0;
    QTest::newRow("two in a small box") << 2 << 25.0 << 18.0;
}

// The radiator's mass Map = M/(N*Sp^2) resonates with its compliance Cap = N*Cmp*Sp^2 in series
// with the box's Cab = Vb/(rho*c^2): w^2 = (1/Cap + 1/Cab)/Map.
void TestPassiveRadiator::tuningFromTheAcousticCircuit()
{
    QFETCH(int, count);
    QFETCH(double, added_g);
    QFETCH(double, volumeL);
    BoxModel m = radiatorBox();
    m.numRadiators = count;
    m.prAddedMass_g = added_g;
    m.volumeL = volumeL;

    const double sp = m.prSp_cm2 * 1e-4;
    const double map = (m.prMmp_g + added_g) * 1e-3 / (count * sp * sp);
    const double cap = count * m.prCmp_mmPerN * 1e-3 * sp * sp;
    const double cab = volumeL * 1e-3 / (kRho * kC * kC);
    const double fp = std::sqrt((1.0 / cap + 1.0 / cab) / map) / kTwoPi;
    QVERIFY(std::abs(pp::radiatorTuning(m) - fp) < 1e-9 * fp);

    // Nearly lossless, the cone stands almost still there: the radiator takes the box's load.
    m.prQmp = 1e6;
    const double at = std::abs(pp::radiatorSolve(m, fp).coneU);
    QVERIFY(at < std::abs(pp::radiatorSolve(m, 0.97 * fp).coneU));
    QVERIFY(at < std::abs(pp::radiatorSolve(m, 1.03 * fp).coneU));
}

void TestPassiveRadiator::addedMassReachesTheChosenTuning_data()
{
    QTest::addColumn<double>("fp");
    QTest::newRow("20 Hz") << 20.0;
    QTest::newRow("27.5 Hz") << 27.5;
    QTest::newRow("just below the bare tuning") << 0.999 * pp::radiatorTuning([] {
                                                       BoxModel m = radiatorBox();
                                                       m.prAddedMass_g = 0;
                                                       return m;
                                                   }());
}

void TestPassiveRadiator::addedMassReachesTheChosenTuning()
{
    QFETCH(double, fp);
    BoxModel m = radiatorBox();
    const RadiatorTuningOutcome o = pp::radiatorAddedMassFor(m, fp);
    QVERIFY2(o.ok, qPrintable(o.text));
    QVERIFY(o.addedMass_g >= 0);
    m.prAddedMass_g = o.addedMass_g;
    QVERIFY(std::abs(pp::radiatorTuning(m) - fp) < 1e-9 * fp);
}

void TestPassiveRadiator::addedMassRefusedAboveTheBareTuning()
{
    BoxModel bare = radiatorBox();
    bare.prAddedMass_g = 0;
    const double top = pp::radiatorTuning(bare);
    const RadiatorTuningOutcome high = pp::radiatorAddedMassFor(radiatorBox(), 1.05 * top);
    QVERIFY(!high.ok);
    QVERIFY(high.text.contains(QString::number(top, 'f', 1)));

    BoxModel noVolume = radiatorBox();
    noVolume.volumeL = 0;
    QVERIFY(!pp::radiatorAddedMassFor(noVolume, 20).ok);
    QVERIFY(!pp::radiatorAddedMassFor(radiatorBox(), 0).ok);
    QVERIFY(!pp::radiatorAddedMassFor(radiatorBox(), std::nan("")).ok);
}

void TestPassiveRadiator::circuitMatchesTheMechanicalModel_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("le_mH");
    QTest::newRow("below tuning") << 15.0 << 1 << 0.0;
    QTest::newRow("near the radiator null") << 22.0 << 1 << 0.0;
    QTest::newRow("two radiators, passband") << 60.0 << 2 << 0.0;
    QTest::newRow("with coil inductance") << 200.0 << 2 << 1.2;
}

// The acoustic circuit against the mechanical equations solved here directly: the radiated
// volume velocity, the radiator's peak excursion (its volume velocity over N*Sp) and the sign of
// its output.
void TestPassiveRadiator::circuitMatchesTheMechanicalModel()
{
    QFETCH(double, f);
    QFETCH(int, count);
    QFETCH(double, le_mH);
    BoxModel m = radiatorBox();
    m.numRadiators = count;
    m.Le_mH = le_mH;
    const Velocities u = mechanicalCircuit(m, f, le_mH * 1e-3);
    const double sd = m.Sd_cm2 * 1e-4;
    const double sp = m.prSp_cm2 * 1e-4;

    const RadiatorResult r = pp::radiatorSolve(m, f);
    QVERIFY2(relativeError(r.coneU, sd * u.cone) < 1e-9, "cone");
    QVERIFY2(relativeError(r.radiatorU, -count * sp * u.radiator) < 1e-9, "radiator");
    const cd radiated = sd * u.cone + count * sp * u.radiator;
    QVERIFY(std::abs(pp::radiatorSplRaw(m, f) - kTwoPi * f * std::abs(radiated)) <
            1e-9 * kTwoPi * f * std::abs(radiated));

    const double watts = 50;
    const double volts = std::sqrt(2.0) * std::sqrt(watts * m.Re); // peak of the RMS drive
    const double x_mm = std::abs(u.radiator) * volts / (kTwoPi * f) * 1e3;
    QVERIFY(std::abs(pp::radiatorDisplacement_mm(m, f, watts) - x_mm) < 1e-9 * x_mm);
    const double xc_mm = std::abs(u.cone) * volts / (kTwoPi * f) * 1e3;
    QVERIFY(std::abs(coneDisplacement_mm(m, f, watts) - xc_mm) < 1e-9 * xc_mm);
}

void TestPassiveRadiator::resultsShowTuningAndCutoff_data()
{
    QTest::addColumn<double>("le_mH");
    QTest::newRow("no coil") << 0.0;
    QTest::newRow("Le 1.5 mH") << 1.5;
}

// f3 is where the radiated output falls to half the power of its pass band: the mass-controlled
// cone above the resonances without the coil's roll-off, w*Sd*|u| = Sd*Bl/(Re*mms) per volt.
void TestPassiveRadiator::resultsShowTuningAndCutoff()
{
    QFETCH(double, le_mH);
    BoxModel box = radiatorBox();
    box.Le_mH = le_mH;
    const BoxModel m = modelstate::recomputed(box, kC);
    QVERIFY(std::abs(m.fc - pp::radiatorTuning(radiatorBox())) < 1e-12);
    QVERIFY(m.splRef > 0);
    QVERIFY(m.alpha > 0);

    const double sd = m.Sd_cm2 * 1e-4;
    const double sp = m.prSp_cm2 * 1e-4;
    const auto radiated = [&](double f) {
        const Velocities u = mechanicalCircuit(m, f, le_mH * 1e-3);
        return kTwoPi * f * std::abs(sd * u.cone + m.numRadiators * sp * u.radiator);
    };
    const double threshold = sd * m.BL / (m.Re * m.mms_g * 1e-3) / std::sqrt(2.0);
    double lo = m.fc; // above the radiator's null
    double hi = 200;
    QVERIFY(radiated(lo) < threshold && radiated(hi) > threshold);
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        (radiated(mid) < threshold ? lo : hi) = mid;
    }
    QVERIFY2(std::abs(m.f3 - lo) < 1e-6 * lo,
             qPrintable(QStringLiteral("%1 vs %2").arg(m.f3).arg(lo)));
}

void TestPassiveRadiator::radiatorXmaxLimitsMaximumPower()
{
    BoxModel m = modelstate::recomputed(radiatorBox(), kC);
    m.xmax_mm = 50; // a cone that never limits near tuning
    m.prXmax_mm = 5;
    const double f = m.fc;
    const MaxPower mp = maxPowerAt(m, f);
    QCOMPARE(mp.limiter, int(MaxPower::RadiatorExcursion));
    QVERIFY(std::abs(pp::radiatorDisplacement_mm(m, f, mp.watts) - m.prXmax_mm) < 1e-3);

    m.prXmax_mm = 0; // unknown: only the cone limits
    QCOMPARE(maxPowerAt(m, f).limiter, int(MaxPower::Excursion));
}

void TestPassiveRadiator::incompleteRadiatorDrawsNothing()
{
    BoxModel m = radiatorBox();
    m.prCmp_mmPerN = 0;
    QVERIFY(!pp::hasRadiatorData(m));
    QVERIFY(!hasSystemZData(m));
    const RadiatorResult r = pp::radiatorSolve(m, 30);
    QCOMPARE(r.coneU, cd());
    QCOMPARE(r.zin, m.Re);
    QCOMPARE(pp::radiatorTuning(m), 0.0);
    QVERIFY(
        curves::splModelCurves(modelstate::recomputed(m, kC), 1.0, std::nullopt).main.isEmpty());
    QVERIFY(curves::excursionModelCurve(m, 1.0).isEmpty());
}

QTEST_GUILESS_MAIN(TestPassiveRadiator)
#include "tst_passiveradiator.moc"
