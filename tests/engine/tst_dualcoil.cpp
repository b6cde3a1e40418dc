// A driver with two voice coils against the single-coil driver a builder would compute by hand
// from one coil's values: series Re = 2Rc, BL = 2BLc, L = 4Lc; parallel Re = Rc/2, BL = BLc,
// L = Lc; one coil driven Re = Rc, BL = BLc, L = Lc; the mechanics unchanged and
// Qes = ws*mms*Re/BL^2 from the wired motor. Every curve of the two must agree, alone and with
// several drivers wired in series, in parallel or on separate channels, or as an isobaric pair.

#include "driver/coilwiring.h"
#include "engine/boxmodelio.h"
#include "engine/curves_complex.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_spl.h"
#include "engine/driverset.h"
#include "engine/dualcoil.h"
#include "engine/modelstate.h"
#include "support/woofers.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// One coil of the lumped woofer's motor: the woofer (Re 5.6 ohm, BL 11 T*m) is this pair in
// series.
constexpr double kRc = 2.8;
constexpr double kBLc = 5.5;
constexpr double kLc_mH = 0.45;

struct Wired
{
    double re;
    double bl;
    double le_mH;
};

Wired byHand(int wiring)
{
    switch (wiring) {
    case coilwiring::Series:
        return {2 * kRc, 2 * kBLc, 4 * kLc_mH};
    case coilwiring::Parallel:
        return {kRc / 2, kBLc, kLc_mH};
    default:
        return {kRc, kBLc, kLc_mH};
    }
}

// The woofer with the given motor: Qes from the circuit, Qts from Qms and Qes.
BoxModel singleCoil(const Wired &w)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.Re = w.re;
    m.BL = w.bl;
    m.Le_mH = w.le_mH;
    const double ws = 2 * std::numbers::pi * m.fs;
    m.Qes = ws * m.mms_g * 1e-3 * m.Re / (m.BL * m.BL);
    m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    return m;
}

// The woofer as a datasheet of a dual-coil driver gives it: the figures of the pair in series
// and one coil's values, then wired as asked.
BoxModel dualCoil(int wiring)
{
    BoxModel m = singleCoil(byHand(coilwiring::Series));
    m.isDVC = true;
    m.dvcWiring = wiring;
    m.ReCoil = kRc;
    m.BLCoil = kBLc;
    m.LeCoil_mH = kLc_mH;
    return m;
}

struct Box
{
    int encType;
    int numDrivers;
    int wiringMode;
    int mounting;
};

BoxModel inBox(BoxModel m, const Box &b)
{
    m.encType = b.encType;
    m.volumeL = 60;
    m.fb = 30;
    m.numDrivers = b.numDrivers;
    m.wiringMode = b.wiringMode;
    m.mounting = b.mounting;
    m.pe_W = 300;
    m.xlim_mm = 14;
    return effectiveModel(modelstate::recomputed(m, pp::g_C));
}

bool near(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::isnan(a) == std::isnan(b);
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

bool sameCurve(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!near(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Box)

class TestDualCoil : public QObject
{
    Q_OBJECT
private slots:
    void wiredPairIsTheHandBuiltDriver_data();
    void wiredPairIsTheHandBuiltDriver();
    void wiringChangesOnlyTheMotor_data();
    void wiringChangesOnlyTheMotor();
    void lossyCoilScalesWithTheTurnsSquared();
    void keepingVasQesReachesTheCoils();
    void withoutCoilValuesTheFiguresStand();
    void fileKeepsTheCoilsAndNeedsTheNewerFormat();
};

void TestDualCoil::wiredPairIsTheHandBuiltDriver_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<Box>("box");
    const struct
    {
        const char *name;
        int wiring;
    } wirings[] = {{"series", coilwiring::Series},
                   {"parallel", coilwiring::Parallel},
                   {"one coil", coilwiring::OneCoil}};
    const struct
    {
        const char *name;
        Box box;
    } boxes[] = {
        {"sealed, one driver", {BoxModel::Sealed, 1, BoxModel::Series, BoxModel::Normal}},
        {"vented, one driver", {BoxModel::Vented, 1, BoxModel::Series, BoxModel::Normal}},
        {"vented, 2 in series", {BoxModel::Vented, 2, BoxModel::Series, BoxModel::Normal}},
        {"sealed, 3 in parallel", {BoxModel::Sealed, 3, BoxModel::Parallel, BoxModel::Normal}},
        {"vented, 4 separate", {BoxModel::Vented, 4, BoxModel::Separate, BoxModel::Normal}},
        {"sealed, isobaric pair", {BoxModel::Sealed, 1, BoxModel::Series, BoxModel::Isobaric}},
        {"vented, 2 isobaric in parallel",
         {BoxModel::Vented, 2, BoxModel::Parallel, BoxModel::Isobaric}},
    };
    for (const auto &w : wirings) {
        for (const auto &b : boxes)
            QTest::addRow("%s, %s", w.name, b.name) << w.wiring << b.box;
    }
}

// Level, group delay, excursion, input impedance and the maximum level of the wired pair are
// those of the single-coil driver with the equivalent motor.
void TestDualCoil::wiredPairIsTheHandBuiltDriver()
{
    QFETCH(int, wiring);
    QFETCH(Box, box);
    const BoxModel dual = inBox(dualCoil(wiring), box);
    const BoxModel single = inBox(singleCoil(byHand(wiring)), box);

    QVERIFY(near(dual.Re, single.Re));
    QVERIFY(near(dual.BL, single.BL));
    QVERIFY(near(dual.Le_mH, single.Le_mH));
    QVERIFY(near(dual.Qes, single.Qes));
    QVERIFY(near(dual.Qts, single.Qts));
    QVERIFY(near(dual.splRef, single.splRef));
    QVERIFY(near(dual.f3, single.f3));

    QVERIFY(sameCurve(curves::splModelCurves(dual, 100, {}).main,
                      curves::splModelCurves(single, 100, {}).main));
    QVERIFY(sameCurve(curves::groupDelayModelCurve(dual), curves::groupDelayModelCurve(single)));
    QVERIFY(sameCurve(curves::excursionModelCurve(dual, 100),
                      curves::excursionModelCurve(single, 100)));
    QVERIFY(sameCurve(curves::maxSplModelCurves(dual).ceiling,
                      curves::maxSplModelCurves(single).ceiling));
    for (double f : {15.0, 30.0, 55.0, 120.0, 400.0}) {
        const std::complex<double> zd = curves::inputImpedance(dual, f, 100);
        const std::complex<double> zs = curves::inputImpedance(single, f, 100);
        QVERIFY2(near(zd.real(), zs.real()) && near(zd.imag(), zs.imag()),
                 qPrintable(QString::number(f)));
    }
}

void TestDualCoil::wiringChangesOnlyTheMotor_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("qesRatio");
    QTest::newRow("series") << int(coilwiring::Series) << 2 * kRc << 1.0;
    QTest::newRow("parallel") << int(coilwiring::Parallel) << kRc / 2 << 1.0;
    QTest::newRow("one coil") << int(coilwiring::OneCoil) << kRc << 2.0;
    // Older builds read every non-zero wiring as parallel.
    QTest::newRow("unknown number") << 7 << kRc / 2 << 1.0;
}

// Series and parallel damp the cone alike (BL^2/Re = 2BLc^2/Rc); one coil alone has half the
// electrical damping. Mass, compliance and losses stay.
void TestDualCoil::wiringChangesOnlyTheMotor()
{
    QFETCH(int, wiring);
    QFETCH(double, re);
    QFETCH(double, qesRatio);
    const BoxModel series = dualCoil(coilwiring::Series);
    const BoxModel m = effectiveModel(dualCoil(wiring));
    QVERIFY(near(m.Re, re));
    QVERIFY(near(m.Qes, qesRatio * series.Qes));
    QVERIFY(near(m.Qms, series.Qms));
    QVERIFY(near(m.fs, series.fs));
    QVERIFY(near(m.mms_g, series.mms_g));
    QVERIFY(near(m.Vas_L, series.Vas_L));
}

// Without one coil's inductance the pair's coil network, typed for the series pair, follows the
// impedance of the turns in use: a quarter of it in parallel (L = Lc against 4 Lc), so every
// inductance, the semi-inductance coefficient and the resistance across L2 divide by four.
void TestDualCoil::lossyCoilScalesWithTheTurnsSquared()
{
    BoxModel m = dualCoil(coilwiring::Parallel);
    m.LeCoil_mH = 0;
    m.Le_mH = 1.8;
    m.KLe = 0.02;
    m.L2_mH = 0.6;
    m.R2 = 9;
    const BoxModel e = dualcoil::withWiredCoils(m);
    QVERIFY(near(e.Le_mH, 0.45));
    QVERIFY(near(e.KLe, 0.005));
    QVERIFY(near(e.L2_mH, 0.15));
    QVERIFY(near(e.R2, 2.25));
}

// A Qes that disagrees with mms, Re and BL: "Keep Vas/Qes" recomputes BL, and one coil's BL
// follows, so that the circuits (which take BL from the coil) see the driver that was kept.
void TestDualCoil::keepingVasQesReachesTheCoils()
{
    BoxModel m = dualCoil(coilwiring::Parallel);
    m.Qes *= 1.3;
    m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    QVERIFY(!driverset::consistency(m).consistent());
    const BoxModel kept = driverset::keepVasQes(m);
    QVERIFY(driverset::consistency(kept).consistent());
    const BoxModel e = effectiveModel(kept);
    QVERIFY(near(e.BL, kept.BL));
    QVERIFY(near(kept.BLCoil, kept.BL)); // parallel: BL = BLc
    QVERIFY(near(e.Qes, m.Qes));
}

// A driver flagged as dual-coil but without one coil's values (every older model and record)
// keeps its figures as typed: they already are the coils as wired.
void TestDualCoil::withoutCoilValuesTheFiguresStand()
{
    BoxModel m = singleCoil(byHand(coilwiring::Series));
    m.isDVC = true;
    m.dvcWiring = coilwiring::OneCoil;
    const BoxModel e = effectiveModel(m);
    QCOMPARE(e.Re, m.Re);
    QCOMPARE(e.BL, m.BL);
    QCOMPARE(e.Le_mH, m.Le_mH);
    QCOMPARE(e.Qes, m.Qes);
}

void TestDualCoil::fileKeepsTheCoilsAndNeedsTheNewerFormat()
{
    const BoxModel m = dualCoil(coilwiring::OneCoil);
    const QJsonObject doc = boxmodelio::tsboxDocument(m);
    QCOMPARE(doc.value(QLatin1String("version")).toInt(), 3);
    const boxmodelio::LoadResult r = boxmodelio::loadTsbox(QJsonDocument(doc).toJson());
    QVERIFY(r.ok);
    QVERIFY(!boxmodelio::isNewerFormat(r));
    const BoxModel back = r.models.first();
    QCOMPARE(back.ReCoil, kRc);
    QCOMPARE(back.BLCoil, kBLc);
    QCOMPARE(back.LeCoil_mH, kLc_mH);
    QCOMPARE(back.dvcWiring, int(coilwiring::OneCoil));
}

QTEST_GUILESS_MAIN(TestDualCoil)
#include "tst_dualcoil.moc"
