// The stages of the signal chain against their analog prototypes: the poles of every alignment
// (textbook tables of the Bessel and Chebyshev filters, the Butterworth circle), the level at
// the corner and the slope of every order, the flat sum of Linkwitz-Riley pairs, the corner
// conventions of the equalisers and the exact group delay of every kind.

#include "engine/signalchain.h"
#include "engine/signalchainprototypes.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

using cd = std::complex<double>;

// Lets a SignalStage travel through the QVariant-based test tables, which addColumn<SignalStage>()
// and QFETCH rely on. The macro has to stand outside any namespace and ahead of those uses.
Q_DECLARE_METATYPE(SignalStage)

namespace {

constexpr double kPi = std::numbers::pi;

// Level of an amplitude ratio, hence 20 and not 10 times the logarithm: |h| = 0.5 gives -6.02 dB.
// The phase is dropped, so a pure delay reads 0 dB, and a response of exactly zero gives minus
// infinity.
double db(cd h)
{
    return 20.0 * std::log10(std::abs(h));
}

// Builds a high-pass or low-pass stage. passQ stays at the struct's default, so the alignment sets
// the shape; secondOrderWithQ() overrides it afterwards. The ripple is filled in for every
// alignment, though the expected values here depend on it just for Chebyshev.
SignalStage pass(int kind, int alignment, int order, double freq = 100.0, double ripple = 0.5)
{
    SignalStage s;
    s.kind = kind;
    s.alignment = alignment;
    s.order = order;
    s.freq_Hz = freq;
    s.ripple_dB = ripple;
    return s;
}

// Builds an equaliser stage from frequency in Hz, gain in dB and Q, in that order; three adjacent
// doubles swap without a compiler warning. A pure gain stage passes 0 for frequency and Q.
SignalStage eq(int kind, double freq, double gain, double q)
{
    SignalStage s;
    s.kind = kind;
    s.freq_Hz = freq;
    s.gain_dB = gain;
    s.q = q;
    return s;
}

// Indexed by the alignment's integer value, so the names must stay in the order of the
// enumerators, and a value outside 0 to 3 reads past the array. It feeds row names, where a wrong
// order would mislabel failures without failing a test.
QString alignmentName(int a)
{
    static const char *names[] = {"Butterworth", "Linkwitz-Riley", "Bessel", "Chebyshev"};
    return QLatin1String(names[a]);
}

// The upper-half-plane poles (and real poles) of a prototype, sorted by imaginary part.
QList<cd> polesOf(const signalchain::prototype::LowPass &lp)
{
    QList<cd> poles;
    for (int i = 0; i < lp.count; ++i) {
        const auto &s = lp.sections[i];
        // A positive q marks a second-order section, which stands for a conjugate pair; otherwise
        // the section is a single real pole at -w0.
        if (s.q > 0) {
            // Roots of s^2 + s*w0/q + w0^2: real part -w0/(2q), modulus w0. With w0 = 1 and q =
            // 0.7071 that is -0.7071 + 0.7071j. Below q = 0.5 the pair splits into two real poles
            // and the square root would be NaN.
            const double re = -s.w0 / (2.0 * s.q);
            poles.append(cd(re, std::sqrt(s.w0 * s.w0 - re * re)));
        } else {
            poles.append(cd(-s.w0, 0.0));
        }
    }
    // The check goes index by index, so both sides need one order whatever order the sections come
    // in: ascending imaginary part, which puts the real pole of an odd order first.
    std::sort(poles.begin(), poles.end(), [](cd a, cd b) { return a.imag() < b.imag(); });
    return poles;
}

} // namespace

// Qt Test runs the private slots; a slot ending in _data fills the table for its namesake, which
// then runs once per row. The prototype test works on poles at 1 rad/s, the others on complete
// stages at frequencies in Hz.
class TestSignalChain : public QObject
{
    Q_OBJECT
private slots:
    void prototypePoles_data();
    void prototypePoles();
    void passCorner_data();
    void passCorner();
    void linkwitzRileyPairSumsFlat_data();
    void linkwitzRileyPairSumsFlat();
    void secondOrderWithQ();
    void equaliserLevels_data();
    void equaliserLevels();
    void linkwitzTransformRatio();
    void groupDelayIsThePhaseSlope_data();
    void groupDelayIsThePhaseSlope();
    void groupDelayKnownValues_data();
    void groupDelayKnownValues();
    void switchedOffStageIsFlat();
};

void TestSignalChain::prototypePoles_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("ripple");
    QTest::addColumn<QList<cd>>("poles");
    // Butterworth: on the unit circle at (2k-1)pi/(2n) from the imaginary axis.
    for (int n = 1; n <= 8; ++n) {
        QList<cd> p;
        // One k per conjugate pair, plus the real pole of an odd order. For n = 3, k = 1 gives
        // -0.5 + 0.866j and k = 2 gives -1.
        for (int k = 1; k <= (n + 1) / 2; ++k) {
            const double t = (2 * k - 1) * kPi / (2.0 * n);
            p.append(cd(-std::sin(t), std::cos(t)));
        }
        for (cd &z : p) {
            // cos(pi/2) comes out near 6e-17 in floating point, so the real pole is set to its
            // exact value.
            if (std::abs(z.imag()) < 1e-12)
                z = cd(-1.0, 0.0);
        }
        // Growing k walks down the circle towards the real axis, so the list is put in the
        // ascending order polesOf() returns.
        std::sort(p.begin(), p.end(), [](cd a, cd b) { return a.imag() < b.imag(); });
        QTest::addRow("Butterworth %d", n) << int(SignalStage::Butterworth) << n << 0.0 << p;
    }
    // Bessel, magnitude-normalised (-3 dB at 1 rad/s), from the filter handbooks' tables.
    const QList<QList<cd>> bessel = {
        {{-1.0, 0}},
        {{-1.101601, 0.636010}},
        {{-1.322676, 0}, {-1.047409, 0.999264}},
        {{-1.370068, 0.410250}, {-0.995209, 1.257106}},
        {{-1.502316, 0}, {-1.380877, 0.717910}, {-0.957677, 1.471124}},
        {{-1.571490, 0.320896}, {-1.381858, 0.971472}, {-0.930657, 1.661863}},
        {{-1.684368, 0}, {-1.612039, 0.589245}, {-1.378903, 1.191567}, {-0.909868, 1.836451}},
        {{-1.757408, 0.272868},
         {-1.636939, 0.822796},
         {-1.373841, 1.388357},
         {-0.892870, 1.998326}},
    };
    // Row n - 1 of the table holds order n, so the table needs an entry for each order up to the
    // loop's limit. The ripple of 0 is a filler that prototypePoles() does not pass on.
    for (int n = 1; n <= 8; ++n)
        QTest::addRow("Bessel %d", n) << int(SignalStage::Bessel) << n << 0.0 << bessel[n - 1];
    // Chebyshev type I, ripple band ending at 1 rad/s.
    QTest::newRow("Chebyshev 0.5 dB, 2")
        << int(SignalStage::Chebyshev) << 2 << 0.5 << QList<cd>{{-0.712812, 1.004042}};
    // The poles lie on an ellipse: the pair of order 3 sits 30 degrees from the imaginary axis, so
    // its real part is sin(30°) = 0.5 times that of the real pole, 0.626456 / 2 = 0.313228.
    QTest::newRow("Chebyshev 0.5 dB, 3") << int(SignalStage::Chebyshev) << 3 << 0.5
                                         << QList<cd>{{-0.626456, 0}, {-0.313228, 1.021927}};
    QTest::newRow("Chebyshev 1 dB, 4") << int(SignalStage::Chebyshev) << 4 << 1.0
                                       << QList<cd>{{-0.336870, 0.407329}, {-0.139536, 0.983379}};
    QTest::newRow("Chebyshev 1 dB, 5")
        << int(SignalStage::Chebyshev) << 5 << 1.0
        << QList<cd>{{-0.289493, 0}, {-0.234205, 0.611920}, {-0.089458, 0.990107}};
    QTest::newRow("Chebyshev 0.5 dB, 8") << int(SignalStage::Chebyshev) << 8 << 0.5
                                         << QList<cd>{{-0.219293, 0.199907},
                                                      {-0.185908, 0.569288},
                                                      {-0.124219, 0.852000},
                                                      {-0.043620, 1.005002}};
}

void TestSignalChain::prototypePoles()
{
    QFETCH(int, alignment);
    QFETCH(int, order);
    QFETCH(double, ripple);
    QFETCH(QList<cd>, poles);
    namespace proto = signalchain::prototype;
    const proto::LowPass lp = alignment == SignalStage::Bessel ? proto::bessel(order)
                              : alignment == SignalStage::Chebyshev
                                  ? proto::chebyshev(order, ripple)
                                  : proto::butterworth(order);
    const QList<cd> got = polesOf(lp);
    // A failed QCOMPARE returns from the test, so the loop below cannot index past the shorter
    // list.
    QCOMPARE(got.size(), poles.size());
    for (int i = 0; i < got.size(); ++i) {
        // The tables are rounded to six decimals, up to 0.5e-6 off in each part, so a tolerance
        // much tighter than 2e-6 would reject correct poles.
        QVERIFY2(std::abs(got[i] - poles[i]) < 2e-6,
                 qPrintable(QStringLiteral("pole %1: %2%3j, table %4%5j")
                                .arg(i)
                                .arg(got[i].real(), 0, 'f', 6)
                                .arg(got[i].imag(), 0, 'f', 6)
                                .arg(poles[i].real(), 0, 'f', 6)
                                .arg(poles[i].imag(), 0, 'f', 6)));
    }
}

void TestSignalChain::passCorner_data()
{
    QTest::addColumn<SignalStage>("stage");
    QTest::addColumn<double>("cornerDb");
    QTest::addColumn<double>("passDb");
    QTest::addColumn<int>("slopeOrder");
    for (int kind : {int(SignalStage::HighPass), int(SignalStage::LowPass)}) {
        const char *k = kind == SignalStage::HighPass ? "high-pass" : "low-pass";
        for (int n = 1; n <= 8; ++n) {
            // The half-power level is written as -10*log10(2) = -3.0103 dB because the corner is
            // checked to 1e-9 dB; a plain -3 would fail.
            QTest::addRow("%s Butterworth %d", k, n)
                << pass(kind, SignalStage::Butterworth, n) << -10.0 * std::log10(2.0) << 0.0 << n;
            QTest::addRow("%s Bessel %d", k, n)
                << pass(kind, SignalStage::Bessel, n) << -10.0 * std::log10(2.0) << 0.0 << n;
            // The Chebyshev corner is the end of the ripple band, so its level is -ripple and not
            // -3 dB. Odd orders start from 0 dB at the pass-band extreme, even orders from -1 dB.
            QTest::addRow("%s Chebyshev 1 dB %d", k, n)
                << pass(kind, SignalStage::Chebyshev, n, 100.0, 1.0) << -1.0 << (n % 2 ? 0.0 : -1.0)
                << n;
            // Linkwitz-Riley exists in even orders; an odd order is taken as the next one up.
            const int lr = n + n % 2;
            // A Linkwitz-Riley filter is a Butterworth filter squared, so its corner lies at twice
            // -3.01 dB, -6.02 dB. Order 3 is expected to fall like order 4, by 24.08 dB per
            // octave.
            QTest::addRow("%s Linkwitz-Riley %d", k, n) << pass(kind, SignalStage::LinkwitzRiley, n)
                                                        << -20.0 * std::log10(2.0) << 0.0 << lr;
        }
    }
}

// The level at the corner, the pass band far from it (Chebyshev even orders sit at -ripple)
// and the asymptotic slope of 6.02 dB per octave and order, two decades into the stop band.
void TestSignalChain::passCorner()
{
    QFETCH(SignalStage, stage);
    QFETCH(double, cornerDb);
    QFETCH(double, passDb);
    QFETCH(int, slopeOrder);
    const double fc = stage.freq_Hz;
    const bool high = stage.kind == SignalStage::HighPass;
    QVERIFY(std::abs(db(signalchain::stageResponse(stage, fc)) - cornerDb) < 1e-9);
    // Four decades into the pass band a first-order stage is still 10*log10(1 + 1e-8) = 4e-8 dB
    // down, well inside the 1e-6 dB allowed.
    const double farPass = high ? fc * 1e4 : fc * 1e-4;
    QVERIFY(std::abs(db(signalchain::stageResponse(stage, farPass)) - passDb) < 1e-6);
    const double stop = high ? fc / 100.0 : fc * 100.0;
    // stop2 lies one octave deeper in the stop band than stop: 1 and 0.5 Hz for a 100 Hz
    // high-pass, 10 and 20 kHz for a low-pass. The difference is therefore positive for both
    // kinds.
    const double stop2 = high ? stop / 2.0 : stop * 2.0;
    const double slope =
        db(signalchain::stageResponse(stage, stop)) - db(signalchain::stageResponse(stage, stop2));
    QVERIFY2(std::abs(slope - slopeOrder * 20.0 * std::log10(2.0)) < 0.01,
             qPrintable(QString::number(slope)));
}

void TestSignalChain::linkwitzRileyPairSumsFlat_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("polarity"); // of the high-pass in the sum
    // Orders 2 and 6 sum flat with the high-pass inverted, 4 and 8 as they are.
    QTest::newRow("LR2") << 2 << -1.0;
    QTest::newRow("LR4") << 4 << 1.0;
    QTest::newRow("LR6") << 6 << -1.0;
    QTest::newRow("LR8") << 8 << 1.0;
}

// At order 2 the halves are 1/(1+s)^2 and s^2/(1+s)^2. Added, they cancel at the corner;
// subtracted, they leave (1-s)/(1+s), whose magnitude is 1 everywhere. The sum still turns in
// phase, so the test compares its magnitude alone.
void TestSignalChain::linkwitzRileyPairSumsFlat()
{
    QFETCH(int, order);
    QFETCH(double, polarity);
    const SignalStage lp = pass(SignalStage::LowPass, SignalStage::LinkwitzRiley, order, 80.0);
    const SignalStage hp = pass(SignalStage::HighPass, SignalStage::LinkwitzRiley, order, 80.0);
    for (double f = 5.0; f < 2000.0; f *= 1.1) {
        // The responses are added as complex numbers before the magnitude is taken, since the flat
        // sum depends on their relative phase.
        const cd sum =
            signalchain::stageResponse(lp, f) + polarity * signalchain::stageResponse(hp, f);
        QVERIFY2(std::abs(std::abs(sum) - 1.0) < 1e-12, qPrintable(QString::number(f)));
    }
}

// A second-order stage with its own Q is the section resonant at the stated frequency: Q 0.5
// is -6 dB there, Q 2 peaks by 20 log10(2) dB.
void TestSignalChain::secondOrderWithQ()
{
    for (int kind : {int(SignalStage::HighPass), int(SignalStage::LowPass)}) {
        // Bessel is a telling choice: its own second-order section has Q 0.577 and is 3.01 dB down
        // at 50 Hz, so neither level below could come from the alignment.
        SignalStage s = pass(kind, SignalStage::Bessel, 2, 50.0);
        s.passQ = 0.5;
        QVERIFY(std::abs(db(signalchain::stageResponse(s, 50.0)) + 20.0 * std::log10(2.0)) < 1e-9);
        s.passQ = 2.0;
        QVERIFY(std::abs(db(signalchain::stageResponse(s, 50.0)) - 20.0 * std::log10(2.0)) < 1e-9);
    }
}

void TestSignalChain::equaliserLevels_data()
{
    QTest::addColumn<SignalStage>("stage");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("expectedDb");
    const SignalStage peak = eq(SignalStage::Peaking, 40.0, 6.0, 2.0);
    QTest::newRow("peaking +6 dB at the centre") << peak << 40.0 << 6.0;
    // The far probes lie four decades from the centre, where what is left of the bell is below the
    // 1e-6 dB tolerance.
    QTest::newRow("peaking far below") << peak << 0.004 << 0.0;
    QTest::newRow("peaking far above") << peak << 400000.0 << 0.0;
    QTest::newRow("peaking cut -9 dB at the centre")
        << eq(SignalStage::Peaking, 40.0, -9.0, 0.7) << 40.0 << -9.0;
    // A shelf's freq_Hz is the middle of its transition, where half the gain in dB is reached: 4
    // of 8 dB at 60 Hz.
    const SignalStage low = eq(SignalStage::LowShelf, 60.0, 8.0, 0.7071);
    QTest::newRow("low shelf at DC") << low << 0.006 << 8.0;
    QTest::newRow("low shelf half way at its mid-point") << low << 60.0 << 4.0;
    QTest::newRow("low shelf far above") << low << 60000.0 << 0.0;
    const SignalStage high = eq(SignalStage::HighShelf, 60.0, -6.0, 0.7071);
    QTest::newRow("high shelf far below") << high << 0.006 << 0.0;
    QTest::newRow("high shelf half way") << high << 60.0 << -3.0;
    QTest::newRow("high shelf far above") << high << 60000.0 << -6.0;
    QTest::newRow("gain") << eq(SignalStage::Gain, 0.0, -4.5, 0.0) << 123.0 << -4.5;
    SignalStage delay;
    delay.kind = SignalStage::Delay;
    delay.delay_ms = 3.0;
    QTest::newRow("delay is flat") << delay << 77.0 << 0.0;
}

void TestSignalChain::equaliserLevels()
{
    QFETCH(SignalStage, stage);
    QFETCH(double, f);
    QFETCH(double, expectedDb);
    QVERIFY2(std::abs(db(signalchain::stageResponse(stage, f)) - expectedDb) < 1e-6,
             qPrintable(QString::number(db(signalchain::stageResponse(stage, f)), 'g', 12)));
}

// The transform of (f0, Q0) to (fp, Qp) is the ratio of the two second-order denominators:
// (f0/fp)^4 in power at DC, 1 far above both.
void TestSignalChain::linkwitzTransformRatio()
{
    SignalStage lt;
    lt.kind = SignalStage::LinkwitzTransform;
    lt.f0_Hz = 45;
    lt.q0 = 0.9;
    lt.fp_Hz = 22;
    lt.qp = 0.6;
    for (double f : {5.0, 22.0, 45.0, 100.0}) {
        // s is in Hz and not rad/s: numerator and denominator are both of second degree, so the
        // factors of 2*pi cancel.
        const cd s(0.0, f);
        const cd expected =
            (s * s + s * 45.0 / 0.9 + 45.0 * 45.0) / (s * s + s * 22.0 / 0.6 + 22.0 * 22.0);
        // Dividing the complex values checks phase and magnitude together, relative to the
        // expected value.
        QVERIFY(std::abs(signalchain::stageResponse(lt, f) / expected - 1.0) < 1e-12);
    }
    // Near DC the amplitude ratio is (45/22)^2 = 4.18, a lift of 12.4 dB.
    QVERIFY(std::abs(std::abs(signalchain::stageResponse(lt, 1e-4)) - std::pow(45.0 / 22.0, 2)) <
            1e-6);
}

void TestSignalChain::groupDelayIsThePhaseSlope_data()
{
    QTest::addColumn<SignalStage>("stage");
    for (int a = 0; a < 4; ++a) {
        for (int n : {1, 2, 3, 4, 7, 8}) {
            QTest::addRow("high-pass %s %d", qPrintable(alignmentName(a)), n)
                << pass(SignalStage::HighPass, a, n, 30.0, 0.5);
            QTest::addRow("low-pass %s %d", qPrintable(alignmentName(a)), n)
                << pass(SignalStage::LowPass, a, n, 30.0, 0.5);
        }
    }
    QTest::newRow("peaking") << eq(SignalStage::Peaking, 30.0, 6.0, 3.0);
    QTest::newRow("low shelf") << eq(SignalStage::LowShelf, 30.0, 6.0, 0.7);
    QTest::newRow("high shelf") << eq(SignalStage::HighShelf, 30.0, -6.0, 0.7);
    SignalStage lt;
    lt.kind = SignalStage::LinkwitzTransform;
    QTest::newRow("Linkwitz transform") << lt;
    SignalStage delay;
    delay.kind = SignalStage::Delay;
    delay.delay_ms = 2.5;
    QTest::newRow("delay") << delay;
}

// The closed-form group delay against a fine central difference of the stage's own phase.
void TestSignalChain::groupDelayIsThePhaseSlope()
{
    QFETCH(SignalStage, stage);
    // 29 and 31 Hz straddle the 30 Hz corner of the filter and equaliser rows, where the phase
    // turns quickly; the outer points cover the skirts.
    for (double f : {3.0, 12.0, 29.0, 31.0, 90.0, 400.0}) {
        // The step scales with frequency, so the relative resolution is the same at 3 and 400 Hz.
        const double d = 1e-5 * f;
        const cd up = signalchain::stageResponse(stage, f + d);
        const cd dn = signalchain::stageResponse(stage, f - d);
        // arg(up * conj(dn)) is the phase difference itself, free of the jump that subtracting two
        // wrapped angles could show. It spans 2d Hz, or 4*pi*d rad/s. For the 2.5 ms delay at 400
        // Hz: 1.2566e-4 / 0.050265 = 0.0025 s.
        const double numeric = -std::arg(up * std::conj(dn)) / (4.0 * kPi * d);
        const double tau = signalchain::stageDelaySeconds(stage, f);
        // The tolerance is relative above 1 ms and a fixed 1e-9 s below it, as a delay near zero
        // would leave a relative bound no room for the error of the difference.
        QVERIFY2(std::abs(tau - numeric) <= 1e-6 * std::max(1e-3, std::abs(numeric)),
                 qPrintable(QStringLiteral("%1 Hz: %2 s, phase slope %3 s")
                                .arg(f)
                                .arg(tau, 0, 'g', 10)
                                .arg(numeric, 0, 'g', 10)));
    }
}

void TestSignalChain::groupDelayKnownValues_data()
{
    QTest::addColumn<SignalStage>("stage");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("seconds");
    // Corner of 50 Hz in rad/s, so 1/wc is 3.183 ms and sqrt(2)/wc is 4.502 ms. The DC rows probe
    // at 1e-9 Hz, close enough to zero for the limit to hold within 1e-12 s.
    const double wc = 2.0 * kPi * 50.0;
    // A first-order low-pass delays by 1/wc at DC, a Butterworth pair by sqrt(2)/wc, and the
    // second-order high-pass at its corner by sqrt(2)/wc as well (2Q/wc at resonance).
    QTest::newRow("first-order low-pass at DC")
        << pass(SignalStage::LowPass, SignalStage::Butterworth, 1, 50.0) << 1e-9 << 1.0 / wc;
    QTest::newRow("Butterworth 2 low-pass at DC")
        << pass(SignalStage::LowPass, SignalStage::Butterworth, 2, 50.0) << 1e-9
        << std::sqrt(2.0) / wc;
    QTest::newRow("Butterworth 2 high-pass at its corner")
        << pass(SignalStage::HighPass, SignalStage::Butterworth, 2, 50.0) << 50.0
        << std::sqrt(2.0) / wc;
    SignalStage delay;
    delay.kind = SignalStage::Delay;
    delay.delay_ms = 4.0;
    QTest::newRow("delay 4 ms") << delay << 60.0 << 0.004;
}

void TestSignalChain::groupDelayKnownValues()
{
    QFETCH(SignalStage, stage);
    QFETCH(double, f);
    QFETCH(double, seconds);
    QVERIFY(std::abs(signalchain::stageDelaySeconds(stage, f) - seconds) < 1e-12);
}

void TestSignalChain::switchedOffStageIsFlat()
{
    // An eighth-order high-pass two octaves below its corner would attenuate heavily, so a stage
    // that ignored enabled could not pass.
    SignalStage s = pass(SignalStage::HighPass, SignalStage::Chebyshev, 8, 40.0, 2.0);
    s.enabled = false;
    // Complex values are compared exactly: a switched-off stage must return 1 with no phase, not
    // merely a magnitude of 1.
    QCOMPARE(signalchain::stageResponse(s, 10.0), cd(1.0));
    QCOMPARE(signalchain::stageDelaySeconds(s, 10.0), 0.0);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestSignalChain)
#include "tst_signalchain.moc"
