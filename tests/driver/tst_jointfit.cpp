#include "jointfit_curves.h"

#include <QTest>

#include <cmath>

// The joint fit recovers the driver its curves were made from.
using coilmodel::Kind;
using namespace jointcurves;

Q_DECLARE_METATYPE(samples::Driver)
Q_DECLARE_METATYPE(coilmodel::Kind)

class TestJointFit : public QObject
{
    Q_OBJECT
private slots:
    void recoversTheDriver_data();
    void recoversTheDriver();
    void sameReWhicheverMassJoins();
    void breakUpInTheTailLeavesTheMotorAlone_data();
    void breakUpInTheTailLeavesTheMotorAlone();
};

void TestJointFit::recoversTheDriver_data()
{
    QTest::addColumn<samples::Driver>("driver");
    QTest::addColumn<Kind>("coil");
    QTest::addColumn<bool>("creep");
    QTest::addColumn<int>("extras");
    QTest::addColumn<bool>("phase");
    QTest::addColumn<double>("rippleDb");

    const struct
    {
        const char *name;
        samples::Driver d;
        Kind coil;
        bool creep;
    } drivers[] = {
        {"Le", samples::plainCoil(), Kind::Le, false},
        {"semi-inductance", samples::semiCoil(), Kind::Semi, false},
        {"Le + L2 ∥ R2", samples::lr2Coil(), Kind::LR2, false},
        {"semi + L2 ∥ R2", samples::lr2SemiCoil(), Kind::LR2Semi, false},
        {"Le + L2 ∥ R2, creep", samples::lr2Coil().withCreep(0.06), Kind::LR2, true},
    };
    const int sets[] = {
        0, Mass15, Mass30, Mass15 | Mass30, Box10, Mass15 | Box10, Mass15 | Mass30 | Box10};
    for (const auto &d : drivers) {
        for (int extras : sets) {
            QTest::addRow("%s, %s", d.name, qPrintable(setName(extras)))
                << d.d << d.coil << d.creep << extras << true << 0.5;
        }
    }
    // Without a phase nothing tells the chain's ripple from the driver: magnitude-only
    // exports are checked with their noise.
    QTest::newRow("Le + L2 ∥ R2, free + 15 g + 30 g, magnitude only")
        << samples::lr2Coil() << Kind::LR2 << false << int(Mass15 | Mass30) << false << 0.0;
    QTest::newRow("semi-inductance, free + 10 L box, magnitude only")
        << samples::semiCoil() << Kind::Semi << false << int(Box10) << false << 0.0;
}

// Re, fs, Bl and Mms within 0.5 %, Qms and Qes within 1 %, Vas within 2 % of the driver the
// curves were made from, and the criterion picks the coil and suspension they were made with.
void TestJointFit::recoversTheDriver()
{
    QFETCH(samples::Driver, driver);
    QFETCH(Kind, coil);
    QFETCH(bool, creep);
    QFETCH(int, extras);
    QFETCH(bool, phase);
    QFETCH(double, rippleDb);
    jointfit::Options o;
    o.Sd = driver.Sd;
    const jointfit::Result r = jointfit::fit(curvesOf(driver, extras, phase, rippleDb), o);
    QVERIFY2(r.ok, qPrintable(r.error));
    const jointfit::Parameters &p = r.params;
    const struct
    {
        const char *name;
        double got, want, tolerance;
        bool needsMass; // a single curve cannot tell Bl from Mms and Cms
    } checks[] = {
        {"Re", p.Re.value, driver.Re, 0.005, false},
        {"fs", p.fs.value, driver.fs(), 0.005, false},
        {"Qms", p.Qms.value, driver.Qms(), 0.01, false},
        {"Qes", p.Qes.value, driver.Qes(), 0.01, false},
        {"Qts", p.Qts.value, driver.Qts(), 0.01, false},
        {"Bl", p.Bl.value, driver.BL, 0.005, true},
        {"Mms", p.Mms.value, driver.mms, 0.005, true},
        {"Vas", p.Vas.value, driver.Vas(), 0.02, true},
    };
    const bool massKnown = extras != 0;
    QCOMPARE(r.massKnown, massKnown);
    for (const auto &c : checks) {
        if (c.needsMass && !massKnown) {
            QVERIFY2(!std::isfinite(c.got), c.name);
            continue;
        }
        QVERIFY2(relErr(c.got, c.want) < c.tolerance,
                 qPrintable(QStringLiteral("%1 = %2, want %3").arg(c.name).arg(c.got).arg(c.want)));
    }
    QCOMPARE(r.coil, coil);
    QCOMPARE(r.creep, creep);
    QVERIFY(r.coilChosen && r.creepChosen);
    QCOMPARE(r.candidates.size(), 8);
    QCOMPARE(r.curves.size(),
             1 + (extras & Mass15 ? 1 : 0) + (extras & Mass30 ? 1 : 0) + (extras & Box10 ? 1 : 0));
    // Every curve is fitted down to what was added to it: 1 % noise and 0.5 dB peak ripple
    // (0.35 dB RMS).
    for (const jointfit::CurveResult &c : r.curves) {
        QVERIFY2(c.rmsDb < 0.45, qPrintable(c.name + QString::number(c.rmsDb)));
        QCOMPARE(std::isfinite(c.rmsDeg), phase);
    }
}

// One coil measured minutes apart has one resistance: an L2 ∥ R2 driver gives the same Re
// whichever added-mass curve joins the free-air one.
void TestJointFit::sameReWhicheverMassJoins()
{
    const samples::Driver d = samples::lr2Coil();
    jointfit::Options o;
    o.Sd = d.Sd;
    const jointfit::Result with15 = jointfit::fit(curvesOf(d, Mass15), o);
    const jointfit::Result with30 = jointfit::fit(curvesOf(d, Mass30), o);
    const jointfit::Result withBoth = jointfit::fit(curvesOf(d, Mass15 | Mass30), o);
    QVERIFY(with15.ok && with30.ok && withBoth.ok);
    const double re[] = {with15.params.Re.value, with30.params.Re.value, withBoth.params.Re.value};
    for (double a : re) {
        QVERIFY2(relErr(a, d.Re) < 0.005, qPrintable(QString::number(a)));
        for (double b : re)
            QVERIFY2(relErr(a, b) < 0.002, qPrintable(QStringLiteral("%1 vs %2").arg(a).arg(b)));
    }
}

void TestJointFit::breakUpInTheTailLeavesTheMotorAlone_data()
{
    QTest::addColumn<samples::Driver>("driver");
    samples::Driver lr2 = samples::lr2Coil();
    lr2.breakupHz = 2500;
    samples::Driver semi = samples::semiCoil();
    semi.breakupHz = 2500;
    QTest::newRow("Le + L2 ∥ R2") << lr2;
    QTest::newRow("semi-inductance") << semi;
}

// A cone break-up at 2.5 kHz, which no coil model follows, bends the coil's terms but leaves
// Re, the resonance, Bl and the masses within their tolerances: the tail above the fit range
// weighs little, and less still when it fits badly.
void TestJointFit::breakUpInTheTailLeavesTheMotorAlone()
{
    QFETCH(samples::Driver, driver);
    jointfit::Options o;
    o.Sd = driver.Sd;
    const jointfit::Result r = jointfit::fit(curvesOf(driver, Mass15 | Mass30), o);
    QVERIFY2(r.ok, qPrintable(r.error));
    const struct
    {
        const char *name;
        double got, want, tolerance;
    } checks[] = {
        {"Re", r.params.Re.value, driver.Re, 0.005},
        {"fs", r.params.fs.value, driver.fs(), 0.005},
        {"Bl", r.params.Bl.value, driver.BL, 0.005},
        {"Mms", r.params.Mms.value, driver.mms, 0.005},
        {"Qms", r.params.Qms.value, driver.Qms(), 0.01},
        {"Qes", r.params.Qes.value, driver.Qes(), 0.01},
    };
    for (const auto &c : checks)
        QVERIFY2(relErr(c.got, c.want) < c.tolerance,
                 qPrintable(QStringLiteral("%1 = %2, want %3").arg(c.name).arg(c.got).arg(c.want)));
}

QTEST_GUILESS_MAIN(TestJointFit)
#include "tst_jointfit.moc"
