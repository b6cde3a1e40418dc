#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/nearness.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

using testnear::near;

// Driver values only; the enclosure keeps the defaults of a new model.
BoxModel driver(double fs, double qts, double qes, double vasL)
{
    BoxModel m;
    m.fs = fs;
    m.Qts = qts;
    m.Qes = qes;
    m.Vas_L = vasL;
    return m;
}

// A 12-inch woofer with a complete parameter set (Qts = Qms*Qes/(Qms+Qes) = 0.35).
BoxModel woofer(int encType)
{
    // The enclosure values are set for all types at once, so a test can pick a type and override
    // only what it studies; fb equals the 30 Hz fs that the infinite-baffle test expects.
    BoxModel m = testdrivers::wooferQts035();
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    return m;
}

// |H|^2 of a second-order high-pass with total Q `q` and resonance `f0`, at f.
double secondOrderPower(double q, double f0, double f)
{
    // h is the squared frequency ratio. At f = f0 it is 1 and the result is q^2, so q = 0.7071
    // gives 0.5, the half-power point at resonance itself.
    const double h = (f / f0) * (f / f0);
    return h * h / ((1 - h) * (1 - h) + h / (q * q));
}

// Results are computed from the untouched input and stored in a copy, so the caller can compare
// the stored fields with a separate computeResults call.
BoxModel withResults(const BoxModel &m)
{
    BoxModel out = m;
    storeResults(out, computeResults(m));
    return out;
}

} // namespace

class TestMetrics : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sealedWorkedExample();
    void referenceEfficiency();
    void infiniteBaffleUsesDriverResonance();
    // Qt Test pairs a slot with the one of the same name plus _data, which supplies its rows. Both
    // names must change together, or QFETCH finds no data.
    void secondOrderF3IsHalfPower_data();
    void secondOrderF3IsHalfPower();
    void scaling_data();
    void scaling();
    void guardsZeroHeadlineOnly_data();
    void guardsZeroHeadlineOnly();
    void ventedF3_data();
    void ventedF3();
    void bandpassResults();
    void optimumSealedVolume_data();
    void optimumSealedVolume();

private:
    double savedC = 344.0;
};

void TestMetrics::init()
{
    // Runs before every test and every data row. The old value is kept because g_C is shared by
    // the whole process.
    savedC = pp::g_C;
    pp::g_C = 344.0;
}

void TestMetrics::cleanup()
{
    // Qt Test calls this after a failed check too, so the 331 m/s set in referenceEfficiency
    // cannot leak into later tests.
    pp::g_C = savedC;
}

void TestMetrics::sealedWorkedExample()
{
    // Vas equals the box volume, so alpha = 50/50 = 1 and both fs and Qts rise by sqrt(1 + alpha):
    // fc = 42.43 Hz, Qtc = 0.566. Half power then falls at 1.3076 * fc, about 55.5 Hz.
    BoxModel m = driver(30, 0.4, 0.5, 50);
    m.volumeL = 50;
    const ModelResults r = computeResults(m);
    QVERIFY(r.computed);
    QVERIFY(near(r.alpha, 1.0, 1e-12));
    QVERIFY(near(r.fc, 30 * std::sqrt(2.0), 1e-12));
    QVERIFY(near(r.qtc, 0.4 * std::sqrt(2.0), 1e-12));
    QVERIFY(std::abs(r.f3 - 55.5) < 0.05);
    QVERIFY(near(secondOrderPower(r.qtc, r.fc, r.f3), 0.5, 1e-9));
    QVERIFY(!r.hasBandpass);
}

void TestMetrics::referenceEfficiency()
{
    // eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes) = 4 pi^2 * 27000 * 0.05 / (344^3 * 0.5)
    BoxModel m = driver(30, 0.4, 0.5, 50);
    const ModelResults r = computeResults(m);
    QVERIFY(near(r.eta0, 0.002618473440520692, 1e-12));
    // The level at 1 m in half space of eta0 W radiated from 1 W: p^2 = eta0 * rho0 c / (2 pi),
    // against 20 uPa (112.155 dB + 10 log10(eta0) at 344 m/s).
    const auto level = [](double eta0, double c) {
        return 10 * std::log10(eta0 * 1.2 * c / (2 * std::numbers::pi) / (20e-6 * 20e-6));
    };
    QVERIFY(near(r.splRef, level(r.eta0, 344), 1e-12));
    QVERIFY(std::abs(r.splRef - 86.33548) < 1e-5);

    // A slower speed of sound makes the same driver more efficient, as 1/c^3, and the reference
    // level follows the air's impedance rho0*c.
    pp::g_C = 331.0;
    const ModelResults slow = computeResults(m);
    // The efficiency ratio is about 1.1225, or +0.50 dB. The lower impedance takes back 0.17 dB,
    // so splRef rises by about 0.33 dB in all.
    QVERIFY(near(slow.eta0, r.eta0 * std::pow(344.0 / 331.0, 3), 1e-12));
    QVERIFY(near(slow.splRef, level(slow.eta0, 331), 1e-12));
}

void TestMetrics::infiniteBaffleUsesDriverResonance()
{
    BoxModel m = woofer(BoxModel::InfiniteBaffle);
    m.volumeL = 0; // no box needed
    // The fixture's typed mms (40 g) disagrees with its Vas, so the driver is modelled by Vas:
    // its moving mass is rho*c^2*Sd^2 / (ws^2*Vas). Added mass equal to that mass: fs falls by
    // sqrt 2, both Qs rise by sqrt 2, Qts follows.
    const double ws = 2 * std::numbers::pi * 30;
    m.addedMass_g = 1.2 * 344.0 * 344.0 * 0.022 * 0.022 / (ws * ws * 0.05) * 1000;
    const double qts = 2.8 * 0.4 / 3.2 * std::sqrt(2.0);
    const ModelResults r = computeResults(m);
    QVERIFY(r.computed);
    QCOMPARE(r.alpha, 0.0);
    QVERIFY(near(r.fc, 30 / std::sqrt(2.0), 1e-12));
    QVERIFY(near(r.qtc, qts, 1e-12));
    QVERIFY(near(secondOrderPower(qts, r.fc, r.f3), 0.5, 1e-9));
}

void TestMetrics::secondOrderF3IsHalfPower_data()
{
    QTest::addColumn<double>("q");
    // The values run from heavily damped to strongly peaked. With a high Q the response rises
    // above 1 near resonance, yet f3 must still be the point where power is 0.5.
    for (double q : {0.3, 0.5, 0.5774, 0.7071067811865476, 1.0, 2.0, 5.0})
        QTest::newRow(qPrintable(QStringLiteral("Q %1").arg(q))) << q;
}

void TestMetrics::secondOrderF3IsHalfPower()
{
    QFETCH(double, q);
    const double f3 = secondOrderF3(q, 40.0);
    QVERIFY(f3 > 0);
    QVERIFY(near(secondOrderPower(q, 40.0, f3), 0.5, 1e-9));
    if (std::abs(q - 1 / std::sqrt(2.0)) < 1e-12)
        QVERIFY(near(f3, 40.0, 1e-12));
}

void TestMetrics::scaling_data()
{
    QTest::addColumn<int>("numDrivers");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<double>("ratio"); // of alpha and eta0 to the single driver's

    // Ratio is numDrivers, halved for isobaric mounting: four pairs give 4 * 0.5 = 2. With alpha =
    // 1 for the single driver, the ratio is also the new alpha, so fc = 30 * sqrt(1 + 2) = 51.96
    // Hz for the first row.
    QTest::newRow("two drivers double VasT") << 2 << int(BoxModel::Normal) << 2.0;
    QTest::newRow("one isobaric pair halves Vas") << 1 << int(BoxModel::Isobaric) << 0.5;
    QTest::newRow("four isobaric pairs") << 4 << int(BoxModel::Isobaric) << 2.0;
}

void TestMetrics::scaling()
{
    QFETCH(int, numDrivers);
    QFETCH(int, mounting);
    QFETCH(double, ratio);

    BoxModel one = driver(30, 0.4, 0.5, 50);
    one.volumeL = 50;
    BoxModel many = one;
    many.numDrivers = numDrivers;
    many.mounting = mounting;
    const ModelResults a = computeResults(one);
    const ModelResults b = computeResults(many);
    QVERIFY(near(b.alpha, ratio * a.alpha, 1e-12));
    QVERIFY(near(b.eta0, ratio * a.eta0, 1e-12));
    QVERIFY(std::abs(b.splRef - a.splRef - 10 * std::log10(ratio)) < 1e-9);
    QVERIFY(near(b.fc, 30 * std::sqrt(1 + ratio), 1e-12));
}

void TestMetrics::guardsZeroHeadlineOnly_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<bool>("level"); // the reference efficiency and sensitivity are known

    auto with = [](int type, double fs, double qts, double qes, double vas, double vol) {
        BoxModel m = driver(fs, qts, qes, vas);
        m.encType = type;
        m.volumeL = vol;
        return m;
    };
    // Without Qes (or Qms) the response has its shape and f-3 but no level.
    QTest::newRow("Qes 0") << with(BoxModel::Sealed, 30, 0.4, 0, 50, 50) << true << false;
    QTest::newRow("fs 0") << with(BoxModel::Sealed, 0, 0.4, 0.5, 50, 50) << false << false;
    QTest::newRow("Qts 0") << with(BoxModel::Vented, 30, 0, 0.5, 50, 50) << false << false;
    QTest::newRow("Vas 0") << with(BoxModel::InfiniteBaffle, 30, 0.4, 0.5, 0, 50) << false << false;
    QTest::newRow("Qts NaN") << with(BoxModel::Sealed, 30, std::nan(""), 0.5, 50, 50) << false
                             << false;
    QTest::newRow("sealed, no volume")
        << with(BoxModel::Sealed, 30, 0.4, 0.5, 50, 0) << false << false;
    QTest::newRow("bandpass, no rear volume")
        << with(BoxModel::Bandpass4, 30, 0.4, 0.5, 50, 0) << false << false;
    QTest::newRow("infinite baffle needs no volume")
        << with(BoxModel::InfiniteBaffle, 30, 0.4, 0.5, 50, 0) << true << true;
}

void TestMetrics::guardsZeroHeadlineOnly()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, computed);
    QFETCH(bool, level);

    // Stale figures from an earlier computation.
    model.alpha = model.fc = model.qtc = model.f3 = model.eta0 = model.splRef = 9;
    model.bpFLow = model.bpFHigh = model.bpRippleDb = model.bpPeakSpl = model.f2H = 9;
    const ModelResults r = computeResults(model);
    QCOMPARE(r.computed, computed);
    storeResults(model, r);
    if (!computed) {
        for (double v : {model.alpha, model.fc, model.qtc, model.f3, model.eta0, model.splRef})
            QCOMPARE(v, 0.0);
    } else {
        QVERIFY(model.fc > 0 && model.f3 > 0);
        QCOMPARE(model.splRef > 0, level);
        QCOMPARE(model.eta0 > 0, level);
    }
    // Neither path touches the passband figures of a non-bandpass result or the port harmonic.
    for (double v : {model.bpFLow, model.bpFHigh, model.bpRippleDb, model.bpPeakSpl, model.f2H})
        QCOMPARE(v, 9.0);
}

void TestMetrics::ventedF3_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("found");

    QTest::newRow("woofer tuned to fs") << woofer(BoxModel::Vented) << true;

    BoxModel noLoss = woofer(BoxModel::Vented);
    noLoss.QL = 0;
    QTest::newRow("loss Q missing") << noLoss << false;

    // The response shape needs no cone area.
    BoxModel noSd = woofer(BoxModel::Vented);
    noSd.Sd_cm2 = 0;
    QTest::newRow("Sd missing") << noSd << true;
    BoxModel datasheet = woofer(BoxModel::Vented);
    datasheet.BL = 0;
    datasheet.mms_g = 0;
    QTest::newRow("mms and BL missing: derived from the datasheet set") << datasheet << true;

    // A small driver tuned to 1.5 kHz: at 500 Hz it is far below its 1 kHz level already.
    BoxModel tweeter = woofer(BoxModel::Vented);
    tweeter.fs = 1500;
    tweeter.Vas_L = 0.05;
    tweeter.mms_g = 0.5;
    tweeter.Sd_cm2 = 10;
    tweeter.BL = 3;
    tweeter.volumeL = 0.1;
    tweeter.fb = 1500;
    QTest::newRow("already 3 dB down at 500 Hz") << tweeter << false;
}

void TestMetrics::ventedF3()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, found);

    const ModelResults r = computeResults(model);
    QVERIFY(r.computed);
    QCOMPARE(r.fc, model.fb);
    QCOMPARE(r.qtc, 0.0);
    QVERIFY(near(r.alpha, model.Vas_L / model.volumeL, 1e-12));
    if (!found) {
        QCOMPARE(r.f3, 0.0);
        return;
    }
    // 3 dB under the mass-controlled cone above the box's resonances, Sd*Bl/(Re*mms) for
    // 2*pi*f times the volume velocity per volt.
    const BoxModel e = effectiveModel(model);
    const double pass = e.Sd_cm2 * 1e-4 * e.BL / (e.Re * e.mms_g * 1e-3);
    QVERIFY(r.f3 > 1 && r.f3 < 500);
    QVERIFY(near(pp::portedSplRaw(e, r.f3, 0), pass / std::sqrt(2.0), 1e-9));
}

void TestMetrics::bandpassResults()
{
    for (int type : {int(BoxModel::Bandpass4), int(BoxModel::Bandpass6)}) {
        BoxModel m = woofer(type);
        m.volumeL = 30;
        m.fb = 40;
        m.volumeFront_L = 20;
        m.fbFront = 70;
        m.alpha = 5; // stale
        const ModelResults r = computeResults(m);
        QVERIFY(r.computed && r.hasBandpass);
        QCOMPARE(r.alpha, 0.0);
        QCOMPARE(r.qtc, 0.0);
        // Both bandpass types report the front tuning as fc, here 70 Hz, even though the 6th-order
        // box also has a rear tuning of 40 Hz.
        QCOMPARE(r.fc, 70.0);
        QVERIFY(r.bpFLow > 1 && r.bpFLow < r.bpFHigh);
        QVERIFY(r.bpPeakSpl > 0 && r.bpRippleDb > 0);
        // A bandpass has two cutoffs; f3 repeats the lower one.
        QCOMPARE(r.f3, r.bpFLow);
        QVERIFY(r.eta0 > 0);

        const BoxModel stored = withResults(m);
        QCOMPARE(stored.alpha, 0.0);
        QCOMPARE(stored.bpFLow, r.bpFLow);
        QCOMPARE(stored.bpFHigh, r.bpFHigh);
        QCOMPARE(stored.bpRippleDb, r.bpRippleDb);
        QCOMPARE(stored.bpPeakSpl, r.bpPeakSpl);
    }
}

void TestMetrics::optimumSealedVolume_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vasL");
    QTest::addColumn<double>("litres"); // 0: no closed box reaches Qtc 0.707

    // Vb = Vas / ((0.707/Qts)^2 - 1): 60 L / 3.0804 = 19.48 L. The page words it "19.5 L".
    QTest::newRow("Qts 0.35, Vas 60 L") << 0.35 << 60.0 << 60.0 / (std::pow(0.707 / 0.35, 2) - 1);
    // A closed box can only raise Q above Qts. At 0.8 the target is already passed, and at exactly
    // 0.707 the formula's denominator is zero, so both must give 0 instead of a negative or
    // infinite volume.
    QTest::newRow("Qts 0.8") << 0.8 << 60.0 << 0.0;
    QTest::newRow("Qts 0.707 exactly") << 0.707 << 60.0 << 0.0;
    QTest::newRow("Vas missing") << 0.35 << 0.0 << 0.0;
}

void TestMetrics::optimumSealedVolume()
{
    QFETCH(double, qts);
    QFETCH(double, vasL);
    QFETCH(double, litres);
    const double v = optimumSealedVolumeL(qts, vasL);
    QVERIFY(near(v, litres, 1e-12));
    if (litres > 0) {
        // The fixed text suits the one row with a positive volume; another such row would need its
        // own expected string. In the next check, 60/19.48 = 3.0804 and 0.35 * sqrt(4.0804) =
        // 0.707.
        QCOMPARE(QString::number(v, 'f', 1), QStringLiteral("19.5"));
        // The volume takes the typed driver to Qtc 0.707 exactly.
        QVERIFY(near(qts * std::sqrt(1 + vasL / v), 0.707, 1e-12));
    }
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestMetrics)
#include "tst_metrics.moc"
