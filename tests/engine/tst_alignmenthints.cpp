// What a model's driver means for the alignments: the added mass's effect, the closed box of
// total Q 0.707, and where the driver's effective Qts lies against each vented alignment, checked
// against the closed-box relations and against the alignments themselves.

#include "engine/alignmenthints.h"
#include "engine/boxmodel.h"
#include "engine/modelstate.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>

class TestAlignmentHints : public QObject
{
    Q_OBJECT
private slots:
    void addedMassLowersTheResonance_data();
    void addedMassLowersTheResonance();
    void butterworthVolume_data();
    void butterworthVolume();
    void ventedFitAgreesWithTheAlignment_data();
    void ventedFitAgreesWithTheAlignment();
    void ventedFitsNeedAVentedModelWithADriver_data();
    void ventedFitsNeedAVentedModelWithADriver();
    void modelStateCarriesTheHints();
};

namespace {

const AlignmentKind kVented[] = {
    AlignmentKind::B4QL,         AlignmentKind::QB3, AlignmentKind::SBB4, AlignmentKind::SC4,
    AlignmentKind::BesselVented, AlignmentKind::C4,  AlignmentKind::BB4};

// Without Vas the driver's other values still give it (Vas = ρc²·Sd²·Cms, Cms from fs and mms);
// only a driver without mms, BL and Sd lacks it.
void dropVas(BoxModel &m)
{
    m.Vas_L = 0;
    m.mms_g = 0;
    m.BL = 0;
    m.Sd_cm2 = 0;
}

BoxModel sealedWoofer()
{
    BoxModel m = testdrivers::wooferQts040(); // fs 30 Hz, Qts 0.40, Vas 50 L, mms 30 g
    m.encType = BoxModel::Sealed;
    m.volumeL = 40;
    return m;
}

} // namespace

// fs falls with the square root of the moving mass: fs' = fs·√(mms / (mms + m_added)).
void TestAlignmentHints::addedMassLowersTheResonance_data()
{
    QTest::addColumn<double>("addedMass_g");
    QTest::addColumn<double>("mms_g");
    QTest::addColumn<double>("fs");   // 0: no hint
    QTest::addColumn<double>("mass"); // 0: no hint
    QTest::newRow("no added mass") << 0.0 << 30.0 << 0.0 << 0.0;
    QTest::newRow("mass doubled") << 30.0 << 30.0 << 30 / std::sqrt(2.0) << 60.0;
    QTest::newRow("mms x 2.25") << 37.5 << 30.0 << 20.0 << 67.5;
    QTest::newRow("no mms to add to") << 30.0 << 0.0 << 0.0 << 0.0;
}

void TestAlignmentHints::addedMassLowersTheResonance()
{
    QFETCH(double, addedMass_g);
    QFETCH(double, mms_g);
    QFETCH(double, fs);
    QFETCH(double, mass);
    BoxModel m = sealedWoofer();
    m.addedMass_g = addedMass_g;
    m.mms_g = mms_g;
    const alignmenthints::Hints h = alignmenthints::of(m);
    QCOMPARE(h.loadedFs.has_value(), fs > 0);
    QCOMPARE(h.loadedMms_g.has_value(), mass > 0);
    if (fs > 0) {
        QVERIFY(std::abs(*h.loadedFs - fs) < 1e-9 * fs);
        QVERIFY(std::abs(*h.loadedMms_g - mass) < 1e-9 * mass);
    }
}

// Closed box: Qtc = Qts·√(1 + VasT/Vb), so Vb = VasT / ((0.707/Qts)² − 1); n drivers have n
// times the Vas, an isobaric pair half of it.
void TestAlignmentHints::butterworthVolume_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vasL");
    QTest::addColumn<double>("volumeL"); // 0: no hint
    const auto vb = [](double vasT, double qts) {
        const double r = 0.7071 / qts;
        return vasT / (r * r - 1);
    };
    const int sealed = BoxModel::Sealed;
    const int normal = BoxModel::Normal;
    QTest::newRow("one driver") << sealed << 1 << normal << 0.4 << 50.0 << vb(50, 0.4);
    QTest::newRow("two drivers") << sealed << 2 << normal << 0.4 << 50.0 << vb(100, 0.4);
    QTest::newRow("isobaric pair")
        << sealed << 1 << int(BoxModel::Isobaric) << 0.4 << 50.0 << vb(25, 0.4);
    QTest::newRow("Qts above 0.707") << sealed << 1 << normal << 0.75 << 50.0 << 0.0;
    QTest::newRow("no Vas, nothing to give it") << sealed << 1 << normal << 0.4 << 0.0 << 0.0;
    QTest::newRow("vented box") << int(BoxModel::Vented) << 1 << normal << 0.4 << 50.0 << 0.0;
}

void TestAlignmentHints::butterworthVolume()
{
    QFETCH(int, encType);
    QFETCH(int, drivers);
    QFETCH(int, mounting);
    QFETCH(double, qts);
    QFETCH(double, vasL);
    QFETCH(double, volumeL);
    BoxModel m = sealedWoofer();
    m.encType = encType;
    m.numDrivers = drivers;
    m.mounting = mounting;
    if (vasL > 0)
        m.Vas_L = vasL;
    else
        dropVas(m);
    // Qts alone moves; Qes follows so that the driver stays one driver (Qts = Qms·Qes/(Qms+Qes)).
    m.Qts = qts;
    m.Qes = qts * m.Qms / (m.Qms - qts);
    const alignmenthints::Hints h = alignmenthints::of(m);
    QCOMPARE(h.butterworthVolumeL.has_value(), volumeL > 0);
    if (volumeL > 0)
        QVERIFY2(std::abs(*h.butterworthVolumeL - volumeL) < 1e-6 * volumeL,
                 qPrintable(QString::number(*h.butterworthVolumeL)));
}

// Whatever the hint says of a vented alignment, the alignment does: it sizes a box exactly for
// the drivers the hint calls suitable, and the range it names lies on the side it says.
void TestAlignmentHints::ventedFitAgreesWithTheAlignment_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("ql");
    for (const double ql : {4.5, 7.0, 20.0}) {
        for (const double qts : {0.2, 0.28, 0.33, 0.38, 0.4, 0.45, 0.5, 0.6, 0.8}) {
            const QByteArray name =
                "Qts " + QByteArray::number(qts) + ", QL " + QByteArray::number(ql);
            QTest::newRow(name.constData()) << qts << ql;
        }
    }
}

void TestAlignmentHints::ventedFitAgreesWithTheAlignment()
{
    QFETCH(double, qts);
    QFETCH(double, ql);
    BoxModel m = sealedWoofer();
    m.encType = BoxModel::Vented;
    m.QL = ql;
    m.Qts = qts;
    m.Qes = qts * m.Qms / (m.Qms - qts);
    const alignmenthints::Hints h = alignmenthints::of(m);
    QCOMPARE(h.ventedQL, ql);
    QVERIFY(std::abs(h.effectiveQts - qts) < 1e-9);
    for (const AlignmentKind kind : kVented) {
        const alignmenthints::VentedFit *fit = alignmenthints::find(h, kind);
        QVERIFY(fit);
        const bool sized = alignWith(kind, effectiveModel(m)).ok;
        QCOMPARE(fit->fit == alignmenthints::Fit::Suits, sized);
        if (fit->fit == alignmenthints::Fit::QtsBelow)
            QVERIFY(qts < fit->qtsLo);
        if (fit->fit == alignmenthints::Fit::QtsAbove)
            QVERIFY(qts > fit->qtsHi);
        if (fit->fit == alignmenthints::Fit::NoBox)
            QVERIFY(!std::isfinite(fit->qtsLo) || !std::isfinite(fit->qtsHi));
    }
}

void TestAlignmentHints::ventedFitsNeedAVentedModelWithADriver_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("vasL");
    QTest::addColumn<double>("ql");
    QTest::addColumn<int>("fits");      // entries expected
    QTest::addColumn<bool>("noDriver"); // each entry with a box says NoDriver
    QTest::addColumn<double>("usedQL");
    QTest::newRow("sealed") << int(BoxModel::Sealed) << 50.0 << 7.0 << 0 << false << 0.0;
    QTest::newRow("4th-order bandpass")
        << int(BoxModel::Bandpass4) << 50.0 << 7.0 << 0 << false << 0.0;
    QTest::newRow("vented without Vas, nothing to give it")
        << int(BoxModel::Vented) << 0.0 << 7.0 << 7 << true << 7.0;
    QTest::newRow("vented, loss never set")
        << int(BoxModel::Vented) << 50.0 << 0.0 << 7 << false << 7.0;
}

void TestAlignmentHints::ventedFitsNeedAVentedModelWithADriver()
{
    QFETCH(int, encType);
    QFETCH(double, vasL);
    QFETCH(double, ql);
    QFETCH(int, fits);
    QFETCH(bool, noDriver);
    QFETCH(double, usedQL);
    BoxModel m = sealedWoofer();
    m.encType = encType;
    if (!(vasL > 0))
        dropVas(m);
    m.QL = ql;
    const alignmenthints::Hints h = alignmenthints::of(m);
    QCOMPARE(int(h.vented.size()), fits);
    QCOMPARE(h.ventedQL, usedQL);
    for (const alignmenthints::VentedFit &f : h.vented) {
        if (f.fit != alignmenthints::Fit::NoBox)
            QCOMPARE(f.fit == alignmenthints::Fit::NoDriver, noDriver);
    }
}

// The page, the report and the command line read the hints from the model's derived state.
void TestAlignmentHints::modelStateCarriesTheHints()
{
    BoxModel m = sealedWoofer();
    m.addedMass_g = 30;
    const modelstate::ModelState s = modelstate::derive(m, 343);
    QVERIFY(s.hints.butterworthVolumeL.has_value());
    QVERIFY(s.hints.loadedFs.has_value());
    QCOMPARE(*s.hints.butterworthVolumeL, *alignmenthints::of(m).butterworthVolumeL);
}

QTEST_GUILESS_MAIN(TestAlignmentHints)
#include "tst_alignmenthints.moc"
