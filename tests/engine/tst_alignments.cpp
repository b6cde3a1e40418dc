/*
 * Tests the enclosure alignments, which turn driver values into box volumes and port tunings. The
 * usual path is a stored model, effectiveModel(), one alignment picked by run(), and then
 * applyAlignment() writing the outcome back to the stored model. An outcome is either refused with
 * a title and text or carries just the sizes that its alignment determines. The golden-section
 * search is tested by itself on simple functions, and the flat bandpass results are compared with
 * a dense scan of the same ripple functions. All tests share the global speed of sound, pinned
 * before and restored after each one.
 */
#include "engine/alignments.h"
#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "support/woofers.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Travels through the test tables as int, which needs no meta-type registration; run() maps it
// back.
enum Kind { Bessel, Butterworth, B4, BP4Flat, BP6Flat };

AlignmentOutcome run(int kind, const BoxModel &eff)
{
    // BP6Flat is handled by the default branch, so a new kind needs its own case or it silently
    // runs the BP6 alignment.
    switch (kind) {
    case Bessel:
        return alignBessel(eff);
    case Butterworth:
        return alignButterworth(eff);
    case B4:
        return alignB4(eff);
    case BP4Flat:
        return alignBP4Flat(eff);
    default:
        return alignBP6Flat(eff);
    }
}

// A 12-inch woofer with a complete parameter set (Qts = Qms*Qes/(Qms+Qes) = 0.35).
BoxModel woofer()
{
    return testdrivers::wooferQts035();
}

BoxModel driverWith(double fs, double qts, double vasL)
{
    // Other fields keep the defaults of a new model, so a refusal row differs from a valid driver
    // just in the value it is about.
    BoxModel m;
    m.fs = fs;
    m.Qts = qts;
    m.Vas_L = vasL;
    return m;
}

// Sealed chamber of total Q 0.70710678 for the woofer: resonance and volume.
const double kFlatR = 0.70710678 / 0.35;
// The 30 Hz and 50 L repeat the woofer's fs and Vas and have to change with it. The ratio
// 0.7071/0.35 = 2.020 gives 60.6 Hz.
const double kFlatFc = 30 * kFlatR;
// Solves ratio² = 1 + Vas/V for V: 50 / (4.082 - 1) = 16.2 L.
const double kFlatV = 50 / (kFlatR * kFlatR - 1);

} // namespace

class TestAlignments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void closedBoxReachesTargetQ_data();
    void closedBoxReachesTargetQ();
    void b4AtQts04IsVasAndFs();
    void goldenSectionOrder_data();
    void goldenSectionOrder();
    void goldenSectionFindsMinimum();
    void bp4FlatFindsLeastRipple();
    void bp6FlatIsLineOptimalInsideBrackets();
    void applyWritesOnlySizedFields_data();
    void applyWritesOnlySizedFields();

private:
    double savedC = 344.0;
};

void TestAlignments::init()
{
    // The flat searches minimise a ripple that is noisy at the 0.001 dB level, so the tuning they
    // return moves with the speed of sound: every test runs at 344 m/s.
    savedC = pp::g_C;
    pp::g_C = 344.0;
}

void TestAlignments::cleanup()
{
    // Runs after a failed test too, so a changed speed of sound does not leak out.
    pp::g_C = savedC;
}

void TestAlignments::refusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<BoxModel>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // The place marker stays open; each row fills in the effective Qts with three decimals, as the
    // message prints it.
    const QString flat4 = QStringLiteral("Maximally-flat BP4 needs valid driver fs/Vas and Qts < "
                                         "0.707 (effective Qts = %1).");
    const QString flat6 = QStringLiteral("Maximally-flat BP6 needs valid driver fs/Vas and Qts < "
                                         "0.707 (effective Qts = %1).");
    const QString b4 = QStringLiteral(
        "B4 alignment requires an effective Qts in approximately the 0.2\u20130.5 range.");

    QTest::newRow("Bessel, Qts 0.6") << int(Bessel) << driverWith(30, 0.6, 40) << "Bessel alignment"
                                     << "Requires Qts < 0.5774 (effective Qts = 0.600).";
    // The limit itself is refused: a driver already at the target Q would need an infinite box,
    // since Vas is divided by ratio² - 1 = 0.
    QTest::newRow("Bessel, Qts at the target")
        << int(Bessel) << driverWith(30, 0.5774, 40) << "Bessel alignment"
        << "Requires Qts < 0.5774 (effective Qts = 0.577).";
    // A missing Qts is below the limit but still gets the Qts message, with 0.000 in it.
    QTest::newRow("Bessel, Qts missing")
        << int(Bessel) << driverWith(30, 0, 40) << "Bessel alignment"
        << "Requires Qts < 0.5774 (effective Qts = 0.000).";
    QTest::newRow("Bessel, Vas missing keeps the typed volume")
        << int(Bessel) << driverWith(30, 0.4, 0) << "Bessel alignment"
        << "Requires the driver's Vas.";
    QTest::newRow("Butterworth, Vas missing")
        << int(Butterworth) << driverWith(30, 0.4, 0) << "Butterworth alignment"
        << "Requires the driver's Vas.";
    QTest::newRow("Butterworth, Qts 0.75")
        << int(Butterworth) << driverWith(30, 0.75, 40) << "Butterworth alignment"
        << "Requires Qts < 0.7071 (effective Qts = 0.750).";

    // Qms 5 and Qes 0.6 give Qts 0.536, inside the Bessel limit; a mass equal to mms raises
    // both Qs by sqrt 2 and Qts to 0.758.
    BoxModel loaded = driverWith(30, 5 * 0.6 / 5.6, 40);
    loaded.Qms = 5;
    loaded.Qes = 0.6;
    loaded.mms_g = 40;
    loaded.addedMass_g = 40;
    // The stored Qts of 0.536 alone would pass, so this row shows that the check and the number in
    // the text use the effective value.
    QTest::newRow("Bessel, refused only with the added mass")
        << int(Bessel) << loaded << "Bessel alignment"
        << "Requires Qts < 0.5774 (effective Qts = 0.758).";

    // Just beyond the real limit of 0.6, which b4AtQts04IsVasAndFs() shows to be accepted. A
    // missing Vas or fs gives the same text.
    QTest::newRow("B4, Qts 0.61 although the text speaks of 0.5")
        << int(B4) << driverWith(30, 0.61, 40) << "B4 vented alignment" << b4;
    QTest::newRow("B4, Vas missing")
        << int(B4) << driverWith(30, 0.4, 0) << "B4 vented alignment" << b4;
    QTest::newRow("B4, fs missing")
        << int(B4) << driverWith(0, 0.4, 40) << "B4 vented alignment" << b4;

    QTest::newRow("BP4, Qts 0.75")
        << int(BP4Flat) << driverWith(30, 0.75, 40) << "BP4 flat alignment" << flat4.arg("0.750");
    QTest::newRow("BP4, fs missing")
        << int(BP4Flat) << driverWith(0, 0.35, 40) << "BP4 flat alignment" << flat4.arg("0.350");
    QTest::newRow("BP6, Vas missing")
        << int(BP6Flat) << driverWith(30, 0.35, 0) << "BP6 flat alignment" << flat6.arg("0.350");
    // Slightly above the 0.70710678 used for kFlatR, though both print as 0.707.
    QTest::newRow("BP6, Qts 0.7071") << int(BP6Flat) << driverWith(30, 0.7071068, 40)
                                     << "BP6 flat alignment" << flat6.arg("0.707");
}

void TestAlignments::refusals()
{
    QFETCH(int, kind);
    QFETCH(BoxModel, stored);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // The alignment sees the effective model, while the stored one is kept aside for the apply
    // step below.
    const AlignmentOutcome o = run(kind, effectiveModel(stored));
    QVERIFY(!o.ok);
    QCOMPARE(o.title, title);
    QCOMPARE(o.text, text);
    // Tests for absent values, not for zeros: a refusal must carry no size at all.
    QVERIFY(!o.volumeL && !o.fb && !o.volumeFront_L && !o.fbFront);

    BoxModel after = stored;
    // Applying a refused outcome must be harmless, so a caller's typed volumes and tunings
    // survive.
    applyAlignment(after, o);
    QCOMPARE(after.volumeL, stored.volumeL);
    QCOMPARE(after.fb, stored.fb);
    QCOMPARE(after.volumeFront_L, stored.volumeFront_L);
    QCOMPARE(after.fbFront, stored.fbFront);
}

void TestAlignments::closedBoxReachesTargetQ_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<BoxModel>("stored");
    QTest::addColumn<double>("targetQ");
    // Vas of all drivers together, the figure that the box volume has to balance.
    QTest::addColumn<double>("vasT");
    QTest::addColumn<double>("approxVolume");

    // (0.5774/0.3)² - 1 = 2.704, and 40 / 2.704 = 14.8 L.
    QTest::newRow("Bessel, Qts 0.3, Vas 40 L")
        << int(Bessel) << driverWith(30, 0.3, 40) << 0.5774 << 40.0 << 14.8;

    // With a total of 40 L again: (0.7071/0.35)² - 1 = 3.082, and 40 / 3.082 = 13.0 L.
    BoxModel pairs = driverWith(30, 0.35, 40);
    pairs.numDrivers = 2;
    pairs.mounting = BoxModel::Isobaric;
    // Each pair has half the Vas: 2 x 20 L.
    QTest::newRow("Butterworth, two isobaric pairs")
        << int(Butterworth) << pairs << 0.7071 << 40.0 << 13.0;

    // Taken literally, a count of 0 would give a total Vas of 0 and no box; the expected volume is
    // that of one driver.
    BoxModel none = driverWith(30, 0.3, 40);
    none.numDrivers = 0;
    QTest::newRow("Bessel, driver count 0 counts as 1")
        << int(Bessel) << none << 0.5774 << 40.0 << 14.8;
}

void TestAlignments::closedBoxReachesTargetQ()
{
    QFETCH(int, kind);
    QFETCH(BoxModel, stored);
    QFETCH(double, targetQ);
    QFETCH(double, vasT);
    QFETCH(double, approxVolume);

    const BoxModel eff = effectiveModel(stored);
    const AlignmentOutcome o = run(kind, eff);
    QVERIFY(o.ok);
    QVERIFY(o.volumeL);
    // A closed box has neither a port nor a front chamber, so only the volume may be set.
    QVERIFY(!o.fb && !o.volumeFront_L && !o.fbFront);
    // The air spring raises Q by sqrt(1 + VasT/Vb): the box must land exactly on the target.
    QVERIFY(std::abs(eff.Qts * std::sqrt(1 + vasT / *o.volumeL) - targetQ) < 1e-12);
    // The table gives the volume to one decimal, so both sides are rounded alike; the exact check
    // is the one on Q above.
    QCOMPARE(QString::number(*o.volumeL, 'f', 1), QString::number(approxVolume, 'f', 1));
}

void TestAlignments::b4AtQts04IsVasAndFs()
{
    BoxModel stored = driverWith(32, 0.4, 30);
    stored.numDrivers = 2;
    const AlignmentOutcome o = alignB4(effectiveModel(stored));
    QVERIFY(o.ok);
    // At Qts 0.4 the scale s = Qts/0.4 is 1 and its powers drop out, leaving the Vas of two
    // drivers, 2 x 30 L, and the plain fs.
    QCOMPARE(*o.volumeL, 60.0);
    QCOMPARE(*o.fb, 32.0);
    QVERIFY(!o.volumeFront_L && !o.fbFront);

    // The boundary Qts 0.6 is still accepted: s = 1.5.
    const AlignmentOutcome edge = alignB4(driverWith(32, 0.6, 30));
    QVERIFY(edge.ok);
    // About 96 L and 36.4 Hz, from the volume growing with s^2.87 and the tuning with s^0.32.
    QVERIFY(std::abs(*edge.volumeL - 30 * std::pow(1.5, 2.87)) < 1e-9);
    QVERIFY(std::abs(*edge.fb - 32 * std::pow(1.5, 0.32)) < 1e-9);
}

void TestAlignments::goldenSectionOrder_data()
{
    QTest::addColumn<bool>("constant");
    // The points in the order they are probed. Each round reuses one earlier probe, so two rounds
    // take four evaluations: two to start and one per round.
    QTest::addColumn<std::vector<double>>("points");
    // The middle of the last bracket: [0, 0.382] gives 0.191 for the rising function, and [0.618,
    // 1] gives 0.809 for the constant one.
    QTest::addColumn<double>("answer");

    // f(x) = x on [0, 1], two rounds: the lower probe always wins, the bracket closes on 0.
    QTest::newRow("increasing") << false
                                << std::vector<double>{0.3819660112501051, 0.6180339887498949,
                                                       0.2360679774997897, 0.1458980337503155}
                                << 0.1909830056250526;
    // A constant: every comparison is a tie and the bracket moves up.
    QTest::newRow("ties move towards b")
        << true
        << std::vector<double>{0.3819660112501051, 0.6180339887498949, 0.7639320225002103,
                               0.8541019662496845}
        << 0.8090169943749474;
}

void TestAlignments::goldenSectionOrder()
{
    QFETCH(bool, constant);
    QFETCH(std::vector<double>, points);
    QFETCH(double, answer);

    std::vector<double> seen;
    const double x = pp::goldenSectionMin(
        [&](double v) {
            // Records the probe before answering, so the order of calls is checked as well as the
            // result.
            seen.push_back(v);
            return constant ? 1.0 : v;
        },
        0.0, 1.0, 2);
    // The sizes must match before the loop below indexes both lists.
    QCOMPARE(seen.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        QVERIFY2(std::abs(seen[i] - points[i]) < 1e-12, qPrintable(QString::number(i)));
    QVERIFY(std::abs(x - answer) < 1e-12);
}

void TestAlignments::goldenSectionFindsMinimum()
{
    int calls = 0;
    const double x = pp::goldenSectionMin(
        [&](double v) {
            ++calls;
            return (v - 47.3) * (v - 47.3);
        },
        20.0, 80.0, 26);
    // Two starting probes and one for each of the 26 rounds. Each call may stand for a whole
    // response sweep, so a lost reuse would nearly double the work.
    QCOMPARE(calls, 28);
    // 26 narrowings leave a bracket of 60 * 0.618^26 = 2.2e-4.
    QVERIFY(std::abs(x - 47.3) < 2.2e-4);
}

void TestAlignments::bp4FlatFindsLeastRipple()
{
    BoxModel stored = woofer();
    stored.encType = BoxModel::Bandpass4;
    // A missing loss Q makes the alignment fall back to a value of its own, which the end of this
    // test shows is not written to the model.
    stored.QLFront = 0;
    const AlignmentOutcome o = alignBP4Flat(effectiveModel(stored));
    QVERIFY(o.ok);
    QVERIFY(std::abs(*o.volumeL - kFlatV) < 1e-9);
    QVERIFY(std::abs(*o.volumeFront_L - kFlatV) < 1e-9);
    QVERIFY(!o.fb);
    const double front = *o.fbFront;
    // The search bracket, about 33.3 to 78.8 Hz. The ends are excluded because the search returns
    // the middle of a bracket inside it.
    QVERIFY(front > 0.55 * kFlatFc && front < 1.3 * kFlatFc);

    // The trial the search scores: the Q 0.707 chamber on both sides, a missing loss Q read as 7.
    BoxModel trial = effectiveModel(stored);
    trial.volumeL = trial.volumeFront_L = kFlatV;
    // Has to equal the fallback used by the alignment, otherwise the scan below would score a
    // different enclosure.
    trial.QLFront = 7;
    const double atResult = pp::bp4MaxFlat(trial, front);
    // Keeps a huge score from passing the comparison below just because the whole scan is equally
    // bad.
    QVERIFY(atResult < 1e9);
    // An independent scan of 151 tunings, about 0.3 Hz apart. Golden section can settle in a local
    // dip, and this would reveal a clearly better one elsewhere. The 0.01 allowance leaves room
    // for the noise in the ripple.
    double best = 1e30;
    for (int i = 0; i <= 150; ++i)
        best = std::min(best, pp::bp4MaxFlat(trial, kFlatFc * (0.55 + 0.75 * i / 150)));
    QVERIFY2(atResult <= best + 0.01,
             qPrintable(QStringLiteral("%1 > %2").arg(atResult).arg(best)));

    BoxModel after = stored;
    applyAlignment(after, o);
    // The 7 was for the calculation only; the stored model still says that the value is missing.
    QCOMPARE(after.QLFront, 0.0);
    QCOMPARE(after.encType, int(BoxModel::Bandpass4));
}

void TestAlignments::bp6FlatIsLineOptimalInsideBrackets()
{
    BoxModel stored = woofer();
    stored.encType = BoxModel::Bandpass6;
    const AlignmentOutcome o = alignBP6Flat(effectiveModel(stored));
    QVERIFY(o.ok);
    QVERIFY(std::abs(*o.volumeL - kFlatV) < 1e-9);
    QVERIFY(std::abs(*o.volumeFront_L - kFlatV) < 1e-9);
    const double rear = *o.fb;
    const double front = *o.fbFront;
    QVERIFY(rear > 0.4 * kFlatFc && rear < 1.05 * kFlatFc);
    // The lower edge rises with the rear tuning, so the front port is not tuned below the rear
    // one. In numbers the fixed edges are about 51.5 and 103 Hz.
    QVERIFY(front >= std::max(0.85 * kFlatFc, rear) && front < 1.7 * kFlatFc);

    BoxModel trial = effectiveModel(stored);
    trial.volumeL = trial.volumeFront_L = kFlatV;
    // Scored with both tunings from the outcome. The starting point it must beat by a full 1.0 has
    // its rear tuning at 0.725, the middle of the rear bracket 0.4 to 1.05.
    const double atResult = pp::bp6MaxFlat(trial, rear, front);
    // Far flatter than where the search started, and the last front search found the least
    // ripple along its line.
    QVERIFY(atResult < pp::bp6MaxFlat(trial, 0.725 * kFlatFc, 1.05 * kFlatFc) - 1.0);
    // Rebuilds the bracket of the last front search from the final rear tuning.
    const double lo = std::max(0.85 * kFlatFc, rear);
    double best = 1e30;
    // Scans the front tuning only, with the rear held. It shows the result to be best along that
    // line, not over all pairs of tunings.
    for (int j = 0; j <= 150; ++j)
        best = std::min(best, pp::bp6MaxFlat(trial, rear, lo + (1.7 * kFlatFc - lo) * j / 150));
    QVERIFY2(atResult <= best + 0.01,
             qPrintable(QStringLiteral("%1 > %2").arg(atResult).arg(best)));
}

void TestAlignments::applyWritesOnlySizedFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("encType");
    // The three flags say whether a field must change; front stands for both the front volume and
    // the front tuning.
    QTest::addColumn<bool>("volume");
    QTest::addColumn<bool>("rearTuning");
    QTest::addColumn<bool>("front");

    QTest::newRow("Bessel") << int(Bessel) << int(BoxModel::Sealed) << true << false << false;
    QTest::newRow("B4") << int(B4) << int(BoxModel::Vented) << true << true << false;
    QTest::newRow("BP4 flat") << int(BP4Flat) << int(BoxModel::Bandpass4) << true << false << true;
    QTest::newRow("BP6 flat") << int(BP6Flat) << int(BoxModel::Bandpass6) << true << true << true;
    // The enclosure type of the stored model is never changed.
    QTest::newRow("B4 on a sealed model")
        << int(B4) << int(BoxModel::Sealed) << true << true << false;
}

void TestAlignments::applyWritesOnlySizedFields()
{
    QFETCH(int, kind);
    QFETCH(int, encType);
    QFETCH(bool, volume);
    QFETCH(bool, rearTuning);
    QFETCH(bool, front);

    BoxModel stored = woofer();
    stored.encType = encType;
    // Both loss values are left missing, to check that no substitute for them reaches the stored
    // model.
    stored.QL = 0;
    stored.QLFront = 0;
    const BoxModel before = stored;
    const AlignmentOutcome o = run(kind, effectiveModel(stored));
    QVERIFY(o.ok);
    applyAlignment(stored, o);

    // Works in both directions: a flagged field must differ from before, and an unflagged one must
    // be exactly equal. A flagged field therefore needs a starting value in woofer() that differs
    // from the aligned one.
    QCOMPARE(stored.volumeL != before.volumeL, volume);
    QCOMPARE(stored.fb != before.fb, rearTuning);
    QCOMPARE(stored.volumeFront_L != before.volumeFront_L, front);
    QCOMPARE(stored.fbFront != before.fbFront, front);
    QCOMPARE(stored.encType, encType);
    QCOMPARE(stored.QL, 0.0);
    QCOMPARE(stored.QLFront, 0.0);
    // The outcome was calculated from effective values, which may be scaled for the driver count
    // or mounting; the typed driver data must not be replaced by them.
    QCOMPARE(stored.Vas_L, before.Vas_L);
    QCOMPARE(stored.fs, before.fs);
}

QTEST_GUILESS_MAIN(TestAlignments)
#include "tst_alignments.moc"
