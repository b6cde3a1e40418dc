#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "engine/largesignal.h"
#include "engine/voicecoil.h"

#include "driver/coilmodel.h"
#include "driver/driverrecord.h"

#include "coil_regression_models.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

Q_DECLARE_METATYPE(BoxModel)

namespace {

using cd = std::complex<double>;
using coilmodel::Kind;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRho = 1.2;
constexpr double kC = 344.0;

// The 12-inch woofer with Vas and Qes computed from its mechanical values, so that the closed
// form of the sealed box and the lumped circuit below describe one and the same driver.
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

BoxModel radiatorBox()
{
    BoxModel m = coilregression::woofer12(BoxModel::PassiveRadiator);
    m.volumeL = 40;
    m.prSp_cm2 = 480;
    m.prMmp_g = 150;
    m.prCmp_mmPerN = 0.35;
    m.prQmp = 6;
    m.prAddedMass_g = 60;
    m.prXmax_mm = 15;
    return m;
}

// A coil with the eddy-current branch: Le 0.6 mH beside L2 0.9 mH shunted by R2 4 ohm (the
// branch's corner R2/(2 pi L2) is 707 Hz).
BoxModel withNetwork(BoxModel m, Kind kind)
{
    m.coilModel = int(kind);
    m.Le_mH = 0.6;
    m.L2_mH = 0.9;
    m.R2 = 4.0;
    if (kind == Kind::LR2Semi) {
        m.KLe = 0.02;
        m.coilN = 0.68;
    }
    return m;
}

// The coil worked out here from its elements, ohm: the first inductance (j w Le, or K (j w)^n
// with the polar form of the power) and j w L2 R2 / (R2 + j w L2).
cd networkCoil(const BoxModel &m, double w)
{
    const cd jw(0.0, w);
    const cd first = m.coilModel == int(Kind::LR2Semi)
                         ? std::polar(m.KLe * std::pow(w, m.coilN), m.coilN * std::numbers::pi / 2)
                         : jw * m.Le_mH * 1e-3;
    const cd jwl2 = jw * m.L2_mH * 1e-3;
    return first + jwl2 * m.R2 / (m.R2 + jwl2);
}

// Input impedance of n identical drivers in one sealed box (or on an infinite baffle) from the
// lumped circuit: each motor is Re and the coil in series with the motional impedance
// Bl^2 / Zm, Zm = Rms + j w Mms + 1/(j w Cms) + n Sd^2 / (j w Cab), Rms = ws Mms / Qms; the
// drivers wired in series or in parallel.
double lumpedClosedBoxZ(const BoxModel &m, double f)
{
    const double w = kTwoPi * f;
    const cd jw(0.0, w);
    const double ws = kTwoPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double cms = 1.0 / (ws * ws * mms);
    const double sd = m.Sd_cm2 * 1e-4;
    const double n = m.numDrivers;
    cd zm = ws * mms / m.Qms + jw * mms + 1.0 / (jw * cms);
    if (m.encType == BoxModel::Sealed) {
        const double cab = m.volumeL * 1e-3 / (kRho * kC * kC);
        zm += n * sd * sd / (jw * cab);
    }
    const cd one = m.Re + networkCoil(m, w) + m.BL * m.BL / zm;
    return std::abs(m.wiringMode == BoxModel::Parallel ? one / n : one * n);
}

// Radiated volume velocity per volt of one driver from the textbook lumped circuit, with the
// motor's coil impedance given: sealed, the box compliance; vented, that compliance parallel to
// the port's mass with the box losses in series; infinite baffle, no load.
cd lumpedOutput(const BoxModel &m, double f, cd zcoil)
{
    const double w = kTwoPi * f;
    const double ws = kTwoPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double cms = 1.0 / (ws * ws * mms);
    const double sd = m.Sd_cm2 * 1e-4;
    const cd jw(0.0, w);
    cd zab = 0.0;
    cd share = 1.0;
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
    return share * sd * m.BL / (m.BL * m.BL + (m.Re + zcoil) * zm);
}

double relative(double a, double b)
{
    return std::abs(a - b) / std::abs(b);
}

} // namespace

class TestCoilNetwork : public QObject
{
    Q_OBJECT
private slots:
    void plainAndSemiCoilsKeepTheirBits_data();
    void plainAndSemiCoilsKeepTheirBits();
    void networkInClosedBoxFollowsTheLumpedCircuit_data();
    void networkInClosedBoxFollowsTheLumpedCircuit();
    void levelFollowsTheLumpedCircuit_data();
    void levelFollowsTheLumpedCircuit();
    void everyEnclosureSeesTheBlockedNetwork_data();
    void everyEnclosureSeesTheBlockedNetwork();
    void recordCoilBindsIntoTheModel_data();
    void recordCoilBindsIntoTheModel();
    void eachCoilKindSurvivesAModelFile_data();
    void eachCoilKindSurvivesAModelFile();

private:
    QTemporaryDir tmp;
};

// Every curve of every plot, for drivers whose coil is the plain inductance or the
// semi-inductance, keeps the exact bits it had before the L2 || R2 network existed (recorded
// from that engine). Records and files from before the coil model was stored hold model 0
// beside a KLe; an L2 || R2 model without both values is the first inductance alone.
void TestCoilNetwork::plainAndSemiCoilsKeepTheirBits_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("digest");
    // Recorded from the engine before the L2 || R2 network existed, and again when excursion
    // and port velocity became the peaks of the sine and the ceilings the levels at their own
    // power (the small-signal curves among them kept their bits); the 8-inch rows again when a
    // driver whose Vas and mms disagree came to be modelled by its Vas/Qes set.
    const QStringList le = {"cba50657e938bdc5", "1c33f658cae5b527", "ec22b86907f52b62",
                            "1fe153e2240d78d1", "ed487bdfce7463d4", "f7b504d8230a8b6f",
                            "69c9759f8cb3c82a", "8a9bb84028b0adc2", "2c79dfe8a8518622",
                            "562945fa4c49f3d9", "73b4a3e4725d53d0", "ba01c56b6656b524"};
    const QStringList semi = {"f7a9c21128954421", "6b8031bd5f795d94", "ddda1c7f0075a444",
                              "63ebe0a23e1fbf83", "9f2788993ad58c66", "e713dfa5039ee1b4",
                              "a43bcbaa6bf44980", "2bcd77a391a657a6", "f5bda4534df827b6",
                              "4d330a6e3e17e6d6", "6cf15739163b050a", "954b80088f92752b"};
    QList<coilregression::Case> cases = coilregression::cases();
    cases.append({"passive radiator 12in", radiatorBox()});
    QCOMPARE(cases.size(), le.size());
    for (int i = 0; i < cases.size(); ++i) {
        BoxModel plain = cases[i].model;
        plain.Le_mH = 0.9;
        BoxModel lossy = cases[i].model;
        lossy.Le_mH = 0.8;
        lossy.fLe = 1000;
        lossy.KLe = 0.012;
        QTest::newRow(qPrintable(QStringLiteral("%1, Le").arg(cases[i].name))) << plain << le[i];
        QTest::newRow(qPrintable(QStringLiteral("%1, semi").arg(cases[i].name)))
            << lossy << semi[i];
        if (i != 0)
            continue;
        plain.coilModel = int(Kind::LR2);
        QTest::newRow("sealed 12in, L2 || R2 without L2 or R2") << plain << le[i];
        plain.L2_mH = 0.5;
        QTest::newRow("sealed 12in, L2 || R2 without R2") << plain << le[i];
        plain.coilModel = int(Kind::Semi);
        plain.L2_mH = 0;
        QTest::newRow("sealed 12in, semi model without KLe") << plain << le[i];
        lossy.coilModel = int(Kind::Semi);
        QTest::newRow("sealed 12in, semi model") << lossy << semi[i];
        lossy.coilModel = int(Kind::LR2Semi);
        QTest::newRow("sealed 12in, semi + L2 || R2 without L2 or R2") << lossy << semi[i];
    }
}

void TestCoilNetwork::plainAndSemiCoilsKeepTheirBits()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, digest);
    QCOMPARE(coilregression::curveDigest(coilregression::plotted(model)), digest);
}

void TestCoilNetwork::networkInClosedBoxFollowsTheLumpedCircuit_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("sealed, Le + L2 || R2")
        << withNetwork(consistentWoofer(BoxModel::Sealed), Kind::LR2);
    QTest::newRow("sealed, semi + L2 || R2, fitted n")
        << withNetwork(consistentWoofer(BoxModel::Sealed), Kind::LR2Semi);
    QTest::newRow("infinite baffle, Le + L2 || R2")
        << withNetwork(consistentWoofer(BoxModel::InfiniteBaffle), Kind::LR2);
    BoxModel two = withNetwork(consistentWoofer(BoxModel::Sealed), Kind::LR2);
    two.numDrivers = 2;
    QTest::newRow("sealed, two in series") << two;
    two.wiringMode = BoxModel::Parallel;
    QTest::newRow("sealed, two in parallel") << two;
}

// The sealed box's closed form with the network in the motor equals the lumped circuit at every
// frequency: below resonance, at it, where L2 || R2 turns from inductance to resistance, and
// far above, where the coil alone is left.
void TestCoilNetwork::networkInClosedBoxFollowsTheLumpedCircuit()
{
    QFETCH(BoxModel, model);
    const BoxModel p = coilregression::plotted(model);
    QVERIFY(p.fc > 0);
    for (double f : {12.0, p.fc, 120.0, 707.0, 3000.0, 15000.0}) {
        const double want = lumpedClosedBoxZ(model, f);
        const double got = systemImpedance(p, f, 0.0);
        QVERIFY2(
            relative(got, want) < 1e-9,
            qPrintable(QStringLiteral("%1 Hz: %2 ohm against %3 ohm").arg(f).arg(got).arg(want)));
    }
    // The branch matters: the same driver with Le alone reads differently above its corner.
    BoxModel plain = model;
    plain.coilModel = int(Kind::Le);
    plain.KLe = 0;
    const double without = systemImpedance(coilregression::plotted(plain), 3000.0, 0.0);
    QVERIFY(relative(without, lumpedClosedBoxZ(model, 3000.0)) > 0.05);
}

void TestCoilNetwork::levelFollowsTheLumpedCircuit_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("sealed") << consistentWoofer(BoxModel::Sealed);
    QTest::newRow("vented") << consistentWoofer(BoxModel::Vented);
    QTest::newRow("infinite baffle") << consistentWoofer(BoxModel::InfiniteBaffle);
}

// The response change the network makes (level at 1 W, against the same driver without a coil)
// equals the lumped circuit's within 0.05 dB: hardly any at 20 Hz, a loss above the corners.
void TestCoilNetwork::levelFollowsTheLumpedCircuit()
{
    QFETCH(BoxModel, model);
    const BoxModel network = withNetwork(model, Kind::LR2);
    const BoxModel plain = coilregression::plotted(model);
    const BoxModel coil = coilregression::plotted(network);
    const auto level = [](const BoxModel &m, int k) {
        return curves::splModelCurves(m, 1.0, std::nullopt).main.value(k);
    };
    for (int k : {75, 250, 400, 500}) { // 20 Hz, 100 Hz, 398 Hz, 1 kHz on the plot's grid
        const double f = std::pow(10.0, 1.0 + 2.0 * k / 500.0);
        const double lumped =
            20 * std::log10(std::abs(lumpedOutput(model, f, networkCoil(network, kTwoPi * f))) /
                            std::abs(lumpedOutput(model, f, 0.0)));
        const double engine = level(coil, k) - level(plain, k);
        QVERIFY2(std::abs(engine - lumped) < 0.05,
                 qPrintable(
                     QStringLiteral("%1 Hz: %2 dB against %3 dB").arg(f).arg(engine).arg(lumped)));
    }
}

void TestCoilNetwork::everyEnclosureSeesTheBlockedNetwork_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("coils"); // equivalent coils in series (1/N in parallel)
    for (int type : {BoxModel::Sealed, BoxModel::Vented, BoxModel::InfiniteBaffle,
                     BoxModel::Bandpass4, BoxModel::Bandpass6}) {
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type)))
            << withNetwork(coilregression::woofer12(type), Kind::LR2) << 1.0;
    }
    QTest::newRow("passive radiator") << withNetwork(radiatorBox(), Kind::LR2) << 1.0;
    QTest::newRow("vented, semi + L2 || R2")
        << withNetwork(coilregression::woofer12(BoxModel::Vented), Kind::LR2Semi) << 1.0;
    BoxModel m = withNetwork(coilregression::woofer12(BoxModel::Vented), Kind::LR2);
    m.numDrivers = 2;
    QTest::newRow("vented x2 series") << m << 2.0;
    m.wiringMode = BoxModel::Parallel;
    QTest::newRow("vented x2 parallel") << m << 0.5;
    m = withNetwork(coilregression::woofer12(BoxModel::Sealed), Kind::LR2);
    m.mounting = BoxModel::Isobaric;
    QTest::newRow("sealed isobaric pair, series") << m << 2.0;
    m.wiringMode = BoxModel::Parallel;
    QTest::newRow("sealed isobaric pair, parallel") << m << 0.5;
}

// Far above resonance the motional part is negligible and every enclosure's input impedance is
// the blocked coil of the wired drivers, |N (Re + Zcoil)| in series, |(Re + Zcoil)/N| in
// parallel, with Zcoil the network worked out here.
void TestCoilNetwork::everyEnclosureSeesTheBlockedNetwork()
{
    QFETCH(BoxModel, model);
    QFETCH(double, coils);
    const BoxModel p = coilregression::plotted(model);
    for (double f : {5000.0, 15000.0}) {
        const double want = coils * std::abs(model.Re + networkCoil(model, kTwoPi * f));
        const double got = systemImpedance(p, f, 0.0);
        QVERIFY2(
            relative(got, want) < 0.01,
            qPrintable(QStringLiteral("%1 Hz: %2 ohm against %3 ohm").arg(f).arg(got).arg(want)));
    }
}

void TestCoilNetwork::recordCoilBindsIntoTheModel_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("kle");
    QTest::addColumn<int>("boundModel");
    QTest::addColumn<int>("resolved");
    QTest::newRow("plain Le") << 0 << 0.0 << 0 << int(Kind::Le);
    QTest::newRow("model 0 with KLe, as older records") << 0 << 0.015 << 0 << int(Kind::Semi);
    QTest::newRow("semi-inductance") << 1 << 0.015 << 1 << int(Kind::Semi);
    QTest::newRow("Le + L2 || R2") << 2 << 0.0 << 2 << int(Kind::LR2);
    QTest::newRow("Le + L2 || R2 beside a KLe") << 2 << 0.015 << 2 << int(Kind::LR2);
    QTest::newRow("semi + L2 || R2") << 3 << 0.015 << 3 << int(Kind::LR2Semi);
    QTest::newRow("unknown model number") << 7 << 0.0 << 0 << int(Kind::Le);
    QTest::newRow("negative model number") << -1 << 0.0 << 0 << int(Kind::Le);
}

// The coil values travel from the record into the model in the model's units (H -> mH), and
// the model's coil is the network the record names.
void TestCoilNetwork::recordCoilBindsIntoTheModel()
{
    QFETCH(int, stored);
    QFETCH(double, kle);
    QFETCH(int, boundModel);
    QFETCH(int, resolved);
    DriverRecord r = {};
    r.id = 3;
    r.fs = 28;
    r.Re = 5.6;
    r.Le = 0.6e-3;
    r.fLe = 1000;
    r.KLe = kle;
    r.coil_model = stored;
    r.coil_n = 0.7;
    r.L2 = 0.9e-3;
    r.R2 = 4.0;
    const BoxModel m = modelForDriver(r);
    QCOMPARE(m.coilModel, boundModel);
    QCOMPARE(m.Le_mH, 0.6);
    QCOMPARE(m.KLe, kle);
    QCOMPARE(m.coilN, 0.7);
    QCOMPARE(m.L2_mH, 0.9);
    QCOMPARE(m.R2, 4.0);
    QCOMPARE(int(pp::coilKind(m)), resolved);
    QVERIFY(pp::hasCoilInductance(m));
}

void TestCoilNetwork::eachCoilKindSurvivesAModelFile_data()
{
    QTest::addColumn<BoxModel>("model");
    const BoxModel base = coilregression::woofer12(BoxModel::Vented);
    BoxModel m = base;
    m.Le_mH = 0.85;
    QTest::newRow("plain Le") << m;
    m.coilModel = int(Kind::Semi);
    m.KLe = 0.014;
    m.fLe = 1000;
    m.coilN = 0.66;
    QTest::newRow("semi-inductance") << m;
    QTest::newRow("Le + L2 || R2") << withNetwork(base, Kind::LR2);
    QTest::newRow("semi + L2 || R2") << withNetwork(base, Kind::LR2Semi);
}

// Saved to a real model file and loaded again, the coil is the same network with the same
// values, and so the same impedance to the last bit.
void TestCoilNetwork::eachCoilKindSurvivesAModelFile()
{
    QFETCH(BoxModel, model);
    const QString path = tmp.filePath(QStringLiteral("%1.tsbox").arg(QTest::currentDataTag()));
    QString error;
    QVERIFY2(boxmodelio::saveTsbox(path, model, &error), qPrintable(error));
    const boxmodelio::LoadResult r = boxmodelio::loadTsboxFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    const BoxModel &back = r.models.first();
    QCOMPARE(back.coilModel, model.coilModel);
    QCOMPARE(back.coilN, model.coilN);
    QCOMPARE(back.L2_mH, model.L2_mH);
    QCOMPARE(back.R2, model.R2);
    QCOMPARE(pp::coilKind(back), pp::coilKind(model));
    for (double f : {100.0, 1000.0, 10000.0}) {
        const cd want = pp::coilImpedance(model, kTwoPi * f);
        QCOMPARE(pp::coilImpedance(back, kTwoPi * f), want);
        QVERIFY(std::abs(want) > 0);
    }
}

QTEST_GUILESS_MAIN(TestCoilNetwork)
#include "tst_coilnetwork.moc"
