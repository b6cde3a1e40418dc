#include "engine/linecircuit.h"

#include "engine/boxmodel.h"
#include "engine/curves_complex.h"
#include "engine/drive.h"
#include "engine/linesizing.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "engine/radiation.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

using cd = std::complex<double>;

Q_DECLARE_METATYPE(BoxModel)

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kC = 344.0;

LineSegment segment(int profile, double a1, double a2, double length)
{
    LineSegment s;
    s.profile = profile;
    s.area1_cm2 = a1;
    s.area2_cm2 = a2;
    s.length_cm = length;
    return s;
}

BoxModel onLine(int kind, const QList<LineSegment> &segments)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.encType = kind;
    m.line.segments = segments;
    return m;
}

// A straight, empty quarter-wave pipe with the driver at its closed end.
BoxModel quarterWave(double area = 400, double length = 250)
{
    return onLine(BoxModel::TransmissionLine,
                  {segment(LineSegment::Cylindrical, area, area, length)});
}

BoxModel tappedHorn()
{
    BoxModel m = onLine(BoxModel::TappedHorn, {segment(LineSegment::Cylindrical, 300, 300, 20),
                                               segment(LineSegment::Conical, 300, 600, 120),
                                               segment(LineSegment::Exponential, 600, 1500, 100),
                                               segment(LineSegment::Conical, 1500, 2400, 60)});
    m.line.driverTap_cm = 20;
    m.line.driverTap2_cm = 180;
    return m;
}

BoxModel frontLoadedHorn()
{
    BoxModel m =
        onLine(BoxModel::FrontLoadedHorn, {segment(LineSegment::Exponential, 250, 6000, 250)});
    m.line.rearChamber_L = 25;
    m.line.throatChamber_L = 1.5;
    return m;
}

double db(double x)
{
    return 20 * std::log10(x);
}

// Frequencies log-spaced from lo to hi.
QList<double> grid(double lo, double hi, int n)
{
    QList<double> out;
    for (int i = 0; i < n; ++i)
        out.append(lo * std::pow(hi / lo, double(i) / (n - 1)));
    return out;
}

} // namespace

class TestLineCircuit : public QObject
{
    Q_OBJECT

private slots:
    void init() { pp::g_C = kC; }

    void shortLineWithPortIsTheVentedBox_data();
    void shortLineWithPortIsTheVentedBox();
    void shortLineWithShutPortIsTheSealedBox();
    void radiatedPowerIsWhatTheDriverDelivers_data();
    void radiatedPowerIsWhatTheDriverDelivers();
    void quarterWaveResonanceAndSizing_data();
    void quarterWaveResonanceAndSizing();
    void coneRestsAtTheLineResonance();
    void taperedLineScaledToATuning_data();
    void taperedLineScaledToATuning();
    void severalDriversInEveryWiring_data();
    void severalDriversInEveryWiring();
    void mouthFurtherAwayDelaysItsSound();
    void hornSizedForACutOff_data();
    void hornSizedForACutOff();
    void incompleteModelsAreNotSolved_data();
    void incompleteModelsAreNotSolved();
    void noDriveNoFlow();
    void figuresOfAFoldedLine();
};

// A line a few cm long and wide enough to hold 10 L is a box; with the port of a vented box
// at its end, tuned to the same fb with the same QL, it is that vented box: SPL at 1 m in half
// space and |Z| within 0.1 dB, and at power the same port compression.
void TestLineCircuit::shortLineWithPortIsTheVentedBox_data()
{
    QTest::addColumn<double>("watts");
    QTest::newRow("1 W") << 1.0;
    QTest::newRow("100 W, port compressed") << 100.0;
}

void TestLineCircuit::shortLineWithPortIsTheVentedBox()
{
    QFETCH(double, watts);
    BoxModel vented = testdrivers::lumpedWoofer();
    vented.encType = BoxModel::Vented;
    vented.volumeL = 10;
    vented.fb = 45;
    vented.QL = 7;
    vented.portWidth_mm = 60;
    BoxModel line = vented;
    line.encType = BoxModel::MassLoadedLine;
    line.line.segments = {segment(LineSegment::Cylindrical, 5000, 5000, 2)};
    const LineCircuit lc(line);
    QVERIFY(lc.valid());
    const pp::PortedCircuit pc(vented);
    const double volts = pp::driveVoltage(vented, watts);
    for (double f : grid(10, 300, 60)) {
        const LineResult r = lc.solve(f, watts);
        const PortedResult v = pc.solve(f, watts);
        const double pVented =
            2 * kPi * f * pp::kRho0 * std::abs(v.coneU - v.portU) * volts / (2 * kPi);
        QVERIFY2(std::abs(db(std::abs(r.pressure) / pVented)) < 0.1,
                 qPrintable(QString::number(f)));
        QVERIFY2(std::abs(db(std::abs(r.zin) / v.zin)) < 0.1, qPrintable(QString::number(f)));
        QVERIFY2(std::abs(r.portVelocity / v.portVelocity - 1) < 0.01,
                 qPrintable(QString::number(f)));
    }
}

// The same line with its port tuned far below the band carries no flow through it: the sealed
// box of 10 L, whose closed form (fc, Qtc and the reference level from Small's relations) the
// line must follow within 0.1 dB in SPL and |Z|.
void TestLineCircuit::shortLineWithShutPortIsTheSealedBox()
{
    BoxModel sealed = testdrivers::lumpedWoofer();
    sealed.encType = BoxModel::Sealed;
    sealed.volumeL = 10;
    storeResults(sealed, computeResults(sealed));
    BoxModel line = sealed;
    line.encType = BoxModel::MassLoadedLine;
    line.fb = 0.5;
    line.portWidth_mm = 10;
    line.line.segments = {segment(LineSegment::Cylindrical, 5000, 5000, 2)};
    const BoxModel eff = effectiveModel(sealed);
    const LineCircuit lc(effectiveModel(line));
    for (double f : grid(15, 300, 50)) {
        const LineResult r = lc.solve(f, 1.0);
        const double p = std::abs(*curves::splPressure(eff, 1.0, f));
        const double z = std::abs(curves::inputImpedance(eff, f, 1.0));
        QVERIFY2(std::abs(db(std::abs(r.pressure) / p)) < 0.1, qPrintable(QString::number(f)));
        QVERIFY2(std::abs(db(std::abs(r.zin) / z)) < 0.1, qPrintable(QString::number(f)));
    }
}

// Energy: what the amplifier puts in, less the heat in the voice coil and in the suspension, is
// what the line carries to the mouth (and the cone's front); the walls take a little on the
// way (lines wide enough that they take under a fifth). A sign or coupling fault shows as more
// sound than input, or as much less.
void TestLineCircuit::radiatedPowerIsWhatTheDriverDelivers_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    BoxModel tl = quarterWave(4000);
    tl.radiationLoad = true;
    QTest::newRow("quarter-wave, at resonance") << tl << 33.0;
    QTest::newRow("quarter-wave, above") << tl << 90.0;
    QTest::newRow("tapped horn, low") << tappedHorn() << 45.0;
    QTest::newRow("tapped horn, 120") << tappedHorn() << 120.0;
    QTest::newRow("tapped horn, band") << tappedHorn() << 70.0;
    QTest::newRow("front-loaded horn") << frontLoadedHorn() << 150.0;
    BoxModel corner = frontLoadedHorn();
    corner.radiationSpace = BoxModel::EighthSpace;
    QTest::newRow("front-loaded horn in a corner") << corner << 80.0;
}

void TestLineCircuit::radiatedPowerIsWhatTheDriverDelivers()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    const LineCircuit lc(model);
    QVERIFY(lc.valid());
    const LineResult r = lc.solve(f, 1.0);
    const double volts = pp::driveVoltage(model, 1.0);
    const cd current = volts / r.zin;
    const double sd = model.Sd_cm2 * 1e-4;
    const double rms = 2 * kPi * model.fs * model.mms_g * 1e-3 / model.Qms;
    const double delivered =
        volts * current.real() - std::norm(current) * model.Re - rms * std::norm(r.coneU / sd);
    double radiated = radiation::pistonImpedance(f, model.line.segments.last().area2_cm2 * 1e-4,
                                                 model.radiationSpace)
                          .real() *
                      std::norm(r.mouthU);
    if (model.encType == BoxModel::TransmissionLine)
        radiated +=
            radiation::pistonImpedance(f, sd, model.radiationSpace).real() * std::norm(r.coneU);
    QVERIFY2(radiated < delivered && radiated > 0.8 * delivered,
             qPrintable(QStringLiteral("%1 of %2 W").arg(radiated).arg(delivered)));
}

// A straight pipe sized for a tuning resonates there: its first impedance peak seen from the
// closed end is c / (4 (L + end correction)), in whatever space the mouth radiates into.
void TestLineCircuit::quarterWaveResonanceAndSizing_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<double>("tuning");
    QTest::newRow("half space, 30 Hz") << int(BoxModel::HalfSpace) << 30.0;
    QTest::newRow("full space, 45 Hz") << int(BoxModel::FullSpace) << 45.0;
    QTest::newRow("corner, 25 Hz") << int(BoxModel::EighthSpace) << 25.0;
}

void TestLineCircuit::quarterWaveResonanceAndSizing()
{
    QFETCH(int, space);
    QFETCH(double, tuning);
    const double area = 500;
    const double length = linesizing::quarterWaveLength_cm(tuning, area, space);
    const double a = std::sqrt(area * 1e-4 / kPi);
    QCOMPARE_LT(std::abs(length / 100 + radiation::endCorrection(a, space) - kC / (4 * tuning)),
                1e-9);
    BoxModel m = quarterWave(area, length);
    m.radiationSpace = space;
    const LineFigures fig = lineFigures(m);
    // The walls slow the sound a little, and the mouth's mass falls as ka grows.
    QVERIFY2(std::abs(fig.firstResonance_Hz / tuning - 1) < 0.01,
             qPrintable(QString::number(fig.firstResonance_Hz)));
}

// A line whose resonance no formula gives, tuned by scaling its lengths: the scaled line
// resonates at the tuning; a straight pipe scales to the quarter-wave length less its end
// correction.
void TestLineCircuit::taperedLineScaledToATuning_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("tuning");
    QTest::newRow("straight pipe") << quarterWave() << 28.0;
    BoxModel tapered =
        onLine(BoxModel::TransmissionLine, {segment(LineSegment::Conical, 900, 250, 180),
                                            segment(LineSegment::Cylindrical, 250, 250, 60)});
    tapered.line.driverTap_cm = 30;
    QTest::newRow("tapered, offset driver") << tapered << 32.0;
    QTest::newRow("tapped horn") << tappedHorn() << 40.0;
}

void TestLineCircuit::taperedLineScaledToATuning()
{
    QFETCH(BoxModel, model);
    QFETCH(double, tuning);
    const double scale = linesizing::lineLengthScaleForTuning(model, tuning);
    QVERIFY(scale > 0);
    BoxModel scaled = model;
    for (LineSegment &s : scaled.line.segments)
        s.length_cm *= scale;
    scaled.line.driverTap_cm *= scale;
    scaled.line.driverTap2_cm *= scale;
    QVERIFY(std::abs(lineFigures(scaled).firstResonance_Hz / tuning - 1) < 1e-5);
    if (QByteArray(QTest::currentDataTag()) == "straight pipe") {
        const double expected = linesizing::quarterWaveLength_cm(tuning, 400, BoxModel::HalfSpace);
        QVERIFY(std::abs(scaled.line.segments[0].length_cm / expected - 1) < 0.01);
    }
}

// At the line's quarter-wave resonance the line holds the cone still and the mouth does the
// work, as a port does at fb: the excursion's dip sits at the first resonance.
void TestLineCircuit::coneRestsAtTheLineResonance()
{
    const BoxModel m = quarterWave();
    const LineCircuit lc(m);
    const double f0 = lineFigures(m).firstResonance_Hz;
    double fMin = 0, xMin = 1e300;
    for (double f : grid(15, 60, 2000)) {
        const double x = lc.solve(f, 1.0).coneExcursion_mm;
        if (x < xMin) {
            xMin = x;
            fMin = f;
        }
    }
    QVERIFY2(std::abs(fMin / f0 - 1) < 0.05,
             qPrintable(QStringLiteral("%1 vs %2").arg(fMin).arg(f0)));
    QVERIFY(xMin < 0.3 * lc.solve(0.5 * f0, 1.0).coneExcursion_mm);
}

// Two drivers on one line, at the same power, in every wiring: each driver takes half the power
// into its own Re, so the sound and the cones' travel are the same whatever the wiring; one
// amplifier output sees N^2 = 4 times the parallel pair's impedance in series and N = 2 times
// it on separate channels (one driver each).
void TestLineCircuit::severalDriversInEveryWiring_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("zRatio");
    QTest::newRow("series") << int(BoxModel::Series) << 4.0;
    QTest::newRow("separate") << int(BoxModel::Separate) << 2.0;
}

void TestLineCircuit::severalDriversInEveryWiring()
{
    QFETCH(int, wiring);
    QFETCH(double, zRatio);
    BoxModel parallel = tappedHorn();
    parallel.numDrivers = 2;
    parallel.wiringMode = BoxModel::Parallel;
    BoxModel other = parallel;
    other.wiringMode = wiring;
    const LineCircuit a(parallel), b(other);
    for (double f : {30.0, 55.0, 90.0}) {
        const LineResult r1 = a.solve(f, 1.0), r2 = b.solve(f, 1.0);
        QVERIFY(std::abs(r2.pressure - r1.pressure) < 1e-9 * std::abs(r1.pressure));
        QVERIFY(std::abs(r2.coneExcursion_mm / r1.coneExcursion_mm - 1) < 1e-9);
        QVERIFY(std::abs(r2.zin / r1.zin - zRatio) < 1e-9);
    }
}

// A mouth 34.4 cm further from the listener than the cone arrives a millisecond later: the sum
// changes, the parts do not.
void TestLineCircuit::mouthFurtherAwayDelaysItsSound()
{
    BoxModel near = quarterWave();
    BoxModel far = near;
    far.line.mouthDistance_cm = 34.4;
    const double f = 250;
    const LineResult a = LineCircuit(near).solve(f, 1.0), b = LineCircuit(far).solve(f, 1.0);
    const cd factor(0, 2 * kPi * f * pp::kRho0 / (2 * kPi));
    const cd expected = factor * (b.coneU + b.mouthU * std::exp(cd(0, -kPi / 2)) / 1.344);
    QVERIFY(std::abs(b.mouthU - a.mouthU) < 1e-12 * std::abs(a.mouthU));
    QVERIFY(std::abs(b.pressure - expected) < 1e-9 * std::abs(expected));
}

// A horn sized for a cut-off: its mouth's circumference is a wavelength at fc in full space
// (2 pi a = c/fc), a half, quarter or eighth of that area against walls; its flare
// m = 4 pi fc / c grows the throat to that mouth. Built, its throat is a reactance an octave
// below fc and mostly a resistance well above it.
void TestLineCircuit::hornSizedForACutOff_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<double>("share");
    QTest::newRow("full space") << int(BoxModel::FullSpace) << 1.0;
    QTest::newRow("half space") << int(BoxModel::HalfSpace) << 0.5;
    QTest::newRow("corner") << int(BoxModel::EighthSpace) << 0.125;
}

void TestLineCircuit::hornSizedForACutOff()
{
    QFETCH(int, space);
    QFETCH(double, share);
    const double fc = 60, throat = 300;
    const linesizing::HornSize h = linesizing::exponentialHorn(fc, throat, 0, space);
    const double radius = kC / fc / (2 * kPi);
    QVERIFY(std::abs(h.mouthArea_cm2 / (share * kPi * radius * radius * 1e4) - 1) < 1e-9);
    QVERIFY(std::abs(throat * std::exp(h.flare_per_m * h.length_cm / 100) / h.mouthArea_cm2 - 1) <
            1e-9);
    BoxModel m = onLine(BoxModel::FrontLoadedHorn,
                        {segment(LineSegment::Exponential, throat, h.mouthArea_cm2, h.length_cm)});
    m.radiationSpace = space;
    const LineCircuit lc(m);
    const cd below = lc.lineImpedance(fc / 2), above = lc.lineImpedance(3 * fc);
    QVERIFY2(below.real() < 0.3 * std::abs(below), qPrintable(QString::number(below.real())));
    QVERIFY2(above.real() > 0.7 * std::abs(above), qPrintable(QString::number(above.real())));
}

void TestLineCircuit::incompleteModelsAreNotSolved_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel m = quarterWave();
    m.encType = BoxModel::Sealed;
    QTest::newRow("not a line kind") << m;
    m = quarterWave();
    m.line.segments.clear();
    QTest::newRow("no segments") << m;
    m = quarterWave();
    m.line.segments[0].area1_cm2 = 0;
    QTest::newRow("segment without area") << m;
    m = quarterWave();
    m.BL = 0;
    QTest::newRow("driver without BL") << m;
    m = tappedHorn();
    m.line.driverTap2_cm = m.line.driverTap_cm;
    QTest::newRow("tapped horn, taps together") << m;
    m = quarterWave();
    m.encType = BoxModel::MassLoadedLine;
    m.fb = 0;
    QTest::newRow("loaded line without tuning") << m;
}

void TestLineCircuit::incompleteModelsAreNotSolved()
{
    QFETCH(BoxModel, model);
    const LineCircuit lc(model);
    QVERIFY(!lc.valid());
    const LineResult r = lc.solve(40, 1.0);
    QCOMPARE(r.zin, cd(model.Re));
    QCOMPARE(r.pressure, cd(0.0));
}

// Without drive nothing moves; the impedance is the small-signal one.
void TestLineCircuit::noDriveNoFlow()
{
    const LineCircuit lc(tappedHorn());
    const LineResult idle = lc.solve(50, 0.0), driven = lc.solve(50, 1.0);
    QCOMPARE(idle.coneU, cd(0.0));
    QCOMPARE(idle.pressure, cd(0.0));
    QCOMPARE(idle.zin, driven.zin);
}

// A line folded from tapered pieces: its path along the axis, the air it holds (the frustum's
// L/3 (S1 + S2 + sqrt(S1 S2)) and the cylinder's S L) and its mouth, known without a driver.
void TestLineCircuit::figuresOfAFoldedLine()
{
    BoxModel m =
        onLine(BoxModel::TransmissionLine, {segment(LineSegment::Conical, 900, 400, 120),
                                            segment(LineSegment::Cylindrical, 400, 400, 80)});
    m.fs = 0;
    const LineFigures fig = lineFigures(m);
    QCOMPARE(fig.pathLength_cm, 200.0);
    const double expected = 1.2 / 3 * (0.09 + 0.04 + 0.06) * 1000 + 0.04 * 0.8 * 1000;
    QVERIFY(std::abs(fig.volume_L / expected - 1) < 1e-9);
    QVERIFY(std::abs(fig.mouthArea_cm2 - 400) < 1e-9);
    QVERIFY(fig.firstResonance_Hz > 20 && fig.firstResonance_Hz < 60);
}

QTEST_GUILESS_MAIN(TestLineCircuit)
#include "tst_linecircuit.moc"
