// The curves behind a signal chain and an amplifier, against the textbook: a Linkwitz transform
// turns a closed box into exactly its target second-order high-pass, a +6 dB peaking EQ doubles
// the cone's excursion (and the amplifier's voltage) at its centre, a high-pass under the tuning
// cuts a vented box's excursion by its own magnitude, and the amplifier's voltage, not the
// boost, sets the ceiling where the chain would drive it beyond its voltage.

#include "engine/amplifier.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/drive.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/modelcircuits.h"
#include "engine/modelstate.h"
#include "support/woofers.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

Q_DECLARE_METATYPE(BoxModel)
Q_DECLARE_METATYPE(Amplifier)

namespace {

constexpr double kPi = std::numbers::pi;

// The model as the plots receive it: results computed, then the effective model.
BoxModel plotted(BoxModel m)
{
    return effectiveModel(modelstate::recomputed(m, pp::g_C));
}

BoxModel sealedLumped(double volumeL)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.encType = BoxModel::Sealed;
    m.volumeL = volumeL;
    return plotted(m);
}

SignalStage linkwitz(double f0, double q0, double fp, double qp)
{
    SignalStage s;
    s.kind = SignalStage::LinkwitzTransform;
    s.f0_Hz = f0;
    s.q0 = q0;
    s.fp_Hz = fp;
    s.qp = qp;
    return s;
}

SignalStage peaking(double f, double gainDb, double q)
{
    SignalStage s;
    s.kind = SignalStage::Peaking;
    s.freq_Hz = f;
    s.gain_dB = gainDb;
    s.q = q;
    return s;
}

SignalStage butterworthHighPass(int order, double f)
{
    SignalStage s;
    s.kind = SignalStage::HighPass;
    s.order = order;
    s.freq_Hz = f;
    return s;
}

// 10 log10(h^2 / D) of the second-order high-pass at (f0, Q), h = (f/f0)^2.
double secondOrderDb(double f, double f0, double q)
{
    const double x = f / f0;
    const double h = x * x;
    return 10.0 * std::log10(h * h / ((1 - h) * (1 - h) + (x / q) * (x / q)));
}

// Group delay of the same high-pass, ms.
double secondOrderDelayMs(double f, double f0, double q)
{
    const double v = f / f0;
    const double d = (1 - v * v) * (1 - v * v) + (v / q) * (v / q);
    return 1000.0 / (2 * kPi * f0) / q * (v * v + 1) / d;
}

} // namespace

class TestSignalChainCurves : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = 344.0; }
    void linkwitzTransformGivesTheTarget_data();
    void linkwitzTransformGivesTheTarget();
    void peakingDoublesExcursionAndVoltage_data();
    void peakingDoublesExcursionAndVoltage();
    void highPassUnderTuningCutsExcursion_data();
    void highPassUnderTuningCutsExcursion();
    void amplifierVoltageLimit_data();
    void amplifierVoltageLimit();
    void amplifierVoltageBindsWhereABoostWouldExceedIt_data();
    void amplifierVoltageBindsWhereABoostWouldExceedIt();
    void amplifierCurrentLimit();
    void chainWithoutStagesKeepsEveryCurve();
    void systemF3OfATransformIsTheTargets_data();
    void systemF3OfATransformIsTheTargets();
    void systemF3BesideTheBoxes();
    void splPlotDrawsTheCurrentChain();
    void shownChainTakesPartInTheRange();
};

void TestSignalChainCurves::linkwitzTransformGivesTheTarget_data()
{
    QTest::addColumn<double>("volumeL");
    QTest::addColumn<double>("fp");
    QTest::addColumn<double>("qp");
    QTest::newRow("30 L to 20 Hz, Q 0.707") << 30.0 << 20.0 << 0.707;
    QTest::newRow("30 L to 25 Hz, Q 0.5") << 30.0 << 25.0 << 0.5;
    QTest::newRow("12 L to 18 Hz, Q 0.6") << 12.0 << 18.0 << 0.6;
}

// The transform of the box's own (fc, Qtc) leaves exactly the target's second-order high-pass:
// its level re the pass band and its group delay.
void TestSignalChainCurves::linkwitzTransformGivesTheTarget()
{
    QFETCH(double, volumeL);
    QFETCH(double, fp);
    QFETCH(double, qp);
    BoxModel m = sealedLumped(volumeL);
    QVERIFY(m.fc > 0 && m.qtc > 0 && m.splRef > 0);
    m.chain = {linkwitz(m.fc, m.qtc, fp, qp)};
    const QList<double> spl = curves::splModelCurves(m, 1.0, std::nullopt).main;
    const QList<double> gd = curves::groupDelayModelCurve(m);
    QCOMPARE(spl.size(), curves::kGridPoints);
    for (int i = 0; i < curves::kGridPoints; i += 10) {
        const double f = curves::gridFrequency(i, curves::kGridPoints);
        QVERIFY2(std::abs(spl[i] - m.splRef - secondOrderDb(f, fp, qp)) < 1e-9,
                 qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(f).arg(spl[i] - m.splRef)));
        QVERIFY(std::abs(gd[i] / secondOrderDelayMs(f, fp, qp) - 1.0) < 1e-9);
    }
}

void TestSignalChainCurves::peakingDoublesExcursionAndVoltage_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("gainDb");
    QTest::addColumn<double>("watts");
    QTest::addColumn<double>("tolerance");
    const double doubling = 20.0 * std::log10(2.0);
    QTest::newRow("sealed, +6.02 dB") << sealedLumped(30) << doubling << 100.0 << 1e-12;
    QTest::newRow("sealed, +6 dB") << sealedLumped(30) << 6.0 << 100.0 << 1e-12;
    BoxModel ib = testdrivers::lumpedWoofer();
    ib.encType = BoxModel::InfiniteBaffle;
    QTest::newRow("infinite baffle, +6.02 dB") << plotted(ib) << doubling << 10.0 << 1e-12;
    // A port compresses with its velocity: at a microwatt not by more than 1e-5 of the level.
    QTest::newRow("vented, +6.02 dB, small signal")
        << plotted(testdrivers::woofer12(BoxModel::Vented)) << doubling << 1e-6 << 1e-4;
}

void TestSignalChainCurves::peakingDoublesExcursionAndVoltage()
{
    QFETCH(BoxModel, model);
    QFETCH(double, gainDb);
    QFETCH(double, watts);
    QFETCH(double, tolerance);
    const double f0 = 45.0;
    BoxModel eq = model;
    eq.chain = {peaking(f0, gainDb, 1.4)};
    const double ratio = std::pow(10.0, gainDb / 20.0);
    const double x = curves::excursionMm(model, watts, f0);
    QVERIFY(x > 0);
    QVERIFY2(std::abs(curves::excursionMm(eq, watts, f0) / x / ratio - 1.0) < tolerance,
             qPrintable(QString::number(curves::excursionMm(eq, watts, f0) / x, 'g', 15)));
    const double v = curves::driveValues(model, watts, f0).volts;
    QVERIFY(std::abs(curves::driveValues(eq, watts, f0).volts / v / ratio - 1.0) < 1e-12);
}

void TestSignalChainCurves::highPassUnderTuningCutsExcursion_data()
{
    QTest::addColumn<double>("fOverFb");
    for (double r : {0.3, 0.5, 0.7, 1.0, 1.5})
        QTest::addRow("%.1f fb", r) << r;
}

// A fourth-order Butterworth at 0.8 fb: each cone moves |H| = 1/sqrt(1 + (0.8 fb / f)^8) times
// as far as it does without it, at small signal (where the port's compression stays under
// 1e-5 of the level).
void TestSignalChainCurves::highPassUnderTuningCutsExcursion()
{
    QFETCH(double, fOverFb);
    const BoxModel open = plotted(testdrivers::woofer12(BoxModel::Vented));
    BoxModel cut = open;
    cut.chain = {butterworthHighPass(4, 0.8 * open.fb)};
    const double f = fOverFb * open.fb;
    const double expected = 1.0 / std::sqrt(1.0 + std::pow(0.8 / fOverFb, 8));
    const double ratio = curves::excursionMm(cut, 1e-6, f) / curves::excursionMm(open, 1e-6, f);
    QVERIFY2(std::abs(ratio / expected - 1.0) < 1e-4, qPrintable(QString::number(ratio)));
}

void TestSignalChainCurves::amplifierVoltageLimit_data()
{
    QTest::addColumn<Amplifier>("amp");
    QTest::addColumn<double>("volts");
    QTest::newRow("500 W into 4 ohm") << Amplifier{500, 4, 0, 0} << std::sqrt(2000.0);
    QTest::newRow("the rating and a lower maximum") << Amplifier{500, 4, 40, 0} << 40.0;
    QTest::newRow("the maximum alone") << Amplifier{0, 0, 28.3, 10} << 28.3;
    QTest::newRow("a power without its load") << Amplifier{500, 0, 0, 0} << 0.0;
    QTest::newRow("nothing stated") << Amplifier{} << 0.0;
}

void TestSignalChainCurves::amplifierVoltageLimit()
{
    QFETCH(Amplifier, amp);
    QFETCH(double, volts);
    QVERIFY(std::abs(amplifier::voltageLimit(amp) - volts) < 1e-12);
}

void TestSignalChainCurves::amplifierVoltageBindsWhereABoostWouldExceedIt_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("limit");
    // The chain: +6 dB at 30 Hz (Q 2) behind a second-order Butterworth high-pass at 15 Hz.
    QTest::newRow("boosted at 30 Hz: the amplifier clips")
        << 30.0 << int(curves::CeilingAt::AmpVoltage);
    QTest::newRow("cut at 8 Hz: full input through the cut")
        << 8.0 << int(curves::CeilingAt::FullInput);
}

// A driver that Xmax does not stop (100 mm) on a 20 V amplifier: at full-scale input the
// drivers get 20^2 / Re where the chain boosts, |H|^2 times that where it cuts.
void TestSignalChainCurves::amplifierVoltageBindsWhereABoostWouldExceedIt()
{
    QFETCH(double, f);
    QFETCH(int, limit);
    BoxModel m = testdrivers::lumpedWoofer();
    m.encType = BoxModel::Sealed;
    m.volumeL = 30;
    m.xmax_mm = 100;
    m.amplifier.maxVoltage_Vrms = 20;
    m = plotted(m);
    m.chain = {peaking(30, 6, 2), butterworthHighPass(2, 15)};

    // |H|^2 of the chain from the two prototypes: (s^2 + sA/Q + 1)/(s^2 + s/(AQ) + 1) with
    // A = 10^(6/40), s = jf/30, and x^4 / (1 + x^4) with x = f/15.
    const double a = std::pow(10.0, 6.0 / 40.0);
    const std::complex<double> s(0.0, f / 30.0);
    const double peak = std::norm((s * s + s * a / 2.0 + 1.0) / (s * s + s / (a * 2.0) + 1.0));
    const double x4 = std::pow(f / 15.0, 4);
    const double h2 = peak * x4 / (1.0 + x4);
    const double full = 20.0 * 20.0 / m.Re;
    const double expectedWatts = full * std::min(1.0, h2);
    QCOMPARE(h2 > 1.0, limit == curves::CeilingAt::AmpVoltage);

    const curves::CeilingAt top = curves::ceilingAt(m, ModelCircuits(m), f);
    QCOMPARE(int(top.limit), limit);
    QVERIFY(std::abs(top.watts / expectedWatts - 1.0) < 1e-12);
    const double level = curves::levelAtPowerDb(m, f, 1.0) + 10.0 * std::log10(expectedWatts);
    QVERIFY(std::abs(top.levelDb - level) < 1e-9);
    // The amplifier's line of the plot is that level.
    const curves::MaxSplModelCurves c = curves::maxSplModelCurves(m);
    QCOMPARE(c.ampVoltage.size(), curves::kMaxSplPoints);
    QVERIFY(c.ampCurrent.isEmpty());
}

// At its current limit the amplifier drives (I |Z|)^2 / Re into the closed box, |Z| of the
// lumped circuit Re + Bl^2 / (Rms + j(w Mms - (1 + alpha) / (w Cms))).
void TestSignalChainCurves::amplifierCurrentLimit()
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.encType = BoxModel::Sealed;
    m.volumeL = 30;
    m.xmax_mm = 100;
    m.amplifier.maxCurrent_Arms = 3;
    m = plotted(m);
    const double mass = m.mms_g * 1e-3;
    const double ws = 2 * kPi * m.fs;
    const double rms = ws * mass / m.Qms;
    const double kbox = (1.0 + m.alpha) * ws * ws * mass;
    for (double f : {20.0, m.fc, 80.0}) {
        const double w = 2 * kPi * f;
        const std::complex<double> zm(rms, w * mass - kbox / w);
        const double z = std::abs(m.Re + m.BL * m.BL / zm);
        const double expected = std::pow(3.0 * z, 2) / m.Re;
        const curves::CeilingAt top = curves::ceilingAt(m, ModelCircuits(m), f);
        QCOMPARE(int(top.limit), int(curves::CeilingAt::AmpCurrent));
        QVERIFY2(
            std::abs(top.watts / expected - 1.0) < 1e-9,
            qPrintable(
                QStringLiteral("%1 Hz: %2 W, circuit %3 W").arg(f).arg(top.watts).arg(expected)));
    }
}

// A chain of switched-off stages and an amplifier with nothing stated leave every curve as it
// is without them, bit for bit.
void TestSignalChainCurves::chainWithoutStagesKeepsEveryCurve()
{
    BoxModel m = plotted(testdrivers::woofer12(BoxModel::Vented));
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 22;
    BoxModel off = m;
    SignalStage boost = peaking(30, 6, 1);
    boost.enabled = false;
    off.chain = {boost, boost};
    QCOMPARE(curves::splModelCurves(off, 10.0, std::nullopt).main,
             curves::splModelCurves(m, 10.0, std::nullopt).main);
    QCOMPARE(curves::groupDelayModelCurve(off), curves::groupDelayModelCurve(m));
    QCOMPARE(curves::excursionModelCurve(off, 10.0), curves::excursionModelCurve(m, 10.0));
    QCOMPARE(curves::maxSplModelCurves(off).ceiling, curves::maxSplModelCurves(m).ceiling);
}

void TestSignalChainCurves::systemF3OfATransformIsTheTargets_data()
{
    QTest::addColumn<double>("fp");
    QTest::addColumn<double>("qp");
    QTest::newRow("20 Hz, Q 0.707") << 20.0 << 0.707;
    QTest::newRow("16 Hz, Q 0.5") << 16.0 << 0.5;
    QTest::newRow("25 Hz, Q 1.0") << 25.0 << 1.0;
}

// The transformed closed box is the target high-pass, whose -3 dB point is
// fp sqrt(u), u the positive root of u^2 - (1/Qp^2 - 2) u - 1.
void TestSignalChainCurves::systemF3OfATransformIsTheTargets()
{
    QFETCH(double, fp);
    QFETCH(double, qp);
    BoxModel m = testdrivers::lumpedWoofer();
    m.encType = BoxModel::Sealed;
    m.volumeL = 30;
    const ModelResults box = computeResults(m);
    m.chain = {linkwitz(box.fc, box.qtc, fp, qp)};
    const ModelResults r = computeResults(m);
    QCOMPARE(r.f3, box.f3);
    const double t = 1.0 / (qp * qp) - 2.0;
    const double expected = fp * std::sqrt((t + std::sqrt(t * t + 4.0)) / 2.0);
    QVERIFY2(std::abs(r.f3System / expected - 1.0) < 1e-9, qPrintable(QString::number(r.f3System)));
}

void TestSignalChainCurves::systemF3BesideTheBoxes()
{
    BoxModel vented = testdrivers::woofer12(BoxModel::Vented);
    const ModelResults open = computeResults(vented);
    QCOMPARE(open.f3System, open.f3);
    // A protective high-pass under the tuning raises the system's corner, not the box's.
    vented.chain = {butterworthHighPass(4, 0.8 * vented.fb)};
    const ModelResults cut = computeResults(vented);
    QCOMPARE(cut.f3, open.f3);
    QVERIFY(cut.f3System > open.f3 * 1.02);
    // A gain stage moves the pass band with the response: the corner stays.
    SignalStage gain;
    gain.kind = SignalStage::Gain;
    gain.gain_dB = -6;
    vented.chain.append(gain);
    QVERIFY(std::abs(computeResults(vented).f3System / cut.f3System - 1.0) < 1e-12);
}

// The current model's chain on its own, around the model's reference level at the applied
// power: -6 dB of gain behind a 2nd-order Butterworth high-pass at 40 Hz is 6 dB under it far
// above the corner, 9.01 dB under it at the corner.
void TestSignalChainCurves::splPlotDrawsTheCurrentChain()
{
    BoxModel m = sealedLumped(30);
    SignalStage gain;
    gain.kind = SignalStage::Gain;
    gain.gain_dB = -6;
    m.chain = {butterworthHighPass(2, 40), gain};
    curves::PlotInput in;
    in.models = {m, sealedLumped(40)};
    in.power = 10;
    in.currentIndex = 0;
    const curves::SplData d = curves::splData(in, std::nullopt);
    const auto chain = std::find_if(d.series.begin(), d.series.end(), [](const curves::Series &s) {
        return s.role == curves::Role::Chain;
    });
    QVERIFY(chain != d.series.end());
    QCOMPARE(chain->modelIndex, 0);
    const double ref = m.splRef + 10.0;
    for (int k = 0; k < curves::kGridPoints; ++k) {
        const double x = d.freqs[k] / 40.0;
        const double expected =
            ref - 6.0 + 10.0 * std::log10(std::pow(x, 4) / (1 + std::pow(x, 4)));
        QVERIFY(std::abs(chain->y[k] - expected) < 1e-9);
    }
    QVERIFY(std::any_of(d.legend.begin(), d.legend.end(), [](const curves::LegendRow &r) {
        return r.text == QStringLiteral("Signal chain (re ref)");
    }));
    // The other model has no chain, and a model that is not current draws none.
    in.currentIndex = 1;
    const curves::SplData other = curves::splData(in, std::nullopt);
    QVERIFY(std::none_of(other.series.begin(), other.series.end(),
                         [](const curves::Series &s) { return s.role == curves::Role::Chain; }));
}

// A +12 dB peak at 20 Hz (Q 2) under a sealed box tuned near 50 Hz: the system's curve stays
// under the pass band there, the chain's own curve rises 12 dB above the reference level. Shown,
// it lifts the automatic range over its peak (3 dB headroom, 5 dB steps); left out, neither it
// nor its legend row is there and the range is that of the system's curves.
void TestSignalChainCurves::shownChainTakesPartInTheRange()
{
    BoxModel m = sealedLumped(30);
    m.chain = {peaking(20, 12, 2)};
    curves::PlotInput in;
    in.models = {m};
    in.power = 1;
    in.currentIndex = 0;
    const double peak = m.splRef + 12.0;

    const curves::SplData shown = curves::splData(in, std::nullopt, true);
    QCOMPARE(shown.yRange.max, std::ceil((peak + 3.0) / 5.0) * 5.0);

    const curves::SplData hidden = curves::splData(in, std::nullopt, false);
    QVERIFY(std::none_of(hidden.series.begin(), hidden.series.end(),
                         [](const curves::Series &s) { return s.role == curves::Role::Chain; }));
    QVERIFY(
        std::none_of(hidden.legend.begin(), hidden.legend.end(), [](const curves::LegendRow &r) {
            return r.text == QStringLiteral("Signal chain (re ref)");
        }));
    QVERIFY2(hidden.yRange.max < peak, qPrintable(QString::number(hidden.yRange.max)));
    // The system's own curves are the same either way.
    QCOMPARE(hidden.series.first().y, shown.series.first().y);
}

QTEST_GUILESS_MAIN(TestSignalChainCurves)
#include "tst_signalchaincurves.moc"
