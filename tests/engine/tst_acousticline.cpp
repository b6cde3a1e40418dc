#include "engine/acousticline.h"

#include "engine/acousticmedium.h"
#include "engine/boxmodel.h"
#include "engine/linedesign.h"
#include "engine/radiation.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

using cd = std::complex<double>;
using acousticline::Duct;
using acousticline::TransferMatrix;

Q_DECLARE_METATYPE(LineSegment)

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRho = 1.2;
constexpr double kC = 344.0;

LineSegment segment(int profile, double a1, double a2, double length, double t = 1.0)
{
    LineSegment s;
    s.profile = profile;
    s.area1_cm2 = a1;
    s.area2_cm2 = a2;
    s.length_cm = length;
    s.flareT = t;
    return s;
}

double relativeError(cd a, cd b)
{
    return std::abs(a - b) / std::abs(b);
}

double matrixError(const TransferMatrix &x, const TransferMatrix &y)
{
    // Each element against the scale of its own column pair, so that a tiny b or c compares
    // in the units of the impedance it stands for.
    return std::max({relativeError(x.a, y.a), relativeError(x.b, y.b), relativeError(x.c, y.c),
                     relativeError(x.d, y.d)});
}

// The pieces of one segment chained in free air (no wall loss, no filling).
TransferMatrix losslessMatrix(const LineSegment &s, double f)
{
    const double w = 2 * kPi * f;
    return acousticline::pieceMatrix(acousticline::segmentPiece(s), acousticmedium::air(w, kC), w);
}

// The first local maximum of |g| on a fine log grid from lo to hi, refined by golden section.
double firstPeak(const std::function<double(double)> &g, double lo, double hi)
{
    const int n = 4000;
    const double r = std::pow(hi / lo, 1.0 / n);
    double f0 = lo, f1 = lo * r;
    double y0 = g(f0), y1 = g(f1);
    for (int i = 2; i <= n; ++i) {
        const double f2 = f1 * r;
        const double y2 = g(f2);
        if (y1 > y0 && y1 >= y2) {
            double a = f0, b = f2;
            for (int k = 0; k < 60; ++k) {
                const double m1 = a + (b - a) * 0.382, m2 = a + (b - a) * 0.618;
                (g(m1) < g(m2) ? a : b) = (g(m1) < g(m2) ? m1 : m2);
            }
            return (a + b) / 2;
        }
        f0 = f1;
        y0 = y1;
        f1 = f2;
        y1 = y2;
    }
    return 0;
}

// Input impedance at the start of the duct whose end radiates in half space.
cd radiatingInput(const Duct &d, double f)
{
    return d.matrix(f, kC).inputImpedance(radiation::pistonImpedance(f, d.endArea(), 1));
}

} // namespace

class TestAcousticLine : public QObject
{
    Q_OBJECT

private slots:
    void init() { pp::g_C = kC; }

    void cylinderMatchesClosedForm_data();
    void cylinderMatchesClosedForm();
    void reciprocity_data();
    void reciprocity();
    void hyperbolicProfileIsSalmons_data();
    void hyperbolicProfileIsSalmons();
    void pieceVolume_data();
    void pieceVolume();
    void wallLossMatchesKirchhoff_data();
    void wallLossMatchesKirchhoff();
    void closedOpenPipePeaksAtOddQuarterWaves_data();
    void closedOpenPipePeaksAtOddQuarterWaves();
    void exponentialHornThroatMatchesWebster_data();
    void exponentialHornThroatMatchesWebster();
    void steppedCylindersConvergeToTaper_data();
    void steppedCylindersConvergeToTaper();
    void stuffingLowersTuningAndQ_data();
    void stuffingLowersTuningAndQ();
    void shortClosedLineIsACompliance_data();
    void shortClosedLineIsACompliance();
    void ductCutsAtAnyPoint();
};

// Lossless cylinder: [cos kL, j Zc sin kL; j sin kL / Zc, cos kL], Zc = rho c / S.
void TestAcousticLine::cylinderMatchesClosedForm_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("length");
    QTest::newRow("short, low f") << 20.0 << 100.0 << 10.0;
    QTest::newRow("quarter wave") << 86.0 << 200.0 << 100.0;
    QTest::newRow("many waves") << 1500.0 << 50.0 << 300.0;
}

void TestAcousticLine::cylinderMatchesClosedForm()
{
    QFETCH(double, f);
    QFETCH(double, area);
    QFETCH(double, length);
    const double k = 2 * kPi * f / kC;
    const double L = length / 100;
    const double zc = kRho * kC / (area * 1e-4);
    const TransferMatrix expected{std::cos(k * L), cd(0, zc * std::sin(k * L)),
                                  cd(0, std::sin(k * L) / zc), std::cos(k * L)};
    const TransferMatrix t =
        losslessMatrix(segment(LineSegment::Cylindrical, area, area, length), f);
    QVERIFY2(matrixError(t, expected) < 1e-12,
             qPrintable(QString::number(matrixError(t, expected))));
}

// Every passive duct is reciprocal: det T = 1, with losses, fillings and any profile.
void TestAcousticLine::reciprocity_data()
{
    QTest::addColumn<LineSegment>("seg");
    QTest::addColumn<double>("f");
    QTest::newRow("cylinder") << segment(LineSegment::Cylindrical, 300, 300, 200) << 40.0;
    QTest::newRow("cone widening") << segment(LineSegment::Conical, 100, 900, 150) << 70.0;
    QTest::newRow("cone narrowing") << segment(LineSegment::Conical, 900, 100, 150) << 70.0;
    QTest::newRow("exponential") << segment(LineSegment::Exponential, 100, 3000, 200) << 25.0;
    QTest::newRow("exp below cut-off") << segment(LineSegment::Exponential, 50, 5000, 100) << 20.0;
    QTest::newRow("hyperbolic T 0.5")
        << segment(LineSegment::Hyperbolic, 100, 2000, 180, 0.5) << 60.0;
    QTest::newRow("catenoidal narrowing")
        << segment(LineSegment::Hyperbolic, 2000, 100, 180, 0.0) << 60.0;
    LineSegment stuffed = segment(LineSegment::Conical, 600, 200, 250);
    stuffed.stuffing_kgm3 = 12;
    QTest::newRow("stuffed taper") << stuffed << 30.0;
}

void TestAcousticLine::reciprocity()
{
    QFETCH(LineSegment, seg);
    QFETCH(double, f);
    const cd det = acousticline::segmentMatrix(seg, f, kC).det();
    QVERIFY2(std::abs(det - 1.0) < 1e-9, qPrintable(QString::number(std::abs(det - 1.0))));
}

// Salmon's family S(x) = S_t (cosh(x/x0) + T sinh(x/x0))^2: a segment given by its two areas
// and T follows it all along (here x0 = 0.5 m over 1 m), and a narrowing one is its mirror image.
void TestAcousticLine::hyperbolicProfileIsSalmons_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<bool>("narrowing");
    QTest::newRow("catenoidal") << 0.0 << false;
    QTest::newRow("T 0.5") << 0.5 << false;
    QTest::newRow("exponential") << 1.0 << false;
    QTest::newRow("T 0.5 narrowing") << 0.5 << true;
}

void TestAcousticLine::hyperbolicProfileIsSalmons()
{
    QFETCH(double, t);
    QFETCH(bool, narrowing);
    const double throat = 200, x0 = 0.5, L = 1.0;
    auto salmon = [&](double x) {
        const double g = std::cosh(x / x0) + t * std::sinh(x / x0);
        return throat * g * g;
    };
    const LineSegment s = narrowing ? segment(LineSegment::Hyperbolic, salmon(L), throat, 100, t)
                                    : segment(LineSegment::Hyperbolic, throat, salmon(L), 100, t);
    const acousticline::Piece p = acousticline::segmentPiece(s);
    for (double x : {0.1, 0.35, 0.7, 0.95}) {
        const double expected = narrowing ? salmon(L - x) : salmon(x);
        QVERIFY2(std::abs(p.areaAt(x) * 1e4 / expected - 1) < 1e-9, qPrintable(QString::number(x)));
    }
}

// Frustum of a cone: L/3 (S1 + S2 + sqrt(S1 S2)); exponential: (S2 - S1)/m.
void TestAcousticLine::pieceVolume_data()
{
    QTest::addColumn<LineSegment>("seg");
    QTest::addColumn<double>("litres");
    QTest::newRow("cylinder") << segment(LineSegment::Cylindrical, 300, 0, 100) << 30.0;
    QTest::newRow("cone") << segment(LineSegment::Conical, 100, 400, 90)
                          << 0.9 / 3 * (0.01 + 0.04 + 0.02) * 1000;
    const double m = std::log(20.0) / 1.5;
    QTest::newRow("exponential") << segment(LineSegment::Exponential, 100, 2000, 150)
                                 << (0.2 - 0.01) / m * 1000;
}

void TestAcousticLine::pieceVolume()
{
    QFETCH(LineSegment, seg);
    QFETCH(double, litres);
    const Duct d({seg}, 0, 10);
    QVERIFY(std::abs(d.volume() * 1000 / litres - 1) < 1e-9);
}

// A round duct's wall loss: alpha = (1/(a c)) sqrt(w eta / (2 rho)) (1 + (gamma-1)/sqrt(Pr))
// nepers per metre (Kirchhoff, wide-duct limit), and the sound slows by as much.
void TestAcousticLine::wallLossMatchesKirchhoff_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("radius");
    QTest::newRow("20 Hz, 10 cm") << 20.0 << 0.10;
    QTest::newRow("200 Hz, 5 cm") << 200.0 << 0.05;
    QTest::newRow("1 kHz, 2 cm") << 1000.0 << 0.02;
}

void TestAcousticLine::wallLossMatchesKirchhoff()
{
    QFETCH(double, f);
    QFETCH(double, radius);
    using namespace acousticmedium;
    const double w = 2 * kPi * f;
    const double alpha = std::sqrt(w * kViscosity / (2 * kRho)) / (radius * kC) *
                         (1 + (kGamma - 1) / std::sqrt(kPrandtl));
    const Medium m = lossyAir(w, kC, 1 / radius, viscousLayer(w));
    QVERIFY(std::abs(-m.k.imag() / alpha - 1) < 0.01);
    QVERIFY(std::abs((m.k.real() - w / kC) / alpha - 1) < 0.01);
}

// Driven at its closed end, a pipe open into half space is a quarter-wave resonator: |Z| peaks
// at f_n = (2n - 1) c / (4 (L + 0.85 a)), the open end lengthened by the baffled piston's end
// correction.
void TestAcousticLine::closedOpenPipePeaksAtOddQuarterWaves_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("first") << 1;
    QTest::newRow("third harmonic") << 2;
    QTest::newRow("fifth harmonic") << 3;
}

void TestAcousticLine::closedOpenPipePeaksAtOddQuarterWaves()
{
    QFETCH(int, n);
    const double area = 100e-4;
    const double L = 2.0;
    const Duct d({segment(LineSegment::Cylindrical, 100, 100, 200)}, 0, L);
    const double a = std::sqrt(area / kPi);
    const double expected = (2 * n - 1) * kC / (4 * (L + 8 * a / (3 * kPi)));
    const double peak = firstPeak([&](double f) { return std::abs(radiatingInput(d, f)); },
                                  expected * 0.9, expected * 1.1);
    // The walls slow the sound by alpha/k, a few tenths of a percent in a pipe this narrow.
    QVERIFY2(std::abs(peak / expected - 1) < 0.005,
             qPrintable(QStringLiteral("%1 vs %2").arg(peak).arg(expected)));
}

// An exponential horn ended in its own outgoing-wave impedance is an infinite one; its throat
// impedance is rho c / S_t * (sqrt(1 - (m/2k)^2) + j m/(2k)) above the cut-off fc = m c / (4 pi)
// (mostly resistive) and rho c / S_t * j (m/(2k) - sqrt((m/2k)^2 - 1)) below it (a pure
// reactance: nothing is radiated).
void TestAcousticLine::exponentialHornThroatMatchesWebster_data()
{
    QTest::addColumn<double>("ratio"); // f / fc
    QTest::newRow("half the cut-off") << 0.5;
    QTest::newRow("just below") << 0.95;
    QTest::newRow("just above") << 1.05;
    QTest::newRow("twice") << 2.0;
    QTest::newRow("ten times") << 10.0;
}

void TestAcousticLine::exponentialHornThroatMatchesWebster()
{
    QFETCH(double, ratio);
    const double st = 200e-4, sm = 8000e-4, L = 2.0;
    const double m = std::log(sm / st) / L;
    const double fc = m * kC / (4 * kPi);
    const double f = ratio * fc;
    const double k = 2 * kPi * f / kC;
    const double q = m / (2 * k);
    auto webster = [&](double s) {
        const cd shape = q < 1 ? cd(std::sqrt(1 - q * q), q) : cd(0, q - std::sqrt(q * q - 1));
        return kRho * kC / s * shape;
    };
    const TransferMatrix t = losslessMatrix(segment(LineSegment::Exponential, 200, 8000, 200), f);
    const cd throat = t.inputImpedance(webster(sm));
    QVERIFY2(relativeError(throat, webster(st)) < 1e-9,
             qPrintable(QString::number(relativeError(throat, webster(st)))));
    if (ratio < 1)
        QVERIFY(std::abs(throat.real()) < 1e-9 * std::abs(throat));
}

// A taper cut into many short cylinders (each of its middle area) tends to the taper: the error
// of the input impedance into a radiating mouth falls as the steps shrink.
void TestAcousticLine::steppedCylindersConvergeToTaper_data()
{
    QTest::addColumn<LineSegment>("seg");
    QTest::addColumn<double>("f");
    QTest::newRow("cone") << segment(LineSegment::Conical, 100, 1600, 200) << 120.0;
    QTest::newRow("exponential") << segment(LineSegment::Exponential, 100, 4000, 250) << 90.0;
    QTest::newRow("exponential below cut-off")
        << segment(LineSegment::Exponential, 100, 4000, 250) << 30.0;
    QTest::newRow("hyperbolic T 0.3")
        << segment(LineSegment::Hyperbolic, 100, 3000, 220, 0.3) << 70.0;
    QTest::newRow("catenoidal narrowing")
        << segment(LineSegment::Hyperbolic, 3000, 100, 220, 0.0) << 70.0;
}

void TestAcousticLine::steppedCylindersConvergeToTaper()
{
    QFETCH(LineSegment, seg);
    QFETCH(double, f);
    const acousticline::Piece p = acousticline::segmentPiece(seg);
    const Duct exact({seg}, 0, p.length);
    const cd target = radiatingInput(exact, f);
    double previous = 1e300;
    for (int n : {16, 64, 256}) {
        QList<LineSegment> steps;
        for (int i = 0; i < n; ++i) {
            const double area = p.areaAt((i + 0.5) * p.length / n) * 1e4;
            steps.append(segment(LineSegment::Cylindrical, area, area, seg.length_cm / n));
        }
        const Duct stepped(steps, 0, p.length);
        // The stepped mouth is a step's middle area, not the taper's end: load both alike.
        const cd z =
            stepped.matrix(f, kC).inputImpedance(radiation::pistonImpedance(f, exact.endArea(), 1));
        const double err = relativeError(z, target);
        // Second order in the step, down to the 1e-4 by which averaging the wall loss along each
        // piece of the taper differs from the steps' own losses.
        QVERIFY2(err < std::max(previous / 3, 3e-4),
                 qPrintable(QStringLiteral("n %1: %2").arg(n).arg(err)));
        previous = err;
    }
    QVERIFY2(previous < 3e-4, qPrintable(QString::number(previous)));
}

// Fibre slows the sound and absorbs it: the filled pipe's first resonance falls, its peak
// broadens (Q = f0 / half-power bandwidth of |Z|^2), the more the more resistive the filling.
// The resistivities are Pa*s/m^2; a density is turned into one (1.5 kg/m^3: about 59).
void TestAcousticLine::stuffingLowersTuningAndQ_data()
{
    QTest::addColumn<double>("lighter");
    QTest::addColumn<double>("denser");
    QTest::newRow("empty to 1.5 kg/m3") << 0.0 << -1.5;
    QTest::newRow("30 to 80") << 30.0 << 80.0;
    QTest::newRow("80 to 160") << 80.0 << 160.0;
}

void TestAcousticLine::stuffingLowersTuningAndQ()
{
    QFETCH(double, lighter);
    QFETCH(double, denser);
    auto resonance = [](double density, double *q) {
        LineSegment s = segment(LineSegment::Cylindrical, 300, 300, 200);
        if (density < 0)
            s.stuffing_kgm3 = -density;
        else
            s.flowResistivity = density;
        const Duct d({s}, 0, 2.0);
        auto mag = [&](double f) { return std::abs(radiatingInput(d, f)); };
        const double f0 = firstPeak(mag, 20, 80);
        const double half = mag(f0) / std::sqrt(2.0);
        double lo = f0, hi = f0;
        while (mag(lo) > half && lo > 1)
            lo *= 0.999;
        while (mag(hi) > half && hi < 200)
            hi *= 1.001;
        *q = f0 / (hi - lo);
        return f0;
    };
    double qLight = 0, qDense = 0;
    const double fLight = resonance(lighter, &qLight);
    const double fDense = resonance(denser, &qDense);
    QVERIFY2(fDense < fLight, qPrintable(QStringLiteral("%1 -> %2 Hz").arg(fLight).arg(fDense)));
    QVERIFY2(qDense < qLight, qPrintable(QStringLiteral("Q %1 -> %2").arg(qLight).arg(qDense)));
}

// A line much shorter than a wavelength, closed at its far end, is the air spring of its volume:
// Z = 1 / (j w V / (rho c^2)).
void TestAcousticLine::shortClosedLineIsACompliance_data()
{
    QTest::addColumn<double>("f");
    QTest::newRow("20 Hz") << 20.0;
    QTest::newRow("100 Hz") << 100.0;
    QTest::newRow("200 Hz") << 200.0;
}

void TestAcousticLine::shortClosedLineIsACompliance()
{
    QFETCH(double, f);
    const Duct d({segment(LineSegment::Cylindrical, 5000, 5000, 4)}, 0, 0.04);
    const TransferMatrix t = d.matrix(f, kC);
    const cd z = t.a / t.c; // closed end: U2 = 0
    const cd lumped = 1.0 / cd(0, 2 * kPi * f * 0.02 / (kRho * kC * kC));
    QVERIFY2(std::abs(20 * std::log10(std::abs(z / lumped))) < 0.1,
             qPrintable(QString::number(20 * std::log10(std::abs(z / lumped)))));
}

// Cutting a line at a tap and chaining the two runs gives the whole line.
void TestAcousticLine::ductCutsAtAnyPoint()
{
    const QList<LineSegment> segs = {segment(LineSegment::Conical, 400, 200, 80),
                                     segment(LineSegment::Hyperbolic, 200, 1500, 150, 0.6),
                                     segment(LineSegment::Exponential, 1500, 4000, 90)};
    const double L = acousticline::lineLength(segs);
    const TransferMatrix whole = Duct(segs, 0, L).matrix(55, kC);
    for (double cut : {0.3, 0.8, 1.2, 2.9}) {
        const TransferMatrix joined =
            Duct(segs, 0, cut).matrix(55, kC) * Duct(segs, cut, L).matrix(55, kC);
        // The same to the 1e-4 of the wall loss averaged over differently cut pieces.
        QVERIFY2(matrixError(joined, whole) < 1e-4, qPrintable(QString::number(cut)));
    }
}

QTEST_GUILESS_MAIN(TestAcousticLine)
#include "tst_acousticline.moc"
