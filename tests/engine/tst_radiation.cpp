#include "engine/boxmodel.h"
#include "engine/radiation.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Composite Simpson rule over [a, b] with n (even) intervals.
template <typename F> double simpson(F f, double a, double b, int n)
{
    const double h = (b - a) / n;
    double s = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        s += f(a + i * h) * (i % 2 ? 4.0 : 2.0);
    return s * h / 3.0;
}

// J1 from Bessel's integral J1(x) = 1/pi * int_0^pi cos(t - x sin t) dt.
double besselJ1ByIntegral(double x)
{
    return simpson([x](double t) { return std::cos(t - x * std::sin(t)); }, 0.0, kPi, 40000) / kPi;
}

// H1 from its integral H1(x) = 2x/pi * int_0^1 sqrt(1 - t^2) sin(x t) dt, with t = sin(u) so that
// the integrand is smooth: 2x/pi * int_0^(pi/2) cos^2(u) sin(x sin u) du.
double struveH1ByIntegral(double x)
{
    const auto g = [x](double u) { return std::cos(u) * std::cos(u) * std::sin(x * std::sin(u)); };
    return 2.0 * x / kPi * simpson(g, 0.0, kPi / 2.0, 40000);
}

double waveNumber(double f)
{
    return 2.0 * kPi * f / pp::g_C;
}

// Frequency at which a piston of radius a has the given ka.
double freqForKa(double ka, double a)
{
    return ka * pp::g_C / (2.0 * kPi * a);
}

} // namespace

class TestRadiation : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = 343.0; }
    void struveMatchesItsIntegral_data();
    void struveMatchesItsIntegral();
    void baffledPistonMatchesBesselAndStruve_data();
    void baffledPistonMatchesBesselAndStruve();
    void baffledPistonLimits_data();
    void baffledPistonLimits();
    void lowFrequencyLoadInEverySpace_data();
    void lowFrequencyLoadInEverySpace();
    void planeWaveResistanceAtHighKa_data();
    void planeWaveResistanceAtHighKa();
    void levelOfTheSpace_data();
    void levelOfTheSpace();
    void nothingWithoutFrequencyOrArea();
};

void TestRadiation::struveMatchesItsIntegral_data()
{
    QTest::addColumn<double>("z");
    for (double z : {0.01, 0.5, 1.0, 3.0, 8.0, 15.0, 24.9, 25.1, 40.0, 120.0})
        QTest::addRow("z = %g", z) << z;
}

// Both sides of the switch from the power series to the asymptotic series.
void TestRadiation::struveMatchesItsIntegral()
{
    QFETCH(double, z);
    const double expected = struveH1ByIntegral(z);
    QVERIFY2(std::abs(radiation::struveH1(z) - expected) < 1e-9 * std::max(1.0, std::abs(expected)),
             qPrintable(QString::number(radiation::struveH1(z) - expected)));
}

void TestRadiation::baffledPistonMatchesBesselAndStruve_data()
{
    QTest::addColumn<double>("ka");
    for (double ka : {0.1, 0.5, 1.0, 1.9, 3.0, 7.0, 20.0})
        QTest::addRow("ka = %g", ka) << ka;
}

// Z = rho*c/S * [1 - 2 J1(2ka)/(2ka) + j 2 H1(2ka)/(2ka)] with J1 and H1 from their integrals.
void TestRadiation::baffledPistonMatchesBesselAndStruve()
{
    QFETCH(double, ka);
    const double a = 0.1;
    const double s = kPi * a * a;
    const double x = 2.0 * ka;
    const double rc = pp::kRho0 * pp::g_C / s;
    const std::complex<double> expected(rc * (1.0 - 2.0 * besselJ1ByIntegral(x) / x),
                                        rc * 2.0 * struveH1ByIntegral(x) / x);
    const auto z = radiation::pistonImpedance(freqForKa(ka, a), s, BoxModel::HalfSpace);
    QVERIFY2(std::abs(z - expected) < 1e-8 * rc, qPrintable(QStringLiteral("%1 %2 vs %3 %4")
                                                                .arg(z.real())
                                                                .arg(z.imag())
                                                                .arg(expected.real())
                                                                .arg(expected.imag())));
}

void TestRadiation::baffledPistonLimits_data()
{
    QTest::addColumn<double>("ka");
    QTest::addColumn<double>("relTol");
    QTest::newRow("ka 0.0001 (first-order terms)") << 1e-4 << 1e-6;
    QTest::newRow("ka 0.01") << 0.01 << 1e-4;
    QTest::newRow("ka 0.05") << 0.05 << 2e-3;
}

// Small ka: R = rho*c/S * (ka)^2/2, X = rho*c/S * 8ka/(3*pi), the mass of a flanged end 0.85a.
void TestRadiation::baffledPistonLimits()
{
    QFETCH(double, ka);
    QFETCH(double, relTol);
    const double a = 0.165;
    const double s = kPi * a * a;
    const double rc = pp::kRho0 * pp::g_C / s;
    const auto z = radiation::pistonImpedance(freqForKa(ka, a), s, BoxModel::HalfSpace);
    QVERIFY(std::abs(z.real() / (rc * ka * ka / 2.0) - 1.0) < relTol);
    QVERIFY(std::abs(z.imag() / (rc * 8.0 * ka / (3.0 * kPi)) - 1.0) < relTol);
}

void TestRadiation::lowFrequencyLoadInEverySpace_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<double>("omega");
    QTest::addColumn<double>("endCorrPerRadius");
    const double flanged = 8.0 / (3.0 * kPi);
    QTest::newRow("full space") << int(BoxModel::FullSpace) << 4.0 * kPi << 0.6133;
    QTest::newRow("half space") << int(BoxModel::HalfSpace) << 2.0 * kPi << flanged;
    QTest::newRow("quarter space")
        << int(BoxModel::QuarterSpace) << kPi << flanged * std::sqrt(2.0);
    QTest::newRow("eighth space") << int(BoxModel::EighthSpace) << kPi / 2.0 << 2.0 * flanged;
}

// A small source radiates rho*c*k^2/Omega whatever its size, and its air load is the mass of the
// end correction: X = w*rho*delta/S.
void TestRadiation::lowFrequencyLoadInEverySpace()
{
    QFETCH(int, space);
    QFETCH(double, omega);
    QFETCH(double, endCorrPerRadius);
    QCOMPARE(radiation::solidAngle(space), omega);
    const double a = 0.05;
    const double s = kPi * a * a;
    const double f = freqForKa(0.002, a);
    const double k = waveNumber(f);
    const auto z = radiation::pistonImpedance(f, s, space);
    const double r = pp::kRho0 * pp::g_C * k * k / omega;
    QVERIFY2(std::abs(z.real() / r - 1.0) < 1e-5, qPrintable(QString::number(z.real() / r)));
    const double delta = z.imag() * s / (2.0 * kPi * f * pp::kRho0);
    QVERIFY(std::abs(delta / (endCorrPerRadius * a) - 1.0) < 1e-5);
    QVERIFY(std::abs(radiation::endCorrection(a, space) / (endCorrPerRadius * a) - 1.0) < 1e-12);
}

void TestRadiation::planeWaveResistanceAtHighKa_data()
{
    QTest::addColumn<int>("space");
    QTest::newRow("full space") << int(BoxModel::FullSpace);
    QTest::newRow("half space") << int(BoxModel::HalfSpace);
    QTest::newRow("quarter space") << int(BoxModel::QuarterSpace);
    QTest::newRow("eighth space") << int(BoxModel::EighthSpace);
}

// Far above ka = 1 a piston pushes a plane wave: R -> rho*c/S and the reactance dies away.
void TestRadiation::planeWaveResistanceAtHighKa()
{
    QFETCH(int, space);
    const double a = 0.1;
    const double s = kPi * a * a;
    const double rc = pp::kRho0 * pp::g_C / s;
    const auto z = radiation::pistonImpedance(freqForKa(60.0, a), s, space);
    QVERIFY2(std::abs(z.real() / rc - 1.0) < 5e-3, qPrintable(QString::number(z.real() / rc)));
    QVERIFY(std::abs(z.imag() / rc) < 0.02);
}

void TestRadiation::levelOfTheSpace_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<double>("gainDb");
    QTest::newRow("full space") << int(BoxModel::FullSpace) << -6.0206;
    QTest::newRow("half space") << int(BoxModel::HalfSpace) << 0.0;
    QTest::newRow("quarter space") << int(BoxModel::QuarterSpace) << 6.0206;
    QTest::newRow("eighth space") << int(BoxModel::EighthSpace) << 12.0412;
}

// p = j*w*rho*U/(Omega*r): each wall halves the solid angle and doubles the pressure.
void TestRadiation::levelOfTheSpace()
{
    QFETCH(int, space);
    QFETCH(double, gainDb);
    QVERIFY(std::abs(radiation::spaceGainDb(space) - gainDb) < 1e-4);
    const double f = 50.0;
    const std::complex<double> u(1e-3, 0.0);
    const double half = 2.0 * kPi * f * pp::kRho0 * 1e-3 / (2.0 * kPi * 2.0); // at 2 m
    const double p = std::abs(radiation::pressureAt(f, u, 2.0, space));
    QVERIFY(std::abs(20.0 * std::log10(p / half) - gainDb) < 1e-4);
}

void TestRadiation::nothingWithoutFrequencyOrArea()
{
    QCOMPARE(radiation::pistonImpedance(0.0, 0.01, BoxModel::HalfSpace), std::complex<double>());
    QCOMPARE(radiation::pistonImpedance(100.0, 0.0, BoxModel::HalfSpace), std::complex<double>());
    QCOMPARE(radiation::pistonImpedance(std::nan(""), 0.01, BoxModel::HalfSpace),
             std::complex<double>());
    // A speed of sound that is not positive makes no wave at all, and no exception.
    pp::g_C = -343.0;
    QCOMPARE(radiation::pistonImpedance(100.0, 0.01, BoxModel::QuarterSpace),
             std::complex<double>());
}

QTEST_GUILESS_MAIN(TestRadiation)
#include "tst_radiation.moc"
