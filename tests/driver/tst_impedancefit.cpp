/*
 * Checks the impedance fit by going round a loop: a driver with known constants is turned into a
 * synthetic sweep, the sweep's text is read back, and the fitted values are compared with the
 * constants it came from. Some tests parse the text and call impedancefit::fit directly. Others
 * hand raw text to impedancejob::run, so that parsing, the added-mass or test-box step and the
 * filled record are covered together. The tests share no state; each builds its own driver, sweep
 * options and request. Tolerances are tied to the noise, ripple or missing phase put into the
 * sweep.
 */
#include "impedance_samples.h"

#include "driver/impedancecurve.h"
#include "driver/impedancefit.h"
#include "driver/impedancejob.h"

#include <QTest>

#include <cmath>

using impedancemodel::Inductance;

// QFETCH and addColumn carry values through Qt's meta-type system, which needs these declarations
// for custom types. They specialise a Qt template, so they have to stay at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(samples::Driver)
Q_DECLARE_METATYPE(samples::SweepOptions)

namespace {

// A positive K is what recoversTheDriver() takes as the sign of a semi-inductance, so K must stay
// above zero here for that test to expect Inductance::Semi.
samples::Driver semiDriver()
{
    samples::Driver d;
    d.K = 0.025;
    d.n = 0.68;
    return d;
}

// A parse error is only logged, and the curve is returned regardless, so a caller has to notice
// the failure through its own checks.
ImpedanceCurve curveOf(const QByteArray &text)
{
    const ImpedanceReadResult r = impedancecurve::parse(text);
    if (!r.ok)
        qWarning("%s", qPrintable(r.error));
    return r.curve;
}

// The divisor is not made absolute, so want must be positive: a negative one would give a negative
// result that passes any upper limit. A NaN in got fails every "<" comparison, so a value that was
// not fitted cannot slip through. Example: 8.04 against 8 gives 0.005.
double relErr(double got, double want)
{
    return std::abs(got - want) / want;
}

} // namespace

class TestImpedanceFit : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, runs that first, and then
    // calls the test once per row. Renaming one of the pair means renaming the other.
    void recoversTheDriver_data();
    void recoversTheDriver();
    void uncertaintyCoversTheError();
    void vasFromSecondCurve_data();
    void vasFromSecondCurve();
    void recordHoldsTheCoilModel_data();
    void recordHoldsTheCoilModel();
    void refusesCurvesWithoutResonance_data();
    void refusesCurvesWithoutResonance();
};

void TestImpedanceFit::recoversTheDriver_data()
{
    QTest::addColumn<samples::Driver>("driver");
    QTest::addColumn<samples::SweepOptions>("sweep");
    QTest::addColumn<bool>("checkModel"); // the inductance model must be the true one

    const samples::Driver simple;
    const samples::Driver semi = semiDriver();
    samples::SweepOptions clean;
    samples::SweepOptions noisy;
    noisy.noise = 0.01;
    samples::SweepOptions ripple;
    ripple.rippleDb = 0.5;
    // Copied from noisy, so the 1 % noise comes along with the ripple; the same holds for magOnly,
    // whose rows are therefore noisy as well.
    samples::SweepOptions both = noisy;
    both.rippleDb = 0.5;
    samples::SweepOptions magOnly = noisy;
    magOnly.phase = false;
    samples::SweepOptions dense; // a linear export: 1 Hz steps up to 2 kHz would be 2000 lines
    dense.perOctave = 200;
    dense.noise = 0.01;

    QTest::newRow("simple Le, clean") << simple << clean << true;
    QTest::newRow("simple Le, 1 % noise") << simple << noisy << true;
    // With checkModel false the row still checks fs, Re, Qms and Qes; just the kind of inductance
    // and its terms are left unchecked.
    QTest::newRow("simple Le, 0.5 dB ripple") << simple << ripple << false;
    QTest::newRow("simple Le, noise and ripple") << simple << both << false;
    QTest::newRow("simple Le, magnitude only") << simple << magOnly << false;
    QTest::newRow("semi-inductance, clean") << semi << clean << true;
    QTest::newRow("semi-inductance, 1 % noise") << semi << noisy << true;
    QTest::newRow("semi-inductance, 0.5 dB ripple") << semi << ripple << false;
    QTest::newRow("semi-inductance, noise and ripple") << semi << both << false;
    QTest::newRow("semi-inductance, magnitude only") << semi << magOnly << false;
    QTest::newRow("semi-inductance, dense sweep") << semi << dense << true;
}

// fs and Re within 0.5 %, Qms and Qes within 2 % of the driver the curve was made from.
void TestImpedanceFit::recoversTheDriver()
{
    QFETCH(samples::Driver, driver);
    QFETCH(samples::SweepOptions, sweep);
    QFETCH(bool, checkModel);
    const ImpedanceCurve curve = curveOf(samples::sweep(driver, sweep));
    // Confirms that the phase column survived the trip through text, so that a later usedPhase
    // mismatch points at the fit and not at the parser.
    QCOMPARE(curve.hasPhase(), sweep.phase);

    const impedancefit::Result fit = impedancefit::fit(curve);
    QVERIFY2(fit.ok, qPrintable(fit.error));
    const impedancemodel::Params &p = fit.params;
    QVERIFY2(relErr(p.fs, driver.fs()) < 0.005, qPrintable(QString::number(p.fs)));
    QVERIFY2(relErr(p.Re, driver.Re) < 0.005, qPrintable(QString::number(p.Re)));
    QVERIFY2(relErr(p.Qms, driver.Qms()) < 0.02, qPrintable(QString::number(p.Qms)));
    QVERIFY2(relErr(p.Qes, driver.Qes()) < 0.02, qPrintable(QString::number(p.Qes)));
    QCOMPARE(fit.usedPhase, sweep.phase);
    // Without phase data there is no phase residual, which the fit reports as NaN rather than as a
    // perfect 0.
    QCOMPARE(std::isnan(fit.rmsDeg), !sweep.phase);
    if (checkModel) {
        QCOMPARE(p.kind, driver.K > 0 ? Inductance::Semi : Inductance::Simple);
        if (driver.K > 0) {
            QVERIFY(relErr(p.K, driver.K) < 0.05);
            QVERIFY(std::abs(p.n - driver.n) < 0.02);
        } else {
            QVERIFY(relErr(p.Le, driver.Le) < 0.02);
        }
    }
    // The residual reflects what was added to the curve: nothing, 1 % (0.087 dB) or 0.5 dB
    // peak ripple (0.35 dB RMS).
    const double expectedDb = 20 * std::log10(1 + sweep.noise) + sweep.rippleDb / std::sqrt(2.0);
    // Noise and ripple are summed linearly, which is more generous than adding their squares:
    // 0.086 + 0.354 = 0.440 dB, so the limit is 0.66 dB. For a clean curve expectedDb is 0, and
    // the 1e-6 leaves room for rounding.
    QVERIFY2(fit.rmsDb < 1.5 * expectedDb + 1e-6, qPrintable(QString::number(fit.rmsDb)));
}

// On a noisy curve the reported standard deviations are of the size of the actual errors.
void TestImpedanceFit::uncertaintyCoversTheError()
{
    const samples::Driver d;
    samples::SweepOptions o;
    o.noise = 0.01;
    const impedancefit::Result fit = impedancefit::fit(curveOf(samples::sweep(d, o)));
    QVERIFY(fit.ok);
    const struct
    {
        double got, want, sigma;
    } checks[] = {{fit.params.Re, d.Re, fit.sigma.Re},
                  {fit.params.fs, d.fs(), fit.sigma.fs},
                  {fit.params.Qms, d.Qms(), fit.sigma.Qms},
                  {fit.params.Qes, d.Qes(), fit.sigma.Qes},
                  {fit.params.Le, d.Le, fit.sigma.Le}};
    for (const auto &c : checks) {
        QVERIFY(std::isfinite(c.sigma) && c.sigma > 0);
        QVERIFY2(std::abs(c.got - c.want) < 5 * c.sigma,
                 qPrintable(QStringLiteral("%1 vs %2 ± %3").arg(c.got).arg(c.want).arg(c.sigma)));
        // The upper limit on sigma keeps the previous check meaningful: a hugely overstated
        // uncertainty would cover any error.
        QVERIFY(c.sigma < 0.05 * c.want);
    }
    // NaN marks terms that the plain inductance model does not have.
    QVERIFY(std::isnan(fit.sigma.K) && std::isnan(fit.sigma.n));
}

void TestImpedanceFit::vasFromSecondCurve_data()
{
    QTest::addColumn<samples::Driver>("driver");
    QTest::addColumn<int>("method");
    QTest::addColumn<samples::SweepOptions>("sweep");

    samples::SweepOptions clean;
    samples::SweepOptions rough;
    rough.noise = 0.01;
    rough.rippleDb = 0.5;
    // Stored as int so that the enum needs no meta-type declaration; the test casts it back.
    const int mass = int(impedancerecord::VasMethod::AddedMass);
    const int box = int(impedancerecord::VasMethod::TestBox);
    QTest::newRow("added mass, clean") << samples::Driver() << mass << clean;
    QTest::newRow("added mass, noise and ripple") << samples::Driver() << mass << rough;
    QTest::newRow("added mass, semi-inductance") << semiDriver() << mass << rough;
    QTest::newRow("test box, clean") << samples::Driver() << box << clean;
    QTest::newRow("test box, noise and ripple") << samples::Driver() << box << rough;
    QTest::newRow("test box, semi-inductance") << semiDriver() << box << rough;
}

// Vas within 3 % by either method, and the mechanical constants with it.
void TestImpedanceFit::vasFromSecondCurve()
{
    QFETCH(samples::Driver, driver);
    QFETCH(int, method);
    QFETCH(samples::SweepOptions, sweep);
    const auto m = impedancerecord::VasMethod(method);

    impedancejob::Request req;
    req.freeText = samples::sweep(driver, sweep);
    // The driver holds the cone area in m², the request wants cm². The mass and box below likewise
    // appear twice in different units, 15 g as 0.015 kg and 10 L as 0.010 m³, and each pair must
    // be changed together.
    req.inputs.Sd_cm2 = driver.Sd * 1e4;
    req.freeName = QStringLiteral("free.txt");
    impedancejob::LoadedCurve second;
    second.name = QStringLiteral("second.txt");
    sweep.seed = 7; // a second measurement has noise of its own
    if (m == impedancerecord::VasMethod::AddedMass) {
        second.addedMass_g = 15.0;
        second.text = samples::sweep(driver.withMass(0.015), sweep);
    } else {
        second.boxVolume_L = 10.0;
        second.text = samples::sweep(driver.inBox(0.010), sweep);
    }
    req.loaded.append(second);
    const impedancejob::Response out = impedancejob::run(req);
    QVERIFY2(out.ok, qPrintable(out.error));
    const DriverRecord &r = out.record;
    QVERIFY2(relErr(r.Vas, driver.Vas()) < 0.03, qPrintable(QString::number(r.Vas * 1000)));
    QVERIFY(relErr(r.mms, driver.mms) < 0.03);
    QVERIFY(relErr(r.Cms, driver.Cms) < 0.03);
    QVERIFY(relErr(r.BL, driver.BL) < 0.03);
    QVERIFY(relErr(r.Rms, driver.Rms) < 0.05);
    // The area is typed in, not fitted, so the tolerance covers just the rounding of the unit
    // conversion.
    QVERIFY(relErr(r.Sd, driver.Sd) < 1e-12);
    QVERIFY(r.spl > 80 && r.spl < 95);
    QCOMPARE(r.Znom, 8.0);

    // The origins of a measurement: everything fitted or derived, the cone area typed.
    const quint64 derived = DriverRecord::BitRe | DriverRecord::BitQts | DriverRecord::BitQms |
                            DriverRecord::BitQes | DriverRecord::BitMms | DriverRecord::BitCms |
                            DriverRecord::BitRms | DriverRecord::BitBL | DriverRecord::BitVas |
                            DriverRecord::BitSpl | DriverRecord::BitDd;
    // The masks are compared whole, so an extra bit fails as surely as a missing one. A newly
    // derived field that sets its own bit has to be added to the list above.
    QCOMPARE(r.field_origins, derived);
    QCOMPARE(r.user_entered_fields, quint64(DriverRecord::BitSd));
    QVERIFY(r.notes.contains(QStringLiteral("free.txt")));
    QVERIFY(r.notes.contains(QStringLiteral("second.txt")));
    QVERIFY(r.notes.contains(m == impedancerecord::VasMethod::AddedMass
                                 ? QStringLiteral("Vas by added mass: 15.00 g")
                                 : QStringLiteral("Vas by test box: 10.00 L")));
}

void TestImpedanceFit::recordHoldsTheCoilModel_data()
{
    QTest::addColumn<samples::Driver>("driver");
    QTest::addColumn<int>("model"); // coilmodel::Kind as stored
    QTest::newRow("Le") << samples::plainCoil() << 0;
    QTest::newRow("semi-inductance") << samples::semiCoil() << 1;
    QTest::newRow("Le + L2 ∥ R2") << samples::lr2Coil() << 2;
    QTest::newRow("semi + L2 ∥ R2") << samples::lr2SemiCoil() << 3;
}

// The record keeps the coil model the fit chose and its terms; a lossy coil's Le is its
// inductance Im(K·(jω)^n)/ω at fLe = 1 kHz, so that Le, fLe and KLe give n back.
void TestImpedanceFit::recordHoldsTheCoilModel()
{
    QFETCH(samples::Driver, driver);
    QFETCH(int, model);
    samples::SweepOptions o;
    o.perOctave = 48;
    o.noise = 0.01;
    impedancejob::Request req;
    req.freeText = samples::sweep(driver, o);
    o.seed = 5;
    impedancejob::LoadedCurve mass;
    mass.addedMass_g = 15;
    mass.text = samples::sweep(driver.withMass(0.015), o);
    req.loaded.append(mass);
    req.inputs.Sd_cm2 = 133;
    const impedancejob::Response out = impedancejob::run(req);
    QVERIFY2(out.ok, qPrintable(out.error));
    const DriverRecord &r = out.record;
    QCOMPARE(r.coil_model, model);
    // Kinds 1 and 3 have the lossy coil, 2 and 3 the L2 ∥ R2 network, so 3 is checked for both.
    const bool semi = model == 1 || model == 3;
    const bool network = model >= 2;
    const double w = 2 * samples::pi * 1000.0;
    // Im((jω)^n) equals ω^n·sin(nπ/2), hence the sine. With semiDriver()'s K = 0.025 and n = 0.68,
    // ω = 6283 gives about 8.38 Ω, or 1.33 mH.
    const double le =
        semi ? driver.K * std::pow(w, driver.n) * std::sin(driver.n * samples::pi / 2) / w
             : driver.Le;
    QVERIFY2(relErr(r.Le, le) < 0.05, qPrintable(QString::number(r.Le)));
    QCOMPARE(r.fLe, semi ? 1000.0 : 0.0);
    // Terms that the chosen model lacks must be exactly zero in the record, not merely small; the
    // checks on coil_n, L2 and R2 follow the same pattern.
    QVERIFY(semi ? relErr(r.KLe, driver.K) < 0.1 : r.KLe == 0);
    QVERIFY(semi ? std::abs(r.coil_n - driver.n) < 0.02 : r.coil_n == 0);
    QVERIFY2(network ? relErr(r.L2, driver.L2) < 0.1 : r.L2 == 0,
             qPrintable(QString::number(r.L2)));
    QVERIFY2(network ? relErr(r.R2, driver.R2) < 0.1 : r.R2 == 0,
             qPrintable(QString::number(r.R2)));
    // The mechanical side comes from the joint fit: one Bl, and Mms from the mass.
    QVERIFY(relErr(r.BL, driver.BL) < 0.005);
    QVERIFY(relErr(r.mms, driver.mms) < 0.005);
    QCOMPARE(r.delta_m, 0.015);
    // fo is the resonance with the mass on the cone, so it is compared with the loaded driver and
    // not the free one.
    QVERIFY(relErr(r.fo, driver.withMass(0.015).fs()) < 0.005);
}

void TestImpedanceFit::refusesCurvesWithoutResonance_data()
{
    QTest::addColumn<QByteArray>("text");
    QByteArray resistor, rising;
    // Five points per octave from 10 Hz to about 8.9 kHz. The resistor has a phase column of
    // zeros, the rising curve has none. The latter climbs steadily from 6.01 to about 14.9 Ω, so
    // its maximum is at the end of the sweep and is no resonance peak.
    for (int i = 0; i < 50; ++i) {
        const double f = 10 * std::pow(2.0, i / 5.0);
        resistor += QByteArray::number(f) + " 8.0 0\n";
        rising += QByteArray::number(f) + ' ' + QByteArray::number(6 + f * 1e-3) + '\n';
    }
    QTest::newRow("a resistor") << resistor;
    QTest::newRow("only the coil's rise") << rising;
}

void TestImpedanceFit::refusesCurvesWithoutResonance()
{
    QFETCH(QByteArray, text);
    impedancejob::Request req;
    req.freeText = text;
    req.freeName = QStringLiteral("flat.txt");
    const impedancejob::Response out = impedancejob::run(req);
    QVERIFY(!out.ok);
    // The message must begin with the name given in freeName, so the user can tell which curve was
    // refused.
    QVERIFY2(out.error.startsWith(QStringLiteral("flat.txt: No resonance peak")),
             qPrintable(out.error));
    // A refused job must not leave a half-filled resonance behind in the record.
    QCOMPARE(out.record.fs, 0.0);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestImpedanceFit)
#include "tst_impedancefit.moc"
