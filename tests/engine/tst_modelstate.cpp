// The derived state of a model: results, port sections, clamped insertion depths and the pipe
// harmonic, at a given speed of sound, against the Helmholtz relations worked out here.

#include "engine/modelstate.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <numbers>

class TestModelState : public QObject
{
    Q_OBJECT
private slots:
    void portSectionsByType_data();
    void portSectionsByType();
    void clampedDepthGoesToThePortItCameFrom_data();
    void clampedDepthGoesToThePortItCameFrom();
    void speedOfSoundIsTheGivenOne();
    void qtcQuality_data();
    void qtcQuality();
};

namespace {

BoxModel woofer(int encType)
{
    BoxModel m = testdrivers::wooferQts040();
    m.encType = encType;
    m.volumeL = 40;
    m.fb = 35;
    m.volumeFront_L = 20;
    m.fbFront = 70;
    m.portWidth_mm = 75;
    m.portFrontWidth_mm = 50;
    return m;
}

// Effective length (m) of n ports of area A that tune V litres to fb (Helmholtz).
double effectiveLength(double diameter_m, double volumeL, double fb, double c)
{
    const double area = std::numbers::pi * diameter_m * diameter_m / 4;
    const double cab = volumeL * 0.001 / (1.2 * c * c);
    const double w = 2 * std::numbers::pi * fb;
    return area / (1.2 * cab * w * w);
}

} // namespace

void TestModelState::portSectionsByType_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("mainLeff");  // 0: no main port
    QTest::addColumn<double>("frontLeff"); // 0: no front port
    const double c = 344;
    QTest::newRow("sealed") << int(BoxModel::Sealed) << 0.0 << 0.0;
    QTest::newRow("infinite baffle") << int(BoxModel::InfiniteBaffle) << 0.0 << 0.0;
    QTest::newRow("vented") << int(BoxModel::Vented) << effectiveLength(0.075, 40, 35, c) << 0.0;
    // The one port of a 4th-order bandpass tunes its front chamber.
    QTest::newRow("bandpass 4") << int(BoxModel::Bandpass4) << effectiveLength(0.075, 20, 70, c)
                                << 0.0;
    QTest::newRow("bandpass 6") << int(BoxModel::Bandpass6) << effectiveLength(0.075, 40, 35, c)
                                << effectiveLength(0.050, 20, 70, c);
}

void TestModelState::portSectionsByType()
{
    QFETCH(int, encType);
    QFETCH(double, mainLeff);
    QFETCH(double, frontLeff);
    const modelstate::ModelState s = modelstate::derive(woofer(encType), 344);
    QCOMPARE(bool(s.mainPort), mainLeff > 0);
    QCOMPARE(bool(s.frontPort), frontLeff > 0);
    if (s.mainPort)
        QVERIFY(std::abs(s.mainPort->geometry.Leff_m - mainLeff) < 1e-12 * mainLeff);
    if (s.frontPort)
        QVERIFY(std::abs(s.frontPort->geometry.Leff_m - frontLeff) < 1e-12 * frontLeff);
    // The harmonic of an open-open pipe of the main port's effective length, or none.
    QCOMPARE(s.f2H, mainLeff > 0 ? 344 / mainLeff : 0.0);
    QVERIFY(s.results.computed);

    BoxModel stored = woofer(encType);
    stored.f2H = 1234; // left over from an earlier type
    QCOMPARE(modelstate::recomputed(stored, 344).f2H, s.f2H);
}

void TestModelState::clampedDepthGoesToThePortItCameFrom_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("mainClamped");
    QTest::addColumn<bool>("frontClamped");
    QTest::newRow("vented") << int(BoxModel::Vented) << true << false;
    QTest::newRow("bandpass 4: its one port is the single-port fields")
        << int(BoxModel::Bandpass4) << true << false;
    QTest::newRow("bandpass 6: both") << int(BoxModel::Bandpass6) << true << true;
    QTest::newRow("sealed: no port, depths kept") << int(BoxModel::Sealed) << false << false;
}

void TestModelState::clampedDepthGoesToThePortItCameFrom()
{
    QFETCH(int, encType);
    QFETCH(bool, mainClamped);
    QFETCH(bool, frontClamped);
    BoxModel m = woofer(encType);
    m.portInsertDepth_mm = 5000;
    m.portFrontInsertDepth_mm = 5000;
    const modelstate::ModelState s = modelstate::derive(m, 344);
    modelstate::apply(m, s);
    QCOMPARE(m.portInsertDepth_mm, mainClamped ? s.mainPort->geometry.length_m * 1000 : 5000.0);
    QCOMPARE(m.portFrontInsertDepth_mm,
             frontClamped ? s.frontPort->geometry.length_m * 1000 : 5000.0);
}

void TestModelState::speedOfSoundIsTheGivenOne()
{
    pp::g_C = 344;
    const BoxModel m = woofer(BoxModel::Sealed);
    const modelstate::ModelState at300 = modelstate::derive(m, 300);
    // eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes).
    const double eta0 =
        4 * std::numbers::pi * std::numbers::pi * 27000 * 0.05 / (300.0 * 300 * 300 * 0.45);
    QVERIFY(std::abs(at300.results.eta0 - eta0) < 1e-12 * eta0);
    QCOMPARE(pp::g_C, 344.0); // the engine's value is left as it was
}

void TestModelState::qtcQuality_data()
{
    QTest::addColumn<double>("qtc");
    QTest::addColumn<int>("quality");
    using Q = modelstate::QtcQuality;
    QTest::newRow("missing") << 0.0 << int(Q::Neither);
    QTest::newRow("0.45") << 0.45 << int(Q::Overdamped);
    QTest::newRow("0.5 exactly") << 0.5 << int(Q::Neither);
    QTest::newRow("0.707") << 0.707 << int(Q::Neither);
    QTest::newRow("1.1 exactly") << 1.1 << int(Q::Neither);
    QTest::newRow("1.2") << 1.2 << int(Q::Underdamped);
}

void TestModelState::qtcQuality()
{
    QFETCH(double, qtc);
    QFETCH(int, quality);
    QCOMPARE(int(modelstate::qtcQuality(qtc)), quality);
}

QTEST_GUILESS_MAIN(TestModelState)
#include "tst_modelstate.moc"
