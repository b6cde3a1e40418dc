// The low-frequency -3 dB point of every box type against known answers: the hand-worked
// lumped circuit (support/lumpedbox.h) with and without a voice coil, and Thiele's tables.

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/lumpedbox.h"
#include "support/nearness.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

using testnear::near;

} // namespace

class TestCutOff : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cutOffUnderThePassBand_data();
    void cutOffUnderThePassBand();
    void coilKeepsTheCutOff_data();
    void coilKeepsTheCutOff();
    void textbookAlignmentCutOff_data();
    void textbookAlignmentCutOff();

private:
    double savedC = 344.0;
};

void TestCutOff::init()
{
    savedC = pp::g_C;
    pp::g_C = lumpedbox::kC;
}

void TestCutOff::cleanup()
{
    pp::g_C = savedC;
}

// f-3 is where the response, voice coil included, falls 3 dB under its pass band: the level
// the box reaches above its resonances, the reference efficiency's, before the coil rolls it
// off. The known answer is the hand-worked circuit's crossing of that level.
void TestCutOff::cutOffUnderThePassBand_data()
{
    using namespace lumpedbox;
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<BoxModel>("reference"); // one driver in the circuit worked by hand
    QTest::addColumn<double>("leMH");

    auto withCoil = [](BoxModel m, double mH) {
        m.Le_mH = mH;
        return m;
    };
    const BoxModel vented12 = inBox(twelveInch(), BoxModel::Vented, 60, 30);
    QTest::newRow("12-inch vented, no coil") << vented12 << vented12 << 0.0;
    QTest::newRow("12-inch vented, Le 1.5 mH") << withCoil(vented12, 1.5) << vented12 << 1.5;
    const BoxModel vented40 = inBox(twelveInch(), BoxModel::Vented, 40, 35);
    QTest::newRow("40 L at 35 Hz, no coil") << vented40 << vented40 << 0.0;
    const BoxModel small = inBox(sixAndAHalfInch(), BoxModel::Vented, 20, 45);
    QTest::newRow("6.5-inch vented, Le 3.75 mH") << withCoil(small, 3.75) << small << 3.75;
    const BoxModel sealed = inBox(twelveInch(), BoxModel::Sealed, 60);
    QTest::newRow("12-inch sealed, Le 1.5 mH") << withCoil(sealed, 1.5) << sealed << 1.5;
    const BoxModel baffle = inBox(twelveInch(), BoxModel::InfiniteBaffle, 0);
    QTest::newRow("12-inch infinite baffle, Le 1.5 mH") << withCoil(baffle, 1.5) << baffle << 1.5;

    // N identical drivers sharing N times the box behave as one driver in one box, whatever
    // the wiring: each takes its share of the drive, and the coils are wired as the resistances.
    for (int wiring : {int(BoxModel::Series), int(BoxModel::Parallel)}) {
        BoxModel two = withCoil(inBox(twelveInch(), BoxModel::Vented, 120, 30), 1.5);
        two.numDrivers = 2;
        two.wiringMode = wiring;
        QTest::newRow(wiring == BoxModel::Series ? "two 12-inch in series, Le 1.5 mH"
                                                 : "two 12-inch in parallel, Le 1.5 mH")
            << two << vented12 << 1.5;
    }
}

void TestCutOff::cutOffUnderThePassBand()
{
    QFETCH(BoxModel, model);
    QFETCH(BoxModel, reference);
    QFETCH(double, leMH);
    const double expected = lumpedbox::minus3dB(reference, leMH, 5, 200);
    const double f3 = computeResults(model).f3;
    QVERIFY2(near(f3, expected, 1e-6),
             qPrintable(QStringLiteral("%1 vs %2").arg(f3).arg(expected)));
}

// A 12-inch coil of 1.5 mH hardly touches the bass: its reactance at 30 Hz is 0.28 ohm against
// Re 5.6 ohm. The cut-off with and without it stays within 3 %.
void TestCutOff::coilKeepsTheCutOff_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("vented") << lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Vented, 60, 30);
    QTest::newRow("sealed") << lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Sealed, 60);
}

void TestCutOff::coilKeepsTheCutOff()
{
    QFETCH(BoxModel, model);
    const double bare = computeResults(model).f3;
    model.Le_mH = 1.5;
    const double coil = computeResults(model).f3;
    QVERIFY(bare > 20 && coil > 20);
    QVERIFY2(std::abs(coil - bare) < 0.03 * bare,
             qPrintable(QStringLiteral("%1 vs %2").arg(coil).arg(bare)));
}

// Thiele's lossless fourth-order Butterworth (B4) vented alignment: h = fb/fs = 1,
// alpha = Vas/Vb = sqrt(2) and 1/Qts = a1 = 2(cos(pi/8) + cos(3pi/8)) = 2.6131 of the
// Butterworth polynomial, f3 = fs. The closed box of Qtc 1/sqrt(2) is the second-order
// Butterworth: f3 = fc. Both corners are the half-power points.
void TestCutOff::textbookAlignmentCutOff_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f3");

    const double fs = 30;
    const double mms = 50;
    const double re = 6;
    const double ws = lumpedbox::kTwoPi * fs;
    // BL for the wanted Qes = ws*mms*Re/BL^2, with the suspension practically lossless.
    auto withQes = [&](double qes) {
        return lumpedbox::driver(fs, mms, std::sqrt(ws * mms * 1e-3 * re / qes), re, 1e9, 300);
    };
    const double pi = std::numbers::pi;
    const BoxModel b4 = withQes(1.0 / (2.0 * (std::cos(pi / 8) + std::cos(3 * pi / 8))));
    QTest::newRow("lossless B4 vented")
        << lumpedbox::inBox(b4, BoxModel::Vented, b4.Vas_L / std::sqrt(2.0), fs, 1e9) << fs;
    // Qts 0.5 with alpha = 1 gives Qtc 0.5*sqrt(2) at fc = fs*sqrt(2).
    const BoxModel b2 = withQes(0.5);
    QTest::newRow("sealed Qtc 0.707")
        << lumpedbox::inBox(b2, BoxModel::Sealed, b2.Vas_L) << fs * std::sqrt(2.0);
}

void TestCutOff::textbookAlignmentCutOff()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f3);
    const ModelResults r = computeResults(model);
    QVERIFY2(near(r.f3, f3, 1e-6), qPrintable(QStringLiteral("%1 vs %2").arg(r.f3).arg(f3)));
}

QTEST_GUILESS_MAIN(TestCutOff)
#include "tst_metrics_cutoff.moc"
