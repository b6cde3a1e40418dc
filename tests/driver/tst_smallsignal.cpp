/*
 * Checks how a driver's small-signal parameters are completed, compared and reconciled, using one
 * reference driver whose nine values agree by construction. The table-driven tests blank or
 * distort some of those values, pass the set to smallsignal::complete, check, keepVasQes or
 * keepMmsBL, and compare the result with the reference. Later tests repeat the two resolutions on
 * a DriverRecord, where the marks for entered and calculated fields matter too. A value of 0
 * stands for a missing parameter throughout.
 */
#include "driver/driverconsistency.h"
#include "driver/driverrecord.h"
#include "driver/smallsignal.h"

#include <QTest>

#include <cmath>
#include <numbers>

using smallsignal::Set;

// Lets Set travel through QVariant, which the addColumn<Set> and QFETCH tables rely on. The macro
// has to stand at global scope, so it comes before the anonymous namespace.
Q_DECLARE_METATYPE(Set)

namespace {

constexpr double kPi = std::numbers::pi;
// Speed of sound in m/s. The record tests pass no speed yet expect the same Vas to 1e-12, so this
// and the 1.2 density in reference() must match what driverconsistency uses.
constexpr double kC = 344.0;

// A consistent 10-inch driver built from its circuit values; the closed-box values follow from
// the textbook relations Vas = rho c^2 Sd^2 Cms, Cms = 1/(ws^2 mms), Qes = ws mms Re / BL^2 and
// 1/Qts = 1/Qes + 1/Qms.
Set reference()
{
    Set s;
    s.fs = 32;
    s.mms = 0.045;
    s.BL = 10.5;
    s.Re = 5.8;
    s.Qms = 5.2;
    s.Sd = 0.033;
    const double ws = 2 * kPi * s.fs;
    s.Vas = 1.2 * kC * kC * s.Sd * s.Sd / (ws * ws * s.mms);
    // With ws about 201.06 rad/s this gives Qes = 201.06 * 0.045 * 5.8 / 110.25, about 0.476, and
    // then Qts about 0.436. Qts needs Qes, so the order matters.
    s.Qes = ws * s.mms * s.Re / (s.BL * s.BL);
    s.Qts = s.Qms * s.Qes / (s.Qms + s.Qes);
    return s;
}

// Takes the set by value, so the caller's copy keeps its values while the parameters named in the
// bit mask are zeroed.
Set without(Set s, unsigned params)
{
    for (smallsignal::Param p : smallsignal::kParams) {
        if (params & p)
            s.setValue(p, 0);
    }
    return s;
}

bool near(double a, double b, double rel = 1e-12)
{
    // The tolerance scales with the larger magnitude, so the argument order does not matter. Two
    // zeros count as near; a NaN on either side never does.
    return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b));
}

} // namespace

class TestSmallSignal : public QObject
{
    Q_OBJECT
private slots:
    void completion_data();
    void completion();
    void missingInputs_data();
    void missingInputs();
    void consistencyCheck_data();
    void consistencyCheck();
    void resolutionsMakeOneDriver_data();
    void resolutionsMakeOneDriver();
    void recordResolutionsMarkCalculatedValues();
    void keptBLCarriesToOneCoil();
    void parameterNames();
};

void TestSmallSignal::completion_data()
{
    using namespace smallsignal;
    QTest::addColumn<Set>("typed");
    QTest::addColumn<unsigned>("derived");
    QTest::addColumn<unsigned>("blFrom"); // inputs behind BL, 0 when BL was typed

    QTest::newRow("complete: nothing derived") << reference() << 0u << 0u;
    QTest::newRow("datasheet: fs, Vas, Sd, Re, Qts, Qes")
        << without(reference(), Mms | BL | Qms) << unsigned(Mms | BL | Qms)
        << unsigned(Fs | Vas | Sd | Qes | Re);
    // Qes is itself derived here, so the inputs reported behind BL are the typed Qts and Qms that
    // led to it, not Qes.
    QTest::newRow("datasheet with Qts and Qms: Qes first")
        << without(reference(), Mms | BL | Qes) << unsigned(Mms | BL | Qes)
        << unsigned(Fs | Vas | Sd | Qts | Qms | Re);
    QTest::newRow("circuit values only: the closed-box set")
        << without(reference(), Vas | Qes | Qts) << unsigned(Vas | Qes | Qts) << 0u;
    QTest::newRow("Qts missing beside a full set")
        << without(reference(), Qts) << unsigned(Qts) << 0u;
}

// Every derived value equals the reference driver's own; typed values keep their exact bits.
void TestSmallSignal::completion()
{
    QFETCH(Set, typed);
    QFETCH(unsigned, derived);
    QFETCH(unsigned, blFrom);
    const smallsignal::Completion c = smallsignal::complete(typed, kC);
    QCOMPARE(c.derived, derived);
    QCOMPARE(c.missing, 0u);
    const Set ref = reference();
    for (smallsignal::Param p : smallsignal::kParams) {
        // Derived values went through different arithmetic than reference() and are compared with
        // it; the others are compared with what was typed, including zeros.
        if (derived & p)
            QVERIFY2(near(c.set.value(p), ref.value(p)), qPrintable(smallsignal::paramName(p)));
        else
            QCOMPARE(c.set.value(p), typed.value(p));
    }
    QCOMPARE(c.derivedFrom(smallsignal::BL), blFrom);
}

void TestSmallSignal::missingInputs_data()
{
    using namespace smallsignal;
    QTest::addColumn<Set>("typed");
    QTest::addColumn<unsigned>("missing");

    const Set datasheet = without(reference(), Mms | BL | Qms);
    QTest::newRow("no piston area") << without(datasheet, Sd) << unsigned(Sd);
    QTest::newRow("no Re") << without(datasheet, Re) << unsigned(Re);
    QTest::newRow("only Qts: Qes would do") << without(datasheet, Qes) << unsigned(Qes);
    QTest::newRow("no Q at all") << without(datasheet, Qes | Qts) << unsigned(Qes | Qts);
    QTest::newRow("neither Vas nor mms") << without(datasheet, Vas) << unsigned(Vas);
    QTest::newRow("nothing") << Set() << unsigned(Fs | Vas | Sd | Re | Qes | Qts);
    Set contradictory = datasheet;
    // 1/Qms = 1/Qts - 1/Qes would be about 2.29 - 2.55, which is negative, so Qms is reported as
    // missing although both of its inputs are present.
    contradictory.Qes = 0.9 * contradictory.Qts; // no Qms satisfies 1/Qts = 1/Qes + 1/Qms
    QTest::newRow("Qes below Qts: Qms cannot follow") << contradictory << unsigned(Qms);
}

void TestSmallSignal::missingInputs()
{
    QFETCH(Set, typed);
    QFETCH(unsigned, missing);
    QCOMPARE(smallsignal::complete(typed, kC).missing, missing);
}

void TestSmallSignal::consistencyCheck_data()
{
    using namespace smallsignal;
    QTest::addColumn<Set>("set");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<unsigned>("disagreeing");

    QTest::newRow("consistent") << reference() << true << 0u;
    Set rounded = reference();
    rounded.Vas *= 1.019;
    QTest::newRow("Vas 1.9 % off: still one driver") << rounded << true << 0u;
    // Starts again from the reference value so that the factor does not multiply the 1.019 above.
    // The two rows bracket the tolerance from either side.
    rounded.Vas = reference().Vas * 1.021;
    QTest::newRow("Vas 2.1 % off") << rounded << true << unsigned(Vas);
    Set qes = reference();
    // Qes becomes about 0.619. Combined with Qms 5.2 that would imply a Qts near 0.553 and flag
    // the typed 0.436 as well; only Qes may be reported.
    qes.Qes *= 1.3;
    QTest::newRow("Qes off: Qts follows the circuit's Qes, not this one")
        << qes << true << unsigned(Qes);
    Set qts = reference();
    qts.Qts *= 0.9;
    QTest::newRow("Qts off alone") << qts << true << unsigned(Qts);
    QTest::newRow("no circuit set: nothing to compare")
        << without(reference(), Mms | BL) << false << 0u;
}

void TestSmallSignal::consistencyCheck()
{
    QFETCH(Set, set);
    QFETCH(bool, checkable);
    QFETCH(unsigned, disagreeing);
    const smallsignal::ConsistencyCheck c = smallsignal::check(set, kC);
    QCOMPARE(c.checkable, checkable);
    unsigned got = 0;
    const Set ref = reference();
    for (const smallsignal::Disagreement &d : c.disagreements) {
        got |= d.param;
        QCOMPARE(d.entered, set.value(d.param));
        // Each row that disagrees alters only Vas, Qes or Qts, so the circuit values still imply
        // the reference driver's own figures.
        QVERIFY(near(d.implied, ref.value(d.param), 1e-12));
        QVERIFY(d.deviation > smallsignal::kConsistencyTolerance);
    }
    QCOMPARE(got, disagreeing);
    // A set that cannot be checked also counts as consistent, having no disagreements. Callers
    // that need to tell the two apart must look at checkable.
    QCOMPARE(c.consistent(), disagreeing == 0);
}

void TestSmallSignal::resolutionsMakeOneDriver_data()
{
    QTest::addColumn<Set>("set");
    // A rounded datasheet: Vas 60 L where fs, mms and Sd give about 77 L, Qts rounded too.
    Set datasheet = reference();
    datasheet.Vas = 0.060;
    datasheet.Qts = 0.40;
    QTest::newRow("rounded datasheet") << datasheet;
    Set qes = reference();
    qes.Qes *= 1.25;
    QTest::newRow("Qes off") << qes;
}

// Either resolution leaves a set that passes the check, and changes only what it says.
void TestSmallSignal::resolutionsMakeOneDriver()
{
    QFETCH(Set, set);
    using namespace smallsignal;
    // Without a disagreement at the start, a resolution that did nothing would pass the checks
    // below.
    QVERIFY(!check(set, kC).consistent());

    const Set a = keepVasQes(set, kC);
    QVERIFY(check(a, kC).consistent());
    // Mms, BL and Qms are left out because they are what gives way. In the first row Qts 0.40 with
    // Qes 0.476 cannot hold with the old Qms of 5.2, which would give 0.436.
    for (Param p : {Fs, Vas, Sd, Re, Qts, Qes})
        QCOMPARE(a.value(p), set.value(p));
    const double ws = 2 * kPi * set.fs;
    // For the first row, Vas 0.060 gives mms of about 0.0638 kg and a BL of about 12.5, up from
    // 0.045 and 10.5.
    QVERIFY(near(a.mms, 1.2 * kC * kC * set.Sd * set.Sd / (ws * ws * set.Vas)));
    QVERIFY(near(a.BL * a.BL, ws * a.mms * set.Re / set.Qes));

    const Set b = keepMmsBL(set, kC);
    QVERIFY(check(b, kC).consistent());
    for (Param p : {Fs, Sd, Re, Qms, Mms, BL})
        QCOMPARE(b.value(p), set.value(p));
    const Set ref = reference();
    // The rows distort only these three, so recalculating them from the untouched circuit values
    // must bring back the reference.
    for (Param p : {Vas, Qes, Qts})
        QVERIFY(near(b.value(p), ref.value(p)));
}

void TestSmallSignal::recordResolutionsMarkCalculatedValues()
{
    const Set s = reference();
    DriverRecord r;
    r.fs = s.fs;
    r.mms = s.mms;
    r.BL = s.BL;
    r.Re = s.Re;
    r.Qms = s.Qms;
    r.Dd = 2 * std::sqrt(s.Sd / kPi); // no Sd: the disc of Dd stands in
    r.Vas = 0.060;
    r.Qes = s.Qes;
    r.Qts = s.Qts;
    // Vas, mms and BL start as user entries, so each resolution has an entered mark to clear on
    // what it replaces and one to leave on what it keeps.
    r.user_entered_fields = DriverRecord::BitVas | DriverRecord::BitMms | DriverRecord::BitBL;
    const auto flagged = driverconsistency::check(r);
    QCOMPARE(flagged.disagreements.size(), 1);
    QCOMPARE(flagged.disagreements[0].param, smallsignal::Vas);

    const DriverRecord a = driverconsistency::keepVasQes(r);
    QVERIFY(driverconsistency::check(a).consistent());
    QCOMPARE(a.Vas, 0.060);
    QVERIFY(a.field_origins & DriverRecord::BitMms && a.field_origins & DriverRecord::BitBL);
    // A recalculated value must stop counting as entered by the user, while the kept Vas retains
    // its mark.
    QVERIFY(!(a.user_entered_fields & (DriverRecord::BitMms | DriverRecord::BitBL)));
    QVERIFY(a.user_entered_fields & DriverRecord::BitVas);
    const double ws = 2 * kPi * a.fs;
    // Cms and Rms were not set in r; they have to follow the new mms, not the old one.
    QVERIFY(near(a.Cms, 1 / (ws * ws * a.mms)));
    QVERIFY(near(a.Rms, ws * a.mms / a.Qms));

    const DriverRecord b = driverconsistency::keepMmsBL(r);
    QVERIFY(driverconsistency::check(b).consistent());
    QVERIFY(near(b.Vas, s.Vas));
    QCOMPARE(b.mms, r.mms);
    QVERIFY(b.field_origins & DriverRecord::BitVas);
    QVERIFY(!(b.user_entered_fields & DriverRecord::BitVas));
    QCOMPARE(b.field_origins & DriverRecord::BitQes, 0u); // Qes agreed: left as it was
}

// A dual-coil driver in series whose Vas disagrees: "Keep Vas/Qes" gives the pair a new BL, and
// one coil's BL stays half of it.
void TestSmallSignal::keptBLCarriesToOneCoil()
{
    const Set s = reference();
    DriverRecord r;
    r.fs = s.fs;
    r.mms = s.mms;
    r.BL = s.BL;
    r.Re = s.Re;
    r.Qms = s.Qms;
    r.Sd = s.Sd;
    r.Vas = 0.060;
    r.Qes = s.Qes;
    r.Qts = s.Qts;
    r.is_dvc = true;
    r.BL_coil = s.BL / 2;
    r.Re_coil = s.Re / 2;
    const DriverRecord a = driverconsistency::keepVasQes(r);
    // Proves that BL really moved, from 10.5 to about 12.5; otherwise the half-BL check would hold
    // for an unchanged record. Re is kept, so the coil's Re stays too.
    QVERIFY(!near(a.BL, r.BL));
    QVERIFY(near(a.BL_coil, a.BL / 2));
    QCOMPARE(a.Re_coil, r.Re_coil);
}

void TestSmallSignal::parameterNames()
{
    using namespace smallsignal;
    // A bit mask carries no order, so the sequence of names, the commas and the final "and" all
    // come from paramList. One name stands alone and an empty mask gives an empty string.
    QCOMPARE(paramList(Fs | Vas | Sd | Qes | Re), QStringLiteral("fₛ, Vas, Sd, Qes and Rₑ"));
    QCOMPARE(paramList(Sd), QStringLiteral("Sd"));
    QCOMPARE(paramList(0), QString());
}

QTEST_GUILESS_MAIN(TestSmallSignal)
#include "tst_smallsignal.moc"
