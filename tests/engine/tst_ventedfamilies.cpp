// The vented families whose boxes follow in closed form from their defining responses: two
// identical second-order sections (SBB4, BB4), the Chebyshev (C4) and the Butterworth at the
// box's loss, and where heavy losses end a family.

#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/ventedalignments.h"

#include "support/ventedbox.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace ventedbox;
using ventedalign::Family;

Q_DECLARE_METATYPE(Family)

class TestVentedFamilies : public QObject
{
    Q_OBJECT
private slots:
    void twoIdenticalSections_data();
    void twoIdenticalSections();
    void chebyshevFromItsRipple_data();
    void chebyshevFromItsRipple();
    void butterworthAtTheBoxLoss_data();
    void butterworthAtTheBoxLoss();
    void heavyLossesEndAFamilyWhereItsBoxesDo();
};

// SBB4 and BB4 are the response of two identical second-order sections,
// s^4 / (s^2 + 2 zeta s + 1)^2. a1 = a3 in Small's relations forces h = 1 at any loss; then
// a1 = 1/Qt + 1/QL = 4 zeta and a2 = 2 + alpha + 1/(Qt QL) = 2 + 4 zeta^2, so
// alpha = (1/Qt - 1/QL)^2 / 4. Each section is 1.5 dB down at f3, where u = (f3/fs)^2 solves
// (sqrt 2 - 1) u^2 + (2 - 4 zeta^2) u - 1 = 0. The two families meet at the Butterworth's a1,
// the Qts 1/(a1 - 1/QL) where QB3 and SC4 end.
void TestVentedFamilies::twoIdenticalSections_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("ql");
    QTest::newRow("SBB4, Qts 0.25, QL 7") << Family::SBB4 << 0.25 << 7.0;
    QTest::newRow("SBB4, Qts 0.35, QL 7") << Family::SBB4 << 0.35 << 7.0;
    QTest::newRow("SBB4, Qts 0.30, QL 10") << Family::SBB4 << 0.30 << 10.0;
    QTest::newRow("SBB4, Qts 0.22, lossless") << Family::SBB4 << 0.22 << kLossless;
    QTest::newRow("SBB4 at the Butterworth Qts, QL 7")
        << Family::SBB4 << 1 / (kB4a1 - 1 / 7.0) << 7.0;
    QTest::newRow("BB4 at the Butterworth Qts, QL 7")
        << Family::BB4 << 1 / (kB4a1 - 1 / 7.0) << 7.0;
    QTest::newRow("BB4, Qts 0.45, QL 7") << Family::BB4 << 0.45 << 7.0;
    QTest::newRow("BB4, Qts 0.60, QL 7") << Family::BB4 << 0.60 << 7.0;
    QTest::newRow("BB4, Qts 0.50, QL 10") << Family::BB4 << 0.50 << 10.0;
    QTest::newRow("BB4, Qts 0.60, lossless") << Family::BB4 << 0.60 << kLossless;
}

void TestVentedFamilies::twoIdenticalSections()
{
    QFETCH(Family, family);
    QFETCH(double, qts);
    QFETCH(double, ql);
    const double alpha = std::pow(1 / qts - 1 / ql, 2) / 4;
    const double zeta = (1 / qts + 1 / ql) / 4;
    const double a = std::sqrt(2.0) - 1;
    const double b = 2 - 4 * zeta * zeta;
    const double f3 = std::sqrt((-b + std::sqrt(b * b + 4 * a)) / (2 * a));

    const std::optional<ventedalign::Box> box = ventedalign::align(family, qts, ql);
    QVERIFY(box);
    QVERIFY(std::abs(box->qt / qts - 1) < 1e-12);
    QVERIFY(std::abs(box->h - 1) < 1e-12);
    QVERIFY2(std::abs(box->alpha / alpha - 1) < 1e-9, qPrintable(QString::number(box->alpha)));
    QVERIFY2(std::abs(box->f3 / f3 - 1) < 1e-6, qPrintable(QString::number(box->f3)));
}

// C4 rows from the Chebyshev response itself, without losses: the low-pass poles
// -sinh(v) sin(theta) + j cosh(v) cos(theta), theta = pi/8 and 3 pi/8, v = asinh(1/eps)/4,
// eps^2 = 10^(r/10) - 1, multiplied out, turned into the high-pass by s -> 1/s and normalised;
// the lossless box is then h = a3/a1, Qt = 1/sqrt(a1 a3), alpha = a2 h - 1 - h^2. The response
// peaks by the ripple above its asymptote.
void TestVentedFamilies::chebyshevFromItsRipple_data()
{
    QTest::addColumn<double>("rippleDb");
    QTest::newRow("0.1 dB") << 0.1;
    QTest::newRow("0.5 dB") << 0.5;
    QTest::newRow("1 dB, the end of the family") << 1.0;
}

void TestVentedFamilies::chebyshevFromItsRipple()
{
    QFETCH(double, rippleDb);
    const double eps = std::sqrt(std::pow(10, rippleDb / 10) - 1);
    const double v = std::asinh(1 / eps) / 4;
    // (s^2 + p1 s + q1)(s^2 + p2 s + q2) from the two conjugate pole pairs.
    const double pi = 3.14159265358979323846;
    double p[2], q[2];
    for (int k = 0; k < 2; ++k) {
        const double theta = (2 * k + 1) * pi / 8;
        const double re = std::sinh(v) * std::sin(theta);
        const double im = std::cosh(v) * std::cos(theta);
        p[k] = 2 * re;
        q[k] = re * re + im * im;
    }
    const double b0 = q[0] * q[1];
    const double b1 = p[0] * q[1] + p[1] * q[0];
    const double b2 = q[0] + q[1] + p[0] * p[1];
    const double b3 = p[0] + p[1];
    // High-pass b0 s^4 + b1 s^3 + b2 s^2 + b3 s + 1, scaled to unit end coefficients.
    const Coeffs c{b1 / std::pow(b0, 0.75), b2 / std::sqrt(b0), b3 / std::pow(b0, 0.25)};
    const double h = c.a3 / c.a1;
    const double qt = 1 / std::sqrt(c.a1 * c.a3);
    const double alpha = c.a2 * h - 1 - h * h;

    const std::optional<ventedalign::Box> b =
        ventedalign::align(Family::C4, rippleDb == 1.0 ? qt * (1 - 1e-12) : qt, kLossless);
    QVERIFY(b);
    QVERIFY2(std::abs(b->h / h - 1) < 1e-6, qPrintable(QString::number(b->h)));
    QVERIFY2(std::abs(b->alpha / alpha - 1) < 1e-6, qPrintable(QString::number(b->alpha)));
    double peak = 0;
    for (double x = b->f3; x < 20; x *= 1.0005)
        peak = std::max(peak, gain2(c, h, x));
    QVERIFY2(std::abs(10 * std::log10(peak) - rippleDb) < 1e-4,
             qPrintable(QString::number(10 * std::log10(peak))));
    if (rippleDb == 1.0)
        QVERIFY(std::abs(ventedalign::qtRange(Family::C4, kLossless).hi / qt - 1) < 1e-9);
}

// B4 (QL) is the Butterworth box at the model's loss: with h = 1, a1 = 1/Qt + 1/QL gives the
// Qts it needs, Qt = 1/(a1 - 1/QL), and a2 = 2 + alpha + 1/(Qt QL) the box,
// alpha = sqrt 2 - (a1 - 1/QL)/QL. It sizes a driver within 5 % of that Qts with the same box
// and refuses one further away, naming the range. An unset QL counts as 7.
void TestVentedFamilies::butterworthAtTheBoxLoss_data()
{
    QTest::addColumn<double>("ql");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("ok");
    QTest::newRow("QL 7, the Butterworth's Qts") << 7.0 << 1.0 << true;
    QTest::newRow("QL unset, as 7") << 0.0 << 1.0 << true;
    QTest::newRow("QL 10, 4 % above") << 10.0 << 1.04 << true;
    QTest::newRow("QL 15, 4 % below") << 15.0 << 0.96 << true;
    QTest::newRow("QL 7, 6 % above") << 7.0 << 1.06 << false;
    QTest::newRow("QL 7, 6 % below") << 7.0 << 0.94 << false;
}

void TestVentedFamilies::butterworthAtTheBoxLoss()
{
    QFETCH(double, ql);
    QFETCH(double, factor);
    QFETCH(bool, ok);
    const double loss = ql > 0 ? ql : 7;
    const double qtB4 = 1 / (kB4a1 - 1 / loss);
    const double alpha = std::sqrt(2.0) - (kB4a1 - 1 / loss) / loss;
    BoxModel m = driver(qtB4 * factor, ql);
    m.numDrivers = 2;
    const AlignmentOutcome o = alignB4QL(m);
    QCOMPARE(o.ok, ok);
    if (ok) {
        QVERIFY(std::abs(*o.volumeL / (2 * 80 / alpha) - 1) < 1e-12);
        QVERIFY(std::abs(*o.fb - 30) < 1e-12);
        return;
    }
    QVERIFY(!o.volumeL && !o.fb);
    QCOMPARE(o.title, QStringLiteral("B4 (QL) vented alignment"));
    QCOMPARE(o.text,
             QStringLiteral("B4 (QL) needs an effective Qts between %1 and %2 at QL 7 "
                            "(effective Qts = %3). QB3, SBB4 and SC4 suit a lower Qts, "
                            "C4 and BB4 a higher one.")
                 .arg(QString::number(0.95 * qtB4, 'f', 3), QString::number(1.05 * qtB4, 'f', 3),
                      QString::number(factor * qtB4, 'f', 3)));
}

// At QL 3 the Chebyshev members of more than about 0.54 dB ripple would need alpha <= 0, an
// infinite box: the family's range ends where alpha reaches 0, and a driver above it is
// refused rather than given a negative volume. At QL 1 even the Butterworth has no box
// (alpha = sqrt 2 - (a1 - 1)/1 < 0), and QB3, which starts from it, none at all.
void TestVentedFamilies::heavyLossesEndAFamilyWhereItsBoxesDo()
{
    const ventedalign::QtRange r = ventedalign::qtRange(Family::C4, 3);
    QVERIFY(r.lo < r.hi);
    const std::optional<ventedalign::Box> top = ventedalign::align(Family::C4, r.hi, 3);
    QVERIFY(top);
    QVERIFY2(top->alpha > 0 && top->alpha < 1e-6, qPrintable(QString::number(top->alpha)));
    const std::optional<ventedalign::Box> inside =
        ventedalign::align(Family::C4, 0.5 * (r.lo + r.hi), 3);
    QVERIFY(inside && inside->alpha > 0);
    QVERIFY(!ventedalign::align(Family::C4, r.hi * 1.01, 3));
    QVERIFY(!alignC4(driver(r.hi * 1.01, 3)).ok);

    QVERIFY(std::sqrt(2.0) - (kB4a1 - 1) < 0);
    const AlignmentOutcome none = alignQB3(driver(0.3, 1));
    QVERIFY(!none.ok);
    QCOMPARE(none.text,
             QStringLiteral("QB3 has no box at QL 1: the box losses are too high for it."));
    QVERIFY(!alignB4QL(driver(0.6, 1)).ok);
}

QTEST_GUILESS_MAIN(TestVentedFamilies)
#include "tst_ventedfamilies.moc"
