#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "engine/curves_spl.h"
#include "engine/largesignal.h"
#include "engine/ported.h"
#include "engine/voicecoil.h"

#include "driver/driverrecord.h"
#include "driver/impedancemodel.h"

#include "coil_regression_models.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

Q_DECLARE_METATYPE(BoxModel)

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRho = 1.2;
constexpr double kC = 344.0;

// A 12-inch woofer whose closed-box figures (Vas, Qes, Qts) are computed from its mechanical
// ones, so that the closed form and the lumped circuit describe the same driver.
BoxModel consistentWoofer(int encType)
{
    BoxModel m = coilregression::woofer12(encType);
    const double ws = kTwoPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double cms = 1.0 / (ws * ws * mms);
    const double sd = m.Sd_cm2 * 1e-4;
    m.Vas_L = kRho * kC * kC * cms * sd * sd * 1000.0;
    m.Qes = ws * mms * m.Re / (m.BL * m.BL);
    m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    return m;
}

// Cone volume velocity per volt of the textbook lumped circuit of one driver: a motor of
// resistance Re and inductance Le, moving mass, suspension and its losses, and the acoustic
// load of the box (sealed: its compliance; vented: compliance parallel to the port's mass with
// the box losses in series; infinite baffle: none). Radiated volume velocity returned.
cd lumpedOutput(const BoxModel &m, double f, double leH)
{
    const double w = kTwoPi * f;
    const double ws = kTwoPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double cms = 1.0 / (ws * ws * mms);
    const double sd = m.Sd_cm2 * 1e-4;
    const cd jw(0.0, w);
    cd zab = 0.0;
    cd share = 1.0; // fraction of the cone's flow that leaves the enclosure as sound
    if (m.encType != BoxModel::InfiniteBaffle) {
        const double cab = m.volumeL * 1e-3 / (kRho * kC * kC);
        const cd zc = 1.0 / (jw * cab);
        zab = zc;
        if (m.encType == BoxModel::Vented) {
            const double wb = kTwoPi * m.fb;
            const double map = 1.0 / (wb * wb * cab);
            const cd zp = wb * map / m.QL + jw * map;
            zab = zc * zp / (zc + zp);
            share = zab / zc;
        }
    }
    const cd zm = ws * mms / m.Qms + jw * mms + 1.0 / (jw * cms) + sd * sd * zab;
    const cd ze = m.Re + jw * leH;
    return share * sd * m.BL / (m.BL * m.BL + ze * zm);
}

BoxModel withLe(BoxModel m, double mH)
{
    m.Le_mH = mH;
    return m;
}

double lastGridLevel(const BoxModel &plotted, int k)
{
    return curves::splModelCurves(plotted, 1.0, std::nullopt).main.value(k);
}

} // namespace

class TestVoiceCoil : public QObject
{
    Q_OBJECT
private slots:
    void withoutInductanceEveryCurveKeepsItsBits_data();
    void withoutInductanceEveryCurveKeepsItsBits();
    void impedanceRisesWithTheCoil_data();
    void impedanceRisesWithTheCoil();
    void levelFollowsTheLumpedCircuit_data();
    void levelFollowsTheLumpedCircuit();
    void semiInductance_data();
    void semiInductance();
    void coilTravelsWithDriverAndFile();
};

void TestVoiceCoil::withoutInductanceEveryCurveKeepsItsBits_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("digest");
    const QStringList expected = {
        // Recorded from the engine with a purely resistive motor, in the order of cases(), and
        // again when the circuit kernels moved to written-out complex arithmetic (which rounds
        // differently; tst_solver_outputs holds them to the earlier values within 1e-13), and
        // when excursion and port velocity became the peaks of the sine, the ceilings the
        // levels at their own power and the ports behind a filter compressed at the filtered
        // drive (the small-signal curves among them kept their bits). The two 8-inch digests
        // were recorded again when a driver whose Vas and mms disagree came to be modelled by
        // its Vas/Qes set in every box.
        "9c6fc704ff4cc54",  "2a849b53e15855e2", "a29cc8dcf8916baf", "3261c1bcda713f90",
        "2a96f84010d050a3", "10f695381470d6e6", "790b54f87bd7d96d", "248ed2a9e565b56b",
        "d2171f6d153ddc23", "abb95e3a5c6e3a50", "25f8bc0fb3770816",
    };
    const QList<coilregression::Case> cases = coilregression::cases();
    QCOMPARE(cases.size(), expected.size());
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << cases[i].model << expected[i];
}

void TestVoiceCoil::withoutInductanceEveryCurveKeepsItsBits()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, digest);
    QCOMPARE(coilregression::curveDigest(coilregression::plotted(model)), digest);
}

// Far above resonance the motional part of the impedance is negligible and the input impedance
// is the blocked coil of the wired drivers: |N Re + j w N Le| in series, |(Re + j w Le)/N| in
// parallel; an isobaric pair wired in series is two coils in series.
void TestVoiceCoil::impedanceRisesWithTheCoil_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("coils"); // equivalent number of coils in series (1/N in parallel)

    for (int type : {BoxModel::Sealed, BoxModel::Vented, BoxModel::InfiniteBaffle,
                     BoxModel::Bandpass4, BoxModel::Bandpass6}) {
        const BoxModel m = withLe(coilregression::woofer12(type), 0.8);
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << m << 1.0;
    }
    BoxModel m = withLe(coilregression::woofer8(BoxModel::Vented), 0.5);
    m.numDrivers = 2;
    QTest::newRow("vented 8in x2 series") << m << 2.0;
    m.wiringMode = BoxModel::Parallel;
    m.encType = BoxModel::Sealed;
    QTest::newRow("sealed 8in x2 parallel") << m << 0.5;
    m = withLe(coilregression::woofer12(BoxModel::Sealed), 0.8);
    m.mounting = BoxModel::Isobaric;
    QTest::newRow("sealed isobaric pair") << m << 2.0;
}

void TestVoiceCoil::impedanceRisesWithTheCoil()
{
    QFETCH(BoxModel, model);
    QFETCH(double, coils);
    const BoxModel p = coilregression::plotted(model);
    const double f = 10000;
    const double expected = coils * std::abs(cd(model.Re, kTwoPi * f * model.Le_mH * 1e-3));
    const double z = systemImpedance(p, f, 0.0);
    QVERIFY2(std::abs(z / expected - 1) < 0.01,
             qPrintable(QStringLiteral("%1 against %2").arg(z).arg(expected)));
    // Without the coil the same model stays near Re up there.
    const BoxModel resistive = coilregression::plotted(withLe(model, 0));
    QVERIFY(systemImpedance(resistive, f, 0.0) < 1.05 * coils * model.Re);
}

// The level change the coil makes equals the textbook lumped circuit's (0.05 dB): hardly any at
// 20 Hz, and above the coil's corner Re/(2 pi Le) (594 Hz for 1.5 mH) the response falls.
void TestVoiceCoil::levelFollowsTheLumpedCircuit_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("sealed") << consistentWoofer(BoxModel::Sealed);
    QTest::newRow("vented") << consistentWoofer(BoxModel::Vented);
    QTest::newRow("infinite baffle") << consistentWoofer(BoxModel::InfiniteBaffle);
}

void TestVoiceCoil::levelFollowsTheLumpedCircuit()
{
    QFETCH(BoxModel, model);
    const double le = 1.5e-3;
    const BoxModel plain = coilregression::plotted(model);
    const BoxModel coil = coilregression::plotted(withLe(model, le * 1e3));
    for (int k : {75, 250, 400, 500}) { // 20 Hz, 100 Hz, 398 Hz, 1 kHz
        const double f = std::pow(10.0, 1.0 + 2.0 * k / 500.0);
        const double lumped = 20 * std::log10(std::abs(lumpedOutput(model, f, le)) /
                                              std::abs(lumpedOutput(model, f, 0.0)));
        const double engine = lastGridLevel(coil, k) - lastGridLevel(plain, k);
        QVERIFY2(std::abs(engine - lumped) < 0.05,
                 qPrintable(
                     QStringLiteral("%1 Hz: %2 dB against %3 dB").arg(f).arg(engine).arg(lumped)));
    }
    QVERIFY(lastGridLevel(coil, 500) - lastGridLevel(plain, 500) < -4.0);
}

// A lossy coil KLe (jw)^n, as the impedance fit stores it: Le is its reactance over w at fLe.
// The exponent found from Le at fLe gives the fitted coil back at every frequency; with KLe
// alone the coil is half-order.
void TestVoiceCoil::semiInductance_data()
{
    QTest::addColumn<double>("leMH");
    QTest::addColumn<double>("fLe");
    QTest::addColumn<double>("n");
    QTest::newRow("n 0.7 from Le at 1 kHz") << 1.0 << 1000.0 << 0.7;
    QTest::newRow("n 0.55 from Le at 2 kHz") << 0.6 << 2000.0 << 0.55;
    QTest::newRow("KLe alone") << 0.0 << 0.0 << 0.5;
}

void TestVoiceCoil::semiInductance()
{
    QFETCH(double, leMH);
    QFETCH(double, fLe);
    QFETCH(double, n);
    // The coil as the impedance fit describes and stores it.
    impedancemodel::Params fit;
    fit.kind = impedancemodel::Inductance::Semi;
    fit.n = n;
    const double wl = kTwoPi * (fLe > 0 ? fLe : 1000.0);
    fit.K =
        fLe > 0 ? wl * leMH * 1e-3 / (std::pow(wl, n) * std::sin(n * std::numbers::pi / 2)) : 0.02;
    BoxModel m = coilregression::woofer12(BoxModel::Sealed);
    m.KLe = fit.K;
    m.fLe = fLe;
    m.Le_mH = fLe > 0 ? impedancemodel::effectiveInductance(fit, fLe) * 1e3 : 0.0;
    QVERIFY(std::abs(pp::semiInductanceExponent(m) - n) < 1e-9);

    const BoxModel p = coilregression::plotted(m);
    for (double f : {500.0, 5000.0, 15000.0}) {
        const cd engine = pp::coilImpedance(m, kTwoPi * f);
        const cd fitted = impedancemodel::coilImpedance(fit, f);
        QVERIFY(std::abs(engine - fitted) < 1e-9 * std::abs(fitted));
    }
    // Far above resonance the input impedance is the blocked coil.
    const double expected = std::abs(m.Re + impedancemodel::coilImpedance(fit, 15000.0));
    QVERIFY(std::abs(systemImpedance(p, 15000.0, 0.0) / expected - 1) < 0.01);
}

void TestVoiceCoil::coilTravelsWithDriverAndFile()
{
    DriverRecord r;
    r.fs = 30;
    r.Re = 6;
    r.Le = 0.00085;
    r.fLe = 1000;
    r.KLe = 0.012;
    const BoxModel m = modelForDriver(r);
    QCOMPARE(m.Le_mH, 0.85);
    QCOMPARE(m.fLe, 1000.0);
    QCOMPARE(m.KLe, 0.012);

    const BoxModel back = boxmodelio::modelFromJson(boxmodelio::modelToJson(m));
    QCOMPARE(back.Le_mH, m.Le_mH);
    QCOMPARE(back.fLe, m.fLe);
    QCOMPARE(back.KLe, m.KLe);

    // A file from before the coil was modelled: a resistive motor.
    QJsonObject old = boxmodelio::modelToJson(m);
    old.remove(QStringLiteral("Le_mH"));
    old.remove(QStringLiteral("fLe"));
    old.remove(QStringLiteral("KLe"));
    const BoxModel older = boxmodelio::modelFromJson(old);
    QCOMPARE(older.Le_mH, 0.0);
    QCOMPARE(older.fLe, 0.0);
    QCOMPARE(older.KLe, 0.0);
    QVERIFY(!pp::hasCoilInductance(older));
}

QTEST_GUILESS_MAIN(TestVoiceCoil)
#include "tst_voicecoil.moc"
