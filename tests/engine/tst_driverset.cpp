// One driver per model: a record whose closed-box and circuit values disagree is modelled by its
// Vas/Qes set in every box, and a driver with fewer numbers draws everything they determine.
// Known answers come from the lumped circuit built here.

#include "engine/boxmodel.h"
#include "engine/curves_gd.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/driverset.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

Q_DECLARE_METATYPE(BoxModel)

namespace {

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

// The consistent 12-inch driver of the lumped fixture in each box type.
BoxModel fullDriver(int encType)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.name = QStringLiteral("W12");
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    if (encType == BoxModel::Bandpass4 || encType == BoxModel::Bandpass6) {
        m.volumeL = 40;
        m.fb = 40;
        m.volumeFront_L = 30;
        m.fbFront = 65;
    }
    if (encType == BoxModel::PassiveRadiator) {
        m.prSp_cm2 = 480;
        m.prMmp_g = 150;
        m.prCmp_mmPerN = 0.35;
        m.prQmp = 6;
        m.prAddedMass_g = 60;
    }
    return m;
}

// The same driver with only what the datasheet keeps: fs, Qts and Vas.
BoxModel shapeOnly(BoxModel m)
{
    m.Qes = m.Qms = m.Re = m.mms_g = m.BL = m.Sd_cm2 = 0;
    m.xmax_mm = 0;
    return m;
}

const char *typeName(int type)
{
    switch (type) {
    case BoxModel::Sealed:
        return "sealed";
    case BoxModel::Vented:
        return "vented";
    case BoxModel::InfiniteBaffle:
        return "infinite baffle";
    case BoxModel::Bandpass4:
        return "bandpass 4";
    case BoxModel::Bandpass6:
        return "bandpass 6";
    default:
        return "passive radiator";
    }
}

bool near(double a, double b, double rel)
{
    return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b));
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
    void shapeOnlyDriverDrawsItsRelativeResponse_data();
    void shapeOnlyDriverDrawsItsRelativeResponse();
    void levelNeedsNoConeAreaOrResistance_data();
    void levelNeedsNoConeAreaOrResistance();
    void relativeLevelSitsAtTheAbsoluteOne();
    void effectiveModelIsStable();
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

void TestDriverSet::shapeOnlyDriverDrawsItsRelativeResponse_data()
{
    QTest::addColumn<int>("type");
    for (int type : {BoxModel::Sealed, BoxModel::Vented, BoxModel::InfiniteBaffle,
                     BoxModel::Bandpass4, BoxModel::Bandpass6, BoxModel::PassiveRadiator})
        QTest::newRow(typeName(type)) << type;
}

// fs, Qts and Vas fix the response's shape: it is drawn relative to the pass band, equal to the
// complete driver's level less its reference sensitivity, with the same group delay and f-3.
void TestDriverSet::shapeOnlyDriverDrawsItsRelativeResponse()
{
    QFETCH(int, type);
    const BoxModel full = ready(fullDriver(type));
    const BoxModel thin = ready(shapeOnly(fullDriver(type)));
    QVERIFY(full.splRef > 0);
    QCOMPARE(thin.splRef, 0.0);
    QCOMPARE(thin.eta0, 0.0);
    QVERIFY(!hasSensitivityData(thin));
    QVERIFY(!hasSystemZData(thin));
    QVERIFY(!hasExcursionData(thin));

    const SplContext fullCtx = makeSplContext(full);
    const SplContext thinCtx = makeSplContext(thin);
    const QList<double> drawn = curves::splModelCurves(thin, 100.0, std::nullopt).main;
    QCOMPARE(drawn.size(), curves::kGridPoints);
    const QList<double> fullDelay = curves::groupDelayModelCurve(full);
    const QList<double> thinDelay = curves::groupDelayModelCurve(thin);
    QCOMPARE(thinDelay.size(), fullDelay.size());
    for (int k = 0; k < curves::kGridPoints; ++k) {
        const double f = curves::gridFrequency(k, curves::kGridPoints);
        const double shape = splSmallSignalDb(full, fullCtx, f) - full.splRef;
        QVERIFY2(std::abs(splSmallSignalDb(thin, thinCtx, f) - shape) < 1e-9,
                 qPrintable(QStringLiteral("%1 Hz").arg(f)));
        // The plotted curve does not grow with the power, nor does its stand-in cone compress
        // the port.
        QVERIFY2(std::abs(drawn[k] - shape) < 1e-8, qPrintable(QStringLiteral("%1 Hz").arg(f)));
        QVERIFY(std::abs(thinDelay[k] - fullDelay[k]) < 1e-6);
    }
    QVERIFY(near(thin.f3, full.f3, 1e-9));

    curves::PlotInput in;
    in.models = {thin};
    in.currentIndex = 0;
    const curves::SplData d = curves::splData(in, std::nullopt);
    QVERIFY(!d.empty);
    QVERIFY2(d.yTitle.startsWith(QStringLiteral("Relative level (no sensitivity data)")),
             qPrintable(d.yTitle));
    QVERIFY(d.legend.size() >= 2);
    QCOMPARE(d.legend[0].text, QStringLiteral("W12"));
    QCOMPARE(d.legend[1].text, QStringLiteral("relative level (no sensitivity data)"));
    // Nothing that needs a level or a cone: no port velocity.
    QVERIFY(curves::portCurves(thin, 0).isEmpty());
}

void TestDriverSet::levelNeedsNoConeAreaOrResistance_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("drop");
    for (int type : {BoxModel::Vented, BoxModel::Bandpass4, BoxModel::Bandpass6,
                     BoxModel::PassiveRadiator, BoxModel::Sealed}) {
        for (const char *drop : {"Sd", "Re", "Sd and Re"})
            QTest::newRow(qPrintable(QStringLiteral("%1 without %2").arg(typeName(type), drop)))
                << type << QString::fromLatin1(drop);
    }
}

// The level and the port air velocity follow from the reference efficiency (fs, Vas, Qes): a
// datasheet without the cone area or the coil resistance draws the same absolute curves at any
// power, compression included. Today a vented box without Sd had no SPL at all.
void TestDriverSet::levelNeedsNoConeAreaOrResistance()
{
    QFETCH(int, type);
    QFETCH(QString, drop);
    const BoxModel full = ready(fullDriver(type));
    BoxModel sheet = fullDriver(type);
    sheet.mms_g = sheet.BL = sheet.Qms = 0;
    if (drop.contains(QStringLiteral("Sd")))
        sheet.Sd_cm2 = 0;
    if (drop.contains(QStringLiteral("Re")))
        sheet.Re = 0;
    const BoxModel m = ready(sheet);
    QVERIFY(hasSensitivityData(m));
    QVERIFY(near(m.splRef, full.splRef, 1e-12));
    QCOMPARE(hasExcursionData(m), !drop.contains(QStringLiteral("Sd")));
    QCOMPARE(hasSystemZData(m), !drop.contains(QStringLiteral("Re")));

    for (double watts : {1.0, 300.0}) {
        const QList<double> a = curves::splModelCurves(full, watts, std::nullopt).main;
        const QList<double> b = curves::splModelCurves(m, watts, std::nullopt).main;
        QCOMPARE(b.size(), a.size());
        for (int k = 0; k < a.size(); ++k)
            QVERIFY2(std::abs(a[k] - b[k]) < 1e-9, qPrintable(QStringLiteral("%1 W, point %2: %3 "
                                                                             "against %4")
                                                                  .arg(watts)
                                                                  .arg(k)
                                                                  .arg(b[k])
                                                                  .arg(a[k])));
        const QList<curves::PVCurve> va = curves::portVelocityModelCurves(full, watts);
        const QList<curves::PVCurve> vb = curves::portVelocityModelCurves(m, watts);
        QCOMPARE(vb.size(), va.size());
        for (int c = 0; c < va.size(); ++c) {
            for (int k = 0; k < va[c].y.size(); ++k)
                QVERIFY(near(vb[c].y[k], va[c].y[k], 1e-9));
        }
    }
}

// Beside a model with a level, a relative one is drawn with its pass band at that model's
// reference level, and read relative to it.
void TestDriverSet::relativeLevelSitsAtTheAbsoluteOne()
{
    const BoxModel full = ready(fullDriver(BoxModel::Sealed));
    BoxModel thinStored = shapeOnly(fullDriver(BoxModel::Sealed));
    thinStored.name = QStringLiteral("thin");
    const BoxModel thin = ready(thinStored);
    curves::PlotInput in;
    in.models = {thin, full};
    in.currentIndex = 1;
    in.power = 10;
    const curves::SplData d = curves::splData(in, std::nullopt);
    QVERIFY(d.yTitle.startsWith(QStringLiteral("SPL")));
    const double anchor = full.splRef + 10.0; // 10 W
    const double f = curves::gridFrequency(400, curves::kGridPoints);
    const double shape = splSmallSignalDb(full, makeSplContext(full), f) - full.splRef;
    QCOMPARE(d.series[0].modelIndex, 0);
    QVERIFY(std::abs(d.series[0].y[400] - (anchor + shape)) < 1e-9);

    const QList<curves::CursorRow> rows = curves::splCursor(in, std::nullopt, f);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows[0].modelIndex, 0);
    QVERIFY(std::abs(rows[0].value - (anchor + shape)) < 1e-9);
    QCOMPARE(rows[0].text, QStringLiteral("%1 dB re pass band").arg(shape, 0, 'f', 1));
}

// The plots and the results may form the effective model of an effective model: the stand-ins
// and what they mark stay.
void TestDriverSet::effectiveModelIsStable()
{
    const BoxModel once = effectiveModel(shapeOnly(fullDriver(BoxModel::Vented)));
    const BoxModel twice = effectiveModel(once);
    QVERIFY(once.standIns != 0);
    QCOMPARE(twice.standIns, once.standIns);
    for (double BoxModel::*field : {&BoxModel::Qes, &BoxModel::Qms, &BoxModel::Re, &BoxModel::mms_g,
                                    &BoxModel::BL, &BoxModel::Sd_cm2})
        QVERIFY(near(twice.*field, once.*field, 1e-12));
}

QTEST_GUILESS_MAIN(TestDriverSet)
#include "tst_driverset.moc"
