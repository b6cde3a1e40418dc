#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/ventedalignments.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>

using ventedalign::Family;

Q_DECLARE_METATYPE(Family)

namespace {

constexpr double kLossless = 1e12; // a leakage QL so large that the box is lossless

// The vented box's normalised polynomial from its parameters (Small 1973, leakage losses):
// built here from the textbook relations, independently of the solver's inversion.
struct Coeffs
{
    double a1, a2, a3;
};

Coeffs forward(double qt, double h, double alpha, double ql)
{
    const double sh = std::sqrt(h);
    return {(ql + h * qt) / (sh * ql * qt), (h + (alpha + 1 + h * h) * qt * ql) / (h * qt * ql),
            (h * ql + qt) / (sh * ql * qt)};
}

// |G|^2 at f/fs = x of the box (the normalised frequency is x / sqrt(h)).
double gain2(const Coeffs &c, double h, double x)
{
    const std::complex<double> s(0.0, x / std::sqrt(h));
    const std::complex<double> s4 = s * s * s * s;
    return std::norm(s4 / (s4 + c.a1 * s * s * s + c.a2 * s * s + c.a3 * s + 1.0));
}

BoxModel driver(double qts, double ql = 7)
{
    BoxModel m;
    m.fs = 30;
    m.Qts = qts;
    m.Vas_L = 80;
    m.QL = ql;
    m.encType = BoxModel::Vented;
    return m;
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
// alpha = 3.0345, f3/fs = 1.4692.
void TestVentedAlignments::losslessTextbookBoxes_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<double>("qt");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("f3");
    QTest::newRow("B4 as the end of SC4") << Family::SC4 << 0.38268 << 1.0 << 1.41421 << 1.0;
    QTest::newRow("B4 as the end of SBB4") << Family::SBB4 << 0.38268 << 1.0 << 1.41421 << 1.0;
    QTest::newRow("Bessel") << Family::BesselType << 0.31623 << 0.97590 << 2.33334 << 1.4959;
    QTest::newRow("QB3 a1 = 3") << Family::QB3 << 0.29980 << 1.23611 << 3.03447 << 1.4692;
    // SBB4 at a1 = 3: h = 1, Qt = 1/3, alpha = a1^2/2 - 2 = 2.5.
    QTest::newRow("SBB4 a1 = 3") << Family::SBB4 << 1.0 / 3.0 << 1.0 << 2.5 << 1.4543;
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
    } else if (family == Family::SBB4) {
        QVERIFY(std::abs(w6) < 1e-6 && std::abs(w2) < 1e-6 && w4 > 0);
    }
    QVERIFY(std::abs(10 * std::log10(gain2(c, b->h, b->f3)) + 3.0103) < 0.01);
    // Above f3 the response stays within 3 dB (no second crossing further up).
    for (double x = b->f3 * 1.05; x < 20; x *= 1.05)
        QVERIFY(gain2(c, b->h, x) > 0.5);
}

// QB3, SBB4 and SC4 all reach the fourth-order Butterworth box at their upper Qts; at QL 7 that
// is the lossy B4 box of Qts 0.405, Vb 0.94 Vas, fb = fs, f3 = fs.
void TestVentedAlignments::everyFamilyStartsAtButterworth_data()
{
    QTest::addColumn<Family>("family");
    QTest::newRow("QB3") << Family::QB3;
    QTest::newRow("SBB4") << Family::SBB4;
    QTest::newRow("SC4") << Family::SC4;
}

void TestVentedAlignments::everyFamilyStartsAtButterworth()
{
    QFETCH(Family, family);
    const ventedalign::QtRange r = ventedalign::qtRange(family, 7);
    const std::optional<ventedalign::Box> b = ventedalign::align(family, r.hi, 7);
    QVERIFY(b);
    const Coeffs butterworth{2.6131259, 3.4142136, 2.6131259};
    const Coeffs c = forward(b->qt, b->h, b->alpha, 7);
    QVERIFY(std::abs(c.a1 - butterworth.a1) < 1e-5);
    QVERIFY(std::abs(c.a2 - butterworth.a2) < 1e-5);
    QVERIFY(std::abs(c.a3 - butterworth.a3) < 1e-5);
    QVERIFY(std::abs(b->h - 1) < 1e-6);
    QVERIFY(std::abs(b->f3 - 1) < 1e-6);
    QVERIFY(std::abs(r.hi - 0.4048) < 5e-4);
}

// The alignment writes Vb = VasT / alpha and fb = h fs for the effective driver; two drivers
// double VasT.
void TestVentedAlignments::sizesTheModel_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<Family>("family");
    QTest::newRow("QB3") << 0 << 1 << Family::QB3;
    QTest::newRow("SBB4, two drivers") << 1 << 2 << Family::SBB4;
    QTest::newRow("SC4") << 2 << 1 << Family::SC4;
    QTest::newRow("Bessel") << 3 << 1 << Family::BesselType;
}

void TestVentedAlignments::sizesTheModel()
{
    QFETCH(int, which);
    QFETCH(int, drivers);
    QFETCH(Family, family);
    BoxModel m = driver(0.33);
    m.numDrivers = drivers;
    const AlignmentOutcome o = which == 0   ? alignQB3(m)
                               : which == 1 ? alignSBB4(m)
                               : which == 2 ? alignSC4(m)
                                            : alignBesselVented(m);
    QVERIFY(o.ok);
    const std::optional<ventedalign::Box> b = ventedalign::align(family, 0.33, 7);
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
    const AlignmentOutcome o = which == 0   ? alignQB3(m)
                               : which == 1 ? alignSBB4(m)
                               : which == 2 ? alignSC4(m)
                                            : alignBesselVented(m);
    QVERIFY(!o.ok);
    QVERIFY(!o.volumeL && !o.fb);
    QCOMPARE(o.text, text);
    QVERIFY(o.title.endsWith(QStringLiteral(" vented alignment")));
}

QTEST_GUILESS_MAIN(TestVentedAlignments)
#include "tst_ventedalignments.moc"
