#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/ventedalignments.h"

#include "support/ventedbox.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ventedbox;
using ventedalign::Family;

Q_DECLARE_METATYPE(Family)

namespace {

using AlignFn = AlignmentOutcome (*)(const BoxModel &);

// The alignments by the index the tables below name them with.
AlignFn alignment(int which)
{
    const AlignFn all[] = {alignQB3, alignSBB4, alignSC4, alignBesselVented, alignC4, alignBB4};
    return all[which];
}

} // namespace

class TestVentedAlignments : public QObject
{
    Q_OBJECT
private slots:
    void losslessTextbookBoxes_data();
    void losslessTextbookBoxes();
    void familyShapeHoldsWithLosses_data();
    void familyShapeHoldsWithLosses();
    void everyFamilyStartsAtButterworth_data();
    void everyFamilyStartsAtButterworth();
    void sizesTheModel_data();
    void sizesTheModel();
    void refusesOutsideItsRange_data();
    void refusesOutsideItsRange();
};

// Lossless fourth-order boxes whose values follow from the filter polynomials alone:
// Butterworth s^4 + 2.6131 s^3 + 3.4142 s^2 + 2.6131 s + 1 gives Qt = 0.3827, fb = fs,
// Vas/Vb = sqrt 2, f3 = fs (the B4 row of the vented-box alignment tables). The Bessel
// polynomial s^4 + 10 s^3 + 45 s^2 + 105 s + 105, normalised, gives a1 = 105^(1/4) = 3.2011,
// a2 = 45/sqrt(105) = 4.3916, a3 = 10/105^(1/4) = 3.1239, hence h = a3/a1 = 0.9759,
// Qt = 1/(a1 sqrt h) = 0.3162, alpha = a2 h - 1 - h^2 = 2.3333 and f3/fs = 1.4959.
// QB3 at a1 = 3 (a2 = 4.5, a3 = (4.5^2 + 2)/6 = 3.7083): h = 1.2361, Qt = 0.2998,
// alpha = 3.0345, f3/fs = 1.4692. The Butterworth also starts the Chebyshev family (C4).
void TestVentedAlignments::losslessTextbookBoxes_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<double>("qt");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("f3");
    QTest::newRow("B4 as the end of SC4") << Family::SC4 << 0.38268 << 1.0 << 1.41421 << 1.0;
    QTest::newRow("B4 as the start of C4") << Family::C4 << 0.38269 << 1.0 << 1.41421 << 1.0;
    QTest::newRow("Bessel") << Family::BesselType << 0.31623 << 0.97590 << 2.33334 << 1.4959;
    QTest::newRow("QB3 a1 = 3") << Family::QB3 << 0.29980 << 1.23611 << 3.03447 << 1.4692;
    // SBB4 (s^2 + 1.5 s + 1)^2, a1 = 3: h = 1, Qt = 1/3, alpha = a2 - 2 = 2.25; each section
    // is 1.5 dB down where (sqrt 2 - 1) W^4 - 0.25 W^2 - 1 = 0, W = 1.3728.
    QTest::newRow("SBB4 a1 = 3") << Family::SBB4 << 1.0 / 3.0 << 1.0 << 2.25 << 1.3728;
}

void TestVentedAlignments::losslessTextbookBoxes()
{
    QFETCH(Family, family);
    QFETCH(double, qt);
    QFETCH(double, h);
    QFETCH(double, alpha);
    QFETCH(double, f3);
    const std::optional<ventedalign::Box> b = ventedalign::align(family, qt, kLossless);
    QVERIFY(b);
    QVERIFY2(std::abs(b->h / h - 1) < 0.01, qPrintable(QString::number(b->h)));
    QVERIFY2(std::abs(b->alpha / alpha - 1) < 0.01, qPrintable(QString::number(b->alpha)));
    QVERIFY2(std::abs(b->f3 / f3 - 1) < 0.01, qPrintable(QString::number(b->f3)));
}

// With QL 7 the member found for a driver still has its family's defining response: the box
// rebuilt through the textbook relations has the vanishing terms of |D|^2, and its response is
// 3 dB down at the stated f3.
void TestVentedAlignments::familyShapeHoldsWithLosses_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<double>("qts");
    QTest::newRow("QB3, Qts 0.30") << Family::QB3 << 0.30;
    QTest::newRow("QB3, Qts 0.20") << Family::QB3 << 0.20;
    QTest::newRow("SBB4, Qts 0.33") << Family::SBB4 << 0.33;
    QTest::newRow("SC4, Qts 0.30") << Family::SC4 << 0.30;
    QTest::newRow("Bessel, Qts 0.33") << Family::BesselType << 0.33;
    QTest::newRow("C4, Qts 0.50") << Family::C4 << 0.50;
    QTest::newRow("C4, Qts 0.65") << Family::C4 << 0.65;
    QTest::newRow("BB4, Qts 0.50") << Family::BB4 << 0.50;
}

void TestVentedAlignments::familyShapeHoldsWithLosses()
{
    QFETCH(Family, family);
    QFETCH(double, qts);
    const std::optional<ventedalign::Box> b = ventedalign::align(family, qts, 7);
    QVERIFY(b);
    QVERIFY(std::abs(b->qt - qts) < 1e-9);
    const Coeffs c = forward(b->qt, b->h, b->alpha, 7);
    const double w6 = c.a1 * c.a1 - 2 * c.a2;
    const double w4 = c.a2 * c.a2 + 2 - 2 * c.a1 * c.a3;
    const double w2 = c.a3 * c.a3 - 2 * c.a2;
    if (family == Family::QB3) {
        QVERIFY(std::abs(w6) < 1e-6 && std::abs(w4) < 1e-6 && w2 > 0);
    } else if (family == Family::SBB4 || family == Family::BB4) {
        // Two identical sections (s^2 + 2 zeta s + 1)^2: a1 = a3 = 4 zeta, a2 = 2 + 4 zeta^2.
        QVERIFY(std::abs(c.a1 - c.a3) < 1e-9);
        QVERIFY(std::abs(c.a2 - (2 + c.a1 * c.a1 / 4)) < 1e-9);
    } else if (family == Family::C4) {
        // Equal ripple: |D(jW)|^2 = W^8 K (1 + eps^2 T4(Wc/W)^2) with T4(u) = 8u^4 - 8u^2 + 1,
        // whose W^6, W^4 and W^2 terms are -16 E Wc^2, 80 E Wc^4 and -128 E Wc^6 (E = K eps^2):
        // w4^2 = 25/8 w6 w2 for every ripple, and E^3 = w6^4 / 1024 with K(1 + eps^2) = 1.
        QVERIFY(w6 < 0 && w2 < 0);
        QVERIFY(std::abs(w4 * w4 / (w6 * w2) - 25.0 / 8.0) < 1e-6);
        const double e = std::cbrt(w6 * w6 * w6 * w6 / 1024);
        const double rippleDb = -10 * std::log10(1 - e);
        QVERIFY2(rippleDb > 0 && rippleDb <= 1 + 1e-9, qPrintable(QString::number(rippleDb)));
        // The response rises above its asymptote by the ripple and no further.
        double peak = 0;
        for (double x = b->f3; x < 20; x *= 1.001)
            peak = std::max(peak, gain2(c, b->h, x));
        QVERIFY(std::abs(10 * std::log10(peak) - rippleDb) < 1e-4);
    }
    QVERIFY(std::abs(10 * std::log10(gain2(c, b->h, b->f3)) + 3.0103) < 0.01);
    // Above f3 the response stays within 3 dB (no second crossing further up).
    for (double x = b->f3 * 1.05; x < 20; x *= 1.05)
        QVERIFY(gain2(c, b->h, x) > 0.5);
}

// QB3 and SC4 reach the fourth-order Butterworth box at their upper Qts, C4 starts from it; at
// QL 7 that is the lossy B4 box of Qts 0.405, Vb 0.94 Vas, fb = fs, f3 = fs.
void TestVentedAlignments::everyFamilyStartsAtButterworth_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<bool>("atTop");
    QTest::newRow("QB3") << Family::QB3 << true;
    QTest::newRow("SC4") << Family::SC4 << true;
    QTest::newRow("C4") << Family::C4 << false;
}

void TestVentedAlignments::everyFamilyStartsAtButterworth()
{
    QFETCH(Family, family);
    QFETCH(bool, atTop);
    const ventedalign::QtRange r = ventedalign::qtRange(family, 7);
    const double end = atTop ? r.hi : r.lo;
    const std::optional<ventedalign::Box> b = ventedalign::align(family, end, 7);
    QVERIFY(b);
    const Coeffs butterworth{2.6131259, 3.4142136, 2.6131259};
    const Coeffs c = forward(b->qt, b->h, b->alpha, 7);
    QVERIFY(std::abs(c.a1 - butterworth.a1) < 1e-5);
    QVERIFY(std::abs(c.a2 - butterworth.a2) < 1e-5);
    QVERIFY(std::abs(c.a3 - butterworth.a3) < 1e-5);
    QVERIFY(std::abs(b->h - 1) < 1e-6);
    QVERIFY(std::abs(b->f3 - 1) < 1e-6);
    QVERIFY(std::abs(end - 0.4048) < 5e-4);
}

// The alignment writes Vb = VasT / alpha and fb = h fs for the effective driver; two drivers
// double VasT.
void TestVentedAlignments::sizesTheModel_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<Family>("family");
    QTest::addColumn<double>("qts");
    QTest::newRow("QB3") << 0 << 1 << Family::QB3 << 0.33;
    QTest::newRow("SBB4, two drivers") << 1 << 2 << Family::SBB4 << 0.33;
    QTest::newRow("SC4") << 2 << 1 << Family::SC4 << 0.33;
    QTest::newRow("Bessel") << 3 << 1 << Family::BesselType << 0.33;
    QTest::newRow("C4, two drivers") << 4 << 2 << Family::C4 << 0.5;
    QTest::newRow("BB4") << 5 << 1 << Family::BB4 << 0.5;
}

void TestVentedAlignments::sizesTheModel()
{
    QFETCH(int, which);
    QFETCH(int, drivers);
    QFETCH(Family, family);
    QFETCH(double, qts);
    BoxModel m = driver(qts);
    m.numDrivers = drivers;
    const AlignmentOutcome o = alignment(which)(m);
    QVERIFY(o.ok);
    const std::optional<ventedalign::Box> b = ventedalign::align(family, qts, 7);
    QVERIFY(b);
    QCOMPARE(*o.volumeL, drivers * 80 / b->alpha);
    QCOMPARE(*o.fb, 30 * b->h);
    QVERIFY(!o.volumeFront_L && !o.fbFront);
}

void TestVentedAlignments::refusesOutsideItsRange_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<double>("qts");
    QTest::addColumn<QString>("text");
    QTest::newRow("QB3, Qts above B4")
        << 0 << 0.45
        << "QB3 needs an effective Qts between 0.116 and 0.405 at QL 7 (effective Qts = 0.450).";
    QTest::newRow("SBB4, Qts too low")
        << 1 << 0.15
        << "SBB4 needs an effective Qts between 0.206 and 0.405 at QL 7 (effective Qts = 0.150).";
    QTest::newRow("SC4, Qts too low")
        << 2 << 0.2
        << "SC4 needs an effective Qts between 0.235 and 0.405 at QL 7 (effective Qts = 0.200).";
    QTest::newRow("Bessel, Qts too high")
        << 3 << 0.40
        << "Bessel needs an effective Qts between 0.283 and 0.377 at QL 7 (effective Qts = 0.400).";
    QTest::newRow("C4, Qts below B4")
        << 4 << 0.35
        << "C4 needs an effective Qts between 0.405 and 0.693 at QL 7 (effective Qts = 0.350).";
    QTest::newRow("BB4, Qts too high")
        << 5 << 0.8
        << "BB4 needs an effective Qts between 0.405 and 0.721 at QL 7 (effective Qts = 0.800).";
    QTest::newRow("no Qts") << 0 << 0.0
                            << "QB3 needs an effective Qts between 0.116 and 0.405 at QL 7 "
                               "(effective Qts = 0.000).";
    QTest::newRow("NaN Qts") << 2 << std::numeric_limits<double>::quiet_NaN()
                             << "SC4 needs an effective Qts between 0.235 and 0.405 at QL 7 "
                                "(effective Qts = nan).";
}

void TestVentedAlignments::refusesOutsideItsRange()
{
    QFETCH(int, which);
    QFETCH(double, qts);
    QFETCH(QString, text);
    const BoxModel m = driver(qts);
    const AlignmentOutcome o = alignment(which)(m);
    QVERIFY(!o.ok);
    QVERIFY(!o.volumeL && !o.fb);
    QCOMPARE(o.text, text);
    QVERIFY(o.title.endsWith(QStringLiteral(" vented alignment")));
}

QTEST_GUILESS_MAIN(TestVentedAlignments)
#include "tst_ventedalignments.moc"
