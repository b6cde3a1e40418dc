// A driver with fewer numbers draws everything they determine: fs, Qts and Vas give the response
// relative to its pass band in every box type, Qes its level and port air velocity whatever the
// cone area or the coil resistance.

#include "engine/boxmodel.h"
#include "engine/curves_gd.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "support/enctypename.h"
#include "support/nearness.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>

namespace {

using testnames::typeName;
using testnear::near;

constexpr double kC = 344.0;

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

} // namespace

class TestDriverStandIns : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = kC; }
    void shapeOnlyDriverDrawsItsRelativeResponse_data();
    void shapeOnlyDriverDrawsItsRelativeResponse();
    void levelNeedsNoConeAreaOrResistance_data();
    void levelNeedsNoConeAreaOrResistance();
    void relativeLevelSitsAtTheAbsoluteOne();
    void effectiveModelIsStable();
};

void TestDriverStandIns::shapeOnlyDriverDrawsItsRelativeResponse_data()
{
    QTest::addColumn<int>("type");
    for (int type : {BoxModel::Sealed, BoxModel::Vented, BoxModel::InfiniteBaffle,
                     BoxModel::Bandpass4, BoxModel::Bandpass6, BoxModel::PassiveRadiator})
        QTest::newRow(typeName(type)) << type;
}

// fs, Qts and Vas fix the response's shape: it is drawn relative to the pass band, equal to the
// complete driver's level less its reference sensitivity, with the same group delay and f-3.
void TestDriverStandIns::shapeOnlyDriverDrawsItsRelativeResponse()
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

void TestDriverStandIns::levelNeedsNoConeAreaOrResistance_data()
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
void TestDriverStandIns::levelNeedsNoConeAreaOrResistance()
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
    // The motional impedance needs Re, Qes, Qms and the compliance ratio, not the cone area.
    if (hasSystemZData(m)) {
        for (int k = 0; k < curves::kGridPoints; k += 25) {
            const double f = curves::gridFrequency(k, curves::kGridPoints);
            QVERIFY(near(systemImpedance(m, f, 0.0), systemImpedance(full, f, 0.0), 1e-9));
        }
    }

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
void TestDriverStandIns::relativeLevelSitsAtTheAbsoluteOne()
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
void TestDriverStandIns::effectiveModelIsStable()
{
    const BoxModel once = effectiveModel(shapeOnly(fullDriver(BoxModel::Vented)));
    const BoxModel twice = effectiveModel(once);
    QVERIFY(once.standIns != 0);
    QCOMPARE(twice.standIns, once.standIns);
    for (double BoxModel::*field : {&BoxModel::Qes, &BoxModel::Qms, &BoxModel::Re, &BoxModel::mms_g,
                                    &BoxModel::BL, &BoxModel::Sd_cm2})
        QVERIFY(near(twice.*field, once.*field, 1e-12));
}

QTEST_GUILESS_MAIN(TestDriverStandIns)
#include "tst_driverstandins.moc"
