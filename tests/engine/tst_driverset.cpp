// One driver per model: a record whose closed-box and circuit values disagree is modelled by its
// Vas/Qes set in every box until the user keeps one half. Known answers come from the lumped
// circuit built here.

#include "engine/boxmodel.h"
#include "engine/curves_spl.h"
#include "engine/driverset.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/enctypename.h"
#include "support/nearness.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

Q_DECLARE_METATYPE(BoxModel)

namespace {

using testnames::typeName;
using testnear::near;

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRho = 1.2;
constexpr double kC = 344.0;
constexpr double kRhoC2 = kRho * kC * kC;

// The driver the closed-box set describes, as its lumped circuit at a constant drive voltage:
// mms = rho c^2 Sd^2 / (ws^2 Vas), BL = sqrt(ws mms Re / Qes), Rms = ws mms / Qms. The cone works
// against its suspension and a sealed box (vb > 0, fb 0), a vented box (vb, fb, ql) or nothing
// (vb 0: an infinite baffle).
struct Circuit
{
    double fs = 0, vas = 0, qes = 0, qms = 0, re = 0, sd = 0; // SI
    double vb = 0, fb = 0, ql = 0;

    double ws() const { return kTwoPi * fs; }
    double mms() const { return kRhoC2 * sd * sd / (ws() * ws() * vas); }
    double bl() const { return std::sqrt(ws() * mms() * re / qes); }

    // Acoustic load on the cone, Pa*s/m^3, and the share of the cone's flow that radiates.
    void load(double w, cd &zab, cd &radiated) const
    {
        const cd jw(0.0, w);
        zab = 0.0;
        radiated = 1.0;
        if (!(vb > 0))
            return;
        const double cab = vb / kRhoC2;
        const cd zbox = 1.0 / (jw * cab);
        if (!(fb > 0)) {
            zab = zbox;
            return;
        }
        const double wb = kTwoPi * fb;
        const double map = 1.0 / (wb * wb * cab);
        const cd zport = wb * map / ql + jw * map;
        zab = zbox * zport / (zbox + zport);
        radiated = zport / (zbox + zport); // cone flow less what leaves through the port
    }

    // Mechanical impedance of the cone with its load, N*s/m.
    cd zmech(double f) const
    {
        const double w = kTwoPi * f;
        const cd jw(0.0, w);
        cd zab, radiated;
        load(w, zab, radiated);
        const double m = mms();
        return ws() * m / qms + jw * m + ws() * ws() * m / jw + sd * sd * zab;
    }

    // Cone velocity at the voltage that puts `watts` into Re, m/s RMS.
    cd velocity(double f, double watts) const
    {
        const double b = bl();
        return b * std::sqrt(watts * re) / re / (zmech(f) + b * b / re);
    }

    // Half-space level at 1 m, dB SPL: p = rho0 * w * |U_radiated| / (2 pi).
    double spl(double f, double watts) const
    {
        const double w = kTwoPi * f;
        cd zab, radiated;
        load(w, zab, radiated);
        const double p = kRho * w * std::abs(sd * velocity(f, watts) * radiated) / kTwoPi;
        return 20.0 * std::log10(p / 20e-6);
    }

    double impedance(double f) const { return std::abs(re + bl() * bl() / zmech(f)); }

    // Cone travel, mm RMS of the sine.
    double excursionMm(double f, double watts) const
    {
        return std::abs(velocity(f, watts)) / (kTwoPi * f) * 1000.0;
    }
};

// A record as datasheets often give one: fs 30 Hz, Vas 50 L, Qts 0.4 (Qes 0.45, Qms 3.6),
// Re 6 ohm, Sd 220 cm^2; its mms and BL describe half that Vas, with the same Qes.
BoxModel halfVasRecord(int encType)
{
    BoxModel m;
    m.encType = encType;
    m.fs = 30;
    m.Vas_L = 50;
    m.Qes = 0.45;
    m.Qms = 3.6;
    m.Qts = 0.45 * 3.6 / (0.45 + 3.6);
    m.Re = 6;
    m.Sd_cm2 = 220;
    const double ws = kTwoPi * 30;
    const double mms = kRhoC2 * 0.022 * 0.022 / (ws * ws * 0.1); // kg, for Vas 100 L
    m.mms_g = mms * 1000;
    m.BL = std::sqrt(ws * mms * 6 / 0.45);
    m.volumeL = 40;
    m.fb = 32;
    m.QL = 7;
    return m;
}

Circuit closedBoxSetOf(const BoxModel &m)
{
    Circuit c;
    c.fs = m.fs;
    c.vas = m.Vas_L * 1e-3;
    c.qes = m.Qes;
    c.qms = m.Qms;
    c.re = m.Re;
    c.sd = m.Sd_cm2 * 1e-4;
    if (m.encType != BoxModel::InfiniteBaffle)
        c.vb = m.volumeL * 1e-3;
    if (m.encType == BoxModel::Vented) {
        c.fb = m.fb;
        c.ql = m.QL;
    }
    return c;
}

// As the plots receive a model: results computed, then the effective model.
BoxModel ready(BoxModel m)
{
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

} // namespace

class TestDriverSet : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = kC; }
    void inconsistentRecordIsOneCircuit_data();
    void inconsistentRecordIsOneCircuit();
    void keepingOneHalf_data();
    void keepingOneHalf();
};

void TestDriverSet::inconsistentRecordIsOneCircuit_data()
{
    QTest::addColumn<BoxModel>("model");
    for (int type : {BoxModel::Sealed, BoxModel::InfiniteBaffle, BoxModel::Vented})
        QTest::newRow(typeName(type)) << halfVasRecord(type);
}

// Today's faults: the SPL followed Vas/Qes while impedance and excursion followed mms/BL (the
// excursion read sqrt 2 times the cone motion of its own SPL), and the vented box used mms/BL.
void TestDriverSet::inconsistentRecordIsOneCircuit()
{
    QFETCH(BoxModel, model);
    QVERIFY(!driverset::consistency(model).consistent());
    const Circuit circuit = closedBoxSetOf(model);
    const BoxModel m = ready(model);
    const bool vented = model.encType == BoxModel::Vented;
    // The vented solver compresses its port at any power: its excursion is taken at a power so
    // small that the compression is below the tolerance.
    const double watts = vented ? 1e-16 : 1.0;
    const SplContext ctx = makeSplContext(m);
    const QList<double> plotted = curves::splModelCurves(m, 1.0, std::nullopt).main;
    QCOMPARE(plotted.size(), curves::kGridPoints);
    double ratio = 0;
    for (int k = 0; k < curves::kGridPoints; k += 10) {
        const double f = curves::gridFrequency(k, curves::kGridPoints);
        const double spl = vented ? splSmallSignalDb(m, ctx, f) : plotted[k];
        QVERIFY2(std::abs(spl - circuit.spl(f, 1.0)) < 1e-8,
                 qPrintable(QStringLiteral("SPL at %1 Hz: %2 against %3")
                                .arg(f)
                                .arg(spl)
                                .arg(circuit.spl(f, 1.0))));
        QVERIFY2(near(systemImpedance(m, f, 0.0), circuit.impedance(f), 1e-9),
                 qPrintable(QStringLiteral("|Z| at %1 Hz").arg(f)));
        // RMS or peak of the sine, the excursion is the cone motion of this circuit at every
        // frequency: one constant ratio, 1 or sqrt 2.
        const double r = coneDisplacement_mm(m, f, watts) / circuit.excursionMm(f, watts);
        if (ratio == 0)
            ratio = r;
        QVERIFY2(near(r, ratio, 1e-6), qPrintable(QStringLiteral("excursion at %1 Hz").arg(f)));
    }
    QVERIFY2(near(ratio, 1.0, 1e-6) || near(ratio, std::sqrt(2.0), 1e-6),
             qPrintable(QString::number(ratio)));
}

void TestDriverSet::keepingOneHalf_data()
{
    QTest::addColumn<bool>("keepMmsBL");
    QTest::newRow("keep Vas/Qes: the curves stay") << false;
    QTest::newRow("keep mms/BL: the curves follow the motor") << true;
}

// "Keep Vas/Qes" stores what the curves already use; "Keep mms/BL" makes every curve follow the
// circuit set, Vas = rho c^2 Sd^2 / (ws^2 mms) and Qes = ws mms Re / BL^2.
void TestDriverSet::keepingOneHalf()
{
    QFETCH(bool, keepMmsBL);
    const BoxModel record = halfVasRecord(BoxModel::Sealed);
    const BoxModel kept = keepMmsBL ? driverset::keepMmsBL(record) : driverset::keepVasQes(record);
    QVERIFY(driverset::consistency(kept).consistent());

    Circuit expected = closedBoxSetOf(record);
    if (keepMmsBL) {
        const double ws = kTwoPi * record.fs;
        const double mms = record.mms_g * 1e-3;
        expected.vas = kRhoC2 * expected.sd * expected.sd / (ws * ws * mms);
        expected.qes = ws * mms * record.Re / (record.BL * record.BL);
    }
    const BoxModel before = ready(record);
    const BoxModel after = ready(kept);
    const QList<double> spl = curves::splModelCurves(after, 1.0, std::nullopt).main;
    const QList<double> splBefore = curves::splModelCurves(before, 1.0, std::nullopt).main;
    for (int k : {0, 100, 250, 400}) {
        const double f = curves::gridFrequency(k, curves::kGridPoints);
        QVERIFY(std::abs(spl[k] - expected.spl(f, 1.0)) < 1e-8);
        QVERIFY(near(systemImpedance(after, f, 0.0), expected.impedance(f), 1e-9));
        if (!keepMmsBL) {
            QVERIFY(std::abs(spl[k] - splBefore[k]) < 1e-9);
            QVERIFY(near(systemImpedance(after, f, 0.0), systemImpedance(before, f, 0.0), 1e-12));
        }
    }
}

QTEST_GUILESS_MAIN(TestDriverSet)
#include "tst_driverset.moc"
