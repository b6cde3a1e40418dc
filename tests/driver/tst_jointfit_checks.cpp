#include "jointfit_curves.h"

#include <QTest>

#include <cmath>

// The joint fit's forced models, uncertainties, mass check, default range and refusals.
using coilmodel::Kind;
using namespace jointcurves;

Q_DECLARE_METATYPE(samples::Driver)
Q_DECLARE_METATYPE(coilmodel::Kind)

class TestJointFitChecks : public QObject
{
    Q_OBJECT
private slots:
    void forcedModelsAreKept_data();
    void forcedModelsAreKept();
    void uncertaintyCoversTheError();
    void uncertaintyIsTheScatter();
    void massCheckShowsASlippedMass_data();
    void massCheckShowsASlippedMass();
    void defaultRangeEndsBeforeTheCoil_data();
    void defaultRangeEndsBeforeTheCoil();
    void refusesWhatItCannotFit_data();
    void refusesWhatItCannotFit();
};

void TestJointFitChecks::forcedModelsAreKept_data()
{
    QTest::addColumn<int>("coil"); // −1: left to the criterion
    QTest::addColumn<int>("creep");
    QTest::newRow("plain Le on an L2 ∥ R2 coil") << int(Kind::Le) << int(jointfit::Creep::Auto);
    QTest::newRow("full network") << int(Kind::LR2Semi) << int(jointfit::Creep::Off);
    QTest::newRow("creep on a plain spring") << -1 << int(jointfit::Creep::Log);
}

// A model the user forces is the one fitted and reported, even where the criterion would
// choose another; only the candidates it allows are weighed.
void TestJointFitChecks::forcedModelsAreKept()
{
    QFETCH(int, coil);
    QFETCH(int, creep);
    const samples::Driver d = samples::lr2Coil();
    jointfit::Options o;
    o.Sd = d.Sd;
    if (coil >= 0)
        o.coil = Kind(coil);
    o.creep = jointfit::Creep(creep);
    const jointfit::Result r = jointfit::fit(curvesOf(d, Mass15), o);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.coilChosen, coil < 0);
    QCOMPARE(r.creepChosen, o.creep == jointfit::Creep::Auto);
    if (coil >= 0)
        QCOMPARE(int(r.coil), coil);
    else
        QCOMPARE(r.coil, Kind::LR2);
    QCOMPARE(r.creep, o.creep == jointfit::Creep::Log);
    QCOMPARE(r.params.creep.known(), o.creep == jointfit::Creep::Log);
    const int coils = coil >= 0 ? 1 : 4;
    const int creeps = o.creep == jointfit::Creep::Auto ? 2 : 1;
    QCOMPARE(r.candidates.size(), coils * creeps);
}

// With noise alone the reported standard deviations are of the size of the actual errors.
void TestJointFitChecks::uncertaintyCoversTheError()
{
    const samples::Driver d = samples::lr2Coil();
    jointfit::Options o;
    o.Sd = d.Sd;
    const jointfit::Result r = jointfit::fit(curvesOf(d, Mass15 | Mass30, true, 0.0), o);
    QVERIFY2(r.ok, qPrintable(r.error));
    const jointfit::Parameters &p = r.params;
    const struct
    {
        const char *name;
        jointfit::Value v;
        double want;
    } checks[] = {{"Re", p.Re, d.Re},      {"fs", p.fs, d.fs()},  {"Qms", p.Qms, d.Qms()},
                  {"Qes", p.Qes, d.Qes()}, {"Bl", p.Bl, d.BL},    {"Mms", p.Mms, d.mms},
                  {"Cms", p.Cms, d.Cms},   {"Rms", p.Rms, d.Rms}, {"Vas", p.Vas, d.Vas()},
                  {"Le", p.Le, d.Le},      {"L2", p.L2, d.L2},    {"R2", p.R2, d.R2}};
    for (const auto &c : checks) {
        QVERIFY2(std::isfinite(c.v.sigma) && c.v.sigma > 0, c.name);
        QVERIFY2(std::abs(c.v.value - c.want) < 4 * c.v.sigma,
                 qPrintable(QStringLiteral("%1: %2 ± %3, want %4")
                                .arg(c.name)
                                .arg(c.v.value)
                                .arg(c.v.sigma)
                                .arg(c.want)));
        QVERIFY2(c.v.sigma < 0.05 * c.want, c.name);
    }
    QVERIFY(!p.K.known() && !p.n.known() && !p.creep.known());
}

// Over many measurements the errors scatter as much as the uncertainties say: the RMS of
// error/σ is about 1 (0.13 of sampling scatter over these 30 × 8 values), pooled over the
// fitted values and the mass check.
void TestJointFitChecks::uncertaintyIsTheScatter()
{
    const samples::Driver d = samples::lr2Coil();
    double sum = 0;
    int count = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        QList<jointfit::CurveInput> c;
        const std::pair<samples::Driver, double> curves[] = {
            {d, 0}, {d.withMass(0.015), 15}, {d.withMass(0.030), 30}};
        for (const auto &[driver, mass] : curves) {
            c.append({curveOf(samples::sweep(driver, rough(100 * seed + count, true, 0.0))),
                      mass > 0 ? jointfit::Role::AddedMass : jointfit::Role::FreeAir, mass, 0,
                      QString()});
            ++count;
        }
        const jointfit::Result r = jointfit::fit(c);
        QVERIFY2(r.ok, qPrintable(r.error));
        const jointfit::Parameters &p = r.params;
        const std::pair<jointfit::Value, double> checks[] = {
            {p.Re, d.Re},
            {p.fs, d.fs()},
            {p.Qms, d.Qms()},
            {p.Qes, d.Qes()},
            {p.Bl, d.BL},
            {p.Mms, d.mms},
            {{r.massChecks[0].impliedMass_g, r.massChecks[0].impliedMassSigma_g}, 15.0},
            {{r.massChecks[1].impliedMass_g, r.massChecks[1].impliedMassSigma_g}, 30.0}};
        for (const auto &[v, want] : checks) {
            const double z = (v.value - want) / v.sigma;
            sum += z * z;
        }
    }
    const double rmsZ = std::sqrt(sum / (30 * 8));
    QVERIFY2(rmsZ > 0.7 && rmsZ < 1.25, qPrintable(QString::number(rmsZ)));
}

void TestJointFitChecks::massCheckShowsASlippedMass_data()
{
    QTest::addColumn<double>("actual30"); // g really on the cone for the "30 g" curve
    QTest::newRow("both masses as stated") << 30.0;
    QTest::newRow("a fifth of the 30 g mass slipped off") << 24.0;
}

// Two masses let the curves check each other without the model: each mass curve's resonance
// implies the mass the other curve's Mms predicts. A stated mass that was not on the cone
// shows as a mismatch of about the mass that went missing.
void TestJointFitChecks::massCheckShowsASlippedMass()
{
    QFETCH(double, actual30);
    const samples::Driver d = samples::plainCoil();
    const samples::Driver loaded = d.withMass(actual30 / 1000.0);
    QList<jointfit::CurveInput> c = curvesOf(d, Mass15, true, 0.0);
    c.append({curveOf(samples::sweep(loaded, rough(8, true, 0.0))), jointfit::Role::AddedMass, 30.0,
              0, "m30.txt"});
    const jointfit::Result r = jointfit::fit(c);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.massChecks.size(), 2);
    const jointfit::MassCheck &m15 = r.massChecks[0];
    const jointfit::MassCheck &m30 = r.massChecks[1];
    QCOMPARE(m15.addedMass_g, 15.0);
    QCOMPARE(m30.name, QStringLiteral("m30.txt"));
    // Each curve's own resonance implies Mms = Δm/((fs/fm)² − 1) with the fm it really has.
    const double r30 = d.fs() / loaded.fs();
    const struct
    {
        double got, want;
    } checks[] = {
        {m15.impliedMms_g, d.mms * 1000},
        {m30.impliedMms_g, 30.0 / (r30 * r30 - 1.0)},
        // The 30 g curve judged by the 15 g curve's Mms implies the mass really on the cone,
        // and the 15 g curve judged by the 30 g curve's the mass scaled by the same error.
        {m30.impliedMass_g, actual30},
        {m15.impliedMass_g, 15.0 * 30.0 / actual30},
    };
    for (const auto &ch : checks)
        QVERIFY2(relErr(ch.got, ch.want) < 0.015,
                 qPrintable(QStringLiteral("%1, want %2").arg(ch.got).arg(ch.want)));
    // The mismatch stands out against its uncertainty only when a mass went missing.
    const double sigma = m30.impliedMassSigma_g;
    QVERIFY2(sigma > 0 && sigma < 0.5, qPrintable(QString::number(sigma)));
    QCOMPARE(std::abs(m30.impliedMass_g - 30.0) > 4 * sigma, actual30 != 30.0);
}

void TestJointFitChecks::defaultRangeEndsBeforeTheCoil_data()
{
    QTest::addColumn<double>("le");
    QTest::addColumn<bool>("coilFirst"); // the coil reaches Re below 10·fs
    QTest::newRow("0.9 mH: 10·fs") << 0.9e-3 << false;
    QTest::newRow("4 mH: where the coil reaches Re") << 4e-3 << true;
}

// The default range ends at 10·fs, or lower where |Z| has risen 3 dB over its minimum above
// fs (found here on the true circuit, in 0.1 % steps).
void TestJointFitChecks::defaultRangeEndsBeforeTheCoil()
{
    QFETCH(double, le);
    QFETCH(bool, coilFirst);
    samples::Driver d;
    d.Le = le;
    double zMin = HUGE_VAL, coil = 0;
    for (double f = d.fs(); f < 20000 && coil == 0; f *= 1.001) {
        const double z = std::abs(d.impedance(f));
        zMin = std::min(zMin, z);
        if (z > std::sqrt(2.0) * zMin && z > std::abs(d.impedance(f / 1.001)))
            coil = f;
    }
    const double want = std::min(10 * d.fs(), coil);
    QCOMPARE(coil < 10 * d.fs(), coilFirst);

    const jointfit::Result r = jointfit::fit(curvesOf(d, 0, true, 0.0));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.defaultRange);
    QCOMPARE(r.fMin, 10.0);
    // 10·fs comes from the curve's peak, the coil's point from 1 % noise on it.
    QVERIFY2(relErr(r.fMax, want) < 0.03,
             qPrintable(QStringLiteral("%1, want %2").arg(r.fMax).arg(want)));
    QVERIFY2(relErr(r.params.fs.value, d.fs()) < 0.005,
             qPrintable(QString::number(r.params.fs.value)));

    // A range the user sets is the one fitted.
    jointfit::Options o;
    o.fMin = 15;
    o.fMax = 150;
    const jointfit::Result user = jointfit::fit(curvesOf(d, 0, true, 0.0), o);
    QVERIFY2(user.ok, qPrintable(user.error));
    QVERIFY(!user.defaultRange);
    QCOMPARE(user.fMin, 15.0);
    QCOMPARE(user.fMax, 150.0);
    // 48 points per octave from 10 Hz: those from 15 to 150 Hz.
    QCOMPARE(user.curves.front().points, int(std::floor(48 * std::log2(150.0 / 10.0))) -
                                             int(std::ceil(48 * std::log2(15.0 / 10.0))) + 1);
}

void TestJointFitChecks::refusesWhatItCannotFit_data()
{
    QTest::addColumn<QList<jointfit::CurveInput>>("curves");
    QTest::addColumn<double>("sd");
    QTest::addColumn<double>("fMin");
    QTest::addColumn<double>("fMax");
    QTest::addColumn<QString>("message");

    const samples::Driver d;
    const QList<jointfit::CurveInput> free = curvesOf(d, 0);
    QList<jointfit::CurveInput> box = curvesOf(d, Box10);
    QList<jointfit::CurveInput> swapped = curvesOf(d, Mass15);
    std::swap(swapped[0].curve, swapped[1].curve);
    QList<jointfit::CurveInput> zeroMass = curvesOf(d, Mass15);
    zeroMass[1].addedMass_g = 0;
    QList<jointfit::CurveInput> flat = free;
    for (double &m : flat[0].curve.mag)
        m = 8.0;
    flat[0].curve.phaseDeg.clear();

    QTest::newRow("no free-air curve")
        << QList<jointfit::CurveInput>() << 0.0 << 0.0 << 0.0 << "The free-air curve comes first.";
    QTest::newRow("box without cone area")
        << box << 0.0 << 0.0 << 0.0 << "box.txt: a test box needs the cone area";
    QTest::newRow("mass that raises fs")
        << swapped << 0.0 << 0.0 << 0.0 << "m15.txt: the resonance with the added mass";
    QTest::newRow("no added mass")
        << zeroMass << 0.0 << 0.0 << 0.0 << "m15.txt: the added mass must be > 0 g.";
    QTest::newRow("range upside down")
        << free << 0.0 << 300.0 << 100.0 << "The fit range must run upwards";
    QTest::newRow("range with too few points")
        << free << 0.0 << 30.0 << 30.5 << "free.txt: Only 0 point(s) between 30 and 30.5 Hz";
    QTest::newRow("a resistor") << flat << 0.0 << 0.0 << 0.0 << "free.txt: No resonance peak";
}

void TestJointFitChecks::refusesWhatItCannotFit()
{
    QFETCH(QList<jointfit::CurveInput>, curves);
    QFETCH(double, sd);
    QFETCH(double, fMin);
    QFETCH(double, fMax);
    QFETCH(QString, message);
    jointfit::Options o;
    o.Sd = sd;
    o.fMin = fMin;
    o.fMax = fMax;
    const jointfit::Result r = jointfit::fit(curves, o);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
}

QTEST_GUILESS_MAIN(TestJointFitChecks)
#include "tst_jointfit_checks.moc"
