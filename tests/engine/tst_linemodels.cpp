// Lines and horns through every figure the page and the CLI show: each kind has its results and
// every plot's data, a quarter-wave line behaves at its resonance as the textbook says (the cone
// at rest, the impedance at its minimum between two peaks, the mouth at its fastest), and the
// sizing edits land where they were asked to.

#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/largesignal.h"
#include "engine/linecircuit.h"
#include "engine/lineedits.h"
#include "engine/metrics.h"
#include "engine/modelcircuits.h"
#include "support/woofers.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The 8-inch woofer of the fixtures (fs 30 Hz, Sd 220 cm², Xmax 6 mm, Pe 100 W) in the line of
// its kind that the page starts from, with its results, as the plots are handed it.
BoxModel lineModel(int encType)
{
    BoxModel m = testdrivers::wooferQts040();
    m.xmax_mm = 6;
    m.pe_W = 100;
    m.encType = encType;
    m.line = lineedits::starterLine(m, encType);
    BoxModel e = effectiveModel(m);
    storeResults(e, computeResults(e));
    return e;
}

bool allFinite(const QList<double> &y)
{
    return !y.isEmpty() &&
           std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

bool anyFinite(const QList<double> &y)
{
    return std::any_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

class TestLineModels : public QObject
{
    Q_OBJECT
private slots:
    void everyFigureIsThere_data();
    void everyFigureIsThere();
    void quarterWaveLineAtItsResonance();
    void starterPipeResonatesAtTheDriversFs();
    void hornForACutOffHasItsFlare_data();
    void hornForACutOffHasItsFlare();
    void tuningScalesTheWholeLine();
    void lumpedBoxesHaveNoLineCircuit();
};

void TestLineModels::everyFigureIsThere_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("conePart"); // the SPL plot shows the cone and the mouth apart
    QTest::newRow("transmission line") << int(BoxModel::TransmissionLine) << true;
    QTest::newRow("mass-loaded line") << int(BoxModel::MassLoadedLine) << true;
    QTest::newRow("tapped horn") << int(BoxModel::TappedHorn) << false;
    QTest::newRow("front-loaded horn") << int(BoxModel::FrontLoadedHorn) << false;
}

// The results (first resonance, f3, efficiency) and the data of the six plots, the mouth's air
// velocity in place of a port's.
void TestLineModels::everyFigureIsThere()
{
    QFETCH(int, encType);
    QFETCH(bool, conePart);
    const BoxModel m = lineModel(encType);
    QVERIFY(hasCircuitData(m));
    QVERIFY(m.fc > 0);
    QVERIFY2(m.f3 > 10 && m.f3 < 200, qPrintable(QString::number(m.f3)));
    QVERIFY(m.eta0 > 0 && m.splRef > 0);
    QVERIFY(std::isfinite(linePassBandDb(m)));

    const curves::SplModelCurves spl = curves::splModelCurves(m, 1.0, std::nullopt);
    QVERIFY(allFinite(spl.main));
    QCOMPARE(!spl.sub[0].isEmpty(), conePart);
    QVERIFY(curves::groupDelayDrawable(m));
    QVERIFY(anyFinite(curves::groupDelayModelCurve(m)));
    const curves::VoltageModelCurves v = curves::voltageModelCurves(m, 1.0);
    QVERIFY(allFinite(v.ohms));
    QVERIFY(*std::min_element(v.ohms.begin(), v.ohms.end()) > 0.5 * m.Re);
    QVERIFY(allFinite(curves::excursionModelCurve(m, 1.0)));

    const QList<curves::PVCurve> pv = curves::portVelocityModelCurves(m, 100.0);
    QCOMPARE(pv.size(), 1);
    QCOMPARE(pv.first().port, int(curves::PVCurve::Mouth));
    QVERIFY(pv.first().suffix.contains(QStringLiteral("mouth")));
    QVERIFY(allFinite(pv.first().y));

    const curves::MaxSplModelCurves max = curves::maxSplModelCurves(m);
    QVERIFY(anyFinite(max.ceiling));
    QVERIFY(anyFinite(max.thermal));
}

// Driven at its closed end at its quarter-wave resonance, a pipe's input impedance is at its
// peak: it holds the cone still, as a vented box does at fb. The electrical impedance has its
// minimum there between two peaks, and the air in the mouth moves fastest near it.
void TestLineModels::quarterWaveLineAtItsResonance()
{
    const BoxModel m = lineModel(BoxModel::TransmissionLine);
    const ModelCircuits c(m);
    QVERIFY(c.line && c.line->valid());
    const double f1 = m.fc;
    const auto x = [&](double f) { return coneDisplacement_mm(m, c, f, 1.0); };
    const auto z = [&](double f) { return systemImpedance(m, c, f, 1.0); };
    QVERIFY2(x(f1) < 0.1 * x(0.8 * f1) && x(f1) < 0.1 * x(1.25 * f1),
             qPrintable(QStringLiteral("%1 %2 %3").arg(x(0.8 * f1)).arg(x(f1)).arg(x(1.25 * f1))));
    QVERIFY(z(f1) < z(0.8 * f1) && z(f1) < z(1.25 * f1));
    QVERIFY(z(0.5 * f1) > 2 * z(f1) && z(2 * f1) > 1.5 * z(f1));

    double fastest = 0, at = 0;
    for (int i = 0; i <= 200; ++i) {
        const double f = f1 * std::pow(4.0, i / 200.0 - 0.5);
        const double v = c.line->solve(f, 1.0).mouthVelocity;
        if (v > fastest) {
            fastest = v;
            at = f;
        }
    }
    QVERIFY2(std::abs(at / f1 - 1) < 0.2, qPrintable(QString::number(at)));
}

// The line a model starts from is a straight pipe of the cone's area cut to a quarter wave at
// fs, end correction included: it resonates at fs.
void TestLineModels::starterPipeResonatesAtTheDriversFs()
{
    const BoxModel m = lineModel(BoxModel::TransmissionLine);
    QCOMPARE(m.line.segments.size(), 1);
    QCOMPARE(m.line.segments.first().profile, int(LineSegment::Cylindrical));
    QCOMPARE(m.line.segments.first().area1_cm2, m.Sd_cm2);
    QVERIFY2(std::abs(lineFigures(m).firstResonance_Hz / m.fs - 1) < 0.02,
             qPrintable(QString::number(lineFigures(m).firstResonance_Hz)));
    // A pipe of 220 cm²: c / 4 fs = 2.87 m less an end correction of a few cm.
    QVERIFY(m.line.segments.first().length_cm > 270 && m.line.segments.first().length_cm < 287);
}

void TestLineModels::hornForACutOffHasItsFlare_data()
{
    QTest::addColumn<double>("cutoff");
    QTest::addColumn<double>("mouth");
    QTest::newRow("40 Hz, 6000 cm²") << 40.0 << 6000.0;
    QTest::newRow("80 Hz, 2500 cm²") << 80.0 << 2500.0;
    QTest::newRow("60 Hz, the mouth the cut-off asks") << 60.0 << 0.0;
}

// An exponential horn S(x) = S_t e^(m x) cuts off at fc = m c / (4 pi): the horn made for a
// cut-off has that flare from the throat the line had to the mouth asked for, and the taps move
// with the length.
void TestLineModels::hornForACutOffHasItsFlare()
{
    QFETCH(double, cutoff);
    QFETCH(double, mouth);
    const BoxModel m = lineModel(BoxModel::TappedHorn);
    const auto horn = lineedits::hornFor(m.line, cutoff, mouth, m.radiationSpace);
    QVERIFY(horn);
    QCOMPARE(horn->segments.size(), 1);
    const LineSegment &s = horn->segments.first();
    QCOMPARE(s.profile, int(LineSegment::Exponential));
    QCOMPARE(s.area1_cm2, m.line.segments.first().area1_cm2);
    if (mouth > 0)
        QCOMPARE(s.area2_cm2, mouth);
    const double flare = std::log(s.area2_cm2 / s.area1_cm2) / (s.length_cm / 100.0);
    QVERIFY(std::abs(flare * pp::g_C / (4 * std::numbers::pi) - cutoff) < 1e-6 * cutoff);
    const double k = s.length_cm / m.line.segments.first().length_cm;
    QVERIFY(std::abs(horn->driverTap2_cm - k * m.line.driverTap2_cm) < 1e-9 * s.length_cm);
    // A mouth smaller than the throat is no horn.
    QVERIFY(!lineedits::hornFor(m.line, cutoff, 0.5 * s.area1_cm2, m.radiationSpace));
}

// Tuning keeps the line's shape: every length and tap scaled by one factor, the areas as they
// were, and the first resonance where it was asked to be.
void TestLineModels::tuningScalesTheWholeLine()
{
    BoxModel m = lineModel(BoxModel::TransmissionLine);
    LineSegment taper = m.line.segments.first();
    taper.profile = LineSegment::Conical;
    taper.area1_cm2 = 2 * m.Sd_cm2;
    taper.area2_cm2 = 0.5 * m.Sd_cm2;
    m.line.segments = {taper, m.line.segments.first()};
    m.line.driverTap_cm = 40;
    const auto tuned = lineedits::tunedTo(m, 38.0);
    QVERIFY(tuned);
    const double k = tuned->segments[0].length_cm / m.line.segments[0].length_cm;
    QVERIFY(std::abs(tuned->segments[1].length_cm - k * m.line.segments[1].length_cm) < 1e-9);
    QVERIFY(std::abs(tuned->driverTap_cm - 40 * k) < 1e-9);
    QCOMPARE(tuned->segments[0].area1_cm2, taper.area1_cm2);
    BoxModel t = m;
    t.line = *tuned;
    QVERIFY2(std::abs(lineFigures(t).firstResonance_Hz - 38.0) < 0.2,
             qPrintable(QString::number(lineFigures(t).firstResonance_Hz)));
    QVERIFY(!lineedits::tunedTo(m, 0.0));
}

// A line left in a model from an earlier choice of type takes no part in a box's figures.
void TestLineModels::lumpedBoxesHaveNoLineCircuit()
{
    BoxModel m = lineModel(BoxModel::TransmissionLine);
    m.encType = BoxModel::Sealed;
    QVERIFY(!ModelCircuits(m).line);
    QVERIFY(!pp::hasLineData(BoxModel()));
}

QTEST_GUILESS_MAIN(TestLineModels)
#include "tst_linemodels.moc"
