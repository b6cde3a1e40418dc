/*
 * Checks the bandpass solver in pp:: and the metrics and level functions built on it, for 4th- and
 * 6th-order boxes. The tests start from two shared designs, change a few fields, and compare the
 * results with a value worked out here, with a second function, or with the same box altered in
 * one respect. Band edges, peak and ripple are tied to one logarithmic scan from 1 to 500 Hz,
 * which several tests repeat. The solver reads the global pp::g_C, so it is set before each test.
 */
#include "engine/bandpass.h"

#include "engine/boxmodel.h"
#include "engine/ported.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <numbers>

// QFETCH and addColumn carry the model through QVariant, which needs the type registered.
Q_DECLARE_METATYPE(BoxModel)

class TestBandpass : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again for each data row, so a changed global
    // can't leak from one case into the next.
    void init() { pp::g_C = 344.0; }
    void missingDataGivesNothing_data();
    void missingDataGivesNothing();
    void fourthOrderIgnoresRearTuning();
    void tinyFrontLossQIsRaisedToAFloor();
    void fourthOrderPortIsTheSinglePort();
    void portVelocitiesAreSelfConsistent_data();
    void portVelocitiesAreSelfConsistent();
    void sixthOrderRadiatesPortDifference();
    void edgesAreThreeDbDown_data();
    void edgesAreThreeDbDown();
    void bandEdgesAtSearchLimits();
    void coilEdgesUnderTheCoilFreePeak_data();
    void coilEdgesUnderTheCoilFreePeak();
    void rippleExcludesTheEdges_data();
    void rippleExcludesTheEdges();
    void flatterTuningLowersRipple();
    void responseTrimNarrowsTheRippleBand();
    void levelAtPassbandPeakIsPeakSpl();
};

// Rear chamber 40 L, front chamber 30 L tuned to 60 Hz. Fields not set here, the rear tuning among
// them, keep what driver12() gives.
static BoxModel bp4()
{
    BoxModel m = testdrivers::driver12();
    m.encType = BoxModel::Bandpass4;
    m.volumeL = 40;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    return m;
}

// The two tunings sit an octave apart, 40 Hz behind and 80 Hz in front, so each port has its own
// working range.
static BoxModel bp6()
{
    BoxModel m = bp4();
    m.encType = BoxModel::Bandpass6;
    m.fb = 40;
    m.fbFront = 80;
    return m;
}

static double output(const BoxModel &m, double f)
{
    return pp::bandpassOutput(m, f);
}

void TestBandpass::missingDataGivesNothing_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel noFront = bp4();
    noFront.volumeFront_L = 0;
    QTest::newRow("bandpass 4 without front chamber") << noFront;
    BoxModel noRearTuning = bp6();
    // A zero rear tuning counts as missing for the 6th order alone; fourthOrderIgnoresRearTuning()
    // shows the 4th order accepting it.
    noRearTuning.fb = 0;
    QTest::newRow("bandpass 6 without rear tuning") << noRearTuning;
}

void TestBandpass::missingDataGivesNothing()
{
    QFETCH(BoxModel, model);
    const BandpassResult r = pp::bandpassSolve(model, 50, 10);
    // The impedance falls back to the 5.6 ohm DC resistance instead of zero, while the flows and
    // velocities are zero.
    QCOMPARE(r.zin, 5.6);
    QCOMPARE(r.coneU, std::complex<double>());
    QCOMPARE(r.frontPortVelocity, 0.0);
    const BandpassMetrics bm = bandpassMetrics(model);
    QCOMPARE(bm.fLow, 0.0);
    QCOMPARE(bm.peakSpl, 0.0);
    QCOMPARE(bm.rippleDb, 0.0);
    QVERIFY(!pp::bandpassResponse(model, 0.12).valid);
    // A context that can't be solved holds 0 V, and the level is then NaN, not a very low number
    // that could pass for a result.
    QCOMPARE(makeSplContext(model).volts, 0.0);
    QVERIFY(std::isnan(splSmallSignalDb(model, makeSplContext(model), 50)));
}

void TestBandpass::fourthOrderIgnoresRearTuning()
{
    const BoxModel a = bp4();
    // b removes the rear tuning and its loss, c gives them other values. Between them they show
    // that the fields are neither required nor used.
    BoxModel b = a;
    b.fb = 0;
    b.QL = 0;
    BoxModel c = a;
    c.fb = 55;
    c.QL = 2;
    for (const BoxModel &m : {b, c}) {
        const BandpassResult r = pp::bandpassSolve(m, 45, 50);
        const BandpassResult ref = pp::bandpassSolve(a, 45, 50);
        // Complex values are compared with ==, so the flow must be identical and not merely close.
        QCOMPARE(r.frontPortU, ref.frontPortU);
        QCOMPARE(r.zin, ref.zin);
        QCOMPARE(r.rearPortU, std::complex<double>());
        QCOMPARE(r.rearPortVelocity, 0.0);
    }
}

void TestBandpass::tinyFrontLossQIsRaisedToAFloor()
{
    BoxModel low = bp4();
    low.QLFront = 0.05;
    BoxModel floor = bp4();
    floor.QLFront = 0.1;
    // Shows that the tiny Q still counts as valid data. Otherwise the two results could agree just
    // because both were rejected.
    QVERIFY(pp::hasBP4Data(low));
    const BandpassCoreResult a = pp::bandpassCore(low, 60, false, 0, 3);
    const BandpassCoreResult b = pp::bandpassCore(floor, 60, false, 0, 3);
    QCOMPARE(a.frontPortU, b.frontPortU);
    QCOMPARE(a.zin, b.zin);
}

// The one port of a 4th-order bandpass is the one its port tab edits: the single-port fields.
void TestBandpass::fourthOrderPortIsTheSinglePort()
{
    BoxModel m = bp4();
    m.portWidth_mm = 30;
    const BandpassResult ref = pp::bandpassSolve(m, 60, 100);

    // These are the fields that describe the front port of a 6th-order box. Here they must change
    // nothing, although 150 mm and four ports would alter the velocity greatly if they were read.
    BoxModel frontEdited = m;
    frontEdited.portFrontWidth_mm = 150;
    frontEdited.numPortsFront = 4;
    frontEdited.portFrontFlare = BoxModel::BothEndsFlared;
    QCOMPARE(pp::bandpassSolve(frontEdited, 60, 100).frontPortVelocity, ref.frontPortVelocity);

    BoxModel wider = m;
    wider.portWidth_mm = 60;
    // Doubling the width at least doubles the opening, so equal flow would mean half the velocity
    // or less. The limit of 0.8 leaves room for the flow to grow as well.
    QVERIFY(pp::bandpassSolve(wider, 60, 100).frontPortVelocity < 0.8 * ref.frontPortVelocity);
    BoxModel flared = m;
    flared.portFlare = BoxModel::BothEndsFlared;
    QVERIFY(std::abs(pp::bandpassSolve(flared, 60, 100).frontPortU) > std::abs(ref.frontPortU));
}

void TestBandpass::portVelocitiesAreSelfConsistent_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    BoxModel four = bp4();
    four.portWidth_mm = 40;
    four.numPorts = 2;
    QTest::newRow("bandpass 4") << four << 60.0;
    // Front and rear openings differ in shape and size, so a solver that mixed up the two areas
    // would miss the expected velocities.
    BoxModel six = bp6();
    six.portWidth_mm = 50;
    six.portFrontWidth_mm = 40;
    six.portFrontShape = BoxModel::Rectangular;
    six.portFrontHeight_mm = 30;
    QTest::newRow("bandpass 6, rear tuning") << six << 40.0;
    QTest::newRow("bandpass 6, front tuning") << six << 80.0;
}

void TestBandpass::portVelocitiesAreSelfConsistent()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    const pp::PortFields fp = pp::frontChamberPort(model);
    const pp::PortFields rp = pp::rearPort(model);
    // The flow is the total through the ports of one chamber, so it is divided by their combined
    // area; the 4th-order row has two.
    const double frontNA = fp.count * pp::portArea(fp.shape, fp.width_mm, fp.height_mm);
    const double rearNA = rp.count * pp::portArea(rp.shape, rp.width_mm, rp.height_mm);
    // QCOMPARE's tolerance is relative, so against 0.0 it passes just for an exact zero.
    QCOMPARE(pp::bandpassSolve(model, f, 0).frontPortVelocity, 0.0);
    const BandpassResult r = pp::bandpassSolve(model, f, 200);
    // Peak of the sine whose RMS voltage puts 200 W into the DC resistance.
    const double volts = std::sqrt(2.0) * std::sqrt(200 * 5.6);
    const double vf = volts * std::abs(r.frontPortU) / frontNA;
    // Keeps the relative tolerance below meaningful: near zero velocity it would test nothing.
    QVERIFY(vf > 1);
    QVERIFY2(std::abs(r.frontPortVelocity - vf) < 2e-3 * vf,
             qPrintable(QStringLiteral("%1 vs %2").arg(r.frontPortVelocity).arg(vf)));
    if (model.encType == BoxModel::Bandpass6) {
        const double vr = volts * std::abs(r.rearPortU) / rearNA;
        QVERIFY(vr > 1);
        QVERIFY(std::abs(r.rearPortVelocity - vr) < 2e-3 * vr);
    }
}

// The two ports of a 6th-order bandpass face opposite ways: what leaves one chamber enters the
// other, so the radiated flow is their difference and equal chambers largely cancel.
void TestBandpass::sixthOrderRadiatesPortDifference()
{
    BoxModel m = bp6();
    // Equal tunings and nearly equal chambers, 40 L behind and 35 L in front, make the two flows
    // similar. The small difference leaves a remainder, hence a limit of 30 % and not zero.
    m.fb = m.fbFront = 60;
    m.volumeFront_L = 35;
    const BandpassResult r = pp::bandpassSolve(m, 60, 0);
    QVERIFY(std::abs(r.rearPortU) > 0);
    QVERIFY(std::abs(pp::bandpassOutputU(m, r)) < 0.3 * std::abs(r.frontPortU));
    // The same result read as a 4th-order box gives the front flow unchanged: the box type decides
    // whether the rear flow is subtracted, not whether one is present.
    QCOMPARE(pp::bandpassOutputU(bp4(), r), r.frontPortU);
}

void TestBandpass::edgesAreThreeDbDown_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("bandpass 4") << bp4();
    QTest::newRow("bandpass 6") << bp6();
    BoxModel two = bp4();
    two.numDrivers = 2;
    two.wiringMode = BoxModel::Parallel;
    QTest::newRow("bandpass 4, parallel pair") << two;
}

void TestBandpass::edgesAreThreeDbDown()
{
    QFETCH(BoxModel, model);
    const BandpassMetrics m = bandpassMetrics(model);
    // Edges strictly inside 1 to 500 Hz are real crossings and not the limits of the search.
    QVERIFY(m.fLow > 1 && m.fLow < m.fHigh && m.fHigh < 500);
    double peak = 0;
    // 400 points evenly spaced in log frequency: j = 0 gives 1 Hz, j = 399 gives 500 Hz, and each
    // step is about 1.6 %. A peak taken from other points could shift the ratios below by more
    // than 1e-9, so keep this scan in step with bandpassMetrics().
    for (int j = 0; j < 400; ++j)
        peak = std::max(peak, output(model, std::pow(10.0, j / 399.0 * std::log10(500.0))));
    // 10^(-3/20), an exact 3 dB. The half-power value 0.7071 is 3.01 dB down and would fail this
    // tolerance.
    QVERIFY(std::abs(output(model, m.fLow) / peak - 0.7079457843841379) < 1e-9);
    QVERIFY(std::abs(output(model, m.fHigh) / peak - 0.7079457843841379) < 1e-9);
    QVERIFY(m.peakSpl > 80 && m.peakSpl < 110);

    const BandpassResponse r = pp::bandpassResponse(model, 0);
    QVERIFY(r.valid);
    QVERIFY(std::abs(r.fLow / m.fLow - 1) < 2e-3);
    QVERIFY(std::abs(r.fHigh / m.fHigh - 1) < 2e-3);
}

// With a voice coil the edges are 3 dB under the passband the box reaches without the coil's
// roll-off and motor resonance: the peak of the same circuit with a purely resistive coil.
void TestBandpass::coilEdgesUnderTheCoilFreePeak_data()
{
    QTest::addColumn<BoxModel>("model");
    // Takes the model by value and sets both coil fields, so each row has one coil effect and
    // nothing left over from driver12().
    auto coil = [](BoxModel m, double leMH, double kle) {
        m.Le_mH = leMH;
        m.KLe = kle;
        return m;
    };
    QTest::newRow("bandpass 4, Le 1.5 mH") << coil(bp4(), 1.5, 0);
    QTest::newRow("bandpass 6, Le 1.5 mH") << coil(bp6(), 1.5, 0);
    QTest::newRow("bandpass 4, KLe 0.03") << coil(bp4(), 0, 0.03);
}

void TestBandpass::coilEdgesUnderTheCoilFreePeak()
{
    QFETCH(BoxModel, model);
    BoxModel bare = model;
    bare.Le_mH = 0;
    bare.KLe = 0;
    double peak = 0;
    for (int j = 0; j < 400; ++j)
        peak = std::max(peak, output(bare, std::pow(10.0, j / 399.0 * std::log10(500.0))));
    const BandpassMetrics m = bandpassMetrics(model);
    QVERIFY(m.fLow > 1 && m.fLow < m.fHigh && m.fHigh < 500);
    // The output is that of the box with its coil, the peak that of the bare one. Dividing by the
    // coil's own peak would move both edges.
    QVERIFY(std::abs(output(model, m.fLow) / peak - 0.7079457843841379) < 1e-9);
    QVERIFY(std::abs(output(model, m.fHigh) / peak - 0.7079457843841379) < 1e-9);
}

void TestBandpass::bandEdgesAtSearchLimits()
{
    // Tuned near 1 Hz: the output at 1 Hz is already inside the band.
    BoxModel low = bp4();
    low.fs = 1.0;
    low.volumeL = 400;
    low.volumeFront_L = 300;
    low.fbFront = 0.8;
    QCOMPARE(bandpassMetrics(low).fLow, 1.0);
    QCOMPARE(pp::bandpassResponse(low, 0).fLow, 1.0);

    // Tuned near 1 kHz: still inside the band at the top of either search range.
    BoxModel high = bp4();
    high.fs = 400;
    high.mms_g = 1;
    high.volumeL = 0.5;
    high.volumeFront_L = 0.2;
    high.fbFront = 1000;
    // The two searches end at different frequencies, 500 Hz here and 600 Hz in bandpassResponse(),
    // and each returns its own limit when the output hasn't yet fallen 3 dB.
    QCOMPARE(bandpassMetrics(high).fHigh, 500.0);
    QCOMPARE(pp::bandpassResponse(high, 0).fHigh, 600.0);
}

// Measured edge to edge the ripple is the 3 dB of the -3 dB points themselves, the same for
// every design; the reported ripple leaves the edges out and shows the passband variation.
void TestBandpass::rippleExcludesTheEdges_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("bandpass 4, front 60 Hz") << bp4();
    BoxModel lower = bp4();
    lower.fbFront = 40;
    QTest::newRow("bandpass 4, front 40 Hz") << lower;
    QTest::newRow("bandpass 6") << bp6();
}

void TestBandpass::rippleExcludesTheEdges()
{
    QFETCH(BoxModel, model);
    const BandpassMetrics m = bandpassMetrics(model);
    // The fine ripple grid can find a level a hair above the coarser peak grid's maximum.
    QVERIFY(std::abs(pp::passbandRippleDb(model, m.fLow, m.fHigh, 0, 400) - 3.0) < 0.02);
    QVERIFY(std::abs(pp::bandpassResponse(model, 0).rippleDb - 3.0) < 0.02);
    // Well clear of both 0 and 3 dB, so the edges are left out and some real variation remains.
    QVERIFY2(m.rippleDb > 0.1 && m.rippleDb < 2.9, qPrintable(QString::number(m.rippleDb)));
    QVERIFY(std::abs(m.rippleDb - pp::bandpassResponse(model, pp::kRippleTrim).rippleDb) < 0.02);
}

void TestBandpass::flatterTuningLowersRipple()
{
    BoxModel m = bp4();
    const double peaky = bandpassMetrics(m).rippleDb;
    m.fbFront = 40;
    const double flatter = bandpassMetrics(m).rippleDb;
    QVERIFY2(flatter < peaky - 0.5, qPrintable(QStringLiteral("%1 vs %2").arg(flatter).arg(peaky)));
}

void TestBandpass::responseTrimNarrowsTheRippleBand()
{
    const BoxModel m = bp4();
    const BandpassResponse whole = pp::bandpassResponse(m, 0);
    // A trim of 0.2 drops a fifth of the logarithmic span at each end. With edges at 30 and 120 Hz
    // the ripple would be read from 39.6 to 90.9 Hz. Edges and peak must not move with it.
    const BandpassResponse middle = pp::bandpassResponse(m, 0.2);
    QCOMPARE(middle.fLow, whole.fLow);
    QCOMPARE(middle.peakDb, whole.peakDb);
    const double s = std::log10(whole.fHigh / whole.fLow);
    const double a = std::pow(10.0, std::log10(whole.fLow) + 0.2 * s);
    const double b = std::pow(10.0, std::log10(whole.fHigh) - 0.2 * s);
    QVERIFY(std::abs(middle.rippleDb - pp::passbandRippleDb(m, a, b, 0, 160)) < 1e-9);
    QVERIFY(middle.rippleDb < whole.rippleDb);
}

// The passband level is the half-space pressure p = rho0 * w|U| * V / (2 pi * 1 m) of the
// radiated volume velocity at the voltage that puts 1 W into the DC resistance, whether or not
// the results were computed (no stand-in level).
void TestBandpass::levelAtPassbandPeakIsPeakSpl()
{
    BoxModel m = bp4();
    double fPeak = 1, peak = 0;
    // Same scan as in bandpassMetrics(), here also keeping the frequency of the peak so that the
    // level can be asked for at that point.
    for (int j = 0; j < 400; ++j) {
        const double f = std::pow(10.0, j / 399.0 * std::log10(500.0));
        if (output(m, f) > peak) {
            peak = output(m, f);
            fPeak = f;
        }
    }
    // output() already contains the angular frequency and is per volt, so what remains is the
    // density 1.2, the 2.37 V that gives 1 W into 5.6 ohm, and the 20 µPa reference.
    const double expected =
        20 * std::log10(1.2 * peak * std::sqrt(5.6) / (2 * std::numbers::pi * 20e-6));
    QVERIFY(std::abs(bandpassMetrics(m).peakSpl - expected) < 1e-9);
    const SplContext ctx = makeSplContext(m);
    QVERIFY(std::abs(splSmallSignalDb(m, ctx, fPeak) - expected) < 1e-9);
    // Storing the computed peak in the model must not change the level, which was right before it
    // was stored.
    m.bpPeakSpl = bandpassMetrics(m).peakSpl;
    QVERIFY(std::abs(splSmallSignalDb(m, ctx, fPeak) - m.bpPeakSpl) < 1e-9);
    QVERIFY(splSmallSignalDb(m, ctx, 15) < m.bpPeakSpl - 20);
}

// Runs without a GUI application. The .moc include below is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestBandpass)
#include "tst_bandpass.moc"
