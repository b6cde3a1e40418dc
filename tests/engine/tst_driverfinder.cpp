// The driver finder on a small stored collection whose best answers are known by construction
// (support/finderdrivers.h), and its sizing rules against closed-box relations.

#include "db/driverdb.h"
#include "engine/boxmodel.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_spl.h"
#include "engine/driverfinder.h"
#include "engine/finderfamilies.h"
#include "engine/finderranking.h"
#include "engine/largesignal.h"
#include "support/finderdrivers.h"
#include "support/lumpedbox.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

Q_DECLARE_METATYPE(finder::Goal)

namespace {

// -3 dB point of a second-order high-pass of total Q q and resonance f0:
// (f3/f0)^2 = (1/(2q^2) - 1) + sqrt((1/(2q^2) - 1)^2 + 1).
double closedBoxF3(double q, double f0)
{
    const double a = 1.0 / (2.0 * q * q) - 1.0;
    return f0 * std::sqrt(a + std::sqrt(a * a + 1.0));
}

QStringList driverOrder(const QList<finder::Candidate> &ranked)
{
    QStringList names;
    for (const finder::Candidate &c : ranked) {
        const QString n = c.driverName.section(QLatin1Char(' '), 1);
        if (!names.contains(n))
            names << n;
    }
    return names;
}

} // namespace

class TestDriverFinder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ranksStoredCollection_data();
    void ranksStoredCollection();
    void sealedFiguresMatchClosedBoxRelations();
    void boxesTheLimitsMakeAbsurdAreRefused();
    void figuresFollowTheChain();
    void ceilingIsTheSplAtItsPower_data();
    void ceilingIsTheSplAtItsPower();
    void lowestCutOffReadsBelowTheCoilsSlope();
    void coilRollOffIsNoRipple();
    void sizing_data();
    void sizing();
    void incompleteAndInconsistentDataWarn();
    void ventedAlignmentsOverTheLimitAreRefused();
    void cancelledRankingIsEmpty();
    void familyMembersMatchTheAlignments_data();
    void familyMembersMatchTheAlignments();

private:
    QTemporaryDir dir;
    QList<DriverRecord> stored;
};

// The collection goes through a real store, as the finder reads it.
void TestDriverFinder::initTestCase()
{
    QVERIFY(dir.isValid());
    DriverDatabase db(dir.filePath(QStringLiteral("finder.db")));
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QList<DriverRecord> records = finderdrivers::collection();
    QCOMPARE(db.addDrivers(records), records.size());
    bool ok = false;
    stored = db.allDrivers(&ok);
    QVERIFY(ok);
    QCOMPARE(stored.size(), 4);
}

void TestDriverFinder::ranksStoredCollection_data()
{
    QTest::addColumn<unsigned>("types");
    QTest::addColumn<finder::Goal>("goal");
    QTest::addColumn<double>("target");
    QTest::addColumn<QStringList>("order");

    const unsigned sealed = finder::SealedBit;
    const unsigned both = finder::SealedBit | finder::VentedBit;
    const QStringList lowF3{"Deep", "Boomy", "Loud", "Blank"};
    QTest::newRow("lowest f3, sealed") << sealed << finder::Goal::LowestF3 << 0.0 << lowF3;
    QTest::newRow("lowest f3, sealed or vented")
        << both << finder::Goal::LowestF3 << 0.0 << QStringList{"Deep"};
    QTest::newRow("max SPL at 40 Hz") << both << finder::Goal::MaxSpl << 0.0 << QStringList{"Loud"};
    // Flat from 35 Hz (the default): Deep, clamped to 40 L, reaches down to it with a slight
    // peak; Boomy's peak strays less than the droop of Loud, whose Butterworth box is flat only
    // above 80 Hz. From 100 Hz up Loud's box is flat and Boomy's peak counts.
    QTest::newRow("flattest from 35 Hz, sealed")
        << sealed << finder::Goal::Flattest << 0.0 << QStringList{"Deep", "Boomy", "Loud", "Blank"};
    QTest::newRow("flattest from 100 Hz, sealed") << sealed << finder::Goal::Flattest << 100.0
                                                  << QStringList{"Deep", "Loud", "Boomy", "Blank"};
    // Only Deep reaches 35 Hz; the others follow by how near they come.
    QTest::newRow("smallest for 35 Hz") << sealed << finder::Goal::SmallestForF3 << 35.0
                                        << QStringList{"Deep", "Boomy", "Loud", "Blank"};
    // All reach 80 Hz; Loud's 9 L Butterworth box is the smallest.
    QTest::newRow("smallest for 80 Hz")
        << sealed << finder::Goal::SmallestForF3 << 80.0 << QStringList{"Loud"};
    QTest::newRow("weighted") << both << finder::Goal::Weighted << 0.0 << QStringList{"Loud"};
}

void TestDriverFinder::ranksStoredCollection()
{
    QFETCH(unsigned, types);
    QFETCH(finder::Goal, goal);
    QFETCH(double, target);
    QFETCH(QStringList, order);

    finder::Constraints c;
    c.types = types;
    c.maxVolumeL = 40;
    c.powerW = 1000;
    c.splFreq = 40;
    c.goal = goal;
    c.targetF3 = target;
    const QList<finder::Candidate> ranked = finder::rankDrivers(stored, c);
    QCOMPARE(ranked.size(), stored.size() * std::popcount(types));
    const QStringList got = driverOrder(ranked);
    QCOMPARE(got.mid(0, order.size()), order);
    // The driver that cannot be modelled always comes last, unsized.
    QCOMPARE(got.last(), QStringLiteral("Blank"));
    QVERIFY(!ranked.last().sized);
}

// Deep is clamped from its 51.5 L Butterworth box to 40 L: Qtc = Qts*sqrt(1 + Vas/Vb) and
// fc = fs*sqrt(1 + Vas/Vb), f3 from the second-order high-pass.
void TestDriverFinder::sealedFiguresMatchClosedBoxRelations()
{
    finder::Constraints c;
    c.types = finder::SealedBit;
    c.maxVolumeL = 40;
    c.goal = finder::Goal::LowestF3;
    const DriverRecord r = finderdrivers::deep();
    const QList<finder::Candidate> out = finder::evaluateDriver(r, c);
    QCOMPARE(out.size(), 1);
    const finder::Candidate &cand = out.first();
    QVERIFY(cand.sized);
    QCOMPARE(cand.volumeL, 40.0);
    QVERIFY2(cand.warning.contains(QStringLiteral("clamped to 40.0 L")), qPrintable(cand.warning));
    const double k = std::sqrt(1.0 + 120.0 / 40.0);
    const double expected = closedBoxF3(r.Qts * k, r.fs * k);
    QVERIFY2(std::abs(cand.f3 - expected) < 1e-6 * expected,
             qPrintable(QStringLiteral("%1 vs %2").arg(cand.f3).arg(expected)));
    // Peak of a second-order high-pass of Q > 1/sqrt(2): q^2 / sqrt(q^2 - 1/4).
    const double q = r.Qts * k;
    const double peakDb = 20.0 * std::log10(q * q / std::sqrt(q * q - 0.25));
    QVERIFY2(std::abs(cand.rippleDb - peakDb) < 0.02,
             qPrintable(QStringLiteral("%1 vs %2").arg(cand.rippleDb).arg(peakDb)));
    // Flatness from 35 Hz up: the RMS over the log grid (61 points, 10 Hz - 1 kHz) of the
    // closed box's level against its pass band, 10 log10(x^4 / ((1 - x^2)^2 + x^2/q^2)),
    // x = f/fc.
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 61; ++i) {
        const double f = 10.0 * std::pow(100.0, i / 60.0);
        if (f < 35.0 * (1 - 1e-9))
            continue;
        const double x = f / (r.fs * k);
        const double db =
            10.0 * std::log10(std::pow(x, 4) / (std::pow(1 - x * x, 2) + x * x / (q * q)));
        sum += db * db;
        ++n;
    }
    const double flat = std::sqrt(sum / n);
    QVERIFY2(std::abs(cand.flatnessDb - flat) < 1e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(cand.flatnessDb).arg(flat)));
}

// A box the limits squeeze into an absurd response (a 120 L driver in 1 L: Qtc about 4.8) is no
// box for the driver: refused with the reason, never ranked first for its high, peaky f-3.
void TestDriverFinder::boxesTheLimitsMakeAbsurdAreRefused()
{
    finder::Constraints c;
    c.types = finder::SealedBit;
    c.maxVolumeL = 1;
    c.goal = finder::Goal::LowestF3;
    const QList<finder::Candidate> out = finder::evaluateDriver(finderdrivers::deep(), c);
    QCOMPARE(out.size(), 1);
    QVERIFY(!out.first().sized);
    QVERIFY2(out.first().warning.contains(QStringLiteral("no useful box within the limits")),
             qPrintable(out.first().warning));
    // Loud's clamped 1 L box stays within the bound and is still offered.
    const QList<finder::Candidate> loud = finder::evaluateDriver(finderdrivers::loud(), c);
    QVERIFY(loud.first().sized);
}

// Deep in a fixed 40 L closed box behind the Linkwitz transform of that box (fc = fs k,
// Qtc = Qts k, k = sqrt(1 + Vas/Vb)) to 20 Hz, Q 0.707: its f-3 is the target's; on a 5 V
// amplifier the ceiling stops at 5^2 / Re, where the amplifier clips before Xmax is reached.
void TestDriverFinder::figuresFollowTheChain()
{
    finder::Constraints c;
    c.types = finder::SealedBit;
    c.fixedVolumeL = 40;
    c.goal = finder::Goal::MaxSpl;
    c.powerW = 0;
    c.splFreq = 30;
    const DriverRecord r = finderdrivers::deep();
    const double k = std::sqrt(1.0 + 120.0 / 40.0);
    SignalStage lt;
    lt.kind = SignalStage::LinkwitzTransform;
    lt.f0_Hz = r.fs * k;
    lt.q0 = r.Qts * k;
    lt.fp_Hz = 20;
    lt.qp = 0.707;
    c.chain = {lt};
    c.amplifier.maxVoltage_Vrms = 5;
    const QList<finder::Candidate> out = finder::evaluateDriver(r, c);
    QCOMPARE(out.size(), 1);
    const finder::Candidate &cand = out.first();
    QVERIFY2(cand.sized, qPrintable(cand.warning));
    QVERIFY2(std::abs(cand.f3 / closedBoxF3(0.707, 20.0) - 1.0) < 1e-6,
             qPrintable(QString::number(cand.f3)));
    QCOMPARE(cand.limit, finder::Limit::Amplifier);
    QVERIFY(std::abs(cand.maxSplPowerW - 25.0 / r.Re) < 1e-9);
}

void TestDriverFinder::ceilingIsTheSplAtItsPower_data()
{
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<double>("amplifierW");
    QTest::newRow("sealed") << unsigned(finder::SealedBit) << 5000.0;
    QTest::newRow("vented") << unsigned(finder::VentedBit) << 5000.0;
    QTest::newRow("vented, small amplifier") << unsigned(finder::VentedBit) << 20.0;
    QTest::newRow("bandpass 4") << unsigned(finder::Bandpass4Bit) << 5000.0;
}

// The maximum-SPL goal judges each box by the level the SPL plot shows at the power where the
// first limit binds (the cone's peak at Xmax, a port's peak velocity, the thermal rating or the
// amplifier), with the port compression of that power.
void TestDriverFinder::ceilingIsTheSplAtItsPower()
{
    QFETCH(unsigned, type);
    QFETCH(double, amplifierW);
    finder::Constraints c;
    c.types = type;
    c.maxVolumeL = 60;
    c.goal = finder::Goal::MaxSpl;
    c.powerW = amplifierW;
    const int k = 150; // 39.8 Hz on the SPL plot's grid
    c.splFreq = curves::gridFrequency(k, curves::kGridPoints);
    const QList<finder::Candidate> out = finder::evaluateDriver(finderdrivers::loud(), c);
    QCOMPARE(out.size(), 1);
    const finder::Candidate &cand = out.first();
    QVERIFY2(cand.sized, qPrintable(cand.warning));
    const BoxModel eff = effectiveModel(cand.model);
    const double limits[] = {maxPowerAt(eff, c.splFreq).watts, curves::thermalPower(eff),
                             amplifierW};
    QCOMPARE(cand.maxSplPowerW, *std::min_element(std::begin(limits), std::end(limits)));
    const double plotted =
        curves::splModelCurves(eff, cand.maxSplPowerW, std::nullopt).main.value(k);
    QVERIFY2(std::abs(cand.maxSplDb - plotted) < 1e-9,
             qPrintable(QStringLiteral("%1 vs %2").arg(cand.maxSplDb).arg(plotted)));
}

namespace {

// A complete driver of the finder's collection with a coil inductance (mH).
DriverRecord withCoil(DriverRecord r, const QString &model, double leMH)
{
    r.model = model;
    r.Le = leMH * 1e-3;
    return r;
}

// The record as the hand-worked circuit's driver, in a box.
BoxModel lumped(const DriverRecord &r, int encType, double volumeL, double fb, double ql)
{
    return lumpedbox::inBox(lumpedbox::driver(r.fs, r.mms * 1e3, r.BL, r.Re, r.Qms, r.Sd * 1e4),
                            encType, volumeL, fb, ql);
}

} // namespace

// Two 12-inch drivers in the same 60 L box at 30 Hz: "Coil" resonates a little higher, so its
// box reaches less deep, but it has a 3 mH coil. Measured against the level the coil has
// already lowered at 1 kHz, its cut-off would read several hertz lower and rank first.
void TestDriverFinder::lowestCutOffReadsBelowTheCoilsSlope()
{
    const DriverRecord plain =
        finderdrivers::completeDriver(QStringLiteral("Plain"), 28, 4.5, 0.45, 90, 340, 9, 300);
    const DriverRecord coil = withCoil(
        finderdrivers::completeDriver(QStringLiteral("Coil"), 29, 4.5, 0.45, 90, 340, 9, 300),
        QStringLiteral("Coil"), 3.0);

    finder::Constraints c;
    c.types = finder::VentedBit;
    c.maxVolumeL = 100;
    c.fixedVolumeL = 60;
    c.fixedTuningHz = 30;
    c.goal = finder::Goal::LowestF3;
    const QList<finder::Candidate> ranked = finder::rankDrivers({coil, plain}, c);
    QCOMPARE(driverOrder(ranked), (QStringList{"Plain", "Coil"}));

    const finder::Candidate &cand = ranked.last();
    QVERIFY(cand.sized);
    const double ql = cand.model.QL;
    const double expected =
        lumpedbox::minus3dB(lumped(coil, BoxModel::Vented, 60, 30, ql), 3.0, 5, 200);
    QVERIFY2(std::abs(cand.f3 - expected) < 1e-6 * expected,
             qPrintable(QStringLiteral("%1 vs %2").arg(cand.f3).arg(expected)));
}

// A closed Butterworth box does not peak; a coil adds only the small rise of its motor
// resonance below its roll-off. The ripple is that rise above the pass band, read from the
// hand-worked circuit, and not the coil's roll-off towards 1 kHz.
void TestDriverFinder::coilRollOffIsNoRipple()
{
    const DriverRecord r = withCoil(finderdrivers::loud(), QStringLiteral("Loud coil"), 1.5);
    finder::Constraints c;
    c.types = finder::SealedBit;
    c.goal = finder::Goal::Flattest;
    const finder::Candidate cand = finder::evaluateDriver(r, c).first();
    QVERIFY(cand.sized);

    const BoxModel box = lumped(r, BoxModel::Sealed, cand.volumeL, 0, 7);
    const double pass = lumpedbox::passBand(box);
    double rise = 0;
    for (double f = 10; f < 1000; f *= 1.002) {
        const double level = lumpedbox::radiated(box, f, 1.5);
        if (level < pass * lumpedbox::kHalfPower && f > 200)
            break; // the coil's roll-off
        rise = std::max(rise, 20.0 * std::log10(level / pass));
    }
    QVERIFY(rise > 0.1);
    QVERIFY2(std::abs(cand.rippleDb - rise) < 0.05,
             qPrintable(QStringLiteral("%1 vs %2").arg(cand.rippleDb).arg(rise)));
}

void TestDriverFinder::sizing_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("fixedVolume");
    QTest::addColumn<double>("expectedVolume");
    QTest::addColumn<bool>("clamped");

    // Butterworth: Vb = VasT / ((0.7071/Qts)^2 - 1) with VasT = N*Vas.
    const double qts = finderdrivers::loud().Qts;
    const double r = 0.7071 / qts;
    const double vb = 25.0 / (r * r - 1.0);
    QTest::newRow("one driver, Butterworth") << 1 << 0.0 << vb << false;
    QTest::newRow("two drivers, Butterworth") << 2 << 0.0 << 2.0 * vb << false;
    QTest::newRow("fixed volume inside the limit") << 1 << 30.0 << 30.0 << false;
    QTest::newRow("fixed volume over the limit") << 1 << 80.0 << 40.0 << true;
}

void TestDriverFinder::sizing()
{
    QFETCH(int, drivers);
    QFETCH(double, fixedVolume);
    QFETCH(double, expectedVolume);
    QFETCH(bool, clamped);

    finder::Constraints c;
    c.types = finder::SealedBit;
    c.maxVolumeL = 40;
    c.numDrivers = drivers;
    if (fixedVolume > 0)
        c.fixedVolumeL = fixedVolume;
    const QList<finder::Candidate> out = finder::evaluateDriver(finderdrivers::loud(), c);
    QCOMPARE(out.size(), 1);
    QVERIFY(out.first().sized);
    QVERIFY(std::abs(out.first().volumeL - expectedVolume) < 1e-9 * expectedVolume);
    QCOMPARE(out.first().model.numDrivers, drivers);
    QCOMPARE(out.first().model.volumeL, out.first().volumeL);
    QCOMPARE(out.first().warning.contains(QStringLiteral("clamped")), clamped);
}

void TestDriverFinder::incompleteAndInconsistentDataWarn()
{
    finder::Constraints c;
    c.types = finder::SealedBit | finder::VentedBit | finder::Bandpass4Bit;
    for (const finder::Candidate &cand : finder::evaluateDriver(finderdrivers::blank(), c)) {
        QVERIFY(!cand.sized);
        QVERIFY2(cand.warning.contains(QStringLiteral("missing")), qPrintable(cand.warning));
        QVERIFY(cand.warning.contains(QStringLiteral("cannot be modelled")));
    }

    // Vas typed twice what the motor and suspension imply.
    DriverRecord odd = finderdrivers::loud();
    odd.Vas *= 2.0;
    const QList<finder::Candidate> out = finder::evaluateDriver(odd, c);
    QCOMPARE(out.size(), 3);
    QVERIFY2(out.first().warning.contains(QStringLiteral("disagree")),
             qPrintable(out.first().warning));

    // Without Xmax the output ceiling cannot be judged; the cut-off still can.
    DriverRecord noXmax = finderdrivers::loud();
    noXmax.Xmax = 0;
    const finder::Candidate sealed = finder::evaluateDriver(noXmax, c).first();
    QVERIFY(sealed.sized);
    QVERIFY(sealed.f3 > 0);
    QVERIFY(std::isnan(sealed.maxSplDb));
    QVERIFY(sealed.warning.contains(QStringLiteral("no Xmax")));
}

// Every vented alignment of Deep needs far more than 10 L; squeezed, it would no longer be one.
void TestDriverFinder::ventedAlignmentsOverTheLimitAreRefused()
{
    finder::Constraints c;
    c.types = finder::VentedBit;
    c.maxVolumeL = 10;
    const finder::Candidate cand = finder::evaluateDriver(finderdrivers::deep(), c).first();
    QVERIFY(!cand.sized);
    QVERIFY2(cand.warning.contains(QStringLiteral("needs")), qPrintable(cand.warning));

    c.maxVolumeL = 1000;
    const finder::Candidate roomy = finder::evaluateDriver(finderdrivers::deep(), c).first();
    QVERIFY(roomy.sized);
    QVERIFY(roomy.volumeL <= 1000 && roomy.fb > 0 && roomy.f3 > 0);
}

void TestDriverFinder::cancelledRankingIsEmpty()
{
    std::atomic_bool cancel = true;
    finder::Constraints c;
    QVERIFY(finder::rankDrivers(stored, c, &cancel).isEmpty());
    cancel = false;
    QCOMPARE(finder::rankDrivers(stored, c, &cancel).size(), stored.size() * 2);
}

void TestDriverFinder::familyMembersMatchTheAlignments_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<double>("ql");

    const char *names[] = {"QB3", "SBB4", "SC4", "Bessel", "C4", "BB4"};
    for (int f = 0; f < 6; ++f) {
        QTest::addRow("%s, QL 7", names[f]) << f << 7.0;
        QTest::addRow("%s, QL 15", names[f]) << f << 15.0;
    }
}

// The tabulated solution is the family member align() bisects for, across the family's whole
// range of Qt, and refuses the same drivers.
void TestDriverFinder::familyMembersMatchTheAlignments()
{
    QFETCH(int, family);
    QFETCH(double, ql);
    const auto f = ventedalign::Family(family);
    const ventedalign::QtRange range = ventedalign::qtRange(f, ql);
    for (int i = -2; i <= 42; ++i) {
        const double qt = range.lo + (range.hi - range.lo) * i / 40.0;
        const auto expected = ventedalign::align(f, qt, ql);
        const auto got = finder::familyMember(f, qt, ql);
        QCOMPARE(bool(got), bool(expected));
        if (!expected)
            continue;
        QVERIFY2(std::abs(got->alpha - expected->alpha) <= 1e-9 * expected->alpha,
                 qPrintable(QStringLiteral("Qt %1: alpha %2 vs %3")
                                .arg(qt)
                                .arg(got->alpha, 0, 'g', 15)
                                .arg(expected->alpha, 0, 'g', 15)));
        QVERIFY(std::abs(got->h - expected->h) <= 1e-9 * expected->h);
    }
}

QTEST_GUILESS_MAIN(TestDriverFinder)
#include "tst_driverfinder.moc"
