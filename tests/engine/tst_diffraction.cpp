#include "engine/bafflelayout.h"
#include "engine/diffraction.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

using diffraction::Point;

namespace {

constexpr double kC = 344.0;
constexpr double kPi = std::numbers::pi;

double dB(std::complex<double> h)
{
    return 20 * std::log10(std::abs(h));
}

// A circle of radius a as a 3600-sided polygon whose sides touch it (their midpoints lie on
// the circle), around the origin.
QList<Point> circle(double a)
{
    QList<Point> out;
    const int n = 3600;
    const double corner = a / std::cos(kPi / n);
    for (int i = 0; i < n; ++i)
        out.append({corner * std::cos(2 * kPi * (i + 0.5) / n),
                    corner * std::sin(2 * kPi * (i + 0.5) / n)});
    return out;
}

// Power average of |H|² over 5–20 kHz, in dB.
double highBandLevel(const diffraction::Edges &e)
{
    double sum = 0;
    int n = 0;
    for (double f = 5000; f < 20000; f *= 1.01, ++n)
        sum += std::norm(diffraction::response(e, f, kC));
    return 10 * std::log10(sum / n);
}

// The first local maximum of |H| above 20 Hz, on a grid 0.1 % apart.
double firstPeak(const diffraction::Edges &e)
{
    double prev2 = -1e9, prev = -1e9;
    for (double f = 20; f < 20000; f *= 1.001) {
        const double l = dB(diffraction::response(e, f, kC));
        if (prev > prev2 && prev > l)
            return f / 1.001;
        prev2 = prev;
        prev = l;
    }
    return 0;
}

} // namespace

class TestDiffraction : public QObject
{
    Q_OBJECT
private slots:
    void centredOnACircularBaffle_data();
    void centredOnACircularBaffle();
    void baffleStepOfSixDecibels_data();
    void baffleStepOfSixDecibels();
    void rectangularRippleStartsAtTheNearEdges();
    void noBaffleEdgesNoChange();
    void modelUsesItsFrontAndItsDriver();
};

void TestDiffraction::centredOnACircularBaffle_data()
{
    QTest::addColumn<double>("f");
    // Radius 0.2 m heard at 2 m: every edge point is delayed by Δ = a + √(a² + R²) − R and
    // weakened by R/d, so H = 1 − ½·(R/d)·e^(−jkΔ) exactly. The first peak (+3.5 dB) is where
    // Δ is half a wavelength, the first dip (−6 dB) where it is a whole one.
    const double a = 0.2, R = 2.0;
    const double delta = a + std::hypot(a, R) - R;
    QTest::newRow("first peak, Δ = λ/2") << kC / (2 * delta);
    QTest::newRow("first dip, Δ = λ") << kC / delta;
    QTest::newRow("low, 30 Hz") << 30.0;
    QTest::newRow("between, 600 Hz") << 600.0;
    QTest::newRow("high, 5 kHz") << 5000.0;
}

void TestDiffraction::centredOnACircularBaffle()
{
    QFETCH(double, f);
    const double a = 0.2, R = 2.0;
    const double d = std::hypot(a, R);
    const double k = 2 * kPi * f / kC;
    const std::complex<double> exact = 1.0 - 0.5 * (R / d) * std::polar(1.0, -k * (a + d - R));
    const diffraction::Edges e = diffraction::edges(circle(a), Point{0, 0}, R);
    const std::complex<double> h = diffraction::response(e, f, kC);
    QVERIFY2(std::abs(dB(h) - dB(exact)) < 0.01, qPrintable(QString::number(dB(h))));
}

void TestDiffraction::baffleStepOfSixDecibels_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("bookshelf 0.2 × 0.35 m, driver high") << 0.2 << 0.35 << 0.1 << 0.24;
    QTest::newRow("tower 0.25 × 1.0 m, off centre") << 0.25 << 1.0 << 0.11 << 0.8;
    QTest::newRow("sub 0.45 × 0.45 m, off centre") << 0.45 << 0.45 << 0.2 << 0.26;
}

// Far below the baffle's size the box radiates into full space, 6.02 dB under the half-space
// level; far above, the level (averaged over the ripple) is the half-space one. Heard from 20 m
// the edges are as near as the driver: R/d → 1.
void TestDiffraction::baffleStepOfSixDecibels()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, x);
    QFETCH(double, y);
    const diffraction::Edges e = diffraction::edges(diffraction::rectangle(w, h), {x, y}, 20.0);
    const double low = dB(diffraction::response(e, 5, kC));
    QVERIFY2(std::abs(low - 20 * std::log10(0.5)) < 0.01, qPrintable(QString::number(low)));
    const double high = highBandLevel(e);
    QVERIFY2(std::abs(high) < 0.3, qPrintable(QString::number(high)));
}

// On a narrow baffle the side edges, nearest to the driver, subtend most of the angle: the
// first peak comes from them. A straight edge's pieces lie further than its nearest point, so
// the peak falls a little below c/(2Δ) of that point but above c/(2Δ) of the farthest corner.
void TestDiffraction::rectangularRippleStartsAtTheNearEdges()
{
    const double R = 2.0;
    auto halfWave = [&](double a) { return kC / (2 * (a + std::hypot(a, R) - R)); };
    const diffraction::Edges narrow =
        diffraction::edges(diffraction::rectangle(0.2, 0.6), {0.1, 0.45}, R);
    const double peak = firstPeak(narrow);
    QVERIFY2(peak < halfWave(0.1) && peak > halfWave(std::hypot(0.1, 0.45)),
             qPrintable(QString::number(peak)));
    // Every length doubled, the listener too: the same ripple an octave lower.
    const diffraction::Edges twice =
        diffraction::edges(diffraction::rectangle(0.4, 1.2), {0.2, 0.9}, 2 * R);
    QVERIFY(std::abs(firstPeak(twice) / peak - 0.5) < 0.002);
}

void TestDiffraction::noBaffleEdgesNoChange()
{
    const diffraction::Edges none =
        diffraction::edges(diffraction::rectangle(0.3, 0.4), {0.15, 0.2}, 0.0);
    QVERIFY(none.pieces.isEmpty());
    QCOMPARE(diffraction::response(none, 1000, kC), std::complex<double>(1.0, 0.0));
    QCOMPARE(diffraction::response(QList<diffraction::Edges>{}, 1000, kC),
             std::complex<double>(1.0, 0.0));
}

void TestDiffraction::modelUsesItsFrontAndItsDriver()
{
    BoxModel m;
    m.volumeL = 30;
    m.Sd_cm2 = 132.7;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 250;
    m.design.height_mm = 420;
    m.design.driverX_mm = 100;
    m.design.driverY_mm = 300;
    m.design.listenDistance_m = 3;
    const QList<diffraction::Edges> sources = diffraction::forModel(m, kC);
    QCOMPARE(sources.size(), 1);
    const diffraction::Edges e =
        diffraction::edges(diffraction::rectangle(0.25, 0.42), {0.1, 0.3}, 3.0);
    for (double f : {100.0, 700.0, 2500.0}) {
        QVERIFY(std::abs(diffraction::response(sources, f, kC) - diffraction::response(e, f, kC)) <
                1e-12);
    }
    m.encType = BoxModel::InfiniteBaffle;
    QVERIFY(diffraction::forModel(m, kC).isEmpty());
}

QTEST_GUILESS_MAIN(TestDiffraction)
#include "tst_diffraction.moc"
