#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/curves_excursion.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/driverset.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/nearness.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

// Large-signal and multi-driver figures against answers built from the lumped circuit: one
// drive convention (constant voltage from the power into the DC resistance), per-cone
// excursion, separate channels, several ports, datasheet-only drivers and the absolute level.

Q_DECLARE_METATYPE(BoxModel)

namespace {

using testnear::near;

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kSixDb = 6.020599913279624; // 20 log10(2)

// A consistent 12-inch driver chosen by its circuit values; Vas, Qes and Qts follow from
// Vas = rho c^2 Sd^2 / (ws^2 mms), Qes = ws mms Re / BL^2, 1/Qts = 1/Qes + 1/Qms at c = 344.
BoxModel woofer(int encType)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.name = QStringLiteral("W");
    m.pe_W = 300;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    return m;
}

// As the plots receive a model: results computed, then the effective model.
BoxModel ready(BoxModel m)
{
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

// N drivers sharing N times the chambers and ports of one: each driver sees exactly what the
// single driver sees.
BoxModel scaledUp(BoxModel m, int n, int wiring)
{
    m.numDrivers = n;
    m.wiringMode = wiring;
    m.volumeL *= n;
    m.volumeFront_L *= n;
    m.numPorts *= n;
    m.numPortsFront *= n;
    return m;
}

double ceilingDb(const BoxModel &m, double f)
{
    const MaxPower p = maxPowerAt(m, f);
    return splSmallSignalDb(m, makeSplContext(m), f) + 10 * std::log10(p.watts);
}

// Half-space level at 1 m of the lumped circuit of one driver in a sealed box (or on an
// infinite baffle when vb is 0), driven with the voltage of 1 W into Re.
double circuitSealedDb(const BoxModel &m, double vbL, double f)
{
    const double w = 2 * kPi * f;
    const double ws = 2 * kPi * m.fs;
    const double mms = m.mms_g * 1e-3;
    const double sd = m.Sd_cm2 * 1e-4;
    const cd zm(ws * mms / m.Qms, w * mms - ws * ws * mms / w);
    const cd zab = vbL > 0 ? cd(0, -1.2 * 344.0 * 344.0 / (w * vbL * 1e-3)) : cd(0);
    const double volts = std::sqrt(m.Re);
    const cd u = sd * m.BL * volts / (m.BL * m.BL + m.Re * (zm + sd * sd * zab));
    const double p = 1.2 * w * std::abs(u) / (2 * kPi);
    return 20 * std::log10(p / 20e-6);
}

} // namespace

class TestDrivePhysics : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = 344.0; }
    void twoDriversGiveSixDb_data();
    void twoDriversGiveSixDb();
    void ventedNullAndPortPeakAtTuning();
    void sealedExcursionIsStaticDisplacement();
    void portsOfHalfAreaActAsOne_data();
    void portsOfHalfAreaActAsOne();
    void datasheetDriverGivesSameCurves_data();
    void datasheetDriverGivesSameCurves();
    void derivationNamesWhatIsMissing();
    void closedBoxLevelMatchesCircuit_data();
    void closedBoxLevelMatchesCircuit();
    void separateChannelsKeepTheShape();
};

void TestDrivePhysics::twoDriversGiveSixDb_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("wiring");
    const struct
    {
        const char *name;
        int type;
    } types[] = {{"sealed", BoxModel::Sealed},
                 {"infinite baffle", BoxModel::InfiniteBaffle},
                 {"vented", BoxModel::Vented},
                 {"bandpass 6", BoxModel::Bandpass6}};
    const struct
    {
        const char *name;
        int wiring;
    } wirings[] = {{"series", BoxModel::Series},
                   {"parallel", BoxModel::Parallel},
                   {"separate", BoxModel::Separate}};
    for (const auto &t : types) {
        for (const auto &w : wirings)
            QTest::addRow("%s, %s", t.name, w.name) << t.type << w.wiring;
    }
}

// Two identical drivers, each with its own share of the box: at the same power per driver each
// cone moves as the single cone does, each port blows as the single port does, and the ceiling
// is 6.02 dB higher (3.01 dB of sensitivity, 3.01 dB of power).
void TestDrivePhysics::twoDriversGiveSixDb()
{
    QFETCH(int, encType);
    QFETCH(int, wiring);
    const BoxModel one = ready(woofer(encType));
    const BoxModel two = ready(scaledUp(woofer(encType), 2, wiring));
    for (double f : {15.0, 25.0, 40.0, 70.0, 150.0}) {
        const QString at = QStringLiteral("%1 Hz").arg(f);
        QVERIFY2(near(coneDisplacement_mm(two, f, 200), coneDisplacement_mm(one, f, 100), 1e-9),
                 qPrintable(at));
        const double lift = ceilingDb(two, f) - ceilingDb(one, f);
        QVERIFY2(std::abs(lift - kSixDb) < 1e-3, qPrintable(at + QString::number(lift)));
        const double sens = splSmallSignalDb(two, makeSplContext(two), f) -
                            splSmallSignalDb(one, makeSplContext(one), f);
        QVERIFY2(std::abs(sens - kSixDb / 2) < 1e-9, qPrintable(at));
        if (encType == BoxModel::Vented) {
            QVERIFY(near(pp::portedSolve(two, f, 200).portVelocity,
                         pp::portedSolve(one, f, 100).portVelocity, 1e-6));
        }
    }
}

// Near fb the port carries the output and holds the cone still; the port air moves most just
// below fb (for this near-B4 box at 0.95 fb). A drive voltage that followed |Z| would pull the
// velocity peak down to the lower impedance peak instead.
void TestDrivePhysics::ventedNullAndPortPeakAtTuning()
{
    BoxModel stored = woofer(BoxModel::Vented);
    stored.volumeL = 116; // B4 for Qts 0.44: Vb = Vas (Qts/0.4)^2.87, fb = fs (Qts/0.4)^0.32
    stored.fb = 28.9;
    const BoxModel m = ready(stored);
    double fNull = 0, xMin = 1e9, fPeak = 0, vMax = 0;
    for (double f = 0.7 * m.fb; f <= 1.3 * m.fb; f *= 1.0005) {
        const double x = coneDisplacement_mm(m, f, 10);
        const double v = pp::portedSolve(m, f, 10).portVelocity;
        if (x < xMin) {
            xMin = x;
            fNull = f;
        }
        if (v > vMax) {
            vMax = v;
            fPeak = f;
        }
    }
    QVERIFY2(std::abs(fNull / m.fb - 1) < 0.02, qPrintable(QString::number(fNull)));
    QVERIFY2(std::abs(fPeak / m.fb - 1) < 0.06, qPrintable(QString::number(fPeak)));
    QVERIFY(coneDisplacement_mm(m, 0.5 * m.fb, 10) > 3 * xMin);
}

// Below resonance the cone is held by the suspension and the air spring: the static peak
// displacement BL*I/k with I = sqrt(2)*V/Re and k = (1 + alpha)/Cms, shaped by the closed-box
// displacement response 1 / |1 - (f/fc)^2 + j (f/fc)/Qtc|. Two drivers in twice the box move
// each cone as far at twice the power.
void TestDrivePhysics::sealedExcursionIsStaticDisplacement()
{
    BoxModel stored = woofer(BoxModel::Sealed);
    stored.volumeL = 40;
    const BoxModel m = ready(stored);
    const double cms = 1 / std::pow(2 * kPi * m.fs, 2) / (m.mms_g * 1e-3);
    const double k = (1 + m.alpha) / cms;
    const double current = std::sqrt(2.0) * std::sqrt(1.0 / m.Re); // peak of 1 W RMS into Re
    const double f = 10;
    const double x = f / m.fc;
    const double shape = 1 / std::abs(cd(1 - x * x, x / m.qtc));
    const double expected = m.BL * current / k * shape * 1000;
    QVERIFY2(
        near(coneDisplacement_mm(m, f, 1), expected, 1e-9),
        qPrintable(QStringLiteral("%1 vs %2").arg(coneDisplacement_mm(m, f, 1)).arg(expected)));
    QVERIFY(near(shape, 1, 0.1)); // 10 Hz is nearly static

    for (int wiring : {BoxModel::Series, BoxModel::Parallel, BoxModel::Separate}) {
        const BoxModel pair = ready(scaledUp(stored, 2, wiring));
        QVERIFY(near(coneDisplacement_mm(pair, f, 2), expected, 1e-9));
    }
}

void TestDrivePhysics::portsOfHalfAreaActAsOne_data()
{
    QTest::addColumn<BoxModel>("one");
    QTest::addColumn<BoxModel>("two");
    BoxModel vented = ready(woofer(BoxModel::Vented));
    vented.portWidth_mm = 100;
    BoxModel ventedTwo = vented;
    ventedTwo.numPorts = 2;
    ventedTwo.portWidth_mm = 100 / std::sqrt(2.0);
    QTest::newRow("vented") << vented << ventedTwo;
    BoxModel slot = vented;
    slot.portShape = BoxModel::Rectangular;
    slot.portWidth_mm = 200;
    slot.portHeight_mm = 40;
    BoxModel thin = slot;
    thin.numPorts = 4;
    thin.portHeight_mm = 10;
    QTest::newRow("vented, four thin slots") << slot << thin;
    BoxModel six = ready(woofer(BoxModel::Bandpass6));
    six.portWidth_mm = 100;
    six.portFrontWidth_mm = 100;
    BoxModel sixTwo = six;
    sixTwo.numPorts = sixTwo.numPortsFront = 2;
    sixTwo.portWidth_mm = sixTwo.portFrontWidth_mm = 100 / std::sqrt(2.0);
    QTest::newRow("bandpass 6, both chambers") << six << sixTwo;
}

// n ports of area a carry the same total flow with the same loss as one port of area n*a, each
// at the same velocity U/(n*a).
void TestDrivePhysics::portsOfHalfAreaActAsOne()
{
    QFETCH(BoxModel, one);
    QFETCH(BoxModel, two);
    for (double f : {25.0, 30.0, 40.0, 60.0}) {
        if (one.encType == BoxModel::Vented) {
            const PortedResult a = pp::portedSolve(one, f, 200);
            const PortedResult b = pp::portedSolve(two, f, 200);
            QVERIFY(a.portVelocity > 1);
            QVERIFY(near(a.portVelocity, b.portVelocity, 1e-9));
            QVERIFY(std::abs(a.portU - b.portU) <= 1e-9 * std::abs(a.portU));
        } else {
            const BandpassResult a = pp::bandpassSolve(one, f, 200);
            const BandpassResult b = pp::bandpassSolve(two, f, 200);
            QVERIFY(near(a.frontPortVelocity, b.frontPortVelocity, 1e-9));
            QVERIFY(near(a.rearPortVelocity, b.rearPortVelocity, 1e-9));
            QVERIFY(std::abs(a.frontPortU - b.frontPortU) <= 1e-9 * std::abs(a.frontPortU));
        }
        QVERIFY(near(maxPowerAt(one, f).watts, maxPowerAt(two, f).watts, 1e-9));
    }
}

void TestDrivePhysics::datasheetDriverGivesSameCurves_data()
{
    QTest::addColumn<int>("encType");
    QTest::newRow("sealed") << int(BoxModel::Sealed);
    QTest::newRow("infinite baffle") << int(BoxModel::InfiniteBaffle);
    QTest::newRow("vented") << int(BoxModel::Vented);
    QTest::newRow("bandpass 4") << int(BoxModel::Bandpass4);
    QTest::newRow("bandpass 6") << int(BoxModel::Bandpass6);
}

// A driver typed from a datasheet (fs, Vas, Sd, Re, Qts, Qes; no mms, BL or Qms) models exactly
// like the same driver with its mms and BL in every plot; the stored model keeps what was typed.
void TestDrivePhysics::datasheetDriverGivesSameCurves()
{
    QFETCH(int, encType);
    const BoxModel full = woofer(encType);
    BoxModel typed = full;
    typed.mms_g = typed.BL = typed.Qms = 0;
    typed.addedMass_g = 10; // folded in after the derivation
    BoxModel fullMass = full;
    fullMass.addedMass_g = 10;

    curves::PlotInput a, b;
    a.models = {ready(fullMass)};
    b.models = {ready(typed)};
    a.currentIndex = b.currentIndex = 0;
    a.power = b.power = 50;
    QCOMPARE(typed.mms_g, 0.0);
    const auto same = [](const QList<double> &x, const QList<double> &y) {
        if (x.size() != y.size() || x.isEmpty())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (std::isfinite(x[i]) != std::isfinite(y[i]))
                return false;
            if (std::isfinite(x[i]) && std::abs(x[i] - y[i]) > 1e-9 * std::max(1.0, std::abs(x[i])))
                return false;
        }
        return true;
    };
    QVERIFY(same(curves::splData(a, std::nullopt).series[0].y,
                 curves::splData(b, std::nullopt).series[0].y));
    QVERIFY(same(curves::excursionData(a).series[0].y, curves::excursionData(b).series[0].y));
    QVERIFY(same(curves::voltageData(a).series[1].y, curves::voltageData(b).series[1].y));
    QVERIFY(same(curves::maxSplData(a).series[0].y, curves::maxSplData(b).series[0].y));
    const auto pa = curves::portVelocityData(a);
    const auto pb = curves::portVelocityData(b);
    QCOMPARE(pa.curves.size(), pb.curves.size());
    for (int i = 0; i < pa.curves.size(); ++i)
        QVERIFY(same(pa.curves[i].y, pb.curves[i].y));
}

void TestDrivePhysics::derivationNamesWhatIsMissing()
{
    BoxModel typed = woofer(BoxModel::Vented);
    typed.mms_g = typed.BL = typed.Qms = 0;
    const smallsignal::Completion c = driverset::completion(typed);
    QCOMPARE(c.derived, unsigned(smallsignal::Mms | smallsignal::BL | smallsignal::Qms));
    QCOMPARE(smallsignal::paramList(c.derivedFrom(smallsignal::BL)),
             QStringLiteral("fₛ, Vas, Sd, Qes and Rₑ"));
    QCOMPARE(c.missing, 0u);

    // Without Sd the mass stays open: the effective model stands in for both, which keeps its
    // response and level but not its cone travel.
    typed.Sd_cm2 = 0;
    const BoxModel e = effectiveModel(typed);
    QCOMPARE(driverset::completion(typed).missing, unsigned(smallsignal::Sd));
    QCOMPARE(e.standIns, unsigned(smallsignal::Sd | smallsignal::Mms | smallsignal::BL));
    QVERIFY(pp::hasPortedData(e));
    QVERIFY(hasSensitivityData(e));
    QVERIFY(!hasExcursionData(e));
    QCOMPARE(driverset::lacking(e, driverset::Figure::Excursion), unsigned(smallsignal::Sd));
}

void TestDrivePhysics::closedBoxLevelMatchesCircuit_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("vbL");
    QTest::newRow("sealed 40 L") << int(BoxModel::Sealed) << 40.0;
    QTest::newRow("sealed 15 L") << int(BoxModel::Sealed) << 15.0;
    QTest::newRow("infinite baffle") << int(BoxModel::InfiniteBaffle) << 0.0;
}

// The closed-form sealed and infinite-baffle levels (splRef and the second-order shape) are the
// absolute half-space level of the lumped circuit of the same box, for a consistent driver.
void TestDrivePhysics::closedBoxLevelMatchesCircuit()
{
    QFETCH(int, encType);
    QFETCH(double, vbL);
    BoxModel stored = woofer(encType);
    stored.volumeL = vbL > 0 ? vbL : 40;
    const BoxModel m = ready(stored);
    for (double f : {15.0, 30.0, 60.0, 200.0, 1000.0}) {
        const double got = splSmallSignalDb(m, makeSplContext(m), f);
        const double want = circuitSealedDb(m, vbL, f);
        QVERIFY2(std::abs(got - want) < 1e-6,
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3").arg(f).arg(got).arg(want)));
    }
}

// Separate channels carrying one signal behave as parallel wiring at the channel voltage: the
// same response shape as one driver, 6.02 dB louder at the same power per driver.
void TestDrivePhysics::separateChannelsKeepTheShape()
{
    for (int type : {BoxModel::Vented, BoxModel::Bandpass6}) {
        const BoxModel one = ready(woofer(type));
        const BoxModel two = ready(scaledUp(woofer(type), 2, BoxModel::Separate));
        const SplContext c1 = makeSplContext(one);
        const SplContext c2 = makeSplContext(two);
        for (double f : {15.0, 30.0, 60.0, 200.0}) {
            const double gain =
                splSmallSignalDb(two, c2, f) + 10 * std::log10(2.0) - splSmallSignalDb(one, c1, f);
            QVERIFY2(std::abs(gain - kSixDb) < 1e-9, qPrintable(QString::number(gain)));
        }
    }
}

QTEST_GUILESS_MAIN(TestDrivePhysics)
#include "tst_drivephysics.moc"
