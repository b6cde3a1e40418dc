// The levels of lines and horns: the sensitivity and efficiency their results give are their own
// pass band's (a horn's lies well above its bare driver's), and a driver without sensitivity data
// draws the same curve relative to that pass band, never an absolute level.

#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/curves_spl.h"
#include "engine/lineedits.h"
#include "engine/metrics.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The 8-inch woofer of the fixtures with its values made to agree: Bl from Qes, and Vas from Sd
// and Mms, so that its mass-controlled level is its textbook reference level.
BoxModel agreeingWoofer()
{
    BoxModel m = testdrivers::wooferQts040();
    const double ws = 2.0 * kPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double sd = m.Sd_cm2 * 1e-4;
    m.BL = std::sqrt(ws * mms * m.Re / m.Qes);
    m.Vas_L = pp::kRho0 * pp::g_C * pp::g_C * sd * sd / (ws * ws * mms) * 1e3;
    return m;
}

BoxModel lineModel(const BoxModel &driver, int encType, int space)
{
    BoxModel m = driver;
    m.encType = encType;
    m.radiationSpace = space;
    m.line = lineedits::starterLine(m, encType);
    BoxModel e = effectiveModel(m);
    storeResults(e, computeResults(e));
    return e;
}

// Solid angle of each radiation space (sr).
double solidAngle(int space)
{
    switch (space) {
    case BoxModel::FullSpace:
        return 4.0 * kPi;
    case BoxModel::QuarterSpace:
        return kPi;
    case BoxModel::EighthSpace:
        return kPi / 2.0;
    default:
        return 2.0 * kPi;
    }
}

// The reference level at 1 m of an efficiency `eta`, as every box reads it: eta watts radiated
// into half space, p^2 = rho c W / (2 pi r^2) re 20 uPa, raised by the walls' pressure gain at
// a given volume velocity, p ~ 1/omega (6.02 dB per wall).
double levelOfEfficiency(double eta, double omega)
{
    const double p2 = pp::kRho0 * pp::g_C * eta / (2.0 * kPi);
    return 10.0 * std::log10(p2 / (20e-6 * 20e-6)) + 20.0 * std::log10(2.0 * kPi / omega);
}

// 10 log10 of the mean square pressure of a level curve between f1 and f2, on its own grid.
double powerMeanDb(const QList<double> &freqs, const QList<double> &levels, double f1, double f2)
{
    double sum = 0;
    int n = 0;
    for (qsizetype i = 0; i < freqs.size(); ++i) {
        if (freqs[i] >= f1 && freqs[i] <= f2 && std::isfinite(levels[i])) {
            sum += std::pow(10.0, levels[i] / 10.0);
            ++n;
        }
    }
    return n > 0 ? 10.0 * std::log10(sum / n) : std::nan("");
}

void addKinds()
{
    QTest::addColumn<int>("encType");
    QTest::newRow("transmission line") << int(BoxModel::TransmissionLine);
    QTest::newRow("mass-loaded line") << int(BoxModel::MassLoadedLine);
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn);
    QTest::newRow("front-loaded horn") << int(BoxModel::FrontLoadedHorn);
}

} // namespace

class TestLineLevels : public QObject
{
    Q_OBJECT
private slots:
    void efficiencyGivesTheLevel_data();
    void efficiencyGivesTheLevel();
    void coneLineKeepsTheDriversLevel_data();
    void coneLineKeepsTheDriversLevel();
    void hornLevelIsItsPlottedPassBand_data();
    void hornLevelIsItsPlottedPassBand();
    void relativeCurveSitsOnThePassBand_data();
    void relativeCurveSitsOnThePassBand();
};

// Whatever the kind and the space, the two figures are one, on the scale of every box: the
// efficiency gives the reference level at 1 m as a box's eta0 gives its level.
void TestLineLevels::efficiencyGivesTheLevel_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("space");
    const std::pair<const char *, int> kinds[] = {{"line", BoxModel::TransmissionLine},
                                                  {"mass-loaded line", BoxModel::MassLoadedLine},
                                                  {"tapped horn", BoxModel::TappedHorn},
                                                  {"front-loaded horn", BoxModel::FrontLoadedHorn}};
    const std::pair<const char *, int> spaces[] = {{"full space", BoxModel::FullSpace},
                                                   {"half space", BoxModel::HalfSpace},
                                                   {"eighth space", BoxModel::EighthSpace}};
    for (const auto &[kind, type] : kinds) {
        for (const auto &[space, s] : spaces)
            QTest::addRow("%s, %s", kind, space) << type << s;
    }
}

void TestLineLevels::efficiencyGivesTheLevel()
{
    QFETCH(int, encType);
    QFETCH(int, space);
    const BoxModel m = lineModel(agreeingWoofer(), encType, space);
    QVERIFY(m.eta0 > 0 && m.splRef > 0);
    QVERIFY2(std::abs(m.splRef - levelOfEfficiency(m.eta0, solidAngle(space))) < 0.01,
             qPrintable(QStringLiteral("%1 dB from eta0 %2").arg(m.splRef).arg(m.eta0)));
}

// A line whose cone radiates has the cone's mass-controlled level as its pass band: the
// driver's reference efficiency eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes), in half space.
void TestLineLevels::coneLineKeepsTheDriversLevel_data()
{
    QTest::addColumn<int>("encType");
    QTest::newRow("transmission line") << int(BoxModel::TransmissionLine);
    QTest::newRow("mass-loaded line") << int(BoxModel::MassLoadedLine);
}

void TestLineLevels::coneLineKeepsTheDriversLevel()
{
    QFETCH(int, encType);
    const BoxModel d = agreeingWoofer();
    const double c = pp::g_C;
    const double eta0 = 4.0 * kPi * kPi * std::pow(d.fs, 3) * d.Vas_L * 1e-3 / (c * c * c * d.Qes);
    const BoxModel m = lineModel(d, encType, BoxModel::HalfSpace);
    QVERIFY2(std::abs(m.splRef - levelOfEfficiency(eta0, 2.0 * kPi)) < 0.05,
             qPrintable(QString::number(m.splRef)));
    QVERIFY2(std::abs(m.eta0 / eta0 - 1.0) < 0.01, qPrintable(QString::number(m.eta0)));
}

// A horn's sensitivity is the level its curve holds over its pass band (the two octaves above
// its first resonance), several dB over the bare cone's: the figure a builder compares.
void TestLineLevels::hornLevelIsItsPlottedPassBand_data()
{
    QTest::addColumn<int>("encType");
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn);
    QTest::newRow("front-loaded horn") << int(BoxModel::FrontLoadedHorn);
}

void TestLineLevels::hornLevelIsItsPlottedPassBand()
{
    QFETCH(int, encType);
    const BoxModel m = lineModel(agreeingWoofer(), encType, BoxModel::HalfSpace);
    const QList<double> freqs = curves::frequencyGrid(curves::kGridPoints);
    const QList<double> spl = curves::splModelCurves(m, 1.0, std::nullopt).main;
    const double plotted = powerMeanDb(freqs, spl, m.fc, 4.0 * m.fc);
    QVERIFY2(std::abs(m.splRef - plotted) < 0.3,
             qPrintable(QStringLiteral("%1 dB, plotted %2 dB").arg(m.splRef).arg(plotted)));
}

// Without the driver's sensitivity the curve has the shape the driver's data give, with its pass
// band at 0 dB (half space), and no absolute figure is made up.
void TestLineLevels::relativeCurveSitsOnThePassBand_data()
{
    addKinds();
}

void TestLineLevels::relativeCurveSitsOnThePassBand()
{
    QFETCH(int, encType);
    const BoxModel known = lineModel(agreeingWoofer(), encType, BoxModel::HalfSpace);
    BoxModel bare = agreeingWoofer();
    bare.Qes = 0;
    bare.Qms = 0;
    bare.BL = 0;
    const BoxModel relative = lineModel(bare, encType, BoxModel::HalfSpace);
    QVERIFY(!hasSensitivityData(relative));
    QCOMPARE(relative.splRef, 0.0);
    QCOMPARE(relative.eta0, 0.0);
    QVERIFY(std::isnan(linePassBandDb(relative)));

    // At a power too small for any port to compress, as the relative curve is computed.
    const QList<double> a = curves::splModelCurves(known, 1e-6, std::nullopt).main;
    const QList<double> r = curves::splModelCurves(relative, 1.0, std::nullopt).main;
    QCOMPARE(r.size(), a.size());
    double worst = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(r[i] - (a[i] + 60.0 - known.splRef)));
    QVERIFY2(worst < 0.05, qPrintable(QStringLiteral("%1 dB off").arg(worst)));
}

QTEST_GUILESS_MAIN(TestLineLevels)
#include "tst_linelevels.moc"
