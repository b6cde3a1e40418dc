/*
 * Checks the data side of the engine: model defaults, copying a driver record with unit
 * conversion, folding added mass and isobaric pairs into one equivalent driver, and the predicates
 * that tell whether a model holds enough data to compute. Most tests edit the model from driver()
 * and compare it with values worked out by hand. Folding has a fixed order, added mass first and
 * the pair second, and resets the fields it has used up. No test here writes the speed of sound,
 * so its starting value can be checked.
 */
#include "engine/boxmodel.h"

#include "driver/driverrecord.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

// Lets a table row carry a function that edits the model. Edit is an alias of the same type, so
// this one declaration covers it too.
Q_DECLARE_METATYPE(std::function<void(BoxModel &)>)

using Edit = std::function<void(BoxModel &)>;

class TestBoxModel : public QObject
{
    Q_OBJECT
private slots:
    void speedOfSoundStartsAt344();
    void newModelDefaults();
    void driverRecordConvertsUnits();
    void addedMass_data();
    void addedMass();
    void isobaricFold_data();
    void isobaricFold();
    void predicates_data();
    void predicates();
    void systemZData_data();
    void systemZData();
    void frontChamberPortOfEachType();
    void portArea_data();
    void portArea();
};

// The tolerance is relative above 1 and absolute below, so an expected 0 works as well: b = 240
// allows a difference of 2.4e-10, b = 0.005 allows 1e-12.
static bool near(double a, double b, double rel = 1e-12)
{
    return std::abs(a - b) <= rel * std::max(1.0, std::abs(b));
}

static BoxModel driver()
{
    BoxModel m = testdrivers::driver12();
    // The isobaric test relies on this value, expecting twice as much for the pair.
    m.pe_W = 300;
    return m;
}

void TestBoxModel::speedOfSoundStartsAt344()
{
    QCOMPARE(pp::g_C, 344.0);
}

// The defaults of a new model are what a new file model and every unset file key fall back to.
void TestBoxModel::newModelDefaults()
{
    const BoxModel m;
    QVERIFY(m.name.isEmpty());
    QVERIFY(m.autoName);
    QCOMPARE(m.driverId, -1);
    QCOMPARE(m.encType, int(BoxModel::Sealed));
    QCOMPARE(m.volumeL, 40.0);
    QCOMPARE(m.fb, 35.0);
    QCOMPARE(m.QL, 7.0);
    QCOMPARE(m.volumeFront_L, 40.0);
    QCOMPARE(m.fbFront, 60.0);
    QCOMPARE(m.QLFront, 7.0);
    QCOMPARE(m.portWidth_mm, 75.0);
    QCOMPARE(m.portHeight_mm, 50.0);
    QCOMPARE(m.portFrontWidth_mm, 75.0);
    QCOMPARE(m.portFrontHeight_mm, 50.0);
    QCOMPARE(m.portWallThick_mm, 3.0);
    QCOMPARE(m.portFrontWallThick_mm, 3.0);
    QCOMPARE(m.numPorts, 1);
    QCOMPARE(m.numPortsFront, 1);
    QCOMPARE(m.numDrivers, 1);
    QCOMPARE(m.hpfOrder, 0);
    QCOMPARE(m.hpfFreq, 20.0);
    QCOMPARE(m.fs, 0.0);
    // An fc of 0 is how hasSystemZData recognises a sealed model that was never computed. Another
    // default would make a new model look ready.
    QCOMPARE(m.fc, 0.0);
    QCOMPARE(m.bpPeakSpl, 0.0);
    QVERIFY(m.visible);
    // Stored in files: the integer values must never move.
    QCOMPARE(int(BoxModel::Bandpass4), 3);
    QCOMPARE(int(BoxModel::Bandpass6), 4);
    QCOMPARE(int(BoxModel::BothEndsFlared), 2);
    QCOMPARE(int(BoxModel::Separate), 2);
}

void TestBoxModel::driverRecordConvertsUnits()
{
    // The numeric values differ from one another, so two swapped fields would show.
    DriverRecord r;
    r.id = 17;
    r.fs = 31.5;
    r.Vas = 0.0523; // m^3
    r.Qts = 0.38;
    r.Qes = 0.41;
    r.Qms = 5.2;
    r.Re = 3.3;
    r.mms = 0.0425; // kg
    r.BL = 9.1;
    r.Sd = 0.0214; // m^2
    r.Xmax = 6.5;
    r.Xlim = 12;
    r.Pe = 250;
    r.is_dvc = true;
    r.dvc_wiring = 1;

    const BoxModel m = modelForDriver(r);
    QCOMPARE(m.driverId, 17);
    QCOMPARE(m.fs, 31.5);
    // Records hold SI units and models hold litres, grams and cm^2: 0.0523 m^3 becomes 52.3 L,
    // 0.0425 kg becomes 42.5 g and 0.0214 m^2 becomes 214 cm^2. Xmax and Xlim pass through
    // unscaled.
    QVERIFY(qFuzzyCompare(m.Vas_L, 52.3));
    QVERIFY(qFuzzyCompare(m.mms_g, 42.5));
    QVERIFY(qFuzzyCompare(m.Sd_cm2, 214.0));
    QCOMPARE(m.Qts, 0.38);
    QCOMPARE(m.Qes, 0.41);
    QCOMPARE(m.Qms, 5.2);
    QCOMPARE(m.Re, 3.3);
    QCOMPARE(m.BL, 9.1);
    QCOMPARE(m.xmax_mm, 6.5);
    QCOMPARE(m.xlim_mm, 12.0);
    QCOMPARE(m.pe_W, 250.0);
    QVERIFY(m.isDVC);
    QCOMPARE(m.dvcWiring, 1);
    QCOMPARE(m.volumeL, 40.0); // everything else stays at the defaults

    // Re-copying onto an existing model keeps its enclosure and binding.
    BoxModel vented;
    vented.encType = BoxModel::Vented;
    vented.volumeL = 55;
    vented.driverId = 3;
    // The record's id is 17, but the model stays bound to driver 3: copyDriverValues leaves the
    // binding alone, while modelForDriver sets it.
    copyDriverValues(vented, r);
    QCOMPARE(vented.volumeL, 55.0);
    QCOMPARE(vented.driverId, 3);
    QCOMPARE(vented.fs, 31.5);
}

void TestBoxModel::addedMass_data()
{
    QTest::addColumn<double>("mms");
    QTest::addColumn<double>("added");
    QTest::addColumn<double>("qms");
    QTest::addColumn<double>("qes");
    QTest::addColumn<double>("fsOut");
    QTest::addColumn<double>("qmsOut");
    QTest::addColumn<double>("qesOut");
    QTest::addColumn<double>("qtsOut");
    QTest::addColumn<double>("mmsOut");

    // The scale factor is k = sqrt((mms + added) / mms). For 60 g plus 60 g it is sqrt 2, so fs
    // falls from 28 to 19.8 Hz, Qms rises from 4.5 to 6.36 and Qes from 0.49 to 0.693. Qts is
    // rebuilt as their product over their sum, 0.625.
    const double r2 = std::sqrt(2.0);
    const double qms2 = 4.5 * r2, qes2 = 0.49 * r2;
    QTest::newRow("no added mass")
        << 60.0 << 0.0 << 4.5 << 0.49 << 28.0 << 4.5 << 0.49 << 0.442 << 60.0;
    // A negative value is ignored; it must not lighten the cone.
    QTest::newRow("negative added mass")
        << 60.0 << -10.0 << 4.5 << 0.49 << 28.0 << 4.5 << 0.49 << 0.442 << 60.0;
    // With a moving mass of 0 there is no ratio to scale by, so the driver values stay as they
    // were.
    QTest::newRow("no moving mass")
        << 0.0 << 20.0 << 4.5 << 0.49 << 28.0 << 4.5 << 0.49 << 0.442 << 0.0;
    QTest::newRow("mass doubled: k = sqrt 2") << 60.0 << 60.0 << 4.5 << 0.49 << 28.0 / r2 << qms2
                                              << qes2 << qms2 * qes2 / (qms2 + qes2) << 120.0;
    // Qts cannot be rebuilt from a Qms of 0, so the old 0.442 stays while fs and Qes still scale.
    QTest::newRow("Qms missing: Qts kept")
        << 60.0 << 60.0 << 0.0 << 0.49 << 28.0 / r2 << 0.0 << qes2 << 0.442 << 120.0;
}

void TestBoxModel::addedMass()
{
    QFETCH(double, mms);
    QFETCH(double, added);
    QFETCH(double, qms);
    QFETCH(double, qes);
    QFETCH(double, fsOut);
    QFETCH(double, qmsOut);
    QFETCH(double, qesOut);
    QFETCH(double, qtsOut);
    QFETCH(double, mmsOut);
    // The rows count on the fs of 28 Hz and the Qts of 0.442 that come from here.
    BoxModel m = driver();
    m.mms_g = mms;
    m.addedMass_g = added;
    m.Qms = qms;
    m.Qes = qes;
    const BoxModel e = withEffectiveMass(m);
    // Cleared in every row, even where the mass was not used, so folding the result again cannot
    // add it twice.
    QCOMPARE(e.addedMass_g, 0.0);
    QVERIFY(near(e.fs, fsOut));
    QVERIFY(near(e.Qms, qmsOut));
    QVERIFY(near(e.Qes, qesOut));
    QVERIFY(near(e.Qts, qtsOut));
    QVERIFY(near(e.mms_g, mmsOut));
    // Compliance, motor and piston are untouched by mass.
    QCOMPARE(e.Vas_L, m.Vas_L);
    QCOMPARE(e.BL, m.BL);
    QCOMPARE(e.Sd_cm2, m.Sd_cm2);
    QCOMPARE(e.Re, m.Re);
}

void TestBoxModel::isobaricFold_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("reOut");
    QTest::addColumn<double>("blOut");
    // Parallel coils halve the resistance and leave BL at 11; series coils double both, to 11.2
    // ohm and 22.
    QTest::newRow("parallel") << int(BoxModel::Parallel) << 2.8 << 11.0;
    QTest::newRow("series") << int(BoxModel::Series) << 11.2 << 22.0;
    // Separate wiring folds to the same values as series.
    QTest::newRow("separate") << int(BoxModel::Separate) << 11.2 << 22.0;
}

void TestBoxModel::isobaricFold()
{
    QFETCH(int, wiring);
    QFETCH(double, reOut);
    QFETCH(double, blOut);
    BoxModel m = driver();
    m.mounting = BoxModel::Isobaric;
    m.wiringMode = wiring;
    m.addedMass_g = 60; // folded first: k = sqrt 2, then the pair doubles the mass
    const BoxModel e = effectiveModel(m);
    // The pair is now one equivalent driver, and a mounting left at Isobaric would have it doubled
    // again by the next fold.
    QCOMPARE(e.mounting, int(BoxModel::Normal));
    QCOMPARE(e.addedMass_g, 0.0);
    QVERIFY(near(e.Re, reOut));
    QVERIFY(near(e.BL, blOut));
    // 60 g plus 60 g added is 120 g, and two cones make 240 g. The reverse order would give 180 g.
    QVERIFY(near(e.mms_g, 240.0));
    // Two suspensions moving together are twice as stiff, which halves Vas.
    QVERIFY(near(e.Vas_L, 45.0));
    QVERIFY(near(e.pe_W, 600.0));
    // Double mass on double stiffness leaves the resonance alone, so the drop to 19.8 Hz comes
    // from the added mass only.
    QVERIFY(near(e.fs, 28.0 / std::sqrt(2.0)));
    // The two cones move as one piston, so their area counts once.
    QCOMPARE(e.Sd_cm2, 340.0);
    QCOMPARE(e.wiringMode, wiring);

    m.mounting = BoxModel::Normal;
    m.addedMass_g = 0;
    // With normal mounting the wiring mode causes no fold here, and the values stay those of a
    // single driver.
    const BoxModel plain = effectiveModel(m);
    QCOMPARE(plain.Re, 5.6);
    QCOMPARE(plain.mms_g, 60.0);
}

void TestBoxModel::predicates_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("ported");
    QTest::addColumn<bool>("bp4");
    QTest::addColumn<bool>("bp6");
    QTest::addColumn<bool>("frontVelocity");
    QTest::addColumn<bool>("rearVelocity");

    // NaN must count as missing. A check written as value <= 0 would let it through, because
    // comparisons with NaN are false.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("bandpass 6, complete")
        << Edit([](BoxModel &) {}) << true << true << true << true << true;
    // A bandpass 6 needs both tunings to be solved, so losing the rear one takes away the front
    // port velocity as well.
    QTest::newRow("fb 0: no vented data, bandpass 4 unaffected")
        << Edit([](BoxModel &m) { m.fb = 0; }) << false << true << false << false << false;
    QTest::newRow("QL 0") << Edit([](BoxModel &m) { m.QL = 0; }) << false << true << false << false
                          << false;
    QTest::newRow("Qms NaN") << Edit([nan](BoxModel &m) { m.Qms = nan; }) << false << false << false
                             << false << false;
    QTest::newRow("Sd negative") << Edit([](BoxModel &m) { m.Sd_cm2 = -1; }) << false << false
                                 << false << false << false;
    // Qms and Qes already describe the damping, so Qts adds nothing the circuit needs.
    QTest::newRow("Qts 0 is not needed")
        << Edit([](BoxModel &m) { m.Qts = 0; }) << true << true << true << true << true;
    QTest::newRow("QLFront tiny but positive")
        << Edit([](BoxModel &m) { m.QLFront = 0.05; }) << true << true << true << true << true;
    QTest::newRow("no front volume") << Edit([](BoxModel &m) { m.volumeFront_L = 0; }) << true
                                     << false << false << false << false;
    // Closing a port removes only its own velocity. The circuit data stays complete, since the
    // chamber is described by its volume and tuning.
    QTest::newRow("front port closed") << Edit([](BoxModel &m) { m.portFrontWidth_mm = 0; }) << true
                                       << true << true << false << true;
    QTest::newRow("rear port closed")
        << Edit([](BoxModel &m) { m.portWidth_mm = 0; }) << true << true << true << true << false;
    // The front fields no longer matter for this type. The bandpass 6 flag stays true because that
    // predicate looks at the values present, not at encType.
    QTest::newRow("bandpass 4: single-port fields hold its port") << Edit([](BoxModel &m) {
        m.encType = BoxModel::Bandpass4;
        m.portFrontWidth_mm = 0;
    }) << true << true << true << true << false;
    QTest::newRow("bandpass 4 with its port closed") << Edit([](BoxModel &m) {
        m.encType = BoxModel::Bandpass4;
        m.portWidth_mm = 0;
    }) << true << true << true << false << false;
    QTest::newRow("vented model has no bandpass ports") << Edit([](BoxModel &m) {
        m.encType = BoxModel::Vented;
        m.volumeFront_L = 0;
    }) << true << false << false << false << false;
}

void TestBoxModel::predicates()
{
    QFETCH(Edit, edit);
    QFETCH(bool, ported);
    QFETCH(bool, bp4);
    QFETCH(bool, bp6);
    QFETCH(bool, frontVelocity);
    QFETCH(bool, rearVelocity);
    BoxModel m = driver();
    m.encType = BoxModel::Bandpass6;
    // The edit runs after the type is set, so a row can choose another enclosure.
    edit(m);
    QCOMPARE(pp::hasPortedData(m), ported);
    QCOMPARE(pp::hasBP4Data(m), bp4);
    QCOMPARE(pp::hasBP6Data(m), bp6);
    // The second argument picks the port: true for the front one, false for the rear one.
    QCOMPARE(pp::hasBandpassPortVelocityData(m, true), frontVelocity);
    QCOMPARE(pp::hasBandpassPortVelocityData(m, false), rearVelocity);
}

// Sealed and infinite-baffle impedance is built from the computed results, so a model whose
// results were never computed has none.
void TestBoxModel::systemZData_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<bool>("expected");
    QTest::newRow("sealed, computed") << int(BoxModel::Sealed) << 40.0 << 1.2 << true;
    QTest::newRow("sealed, never computed") << int(BoxModel::Sealed) << 0.0 << 0.0 << false;
    // A sealed box needs both fc and alpha. An infinite baffle has no box to give an alpha, so fc
    // alone is enough there.
    QTest::newRow("sealed, no alpha") << int(BoxModel::Sealed) << 40.0 << 0.0 << false;
    QTest::newRow("infinite baffle needs no alpha")
        << int(BoxModel::InfiniteBaffle) << 28.0 << 0.0 << true;
    QTest::newRow("infinite baffle, never computed")
        << int(BoxModel::InfiniteBaffle) << 0.0 << 0.0 << false;
    // Vented and bandpass impedance is solved from the driver and box values, so zeros in fc and
    // alpha do no harm.
    QTest::newRow("vented uses its circuit data") << int(BoxModel::Vented) << 0.0 << 0.0 << true;
    QTest::newRow("bandpass 4") << int(BoxModel::Bandpass4) << 0.0 << 0.0 << true;
}

void TestBoxModel::systemZData()
{
    QFETCH(int, type);
    QFETCH(double, fc);
    QFETCH(double, alpha);
    QFETCH(bool, expected);
    BoxModel m = driver();
    m.encType = type;
    m.fc = fc;
    m.alpha = alpha;
    QCOMPARE(hasSystemZData(m), expected);
}

void TestBoxModel::frontChamberPortOfEachType()
{
    BoxModel m;
    // The single-port and front-port fields get different values throughout, so reading from the
    // wrong set shows up in width, flare and count.
    m.portWidth_mm = 101;
    m.portFlare = BoxModel::OneEndFlared;
    m.numPorts = 2;
    m.portFrontWidth_mm = 63;
    m.portFrontFlare = BoxModel::BothEndsFlared;
    m.numPortsFront = 3;

    m.encType = BoxModel::Bandpass4;
    QCOMPARE(pp::frontChamberPort(m).width_mm, 101.0);
    QCOMPARE(pp::frontChamberPort(m).flare, int(BoxModel::OneEndFlared));
    QCOMPARE(pp::frontChamberPort(m).count, 2);

    m.encType = BoxModel::Bandpass6;
    QCOMPARE(pp::frontChamberPort(m).width_mm, 63.0);
    QCOMPARE(pp::frontChamberPort(m).flare, int(BoxModel::BothEndsFlared));
    QCOMPARE(pp::frontChamberPort(m).count, 3);
    // The rear port of a bandpass 6 uses the same single-port fields that hold the only port of a
    // bandpass 4.
    QCOMPARE(pp::rearPort(m).width_mm, 101.0);
}

void TestBoxModel::portArea_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("area");
    // The radius is 0.05 m, whose square is 0.0025. The height of 50 mm is ignored for a round
    // port.
    QTest::newRow("round 100 mm") << int(BoxModel::Round) << 100.0 << 50.0
                                  << std::numbers::pi * 0.0025;
    QTest::newRow("slot 200 x 25 mm") << int(BoxModel::Rectangular) << 200.0 << 25.0 << 0.005;
    // A width of 0 means a closed port, whatever the height says.
    QTest::newRow("closed") << int(BoxModel::Round) << 0.0 << 50.0 << 0.0;
}

void TestBoxModel::portArea()
{
    QFETCH(int, shape);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, area);
    QVERIFY(near(pp::portArea(shape, width, height), area));
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file and not in
// a header.
QTEST_GUILESS_MAIN(TestBoxModel)
#include "tst_boxmodel.moc"
